// Point curves drawn by their laws between the points (VANTO_INTERP=law):
// the polyline handed to the device is checked against the curve itself,
// sampled finely, on every kind of axes: no part of the curve lies farther
// from the chord drawn over it than 0.1 mm in the plot file or half a
// pixel on the screen. Without laws the curve is the straight lines
// between its points, one device move a point, as always.
#include <algorithm>
#include <cmath>
#include <string>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vanto/curves/plotharness.hpp"
#include "vanto/curves/curve.hpp"
#include "vanto/devices/primitives.hpp"
#include "vanto/layout/ranges.hpp"
#include "vanto/store/interp.hpp"
#include "vanto/store/store.hpp"

namespace {

using namespace plotharness;
using vanto::store::Law;
using vanto::store::LawRange;
namespace devices = vanto::devices;
namespace curves = vanto::curves;

// A device that keeps the page positions the curve goes to with the pen
// down, and where it last went with the pen up.
struct Path {
  std::vector<devices::FramePoint> drawn;  // page cm
};
Path path;

void to(float x, float y, devices::PenCode pen) {
  if (devices::draws(pen)) {
    path.drawn.push_back({x, y});
  } else {
    path.drawn.clear();  // a move starts the path anew: the curve begins after the last
    path.drawn.push_back({x, y});
  }
}
void run(std::span<const float> x, std::span<const float> y) {
  for (std::size_t i = 0; i < x.size(); ++i) to(x[i], y[i], devices::PenCode::draw);
}
void frame_to(float, float, devices::PenCode) {}
void to_units(devices::IntPoint, devices::PenCode) {}
void select(std::int32_t) {}
void point_mark(float, float) {}
devices::IntPoint stroke_start(float, float) { return {}; }
void stroke_end(float, float, devices::IntPoint) {}
void label(float, float, float, std::string_view, std::int32_t, devices::Direction) {}
void number(float, float, float, const devices::NumberText&) {}
void kind(const devices::Drawn&) {}
const devices::Device recorder{to,         run,          frame_to,   to_units, select, point_mark,
                               stroke_start, stroke_end, label,      number,   kind};

struct Case {
  const char* what;
  std::int32_t lay;
  bool per_lethargy;
  std::vector<float> x, y;
  std::vector<LawRange> laws;
  float xlo, xhi, ylo, yhi;  // the page's ranges
};

// The curve of a case as drawn: page cm of the drawn value at x.
struct Truth {
  const Case& c;
  vanto::layout::Transform t;
  devices::FramePoint at(double x) const {
    const vanto::store::Tabulation tab{c.x, c.y, c.laws};
    double v = *vanto::store::value(tab, x);
    if (c.per_lethargy) v *= x;
    const auto& pg = vanto::page::block;
    return {vanto::page::framex(pg, t.x(static_cast<float>(x))) + 3.0F,
            vanto::page::framey(pg, t.y(static_cast<float>(v))) + 3.0F};
  }
};

// The largest distance of the curve, sampled at n points a panel (evenly on
// the axis), from the chord of the path over it.
double largest_off(const Case& c, const Path& p, int n) {
  const Truth truth{c, vanto::layout::transform(vanto::page::block)};
  const bool logx = vanto::page::logx(c.lay);
  double worst = 0.0;
  for (std::size_t i = 0; i + 1 < c.x.size(); ++i) {
    for (int s = 1; s < n; ++s) {
      const double f = static_cast<double>(s) / n;
      const double x = logx ? c.x[i] * std::pow(static_cast<double>(c.x[i + 1]) / c.x[i], f)
                            : c.x[i] + f * (c.x[i + 1] - c.x[i]);
      const devices::FramePoint q = truth.at(x);
      // The chord of some width whose x range holds q.
      double best = 1e30;
      for (std::size_t k = 0; k + 1 < p.drawn.size(); ++k) {
        const auto& a = p.drawn[k];
        const auto& b = p.drawn[k + 1];
        if (a.x == b.x || q.x < std::min(a.x, b.x) || q.x > std::max(a.x, b.x)) continue;
        const double dx = b.x - a.x, dy = b.y - a.y;
        best = std::min(best, std::abs(dx * (q.y - a.y) - dy * (q.x - a.x)) / std::hypot(dx, dy));
      }
      worst = std::max(worst, best);
    }
  }
  return worst;
}

// Draws the case's curve on the pass with the recorder, by its laws or not.
Path drawn(const Case& c, devices::Pass pass, bool by_law) {
  vanto::store::Curve curve;
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    curve.x[i + 1] = c.x[i];
    curve.y[i + 1] = c.y[i];
  }
  curve.np = curve.n = static_cast<std::int32_t>(c.x.size());
  scaledpage(c.lay, c.xlo, c.xhi, c.ylo, c.yhi);
  vanto::page::block.laypg = c.lay;
  const devices::Context ctx{pass, recorder, vanto::page::block};
  curves::CurveStyle st;
  st.modin = vanto::store::InputKind::points;
  st.modpl = 2;
  st.per_lethargy = c.per_lethargy;
  if (by_law) st.laws = c.laws;
  path = {};
  curves::drawcurve(ctx, curve, 2, st, "", {});
  return path;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"lin-lin on log-log axes, over 12 decades", 4, false, {1e-5F, 1.0F, 2e7F}, {2.0F, 1.0F, 50.0F},
       {{3, Law::linlin}}, 1e-5F, 2e7F, 0.5F, 100.0F},
      {"log-log on linear axes", 1, false, {1.0F, 4.0F, 10.0F}, {10.0F, 2.0F, 0.5F},
       {{3, Law::loglog}}, 0.0F, 10.0F, 0.0F, 10.0F},
      {"lin-log on log-log axes", 4, false, {1e-2F, 1e3F}, {1.0F, 30.0F}, {{2, Law::linlog}},
       1e-2F, 1e3F, 0.5F, 50.0F},
      {"log-lin on linear axes", 1, false, {0.0F, 5.0F, 10.0F}, {100.0F, 1.0F, 80.0F},
       {{3, Law::loglin}}, 0.0F, 10.0F, 0.0F, 100.0F},
      {"log-log on x log, y linear (1/v)", 2, false, {1e-5F, 1e-2F, 1e4F}, {2.0F, 0.06F, 6e-5F},
       {{3, Law::loglog}}, 1e-5F, 1e4F, 0.0F, 2.0F},
      {"lin-lin per unit lethargy on linear axes", 1, true, {1.0F, 10.0F}, {10.0F, 0.0F},
       {{2, Law::linlin}}, 0.0F, 10.0F, 0.0F, 30.0F},
      {"a histogram range, then lin-lin", 1, false, {1.0F, 3.0F, 5.0F, 9.0F}, {2.0F, 6.0F, 4.0F, 8.0F},
       {{2, Law::histogram}, {4, Law::loglog}}, 0.0F, 10.0F, 0.0F, 10.0F},
  };
  return all;
}

class LawDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    workdir();
    vanto::store::reset();
  }
};

TEST_F(LawDrawing, EveryChordWithinATenthOfAMillimetreInThePlotFile) {
  for (const Case& c : cases()) {
    const Path p = drawn(c, devices::Pass::plot_file, true);
    EXPECT_LE(largest_off(c, p, 400), 0.01 + 1e-4) << c.what << ", " << p.drawn.size() << " points";
    // The straight lines between the points are farther off.
    EXPECT_GT(largest_off(c, drawn(c, devices::Pass::plot_file, false), 400), 0.05) << c.what;
  }
}

TEST_F(LawDrawing, EveryChordWithinHalfAPixelOnTheScreen) {
  vgascreen();
  const double half_pixel = 0.5 * std::min(29.7 / 640.0, 21.0 / 480.0);
  for (const Case& c : cases()) {
    const Path screen = drawn(c, devices::Pass::screen, true);
    EXPECT_LE(largest_off(c, screen, 400), half_pixel + 1e-4) << c.what;
    // Half a pixel takes fewer points than a tenth of a millimetre.
    EXPECT_LT(screen.drawn.size(), drawn(c, devices::Pass::plot_file, true).drawn.size()) << c.what;
  }
}

// Without laws (VANTO_INTERP unset or line), a line through the points: one
// device position a point.
TEST_F(LawDrawing, WithoutLawsOnePositionAPoint) {
  for (const Case& c : cases()) {
    EXPECT_EQ(drawn(c, devices::Pass::plot_file, false).drawn.size(), c.x.size()) << c.what;
  }
}

// A law the axes draw straight (log-log on log-log axes) needs no point
// between the given ones; a histogram range steps at its next point.
TEST_F(LawDrawing, StraightWhereTheLawIsStraightOnTheAxesAStepWhereItSteps) {
  const Case loglog{"log-log on log-log axes", 4, false, {1e-5F, 1.0F, 2e7F}, {100.0F, 1.0F, 0.5F},
                    {{3, Law::loglog}}, 1e-5F, 2e7F, 0.1F, 1000.0F};
  EXPECT_EQ(drawn(loglog, devices::Pass::plot_file, true).drawn.size(), 3U);
  const Case step{"histogram", 1, false, {1.0F, 4.0F}, {2.0F, 6.0F}, {{2, Law::histogram}},
                  0.0F, 10.0F, 0.0F, 10.0F};
  const Path p = drawn(step, devices::Pass::plot_file, true);
  ASSERT_EQ(p.drawn.size(), 3U);
  EXPECT_FLOAT_EQ(p.drawn[1].x, p.drawn[2].x);  // the step up at x = 4
  EXPECT_FLOAT_EQ(p.drawn[0].y, p.drawn[1].y);  // along y = 2 to it
}

TEST(InterpSetting, ValuesOfVantoInterp) {
  struct Row {
    const char* value;
    curves::Between between;
    bool refused;
  };
  const Row rows[] = {
      {nullptr, curves::Between::lines, false}, {"", curves::Between::lines, false},
      {"line", curves::Between::lines, false},  {"law", curves::Between::law, false},
      {"LAW", curves::Between::lines, true},    {"laws", curves::Between::lines, true},
      {"spline", curves::Between::lines, true},
  };
  for (const Row& r : rows) {
    const curves::InterpSetting s = curves::parse_interp(r.value);
    const std::string shown = r.value != nullptr ? r.value : "(unset)";
    EXPECT_EQ(s.between, r.between) << shown;
    EXPECT_EQ(!s.refused.empty(), r.refused) << shown;
    if (r.refused) {
      EXPECT_NE(s.refused.find(std::string("VANTO_INTERP=") + r.value), std::string::npos);
    }
  }
  // The value as standard error shows it: control bytes as '?', cut after
  // 40 characters.
  EXPECT_EQ(curves::parse_interp("\x1b]2;HI\x07\x9b" "2J").refused,
            "VANTO_INTERP=?]2;HI??2J is neither line nor law; drawing straight lines between the points");
  EXPECT_EQ(curves::parse_interp(std::string(41, 'l').c_str()).refused,
            "VANTO_INTERP=" + std::string(40, 'l') +
                "... is neither line nor law; drawing straight lines between the points");
}

}  // namespace
