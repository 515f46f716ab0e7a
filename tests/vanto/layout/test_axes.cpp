// Whole pages of axes: golden plot files (byte for byte, date fixed), the
// same pages on the emulated screen checked by pixels, and hp2xx as a real
// consumer of every golden plot file.
//
// VANTO_AXES_PNG=DIR writes the screen pages as PNG files for review.
// VANTO_UPDATE_GOLDEN=1 rewrites the golden files from the present code;
// review the diff before committing them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/video.hpp"
#include "screen/testing.hpp"
#include "screen/viewer.hpp"
#include "tests/common/hp2xx.hpp"
#include "tests/vanto/devices/plot_capture.hpp"
#include "tests/vanto/devices/screen_setup.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/devices/primitives.hpp"
#include "vanto/layout/axes.hpp"
#include "vanto/layout/pagesetup.hpp"
#include "vanto/page/page.hpp"
#include "vanto/store/store.hpp"

namespace {

using namespace vanto::layout;
namespace devices = vanto::devices;
namespace video = platform::video;
namespace fs = std::filesystem;
using vanto::page::PageBlock;
vanto::page::PageBlock& page = vanto::page::block;

float framex(float u) { return vanto::page::framex(page, u); }
float framey(float v) { return vanto::page::framey(page, v); }

// One page of axes as the page driver sets it up.
struct PageCase {
  const char* name;
  std::int32_t lay;
  float xmin, xmax, ymin, ymax;
  float strix, striy;
  const char* xtext;
  const char* ytext;
};

const PageCase pages[] = {
    {"linlin", 1, 0.0F, 7.0F, 10.0F, 12.0F, 0.5F, 0.5F, "CHANNEL", "COUNTS"},
    {"loglog", 4, 0.5F, 50.0F, 1.0E-3F, 1.0E4F, 25.0F, 15.0F, "ENERGY/MeV", "F(E)*E"},
    {"linx_logy", 3, -3.0F, 8.0F, 0.999F, 1000.0F, 0.3F, 0.4F, "ENERGY/keV", "SIGMA/b"},
    {"grid", 1, 5.0F, 40.0F, 0.0F, 7.0F, 13.0F, 7.5F, "ENERGY/eV", "F(E)"},
    {"shortticks_logx", 2, 1.0F, 1.0E5F, -3.0F, 8.0F, 0.5F, 0.5F, "ENERGY/eV", "FLUX"},
    {"power_of_ten", 1, 0.0F, 3000.0F, 0.0F, 0.07F, 0.5F, 0.5F, "CHANNEL", "RATE"},
};

// The page as a plot starts it on the pass of ctx, for a first curve
// without points.
PageStart draw_page(const devices::Context& ctx, const PageCase& pc) {
  const vanto::store::Curve none;
  PageRequest rq;
  rq.lay = pc.lay;
  rq.modin = vanto::store::InputKind::points;
  rq.limits = {pc.xmin, pc.xmax, pc.ymin, pc.ymax};
  rq.ticks = {pc.strix, pc.striy};
  rq.titles = {platform::fmt::text_field(pc.xtext, 20), platform::fmt::text_field(pc.ytext, 20)};
  return startpage(ctx, none, rq);
}

// The whole plot file of a page: header, page, end.
std::string plot_file(const PageCase& pc) {
  plottest::ScratchDir dir;
  ::setenv("SOURCE_DATE_EPOCH", plottest::march_14_1990, 1);
  const fs::path file = dir.path / "page.plt";
  ::testing::internal::CaptureStdout();
  const bool ok = devices::hpopen(file.string());
  ::testing::internal::GetCapturedStdout();
  if (!ok) return "<not opened>";
  page = PageBlock{};
  draw_page(devices::context(devices::Pass::plot_file), pc);
  devices::hpclose();
  return plottest::read_file(file);
}

// The page settled without drawing (for the table of plotted values) is
// the page the drawing settles: the same page block, lay and scales.
TEST(SettledPage, IsThePageTheDrawingSettles) {
  const auto fields = [](const PageBlock& b) {
    return std::vector<float>{b.xoff, b.xorg, b.xstep, b.yorg, b.ystep, b.xhi, b.xlo, b.xlen, b.yhi, b.ylo,
                              b.ylen, static_cast<float>(b.laypg)};
  };
  for (const PageCase& pc : pages) {
    plot_file(pc);  // drawn into a plot file; the page block is left as drawn
    const std::vector<float> drawn = fields(page);
    page = PageBlock{};
    const vanto::store::Curve none;
    PageRequest rq;
    rq.lay = pc.lay;
    rq.modin = vanto::store::InputKind::points;
    rq.limits = {pc.xmin, pc.xmax, pc.ymin, pc.ymax};
    const PageStart settled = settlepage(none, rq);
    EXPECT_EQ(fields(page), drawn) << pc.name;
    EXPECT_EQ(settled.lay, page.laypg) << pc.name;
  }
}

fs::path golden_dir() { return fs::path(TEST_DATA_DIR) / "golden" / "axes"; }
bool updating() {
  const char* v = std::getenv("VANTO_UPDATE_GOLDEN");
  return v != nullptr && *v != '\0' && *v != '0';
}

class GoldenPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(GoldenPage, PlotFileMatchesTheGolden) {
  const PageCase& pc = GetParam();
  const std::string got = plot_file(pc);
  const fs::path golden = golden_dir() / (std::string(pc.name) + ".plt");
  if (updating()) {
    fs::create_directories(golden.parent_path());
    plottest::write_file(golden, got);
    GTEST_SKIP() << "rewrote " << golden;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden << " (VANTO_UPDATE_GOLDEN=1 writes it)";
  EXPECT_EQ(got, plottest::read_file(golden)) << pc.name;
}

// Every line ends in CR LF, begins with a blank except the end line, and
// the file holds nothing but printable text and the ETX terminators.
TEST_P(GoldenPage, PlotFileIsWellFormed) {
  const std::string s = plot_file(GetParam());
  std::size_t at = 0;
  std::vector<std::string> lines;
  while (at < s.size()) {
    const std::size_t e = s.find("\r\n", at);
    ASSERT_NE(e, std::string::npos) << "last line without CR LF";
    lines.push_back(s.substr(at, e - at));
    at = e + 2;
  }
  ASSERT_GT(lines.size(), 20U);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    EXPECT_EQ(l.find('\n'), std::string::npos);
    if (l == "sp0;") {
      EXPECT_EQ(i + 2, lines.size());
      continue;
    }
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], ' ') << l;
    for (char ch : l) {
      EXPECT_TRUE((ch >= 32 && ch < 127) || ch == devices::etx) << l;
    }
  }
  EXPECT_EQ(lines.back(), std::string(" ") + devices::etx + ".z");
}

INSTANTIATE_TEST_SUITE_P(Pages, GoldenPage, ::testing::ValuesIn(pages),
                         [](const ::testing::TestParamInfo<PageCase>& i) { return i.param.name; });

// hp2xx reads every golden plot file cleanly (the one hp2xx check), with
// the A4 landscape plotter range 11880 x 8400.
TEST(Hp2xx, EveryGoldenConverts) {
  if (!hp2xx_check::present()) GTEST_SKIP() << "hp2xx not installed";
  plottest::ScratchDir dir;
  int checked = 0;
  for (const PageCase& pc : pages) {
    const fs::path golden = golden_dir() / (std::string(pc.name) + ".plt");
    ASSERT_TRUE(fs::exists(golden)) << golden;
    const fs::path copy = dir.path / (std::string(pc.name) + ".plt");
    fs::copy_file(golden, copy);
    const auto fault = hp2xx_check::fault(copy);
    EXPECT_FALSE(fault.has_value()) << pc.name << "\n" << fault.value_or("");
    ++checked;
  }
  EXPECT_EQ(checked, 6);
}

// The pass-dependent parts of a plot file page: the label offsets.
TEST(PlotFilePage, LabelOffsetsOfThePlotFilePass) {
  const std::string s = plot_file(pages[0]);  // linlin
  // x title at (8.0, -2.5): page (11.0, 0.5) cm = (1099, 50).
  EXPECT_NE(s.find(" pu  1099,  50;\r\n LBCHANNEL     ---->\003;"), std::string::npos);
  // y title vertical at (-2.8, 5.5) with the direction reset after it.
  EXPECT_NE(s.find(";DI 0.00, 1.00;\r\n pu    20, 850;\r\n LBCOUNTS      ---->\003;\r\n"
                   " pu    20, 850;\r\n DI1.0,0.0;"),
            std::string::npos);
  // First x label "0." at (X - 0.42, -1.0) with X = 0: page (2.58, 2.0);
  // the search for its end starts at position 5, after "0. ".
  EXPECT_NE(s.find(" pu   257, 200;\r\n SR 0.84, 2.10;\r\n LB0. \003;"), std::string::npos);
  // First y label inside the window (origin 7.5, step 0.5, ylo 9.5): 9.5 at
  // (-2.0, Y - 0.168) with Y = 0, page (1.0, 2.832).
  EXPECT_NE(s.find(" pu    99, 283;\r\n SR 0.84, 2.10;\r\n LB9.5\003;"), std::string::npos);
}

TEST(PlotFilePage, PowerOfTenOnBothAxes) {
  const std::string s = plot_file(pages[5]);
  // x: step 500 -> labels / 10 (0 .. 300 for 0 .. 3000), " *10" at
  // (14.0, -2.5) and the exponent 1 at (15.5, -2.2); 0.8 cm as a float is
  // just below 80 plotter units.
  EXPECT_NE(s.find(" LB300.\003;"), std::string::npos);
  EXPECT_NE(s.find(" pu  1699,  50;\r\n LB *10\003;"), std::string::npos);
  EXPECT_NE(s.find(" pu  1849,  79;\r\n SR 0.70, 1.75;\r\n LB1 \003;"), std::string::npos);
  // y: step 0.005 -> labels * 10 (0.7 for 0.07), " *10" at (-0.8, 16.0),
  // exponent -1 at (0.7, 16.3).
  EXPECT_NE(s.find(" LB0.7\003;"), std::string::npos);
  EXPECT_NE(s.find(" pu   219,1900;\r\n LB *10\003;"), std::string::npos);
  EXPECT_NE(s.find(" pu   369,1929;\r\n SR 0.70, 1.75;\r\n LB-1\003;"), std::string::npos);
}

TEST(Axes, GridRuleAndTitles) {
  page = PageBlock{};
  const PageCase pc = pages[3];  // strix 13, striy 7.5
  PageStart drawn;
  plottest::plot_lines([&](const devices::Context& ctx) { drawn = draw_page(ctx, pc); });
  EXPECT_EQ(drawn.ticks.strix, 25.0F);
  EXPECT_EQ(drawn.ticks.striy, 15.0F);
  EXPECT_EQ(drawn.titles.xtext, "ENERGY/eV   ---->   ");
  // Below half the frame the ticks stay as they are.
  PageStart shorter;
  // strix 0.3, striy 0.4
  plottest::plot_lines([&](const devices::Context& ctx) { shorter = draw_page(ctx, pages[2]); });
  EXPECT_EQ(shorter.ticks.strix, 0.3F);
  EXPECT_EQ(shorter.ticks.striy, 0.4F);
  // A short title gets "---->" at 13 .. 17; a long one loses those characters.
  const Titles titles{platform::fmt::text_field("ABCDEFGHIJKLMNOPQRST", 20), "Y"};  // "Y" padded first
  page = PageBlock{};
  AxesDrawn axes;
  plottest::plot_lines(
      [&](const devices::Context& ctx) { axes = drawaxes(ctx, {12.5F, 7.4F}, titles, Decades{}); });
  EXPECT_EQ(axes.titles.xtext, "ABCDEFGHIJKL---->RST");
  EXPECT_EQ(axes.titles.ytext, "Y           ---->   ");
  EXPECT_EQ(axes.ticks.strix, 25.0F);  // 12.5 is half the frame width
  EXPECT_EQ(axes.ticks.striy, 7.4F);
}

// Counts of label lines in a plot file page.
std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(PlotFilePage, DecadeLabelsAndDigits) {
  // loglog: x 0.5 .. 50.5 on 3 decades 0.1 .. 100 (digits 2 .. 9), y
  // 0.00095 .. 10500 on 9 decades (no digits).
  const std::string s = plot_file(pages[1]);
  // Decade labels inside the window: x 1 and 10; y 10**-3 .. 10**4.
  EXPECT_EQ(count(s, " LB10\003;"), 2U + 8U);
  // Digits inside the window: x 0.5 .. 0.9, 2 .. 9, 20 .. 50.
  EXPECT_EQ(count(s, " LB5 \003;"), 3U);
  EXPECT_EQ(count(s, " LB6 \003;"), 2U);
  EXPECT_EQ(count(s, " LB9 \003;"), 2U);
  EXPECT_EQ(count(s, " LB3 \003;"), 2U + 1U);  // and the y exponent 3
  EXPECT_EQ(count(s, " LB-4\003;"), 0U);      // 10**-4 lies below the window
}

// A logarithmic axis whose range holds no power of ten writes the decade's
// power of ten where a linear axis writes its own (" *10" at (14.0, -2.5)
// and the exponent at (15.5, -2.2) on x; at (-0.8, 16.0) and (0.7, 16.3)
// on y); one that holds a power of ten writes none.
TEST(PlotFilePage, LogAxisWithoutAPowerOfTenSaysItsDecade) {
  struct Decade {
    const char* name;
    PageCase page;
    const char* x_power;  // the exponent label on x, or none
    const char* y_power;  // on y
  };
  const Decade cases[] = {
      {"x 2e5 .. 8.4e5", {"x", 2, 2.0E5F, 8.4E5F, 1.0F, 9.0F, 0.5F, 0.5F, "E", "S"}, "5 ", nullptr},
      {"y 0.002 .. 0.008, x holds 10", {"y", 4, 2.0F, 60.0F, 0.002F, 0.008F, 0.5F, 0.5F, "E", "S"}, nullptr, "-3"},
      {"both", {"xy", 4, 2.0E-4F, 8.0E-4F, 20.0F, 80.0F, 0.5F, 0.5F, "E", "S"}, "-4", "1 "},
      {"x from a power of ten", {"x10", 2, 1.0E5F, 8.0E5F, 1.0F, 9.0F, 0.5F, 0.5F, "E", "S"}, nullptr, nullptr},
  };
  for (const Decade& c : cases) {
    const std::string s = plot_file(c.page);
    const std::size_t powers = (c.x_power != nullptr ? 1U : 0U) + (c.y_power != nullptr ? 1U : 0U);
    EXPECT_EQ(count(s, " LB *10\003;"), powers) << c.name;
    if (c.x_power != nullptr) {
      EXPECT_NE(s.find(" pu  1699,  50;\r\n LB *10\003;"), std::string::npos) << c.name;
      EXPECT_NE(s.find(std::string(" pu  1849,  79;\r\n SR 0.70, 1.75;\r\n LB") + c.x_power + "\003;"),
                std::string::npos)
          << c.name;
    }
    if (c.y_power != nullptr) {
      EXPECT_NE(s.find(" pu   219,1900;\r\n LB *10\003;"), std::string::npos) << c.name;
      EXPECT_NE(s.find(std::string(" pu   369,1929;\r\n SR 0.70, 1.75;\r\n LB") + c.y_power + "\003;"),
                std::string::npos)
          << c.name;
    }
  }
}

// y values near the smallest floats (1e-38, whose lower margin is a
// denormal, and denormals 1e-44) get tick labels on a linear and on a
// logarithmic y axis: linear labels at x = -2.0 cm (page 1.0 cm, 99 plotter
// units) with their power of ten, or the decade label and its exponent.
TEST(PlotFilePage, TinyYValuesGetLabels) {
  struct Tiny {
    PageCase page;
    std::size_t labels;     // y tick labels at least (linear axis)
    const char* exponent;   // the power of ten's or the first decade's
  };
  const Tiny cases[] = {
      {{"tiny_linear", 1, 1.0F, 6.0F, 1.0E-38F, 5.0E-38F, 0.5F, 0.5F, "CHANNEL", "F(E)"}, 4, "-37"},
      {{"denormal_linear", 1, 1.0F, 6.0F, 1.0E-44F, 5.0E-44F, 0.5F, 0.5F, "CHANNEL", "F(E)"}, 3, "-43"},
      {{"tiny_log", 3, 1.0F, 6.0F, 1.0E-38F, 5.0E-38F, 0.5F, 0.5F, "CHANNEL", "F(E)"}, 0, "-38"},
      {{"denormal_log", 3, 1.0F, 6.0F, 1.0E-44F, 5.0E-44F, 0.5F, 0.5F, "CHANNEL", "F(E)"}, 0, "-44"},
  };
  for (const Tiny& t : cases) {
    const std::string s = plot_file(t.page);
    const std::string exponent = " LB" + std::string(t.exponent) + "\003;";
    EXPECT_NE(s.find(exponent), std::string::npos) << t.page.name;
    if (t.page.lay == 1) {
      EXPECT_EQ(count(s, " LB *10\003;"), 1U) << t.page.name;
      EXPECT_GE(count(s, " pu    99,"), t.labels) << t.page.name;
    } else {
      EXPECT_GE(count(s, " LB10\003;"), 1U) << t.page.name;
    }
    for (const char* bad : {"nan", "NaN", "inf", "Inf", "*****"}) {
      EXPECT_EQ(s.find(bad), std::string::npos) << t.page.name << ": " << bad;
    }
  }
}

TEST(PlotFilePage, ShortTicksAreHalfAtOddUnits) {
  // linlin: striy 0.5 -> x ticks 0.5 cm at even axis units, 0.25 at odd ones;
  // the bottom edge at 300, so the tick ends at 350 or 325 in y.
  const std::string s = plot_file(pages[0]);
  // Unit 15 lies beyond xhi (no tick); unit 14 long, unit 13 short.
  EXPECT_NE(s.find(" pu;\r\n pa    2798   300;\r\n pd;\r\n pa    2774   300;\r\n pd;\r\n"
                   " pa    2774   350;\r\n pd;\r\n pa    2774   300;\r\n pd;\r\n"
                   " pa    2597   300;\r\n pd;\r\n pa    2597   325;\r\n"),
            std::string::npos);
  // On the top edge (1800) the ticks point down.
  EXPECT_NE(s.find(" pa    2774  1750;"), std::string::npos);
  EXPECT_NE(s.find(" pa    2597  1775;"), std::string::npos);
}

// --- What the axes tell the device they draw.

// A device that keeps the lines drawn (page cm) with the hint in force.
struct HintedLine {
  devices::FramePoint a, b;
  devices::Element element;
};
struct HintRecorder {
  std::vector<HintedLine> lines;
  devices::FramePoint at;
  bool down = false;
  devices::Element element = devices::Element::curve;  // none given yet
};
HintRecorder hints;

void record_to(float x, float y, devices::PenCode pen) {
  if (devices::draws(pen)) hints.down = true;
  if (devices::moves(pen)) hints.down = false;
  const devices::FramePoint to{x, y};
  if (hints.down && (to.x != hints.at.x || to.y != hints.at.y)) hints.lines.push_back({hints.at, to, hints.element});
  hints.at = to;
  if (devices::lifts(pen)) hints.down = false;
}

constexpr devices::Device hint_device{
    record_to,
    [](std::span<const float> x, std::span<const float> y) {
      for (std::size_t i = 0; i < x.size(); ++i) record_to(x[i], y[i], devices::PenCode::draw);
    },
    record_to,
    [](devices::IntPoint, devices::PenCode) {},
    [](std::int32_t) {},
    [](float, float) {},
    [](float, float) { return devices::IntPoint{}; },
    [](float, float, devices::IntPoint) {},
    // A label leaves the pen up, as the plotter's does.
    [](float, float, float, std::string_view, std::int32_t, devices::Direction) { hints.down = false; },
    [](float, float, float, const devices::NumberText&) { hints.down = false; },
    [](const devices::Drawn& what) { hints.element = what.element; },
};

TEST(AxesHints, EdgesAreTheFrameTicksUpToTheShortLengthTicksLongerOnesTheGrid) {
  // The frame on the page: 3 .. 27.99 cm by 3 .. 18 cm.
  constexpr float left = 3.0F, right = 27.99F, bottom = 3.0F, top = 18.0F;
  const struct {
    PageCase page;
    bool grid, ticks;  // lines of either kind expected
  } cases[] = {
      {pages[1], true, false},                                                                    // loglog, 25 x 15
      {pages[3], true, false},                                                                    // linear, the grid rule
      {pages[0], false, true},                                                                    // 0.5 cm
      {pages[2], false, true},                                                                    // 0.3, 0.4 cm
      {{"long_ticks", 4, 0.5F, 50.0F, 1.0E-3F, 1.0E4F, 1.0F, 1.0F, "E", "F"}, true, true},     // 1.0 and 0.5 cm
      {{"long_ticks_lin", 1, 0.0F, 7.0F, 10.0F, 12.0F, 3.0F, 0.6F, "E", "F"}, true, true},     // 3.0, 1.5; 0.6, 0.3
  };
  for (const auto& c : cases) {
    hints = HintRecorder{};
    page = PageBlock{};
    draw_page(devices::Context{devices::Pass::plot_file, hint_device, page}, c.page);
    std::int32_t grid = 0, ticks = 0;
    for (const HintedLine& l : hints.lines) {
      // Along an edge (within 0.5 mm) a line is the frame, or a tick or
      // grid line at the end of an axis, which the frame drawn last covers.
      auto on = [](float v, float edge) { return std::fabs(v - edge) < 0.05F; };
      const bool along = (on(l.a.x, left) && on(l.b.x, left)) || (on(l.a.x, right) && on(l.b.x, right)) ||
                         (on(l.a.y, bottom) && on(l.b.y, bottom)) || (on(l.a.y, top) && on(l.b.y, top));
      const float length = std::hypot(l.b.x - l.a.x, l.b.y - l.a.y);
      const devices::Element mark = length > 0.50001F ? devices::Element::grid : devices::Element::tick;
      if (!along) {
        grid += mark == devices::Element::grid;
        ticks += mark == devices::Element::tick;
      }
      EXPECT_TRUE(l.element == mark || (along && l.element == devices::Element::frame))
          << c.page.name << ": a line of " << length << " cm from (" << l.a.x << ", " << l.a.y << ") to (" << l.b.x
          << ", " << l.b.y << ") drawn as element " << static_cast<int>(l.element);
    }
    EXPECT_EQ(grid > 0, c.grid) << c.page.name << ": " << grid << " grid lines";
    EXPECT_EQ(ticks > 0, c.ticks) << c.page.name << ": " << ticks << " ticks";
  }
}

// --- The screen pass of the same pages, checked by pixels.

class ScreenPage : public ::testing::Test {
 protected:
  void draw(const PageCase& pc) {
    const devices::Context screen = screentest::start_screen();
    screentest::load_f_font();
    page = PageBlock{};
    draw_page(screen, pc);
    // VANTO_AXES_PNG=DIR keeps each screen page as DIR/<page>.png for review.
    if (const char* d = std::getenv("VANTO_AXES_PNG")) {
      std::string why;
      screen::viewer::detail::write_png((fs::path(d) / (std::string(pc.name) + ".png")).string(), why);
    }
  }
  static std::int32_t at(double wx, double wy) {
    const auto p = screentest::pixel_of(wx, wy);
    return video::getpixel(p.x, p.y);
  }
};

TEST_F(ScreenPage, FrameCornersInTheFrameColour) {
  draw(pages[0]);
  EXPECT_EQ(at(3.0, 3.0), 13);
  EXPECT_EQ(at(3.0, 18.0), 13);
  EXPECT_EQ(at(27.99, 18.0), 13);
  EXPECT_EQ(at(27.99, 3.0), 13);
  EXPECT_EQ(at(15.0, 18.0), 13);  // top edge
  EXPECT_EQ(at(2.5, 2.5), 0);     // outside the frame
  EXPECT_EQ(at(28.5, 10.0), 0);
}

TEST_F(ScreenPage, TickMarksInColourOne) {
  draw(pages[0]);  // striy 0.5: x ticks 0.5 cm long
  // The long tick at axis unit 14 of the x axis (x = 7.0 of 0 .. 7.07).
  const double x14 = 3.0 + static_cast<double>(framex(14.0F));
  EXPECT_EQ(at(x14, 3.25), 1);
  EXPECT_EQ(at(x14, 3.75), 0);   // beyond its end
  EXPECT_EQ(at(x14, 17.75), 1);  // the tick on the top edge points down
  // The short tick at unit 13: 0.25 cm.
  const double x13 = 3.0 + static_cast<double>(framex(13.0F));
  EXPECT_EQ(at(x13, 3.15), 1);
  EXPECT_EQ(at(x13, 3.45), 0);
}

TEST_F(ScreenPage, GridLinesCrossTheFrame) {
  draw(pages[3]);  // strix 13 -> 25, striy 7.5 -> 15
  const double x2 = 3.0 + static_cast<double>(framex(2.0F));
  EXPECT_EQ(at(x2, 10.0), 1);  // a vertical grid line in the middle of the frame
  const double y4 = 3.0 + static_cast<double>(framey(4.0F));
  EXPECT_EQ(at(12.0, y4), 1);  // a horizontal one
}

TEST_F(ScreenPage, GlyphOfATickLabel) {
  draw(pages[0]);
  // First x label at axis unit 0 (X = 0): drawnumber at (-0.42, -0.8) with
  // height 0.42, text " 0.": the blank advances 3 pixels, "0" is the F
  // glyph with its column 1 four pixels left of its start.
  const auto p = screentest::pixel_of(3.0 - 0.42, 3.0 - 0.8 + 0.42);
  EXPECT_EQ(video::getpixel(p.x - 1, p.y), 14);
  EXPECT_EQ(video::getpixel(p.x - 1, p.y + 14), 14);
  EXPECT_EQ(video::getpixel(p.x - 2, p.y), 0);
}

TEST_F(ScreenPage, DecadeLabelOfALogAxis) {
  draw(pages[1]);
  // "10" of the x decade 10**0 at (X - 0.1, -1.0), X = framex(1 decade).
  const double x = static_cast<double>(framex(1.0F / page.xstep));
  const auto p = screentest::pixel_of(3.0 + x - 0.1, 3.0 - 1.0 + 0.42);
  EXPECT_EQ(video::getpixel(p.x - 4, p.y), 14);  // "1"
  EXPECT_EQ(video::getpixel(p.x, p.y), 14);      // "0", 4 pixels on
  EXPECT_EQ(video::getpixel(p.x - 5, p.y), 0);
  // Its exponent 0 at (X + 0.35, -0.7) in the small font.
  const auto q = screentest::pixel_of(3.0 + x + 0.35, 3.0 - 0.7 + 0.35);
  EXPECT_EQ(video::getpixel(q.x - 1, q.y + 7), 14);
  EXPECT_EQ(video::getpixel(q.x - 1, q.y + 8), 0);
}

TEST_F(ScreenPage, VerticalTitleRunsUpwards) {
  draw(pages[0]);
  // y title at (-2.8, 5.5): start pixel at page (0.2, 8.5 + 0.42); the
  // first glyph's column 1 is the row 4 pixels below the start.
  const auto p = screentest::pixel_of(0.2, 8.5 + 0.42);
  EXPECT_EQ(video::getpixel(p.x, p.y + 4), 14);
  EXPECT_EQ(video::getpixel(p.x + 14, p.y + 4), 14);
  EXPECT_EQ(video::getpixel(p.x, p.y), 14);  // the second glyph, 4 pixels higher
}

}  // namespace
