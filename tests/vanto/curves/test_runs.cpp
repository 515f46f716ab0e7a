// Curves drawn on the screen in runs, dense runs by pixel columns, against
// the plain drawing of their lines one by one: real curves (a resonance
// cross section of 11,415 points, a fission cross section near the frame's
// width in pixels, a measured spectrum) and made ones, on every axis mode,
// as histograms and as lines, cut at the frame, on three adapters: not one
// pixel may differ. And the logarithms kept with a curve against those
// taken anew: the same pixels and the same plot file, and taken again
// whenever what they are of changes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vanto/curves/plotharness.hpp"
#include "vanto/curves/curve.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/primitives.hpp"
#include "vanto/store/store.hpp"
#include "vanto/store/testing.hpp"

namespace {

using namespace plotharness;
using vanto::store::Curve;
using vanto::store::InputKind;
using vanto::store::KeptLogs;
namespace devices = vanto::devices;
namespace video = platform::video;

// A number of an ENDF record as the tapes write it: "1.234567+5",
// "-2.5-3", " 1.000000+0".
float endf_number(std::string_view field) {
  std::string s;
  for (const char c : field)
    if (c != ' ') s += c;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if ((s[i] == '+' || s[i] == '-') && s[i - 1] != 'E' && s[i - 1] != 'e') {
      s.insert(i, 1, 'E');
      break;
    }
  }
  return s.empty() ? 0.0F : std::strtof(s.c_str(), nullptr);
}

// The NP points of the cross section MF 3 / MT mt of material mat on a
// tape of tests/data/endf: its TAB1 record after the head and the NR law
// ranges, as pairs (E, sigma) of six fields a line.
std::vector<std::array<float, 2>> crosssection(const std::string& tape, int mat, int mt) {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/endf/" + tape);
  char key[16];
  std::snprintf(key, sizeof key, "%4d%2d%3d", mat, 3, mt);  // MAT, MF, MT in columns 67-75
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (l.size() >= 75 && l.compare(66, 9, key) == 0) lines.push_back(l);
  }
  std::vector<std::array<float, 2>> points;
  if (lines.size() < 2) return points;
  const int nr = std::stoi(lines[1].substr(44, 11)), np = std::stoi(lines[1].substr(55, 11));
  std::vector<float> fields;
  for (std::size_t l = 2 + static_cast<std::size_t>((nr + 2) / 3); l < lines.size(); ++l)
    for (int f = 0; f < 6; ++f) fields.push_back(endf_number(std::string_view(lines[l]).substr(11 * f, 11)));
  for (int i = 0; i < np; ++i) points.push_back({fields[2 * i], fields[2 * i + 1]});
  return points;
}

// The rows (x, y, dy) of a measured spectrum in tests/data/spectra, below
// its header line.
std::vector<std::array<float, 3>> spectrum(const std::string& name) {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/spectra/" + name);
  std::vector<std::array<float, 3>> rows;
  std::string l;
  std::getline(in, l);
  while (std::getline(in, l)) {
    std::array<float, 3> r{};
    std::size_t at = 0;
    for (float& v : r) {
      v = std::strtof(l.c_str() + at, nullptr);
      at = l.find(',', at);
      if (at == std::string::npos) break;
      ++at;
    }
    rows.push_back(r);
  }
  return rows;
}

// A curve of points (x, y), uncertainties a tenth of y.
Curve points_curve(const std::vector<std::array<float, 2>>& p) {
  Curve c;
  for (std::size_t i = 0; i < p.size(); ++i) {
    c.x[i + 1] = p[i][0];
    c.y[i + 1] = p[i][1];
    c.dy[i + 1] = 0.1F * std::fabs(p[i][1]);
  }
  c.np = c.n = static_cast<std::int32_t>(p.size());
  return c;
}

// Made curves: x from below 0 (which a logarithmic axis puts at its left
// edge) over five decades, y over six with zeros and negative values; a
// seeded generator, the same curve each time.
std::vector<std::array<float, 2>> made(std::int32_t n, std::uint32_t seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<float> u(0.0F, 1.0F);
  std::vector<std::array<float, 2>> p;
  for (std::int32_t i = 0; i < n; ++i) {
    const float at = static_cast<float>(i) / static_cast<float>(n);
    const float x = i < 3 ? -1.0F + static_cast<float>(i) : std::pow(10.0F, 5.0F * at);
    float y = std::pow(10.0F, 6.0F * u(g) - 3.0F) * (1.0F + std::sin(0.05F * static_cast<float>(i)));
    if (u(g) < 0.02F) y = u(g) < 0.5F ? 0.0F : -y;
    p.push_back({x, y});
  }
  return p;
}

// One curve drawn as the plot pass draws it, with its page's limits.
struct Case {
  const char* what;
  std::vector<std::array<float, 2>> points;
  InputKind modin;
  float xlo, xhi, ylo, yhi;  // the page's ranges: inside the data, to cut the curve at the frame
  bool per_lethargy = false;
  float fakt = 1.0F;
  bool bars = false;
};

std::vector<Case> cases() {
  const auto v51 = crosssection("endfb81_n-023_V_051_mf3.endf", 2328, 2);  // elastic, resonances
  const auto u235 = crosssection("njoy_t404_endfb4_14mat.endf", 1056, 18);  // fission
  std::vector<std::array<float, 2>> al;
  for (const auto& r : spectrum("oktavian_Al_neutron_flux.csv")) al.push_back({r[0], r[1]});
  return {
      {"V-51 elastic, points", v51, InputKind::points, 1.0e3F, 2.0e7F, 0.5F, 60.0F},
      {"V-51 elastic, bins, per lethargy, with bars", v51, InputKind::histogram, 1.0e4F, 1.0e7F, 1.0e2F,
       1.0e6F, true, 1.0F, true},
      {"U-235 fission, points", u235, InputKind::points, 1.0e-2F, 2.0e7F, 0.3F, 300.0F},
      {"U-235 fission, bins, factor 0", u235, InputKind::histogram, 1.0F, 1.0e7F, 0.1F, 2.0F, false, 0.0F},
      {"Al leakage spectrum, bins", al, InputKind::histogram, 0.1F, 20.0F, 1.0e-3F, 1.0F},
      {"made, 5000 points", made(5000, 7), InputKind::points, 0.5F, 5.0e4F, 1.0e-2F, 1.0e2F},
      {"made, 5000 bins, factor 3.5, with bars", made(5001, 8), InputKind::histogram, 2.0F, 1.0e5F, 1.0e-3F,
       1.0e3F, false, 3.5F, true},
      {"made, 300 bins", made(301, 9), InputKind::histogram, 0.1F, 1.0e5F, 1.0e-3F, 1.0e3F},
  };
}

vanto::curves::CurveStyle style_of(const Case& c, std::int32_t modpl) {
  vanto::curves::CurveStyle st;
  st.modin = c.modin;
  st.modpl = modpl;
  st.fakt = c.fakt;
  st.bars = c.bars;
  st.per_lethargy = c.per_lethargy;
  st.text = "RUNS";
  st.pen = 11;
  return st;
}

// The screen device with the curve's lines drawn one by one, the drawing
// before runs: each point of a run as its own line.
const devices::Device& plain_screen() {
  static const devices::Device d = [] {
    devices::Device s = devices::screen_device();
    s.run = [](std::span<const float> x, std::span<const float> y) {
      for (std::size_t i = 0; i < x.size(); ++i) {
        devices::screen_device().to(x[i], y[i], devices::PenCode::draw);
      }
    };
    return s;
  }();
  return d;
}

// The screen after drawing the curve on a fresh screen pass of the adapter.
std::vector<std::uint8_t> drawn(const devices::Device& device, const Curve& c,
                                const vanto::curves::CurveStyle& st, KeptLogs* logs) {
  devices::graphinit(devices::Pass::screen);
  const devices::Context ctx{devices::Pass::screen, device, vanto::page::block};
  devices::setpen(ctx, st.pen);
  vanto::curves::drawcurve(ctx, c, 2, st, "", {}, logs);
  const video::Framebuffer fb = video::framebuffer();
  return {fb.pixels.begin(), fb.pixels.end()};
}

std::int64_t differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  std::int64_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// Where two plot files part: the first line that differs ("" when none).
std::string parting(const std::string& got, const std::string& want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  if (at == got.size() && at == want.size()) return "";
  const std::size_t line = want.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = line == std::string::npos ? 0 : line + 1;
  return "at byte " + std::to_string(at) + ": \"" + got.substr(from, 40) + "\" for \"" +
         want.substr(from, 40) + "\"";
}

// The plot file of the curve alone.
std::string plotted(const Curve& c, const vanto::curves::CurveStyle& st, KeptLogs* logs) {
  const devices::Context ctx = plotpass();
  PlotCapture cap("runs.plt");
  devices::setpen(ctx, st.pen);
  vanto::curves::drawcurve(ctx, c, 2, st, "", {}, logs);
  return cap.close();
}

class Runs : public ::testing::Test {
 protected:
  void SetUp() override {
    workdir();
    vanto::store::detail::set_maxpoints(20000);
    vanto::store::reset();
  }
  void TearDown() override {
    vanto::store::detail::set_maxpoints(vanto::store::default_maxpoints);
    video::select_adapter({video::Adapter::vga, video::Monitor::color});
  }
};

TEST_F(Runs, DenseCurvesByPixelColumnsHaveThePixelsOfTheirLinesOneByOne) {
  const video::AdapterSetting adapters[] = {{video::Adapter::vga, video::Monitor::color},
                                            {video::Adapter::ega, video::Monitor::color},
                                            {video::Adapter::hercules, video::Monitor::mono}};
  std::int64_t lit = 0;
  for (const Case& cs : cases()) {
    ASSERT_GT(cs.points.size(), 100U) << cs.what;
    const Curve c = points_curve(cs.points);
    for (std::int32_t lay = 1; lay <= 4; ++lay) {
      for (const std::int32_t modpl : {1, 2}) {
        const vanto::curves::CurveStyle st = style_of(cs, modpl);
        for (const video::AdapterSetting& a : adapters) {
          SCOPED_TRACE(std::string(cs.what) + ", lay " + std::to_string(lay) + ", modpl " +
                       std::to_string(modpl) + ", adapter " + std::to_string(static_cast<int>(a.adapter)));
          video::select_adapter(a);
          ASSERT_EQ(scaledpage(lay, cs.xlo, cs.xhi, cs.ylo, cs.yhi), lay);
          const auto want = drawn(plain_screen(), c, st, nullptr);
          EXPECT_EQ(differing(drawn(devices::screen_device(), c, st, nullptr), want), 0)
              << "logarithms taken";
          KeptLogs kept;
          EXPECT_EQ(differing(drawn(devices::screen_device(), c, st, &kept), want), 0) << "logarithms kept";
          EXPECT_EQ(differing(drawn(devices::screen_device(), c, st, &kept), want), 0) << "drawn again";
          for (const std::uint8_t p : want) lit += p != 0;
        }
      }
    }
  }
  EXPECT_GT(lit, 500000);  // the curves drew
}

TEST_F(Runs, KeptLogarithmsGiveThePlotFileOfLogarithmsTakenAnew) {
  for (const Case& cs : cases()) {
    const Curve c = points_curve(cs.points);
    for (std::int32_t lay = 2; lay <= 4; ++lay) {
      for (const std::int32_t modpl : {1, 2, 3}) {
        SCOPED_TRACE(std::string(cs.what) + ", lay " + std::to_string(lay) + ", modpl " +
                     std::to_string(modpl));
        ASSERT_EQ(scaledpage(lay, cs.xlo, cs.xhi, cs.ylo, cs.yhi), lay);
        const vanto::curves::CurveStyle st = style_of(cs, modpl);
        const std::string want = plotted(c, st, nullptr);
        KeptLogs kept;
        EXPECT_EQ(parting(plotted(c, st, &kept), want), "");
        EXPECT_EQ(parting(plotted(c, st, &kept), want), "") << "drawn again";
      }
    }
  }
}

// One change between two screen passes with the same kept logarithms.
struct Change {
  const char* what;
  void (*apply)(vanto::curves::CurveStyle& st, std::int32_t& lay);
};

TEST_F(Runs, KeptLogarithmsAreTakenAgainWhenTheirValuesChange) {
  const Change changes[] = {
      {"nothing", [](vanto::curves::CurveStyle&, std::int32_t&) {}},
      {"another factor", [](vanto::curves::CurveStyle& st, std::int32_t&) { st.fakt = 2.5F; }},
      {"per unit lethargy", [](vanto::curves::CurveStyle& st, std::int32_t&) { st.per_lethargy = true; }},
      {"the bins read as points",
       [](vanto::curves::CurveStyle& st, std::int32_t&) { st.modin = InputKind::points; }},
      {"bars", [](vanto::curves::CurveStyle& st, std::int32_t&) { st.bars = true; }},
      {"linear y", [](vanto::curves::CurveStyle&, std::int32_t& lay) { lay = 2; }},
      {"linear x", [](vanto::curves::CurveStyle&, std::int32_t& lay) { lay = 3; }},
      {"linear axes", [](vanto::curves::CurveStyle&, std::int32_t& lay) { lay = 1; }},
  };
  const Curve c = points_curve(made(3001, 11));
  for (const Change& ch : changes) {
    SCOPED_TRACE(ch.what);
    KeptLogs kept;
    Case cs{"", {}, InputKind::histogram, 2.0F, 1.0e5F, 1.0e-3F, 1.0e3F};
    vanto::curves::CurveStyle st = style_of(cs, 1);
    ASSERT_EQ(scaledpage(4, cs.xlo, cs.xhi, cs.ylo, cs.yhi), 4);
    drawn(devices::screen_device(), c, st, &kept);
    // Then with the change, the same logarithms kept; and back to log-log.
    std::int32_t lay = 4;
    ch.apply(st, lay);
    for (const std::int32_t l : {lay, 4}) {
      ASSERT_EQ(scaledpage(l, cs.xlo, cs.xhi, cs.ylo, cs.yhi), l);
      const auto want = drawn(devices::screen_device(), c, st, nullptr);
      EXPECT_EQ(differing(drawn(devices::screen_device(), c, st, &kept), want), 0) << "lay " << l;
    }
  }
}

}  // namespace
