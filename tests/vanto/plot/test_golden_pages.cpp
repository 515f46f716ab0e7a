// Golden pages: each plot is drawn into a plot file and compared with its
// golden file (VANTO_UPDATE_GOLDEN=1 rewrites them), converted with hp2xx,
// and drawn on the screen, where telling pixels are checked.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/hp2xx.hpp"
#include "tests/vanto/plot/pageharness.hpp"
#include "platform/viewer.hpp"
#include "vanto/page/page.hpp"

namespace {

using namespace pageharness;
using plotharness::colournear;
using plotharness::countin;
using plotharness::framepixel;
using plotharness::framex;
using plotharness::framey;
using platform::video::getpixel;

struct Case {
  const char* name;
  Plot (*make)();
  void (*check)(const Plot&);  // screen pixels after a screen pass
};

// Pixel near a data point of the present page shows the colour.
void expectat(double x, double y, std::int32_t colour, const char* what) {
  EXPECT_EQ(colournear(framepixel(framex(x), framey(y)), colour), colour)
      << what << " at (" << x << ", " << y << ")";
}
void expectnone(double x, double y, std::int32_t colour, const char* what) {
  EXPECT_EQ(countin(framepixel(framex(x), framey(y)), 1, colour), 0)
      << what << " at (" << x << ", " << y << ")";
}

// Histogram input, six bins of unequal widths.
Plot onehistogram() {
  Plot p;
  p.xmin = 1.0F;
  p.xmax = 12.0F;
  p.curves.push_back({curve({1, 2, 3, 5, 8, 9, 12}, {2, 7, 4, 9, 1, 5}), 1, 1, 1.0F, 0, "HISTOGRAM"});
  return p;
}
void onehistogramcheck(const Plot&) {
  expectat(4.0, 4.0, 10, "top of the third bin");
  expectat(5.0, 6.5, 10, "step between bins 3 and 4");
  expectat(12.0, 2.5, 10, "drop of the last bin");
  expectnone(1.0, 1.0, 10, "rising edge at the first bin");
  EXPECT_EQ(colournear(framepixel(0.0, 7.5), 13), 13) << "frame in colour 13";
}

Plot pointsas(std::int32_t modpl, const char* text) {
  Plot p;
  p.xmin = 1.0F;
  p.xmax = 9.0F;
  p.ymin = 1.0F;
  p.ymax = 9.0F;
  p.curves.push_back({curve({1, 2, 4, 5, 7, 9}, {3, 6, 2, 8, 5, 4}), 2, modpl, 1.0F, 0, text});
  return p;
}
Plot pointshistogram() { return pointsas(1, "POINTS AS HISTOGRAM"); }
void pointshistogramcheck(const Plot&) {
  expectat(3.0, 4.0, 10, "step half-way between x 2 and 4");
  expectat(0.5 * (4 + 5), 5.0, 10, "step half-way between x 4 and 5");
  expectnone(2.0, 4.0, 10, "no step at a point");
}
Plot pointsline() { return pointsas(2, "POINTS AS LINE"); }
void pointslinecheck(const Plot&) {
  expectat(1.5, 4.5, 10, "middle of the first segment");
  expectat(6.0, 6.5, 10, "middle of the fifth segment");
  expectnone(3.0, 7.0, 10, "nothing off the line");
}
Plot pointspoints() { return pointsas(3, "POINTS"); }
void pointspointscheck(const Plot&) {
  for (const auto& [x, y] : {std::pair{2.0, 6.0}, {5.0, 8.0}, {9.0, 4.0}}) {
    EXPECT_GE(countin(framepixel(framex(x), framey(y)), 1, 10), 9) << "filled square at " << x;
  }
  expectnone(1.5, 4.5, 10, "no line between points");
}
Plot pointssymbol() { return pointsas(9, "DIAMONDS"); }
void pointssymbolcheck(const Plot&) {
  // Diamond of 0.3 cm: vertices 3 pixels from the centre, the centre free.
  const auto c = framepixel(framex(4.0), framey(2.0));
  EXPECT_EQ(colournear({c.x, c.y - 3}, 10), 10);
  EXPECT_EQ(colournear({c.x - 3, c.y}, 10), 10);
  EXPECT_NE(getpixel(c.x, c.y), 10);
}

// Uncertainty bars on a logarithmic y axis with values and lower ends <= 0.
Plot barslogy() {
  Plot p;
  p.lay = 3;
  p.xmin = 1.0F;
  p.xmax = 6.0F;
  p.ymin = 0.1F;
  p.ymax = 100.0F;
  p.curves.push_back({curve({1, 2, 3, 4, 5, 6}, {5, 0.5F, -1, 20, 0, 60}, {2, 1, 1, 5, 1, 10}), 2, 3,
                      1.0F, 1, "BARS"});
  return p;
}
void barslogycheck(const Plot&) {
  expectat(1.0, 6.5, 10, "bar of point 1 (3 .. 7)");
  expectat(4.0, 24.0, 10, "bar of point 4 (15 .. 25)");
  // Point 2: lower end -0.5 on the lower edge, bar up to 1.5.
  EXPECT_EQ(colournear(framepixel(framex(2.0), 0.3), 10), 10) << "bar of point 2 at the lower edge";
  expectnone(3.0, 3.0, 10, "no bar above the point at or below zero");
}

// Histogram input per unit lethargy on a logarithmic x axis.
Plot lethargy() {
  Plot p;
  p.lay = 2;
  p.ifee = 1;
  p.xmin = 1.0F;
  p.xmax = 300.0F;
  p.curves.push_back({curve({1, 3, 10, 30, 100, 300}, {5, 4, 3, 2, 1}), 1, 1, 1.0F, 0, "LETHARGY"});
  return p;
}
void lethargycheck(const Plot&) {
  // Bin 3 (10 .. 30) holds 3 * 20 / ln 3.
  expectat(17.0, 3.0 * 20.0 / std::log(3.0), 10, "top of bin 3");
  expectat(2.0, 5.0 * 2.0 / std::log(3.0), 10, "top of bin 1");
}

// fakt = 0.0: the second curve is scaled to the top of the frame.
Plot faktzero() {
  Plot p;
  p.xmin = 1.0F;
  p.xmax = 8.0F;
  p.curves.push_back({curve({1, 3, 5, 8}, {10, 40, 20}), 1, 1, 1.0F, 0, "FAKT 1"});
  p.curves.push_back({curve({1, 2, 4, 6, 8}, {1, 3, 2, 0.5F}), 1, 1, 0.0F, 0, "FAKT 0"});
  return p;
}
void faktzerocheck(const Plot&) {
  const auto& pg = vanto::page::block;
  expectat(3.0, pg.yhi, 11, "scaled curve at the top");
  expectat(5.0, pg.yhi * 2.0 / 3.0, 11, "its third bin at two thirds");
  expectat(4.0, 40.0, 10, "first curve unscaled");
}

Plot manycurves(int n) {
  Plot p;
  p.xmin = 1.0F;
  p.xmax = 10.0F;
  p.ymin = 0.5F;  // only the first curve would be scanned for the range
  p.ymax = 11.0F;
  for (int k = 1; k <= n; ++k) {
    const float v = static_cast<float>(k);
    p.curves.push_back(
        {curve({1, 4, 7, 10}, {v, v + 0.5F, v, v + 0.5F}), 2, 2, 1.0F, 0, "CURVE " + std::to_string(k)});
  }
  return p;
}
Plot sevencurves() { return manycurves(7); }
void sevencurvescheck(const Plot&) {
  const std::int32_t colours[] = {10, 11, 12, 13, 14, 15, 2};
  for (int k = 1; k <= 7; ++k)
    expectat(2.5, k + 0.25, colours[k - 1], ("curve " + std::to_string(k)).c_str());
}
Plot tencurves() { return manycurves(10); }
void tencurvescheck(const Plot&) {
  const std::int32_t colours[] = {10, 11, 12, 13, 14, 15, 2, 3, 4, 5};
  for (int k = 1; k <= 10; ++k)
    expectat(8.5, k + 0.25, colours[k - 1], ("curve " + std::to_string(k)).c_str());
  // Curve texts in the curves' colours: curve 4 in the second row, first
  // column; curve 7 in the third row, which starts above the top of the
  // screen (only its lower glyph rows show).
  const auto t4 = plotharness::pixel(3.6 + 2.0, 20.2);
  EXPECT_GT(countin({t4.x + 6, t4.y + 3}, 3, 13), 0) << "text of curve 4";
  const auto t7 = plotharness::pixel(3.6 + 2.0, 21.2);
  EXPECT_LT(t7.y, 0);
  EXPECT_GT(countin({t7.x + 6, 2}, 2, 2), 0) << "text of curve 7 at the top";
}

// The marks of an integral over curve 1 from 2 to 6.
Plot integralmarks() {
  Plot p = onehistogram();
  p.ikold = 1;
  p.x1 = 2.0F;
  p.x2 = 6.0F;
  return p;
}
void integralmarkscheck(const Plot&) {
  const auto& pg = vanto::page::block;
  for (const double x : {2.0, 6.0})
    for (const double y : {0.5, 11.0}) expectat(x, pg.ylo + y * (pg.yhi - pg.ylo) / 12.0, 10, "mark");
  expectnone(4.0, 9.5, 10, "nothing between the marks above the curve");
}

const Case cases[] = {
    {"one_histogram", onehistogram, onehistogramcheck},
    {"points_histogram", pointshistogram, pointshistogramcheck},
    {"points_line", pointsline, pointslinecheck},
    {"points_points", pointspoints, pointspointscheck},
    {"points_symbol", pointssymbol, pointssymbolcheck},
    {"bars_logy", barslogy, barslogycheck},
    {"lethargy_histogram", lethargy, lethargycheck},
    {"fakt_zero", faktzero, faktzerocheck},
    {"seven_curves", sevencurves, sevencurvescheck},
    {"ten_curves", tencurves, tencurvescheck},
    {"integral_marks", integralmarks, integralmarkscheck},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CurvePage : public ::testing::TestWithParam<Case> {};

TEST_P(CurvePage, PlotFileMatchesGolden) {
  const Case& c = GetParam();
  const std::string file = std::string(c.name) + ".plt";
  const PlotFileResult r = plotfile(c.make(), file);
  plotharness::golden(file, r.text);
}

TEST_P(CurvePage, Hp2xxConvertsThePlotFile) {
  if (!hp2xx_check::present()) GTEST_SKIP() << "hp2xx not installed";
  const Case& c = GetParam();
  const PlotFileResult r = plotfile(c.make(), std::string(c.name) + "-hp2xx.plt");
  const auto fault = hp2xx_check::fault(r.path);
  EXPECT_FALSE(fault.has_value()) << fault.value_or("");
}

TEST_P(CurvePage, ScreenShowsTellingPixels) {
  const Case& c = GetParam();
  const Plot p = c.make();
  screen(p);
  c.check(p);
  // The screen as a picture, to look at when a check fails.
  std::string why;
  platform::viewer::write_png((plotharness::workdir() / (std::string(c.name) + ".png")).string(), why);
}

INSTANTIATE_TEST_SUITE_P(Pages, CurvePage, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
