// Curve drawing on a page set up by hand (no axes), checked in the plot
// file line by line and on the screen.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vanto/curves/plotharness.hpp"
#include "vanto/curves/curve.hpp"
#include "vanto/devices/primitives.hpp"
#include "vanto/store/store.hpp"

namespace {

using namespace plotharness;
using vanto::curves::drawcurve;
using vanto::store::Curve;
using vanto::store::InputKind;
namespace devices = vanto::devices;
vanto::page::PageBlock& page = vanto::page::block;

Curve curve(std::initializer_list<float> x, std::initializer_list<float> y,
            std::initializer_list<float> dy = {}) {
  Curve c;
  std::int32_t i = 1;
  for (const float v : x) c.x[i++] = v;
  c.np = i - 1;
  i = 1;
  for (const float v : y) c.y[i++] = v;
  c.n = i - 1;
  i = 1;
  for (const float v : dy) c.dy[i++] = v;
  return c;
}

// One curve as the plot pass draws it: number k of the page, in pen pen.
struct Args {
  vanto::curves::CurveStyle style{InputKind::histogram, 1, 1.0F, false, false, 0.3F, "CURVE TEXT"};
  std::int32_t k = 2, pen = 11;
  vanto::curves::IntegralMarks marks;
};

// The style of the arguments with their pen.
vanto::curves::CurveStyle style_of(const Args& a) {
  vanto::curves::CurveStyle st = a.style;
  st.pen = a.pen;
  return st;
}

void draw(const devices::Context& ctx, const Curve& c, const Args& a) {
  devices::setpen(ctx, a.pen);
  drawcurve(ctx, c, a.k, style_of(a), "COMMENT", a.marks);
}

// The plot-file lines of one drawcurve call; the pen is selected before.
std::vector<std::string> plotted(const Curve& c, const Args& a) {
  const devices::Context ctx = plotpass();
  devices::setpen(ctx, a.pen);  // no plot file open yet: only the pen is taken
  PlotCapture cap("curve.plt");
  drawcurve(ctx, c, a.k, style_of(a), "COMMENT", a.marks);
  return cap.body();
}

// The moves of the curve itself: those after the last pen-up line (the
// return to the frame corner that precedes the curve).
std::vector<Move> curvemoves(const std::vector<std::string>& lines) {
  const auto m = moves(lines);
  std::size_t last = 0;
  for (std::size_t i = 0; i < m.size(); ++i)
    if (m[i].lift) last = i + 1;
  return {m.begin() + static_cast<std::ptrdiff_t>(last), m.end()};
}

// Expected pen move at a data point of the present page (frame clamped).
struct Want {
  bool down;
  double x, y;
};
void expectmoves(const std::vector<Move>& got, const std::vector<Want>& want) {
  ASSERT_EQ(got.size(), want.size());
  const double w = 1.666 * 15.0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const double fx = std::clamp(framex(want[i].x), 0.0, w);
    const double fy = std::clamp(framey(want[i].y), 0.0, 15.0);
    EXPECT_EQ(got[i].down, want[i].down) << "move " << i;
    EXPECT_NEAR(got[i].x, plotx(fx), 1) << "move " << i;
    EXPECT_NEAR(got[i].y, ploty(fy), 1) << "move " << i;
  }
}

class Curves : public ::testing::Test {
 protected:
  void SetUp() override {
    workdir();
    vanto::store::reset();
    linearpage(0.0F, 10.0F, 0.0F, 10.0F);
  }
};

TEST_F(Curves, HistogramStepsTopsAndDropOfTheLastBin) {
  const Curve c = curve({1, 2, 4, 7}, {3, 5, 2});
  expectmoves(curvemoves(plotted(c, {})), {{false, 1, 3},
                                           {true, 2, 3},
                                           {true, 2, 5},
                                           {true, 4, 5},
                                           {true, 4, 2},
                                           {true, 7, 2},
                                           {true, 7, 0}});
}

TEST_F(Curves, HistogramWhoseFirstDrawnBinIsTheLastGivesOnlyTheMove) {
  page.xlo = 6.5F;
  const Curve c = curve({1, 2, 4, 7}, {3, 5, 2});
  const auto m = curvemoves(plotted(c, {}));
  ASSERT_EQ(m.size(), 1U);
  EXPECT_FALSE(m[0].down);
}

// The bin just left of xlo is drawn, and the first one beyond xhi, then
// the drawing stops.
TEST_F(Curves, LineThroughBinMiddlesEntersLeftAndStopsRight) {
  page.xlo = 3.5F;
  page.xhi = 5.5F;
  const Curve c = curve({1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7});
  Args a;
  a.style.modpl = 2;
  expectmoves(curvemoves(plotted(c, a)),
              {{false, 3.5, 3}, {true, 4.5, 4}, {true, 5.5, 5}, {true, 6.5, 6}});
}

TEST_F(Curves, PointInputAsHistogramStepsHalfWay) {
  const Curve c = curve({1, 3, 4}, {2, 6, 4});
  Args a;
  a.style.modin = InputKind::points;
  expectmoves(curvemoves(plotted(c, a)), {{false, 0, 2},
                                          {true, 2, 2},
                                          {true, 2, 6},
                                          {true, 3.5, 6},
                                          {true, 3.5, 4},
                                          {true, 4.5, 4},
                                          {true, 4.5, 0}});
}

// Every symbol of modpl 4 (the square) has one pen-down line.
std::size_t symbols(const std::vector<std::string>& lines) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), " pd;"));
}

TEST_F(Curves, HistogramSymbolsOnlyForBinsInsideTheRangeButTheFirst) {
  page.xlo = 1.0F;
  const Curve c = curve({0.5F, 2, 4, 6, 9.5F, 11}, {1, 2, 3, 4, 5});
  Args a;
  a.style.modpl = 4;
  // First bin (starting left of xlo) drawn without the test; bins 2..4
  // inside; bin 5 ends beyond xhi.
  EXPECT_EQ(symbols(plotted(c, a)), 4U);
}

TEST_F(Curves, PointSymbolsOutsideTheFrameAreDropped) {
  const Curve c = curve({1, 4, 6, 8}, {2, 20, 5, -3});
  Args a;
  a.style.modin = InputKind::points;
  a.style.modpl = 4;
  EXPECT_EQ(symbols(plotted(c, a)), 2U);  // y 20 above, y -3 below the frame
}

TEST_F(Curves, ModeZeroDrawsOnlyTheFirstMoveButTheBars) {
  const Curve c = curve({1, 3, 4}, {2, 6, 4}, {1, 1, 1});
  Args a;
  a.style.modin = InputKind::points;
  a.style.modpl = 0;
  a.style.bars = true;
  expectmoves(curvemoves(plotted(c, a)), {{false, 1, 2},
                                          {false, 1, 1},
                                          {true, 1, 3},
                                          {false, 3, 5},
                                          {true, 3, 7},
                                          {false, 4, 3},
                                          {true, 4, 5}});
}

TEST_F(Curves, EffectiveFactor) {
  struct Row {
    const char* what;
    Curve c;
    std::int32_t modin, ifee;
    float fakt, want;
  };
  const Row rows[] = {
      {"given factor", curve({1, 5, 12}, {2, 4, 8}), 2, 0, 3.0F, 3.0F},
      {"largest in range", curve({1, 5, 12}, {2, 4, 8}), 2, 0, 0.0F, 2.5F},
      {"lethargy of points", curve({1, 5, 12}, {2, 4, 8}), 2, 1, 0.0F, 0.5F},
      // Bins 1/ln2, 2/ln2, 16/ln5: the last starts at 4, inside the range.
      {"lethargy of bins", curve({1, 2, 4, 20}, {1, 1, 1}), 1, 1, 0.0F,
       10.0F / (16.0F / std::log(5.0F))},
      {"nothing positive", curve({1, 5, 7}, {-2, 0, -1}), 2, 0, 0.0F, 1.0F},
      {"nothing in range", curve({11, 15, 17}, {2, 3, 4}), 2, 0, 0.0F, 1.0F},
  };
  for (const Row& r : rows) {
    EXPECT_FLOAT_EQ(vanto::curves::effectivefactor(page, r.c, static_cast<InputKind>(r.modin),
                                                   r.ifee == 1, r.fakt),
                    r.want)
        << r.what;
  }
}

TEST_F(Curves, ScaledToTheMaximumTheCurveReachesTheTop) {
  const Curve c = curve({1, 2, 4, 7}, {3, 5, 2});
  Args a;
  a.style.fakt = 0.0F;
  const auto m = curvemoves(plotted(c, a));
  ASSERT_EQ(m.size(), 7U);
  EXPECT_EQ(m[2].y, ploty(15.0));  // the top of the second bin
  EXPECT_EQ(m[0].y, ploty(15.0 * 0.6));
}

TEST_F(Curves, TooFewPointsDrawNothing) {
  const Curve one = curve({1}, {});
  const Curve none = curve({}, {});
  Args a;
  a.k = 1;
  EXPECT_TRUE(plotted(one, a).empty());
  a.style.modin = InputKind::points;
  EXPECT_TRUE(plotted(none, a).empty());
  // One point is enough for a point curve.
  EXPECT_EQ(curvemoves(plotted(curve({2}, {3}), a)).size(), 1U);
}

// A non-positive x on a logarithmic x axis is drawn at the left edge; a
// point there gets no symbol.
TEST_F(Curves, NonPositiveXOnLogAxisDrawsFromTheLeftEdge) {
  scaledpage(2, 1.0F, 100.0F, 0.0F, 10.0F);
  const Curve pts = curve({-1, 0, 10, 50}, {1, 2, 3, 4});
  Args a;
  a.style.modin = InputKind::points;
  a.style.modpl = 2;
  const auto m = curvemoves(plotted(pts, a));
  ASSERT_EQ(m.size(), 3U);
  EXPECT_EQ(m[0].x, plotx(0.0));
  EXPECT_NEAR(m[1].x, plotx(framex(10.0)), 1);
  a.style.modpl = 4;
  EXPECT_EQ(symbols(plotted(pts, a)), 2U);
  a.style.modpl = 1;
  a.style.modin = InputKind::histogram;
  const auto h = curvemoves(plotted(curve({0, 10, 50}, {1, 2}), a));
  ASSERT_EQ(h.size(), 5U);
  EXPECT_EQ(h[0].x, plotx(0.0));
  for (const Move& mv : h) EXPECT_TRUE(mv.x >= 299 && mv.x <= 2798 && mv.y >= 300 && mv.y <= 1800);
}

// Curve texts: three columns a row, rows 1.0 cm apart; curve 10 in the
// third row, fourth column (beyond the right end of the page).
TEST_F(Curves, CurveTextPlacement) {
  struct Row {
    std::int32_t k;
    double x, y;  // frame position of the label, cm
  };
  const double third = 15.0 * 1.666 / 3.0;
  const Row rows[] = {
      {1, 2.6, 16.2}, {2, third + 2.6, 16.2}, {3, 2 * third + 2.6, 16.2},
      {4, 2.6, 17.2}, {6, 2 * third + 2.6, 17.2},
      // From curve 7 on: inside the frame, rows 0.45 cm apart going down
      // from 0.25 cm under its top edge, labels 0.3 cm high.
      {7, 2.6, 14.45}, {9, 2 * third + 2.6, 14.45}, {10, 2.6, 14.0},
      {50, third + 2.6, 14.45 - 14 * 0.45},
  };
  for (const Row& r : rows) {
    Args a;
    a.k = r.k;
    const auto lines = plotted(curve({1, 2}, {1}), a);
    const auto label = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind(" LBCURVE TEXT", 0) == 0;
    });
    ASSERT_NE(label, lines.end()) << r.k;
    ASSERT_GT(label - lines.begin(), 0);
    const auto lift = moves({*(label - 1)});
    ASSERT_EQ(lift.size(), 1U) << r.k;
    EXPECT_NEAR(lift[0].x, plotx(r.x), 1) << r.k;
    EXPECT_NEAR(lift[0].y, ploty(r.y), 1) << r.k;
  }
}

TEST_F(Curves, CommentLineOnlyWithTheFirstCurve) {
  Args a;
  a.k = 1;
  const auto first = plotted(curve({1, 2}, {1}), a);
  const auto has = [](const std::vector<std::string>& l, const std::string& s) {
    return std::any_of(l.begin(), l.end(), [&](const std::string& x) { return x.find(s) == 0; });
  };
  EXPECT_TRUE(has(first, " LBCOMMENT"));
  EXPECT_TRUE(has(first, " SP1;"));
  a.k = 2;
  EXPECT_FALSE(has(plotted(curve({1, 2}, {1}), a), " LBCOMMENT"));
}

// Bars on a logarithmic y axis: a lower end <= 0 sits on the lower edge.
TEST_F(Curves, UncertaintyBarsOnLogAxisWithValuesAtOrBelowZero) {
  scaledpage(3, 0.0F, 10.0F, 0.1F, 100.0F);
  const Curve c = curve({2, 4, 6}, {1, 10, -1}, {2, 1, 1});
  Args a;
  a.style.modin = InputKind::points;
  a.style.modpl = 3;
  a.style.bars = true;
  const auto m = curvemoves(plotted(c, a));
  // Three point symbols (one lift each), then the bars.
  ASSERT_GE(m.size(), 6U);
  const std::vector<Move> bars(m.end() - 6, m.end());
  const std::int32_t bottom = ploty(0.0);
  EXPECT_EQ(bars[0].y, bottom);
  EXPECT_NEAR(bars[1].y, ploty(framey(3.0)), 1);
  EXPECT_NEAR(bars[2].y, ploty(framey(9.0)), 1);
  EXPECT_NEAR(bars[3].y, ploty(framey(11.0)), 1);
  EXPECT_EQ(bars[4].y, bottom);
  EXPECT_EQ(bars[5].y, bottom);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(bars[i].down, i % 2 == 1) << i;
}

// Bars neither beyond xhi nor left of the axis origin.
TEST_F(Curves, NoBarsOutsideTheRange) {
  page.xlo = 2.0F;
  page.xhi = 5.0F;
  const Curve c = curve({1, 3, 6}, {2, 2, 2}, {1, 1, 1});
  Args a;
  a.style.modin = InputKind::points;
  a.style.modpl = 0;
  a.style.bars = true;
  const auto m = curvemoves(plotted(c, a));
  // The first move of the curve, then only the bar at x = 3.
  ASSERT_EQ(m.size(), 3U);
  EXPECT_NEAR(m[1].x, plotx(framex(3.0)), 1);
}

TEST_F(Curves, IntegralMarksBeforeTheCurve) {
  const Curve c = curve({1, 2, 4, 7}, {3, 5, 2});
  Args a;
  a.marks.curve = 2;
  a.marks.x1 = 2.0F;
  a.marks.x2 = 12.0F;  // beyond the range: at the right edge
  const auto m = moves(plotted(c, a));
  const auto first = std::find_if(m.begin(), m.end(), [](const Move& v) { return v.down; });
  ASSERT_GE(m.end() - first, 3);
  const Move up1 = *(first - 1);
  EXPECT_NEAR(up1.x, plotx(framex(2.0)), 1);
  EXPECT_EQ(up1.y, ploty(0.0));
  EXPECT_EQ(first->x, up1.x);
  EXPECT_EQ(first->y, ploty(15.0));
  EXPECT_EQ((first + 1)->x, plotx(1.666F * 15.0F));
  EXPECT_EQ((first + 1)->y, ploty(0.0));
  EXPECT_TRUE((first + 2)->down);
  EXPECT_EQ((first + 2)->y, ploty(15.0));
  // Without a matching curve number there are no marks: only the curve's
  // six lines are drawn.
  a.marks.curve = 3;
  const auto plain = moves(plotted(c, a));
  EXPECT_EQ(std::count_if(plain.begin(), plain.end(), [](const Move& v) { return v.down; }), 6);
}

// --- What a curve tells the device it draws.

// A device that keeps each line and label with the hint in force.
struct Hinted {
  bool label = false;  // a label, else a line drawn
  std::string text;    // of a label
  devices::Drawn what;
};
struct HintRecorder {
  std::vector<Hinted> drawn;
  bool down = false;
  devices::Drawn what;
};
HintRecorder hints;

void record_to(devices::PenCode pen, bool moved) {
  if (devices::draws(pen)) hints.down = true;
  if (devices::moves(pen)) hints.down = false;
  if (hints.down && moved) hints.drawn.push_back({false, "", hints.what});
  if (devices::lifts(pen)) hints.down = false;
}

constexpr devices::Device hint_device{
    [](float, float, devices::PenCode pen) { record_to(pen, true); },
    [](std::span<const float> x, std::span<const float>) {
      for (std::size_t i = 0; i < x.size(); ++i) record_to(devices::PenCode::draw, true);
    },
    [](float, float, devices::PenCode pen) { record_to(pen, true); },
    [](devices::IntPoint, devices::PenCode pen) { record_to(pen, true); },
    [](std::int32_t) {},
    [](float, float) { hints.drawn.push_back({false, "point", hints.what}); },
    [](float, float) {
      hints.down = false;
      return devices::IntPoint{};
    },
    [](float, float, devices::IntPoint) { hints.down = false; },
    [](float, float, float, std::string_view text, std::int32_t, devices::Direction) {
      hints.down = false;
      hints.drawn.push_back({true, std::string(text), hints.what});
    },
    [](float, float, float, const devices::NumberText&) { hints.down = false; },
    [](const devices::Drawn& what) { hints.what = what; },
};

TEST_F(Curves, TextsMarksLinesAndBarsAreHintedWithTheCurveAndItsMode) {
  const struct {
    std::int32_t k, modpl;
    bool bars, marks;
    devices::Element text;
  } cases[] = {
      {1, 1, true, true, devices::Element::curve_text},   // the comment first
      {2, 2, false, false, devices::Element::curve_text},
      {6, 4, true, false, devices::Element::curve_text},  // a special symbol
      {7, 3, false, true, devices::Element::inner_text},  // point marks
      {50, 2, true, false, devices::Element::inner_text},
  };
  const Curve c = curve({1, 2, 4, 7}, {3, 5, 2, 4}, {0.5F, 0.5F, 0.5F, 0.5F});
  for (const auto& t : cases) {
    Args a;
    a.k = t.k;
    a.style.modin = InputKind::points;
    a.style.modpl = t.modpl;
    a.style.bars = t.bars;
    a.style.text = "CURVE TEXT";
    if (t.marks) a.marks = {t.k, 2.0F, 5.0F};
    hints = HintRecorder{};  // the axes before: no curve
    drawcurve(devices::Context{devices::Pass::plot_file, hint_device, page}, c, t.k, style_of(a), "COMMENT", a.marks);
    // In order: the comment (curve 1) under no hint of a curve, the text,
    // the integral's two lines, the curve, its four bars.
    std::vector<devices::Element> order;
    for (const Hinted& h : hints.drawn) {
      const std::string what = h.label ? "the label " + h.text : "a line";
      if (h.text.rfind("COMMENT", 0) == 0) {
        EXPECT_EQ(h.what.curve, 0) << t.k << ": " << what;
        continue;
      }
      EXPECT_EQ(h.what.curve, t.k) << t.k << ": " << what;
      EXPECT_EQ(h.what.modpl, t.modpl) << t.k << ": " << what;
      if (h.label) {
        EXPECT_EQ(h.what.element, t.text) << t.k << ": " << what;
      }
      if (order.empty() || order.back() != h.what.element) order.push_back(h.what.element);
    }
    std::vector<devices::Element> want{t.text};
    if (t.marks) want.push_back(devices::Element::integral_marks);
    want.push_back(devices::Element::curve);
    if (t.bars) want.push_back(devices::Element::bars);
    EXPECT_EQ(order, want) << t.k;
    const auto count = [](devices::Element e) {
      return std::count_if(hints.drawn.begin(), hints.drawn.end(), [e](const Hinted& h) { return h.what.element == e; });
    };
    EXPECT_EQ(count(devices::Element::integral_marks), t.marks ? 2 : 0) << t.k;
    EXPECT_EQ(count(devices::Element::bars), t.bars ? 4 : 0) << t.k;
  }
}

TEST_F(Curves, ScreenPassDrawsTextCommentAndCurveInTheirColours) {
  const devices::Context screen = vgascreen();
  const Curve c = curve({1, 2, 4, 7}, {3, 5, 2});
  Args a;
  a.k = 1;
  a.pen = 12;
  draw(screen, c, a);
  using platform::video::getpixel;
  // Top of the second bin, at x = 3, y = 5.
  EXPECT_EQ(colournear(framepixel(framex(3.0), framey(5.0)), 12), 12);
  // The drop of the last bin at x = 7.
  EXPECT_EQ(colournear(framepixel(framex(7.0), framey(1.0)), 12), 12);
  // No rising edge at the first bin (x = 1, half-way up its top).
  EXPECT_EQ(countin(framepixel(framex(1.0), framey(1.5)), 2, 12), 0);
  // The comment line in colour 2 from (0.6, 0.8) cm, glyph rows hanging
  // down from there.
  const auto com = pixel(0.6, 0.8);
  EXPECT_GT(countin({com.x + 6, com.y + 3}, 3, 2), 0);
  // The curve text in the curve's colour right of (5.6, 19.2) cm.
  const auto txt = pixel(5.6, 19.2);
  EXPECT_GT(countin({txt.x + 6, txt.y + 3}, 3, 12), 0);
}

TEST_F(Curves, ScreenPassShowsUncertaintyBarsAndIntegralMarks) {
  const devices::Context screen = vgascreen();
  const Curve c = curve({1, 3, 5}, {4, 6, 2}, {1, 2, 1});
  Args a;
  a.style.modin = InputKind::points;
  a.style.modpl = 3;
  a.style.bars = true;
  a.pen = 13;
  a.marks.curve = 2;
  a.marks.x1 = 8.0F;
  a.marks.x2 = 9.0F;
  draw(screen, c, a);
  // A bar from 4 to 8 at x = 3 (above the point symbol).
  EXPECT_EQ(colournear(framepixel(framex(3.0), framey(7.5)), 13), 13);
  EXPECT_EQ(countin(framepixel(framex(3.0), framey(8.5)), 1, 13), 0);
  // The integral marks over the whole frame height at x = 8 and x = 9.
  for (const double x : {8.0, 9.0})
    for (const double y : {0.5, 7.0, 14.5}) {
      EXPECT_EQ(colournear(framepixel(framex(x), y), 13), 13) << x << "," << y;
    }
}

}  // namespace
