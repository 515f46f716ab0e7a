// Golden pages: each plot is drawn into a plot file and compared with its
// golden file (VANTO_UPDATE_GOLDEN=1 rewrites them), converted with hp2xx,
// and drawn on the screen, where telling pixels are checked.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/hp2xx.hpp"
#include "tests/vanto/plot/pageharness.hpp"
#include "screen/testing.hpp"
#include "screen/viewer.hpp"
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

Plot manycurves(int n, float scale = 1.0F) {
  Plot p;
  p.xmin = 1.0F;
  p.xmax = 10.0F;
  p.ymin = 0.5F;  // only the first curve would be scanned for the range
  p.ymax = 11.0F;
  for (int k = 1; k <= n; ++k) {
    const float v = scale * static_cast<float>(k);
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
  // Curve texts in the curves' colours: curve 4 in the second row above
  // the frame, first column; curves 7 and 10 in the first two rows inside
  // the frame, under its top edge (18.0 cm), 0.45 cm apart.
  const auto t4 = plotharness::pixel(3.6 + 2.0, 20.2);
  EXPECT_GT(countin({t4.x + 6, t4.y + 3}, 3, 13), 0) << "text of curve 4";
  const auto t7 = plotharness::pixel(3.6 + 2.0, 17.75);
  EXPECT_GT(countin({t7.x + 6, t7.y + 3}, 3, 2), 0) << "text of curve 7";
  const auto t10 = plotharness::pixel(3.6 + 2.0, 17.3);
  EXPECT_GT(countin({t10.x + 6, t10.y + 3}, 3, 5), 0) << "text of curve 10";
}

// Fifty curves, low in the frame: every curve text on the page.
Plot fiftycurves() { return manycurves(50, 0.09F); }
// The screen pen of curve k: 10 .. 15, then 2 .. 15 again and again.
std::int32_t screen_pen(int k) { return k <= 6 ? 9 + k : 2 + (k - 7) % 14; }
void fiftycurvescheck(const Plot&) {
  // Curve k >= 7: column (k - 7) % 3, row (k - 7) / 3 under the frame top.
  for (const int k : {7, 8, 9, 22, 35, 48, 49, 50}) {
    const double x = 3.6 + ((k - 7) % 3) * 15.0 * 1.666 / 3.0 + 2.0;
    const double y = 17.75 - ((k - 7) / 3) * 0.45;
    const auto t = plotharness::pixel(x, y);
    EXPECT_GT(countin({t.x + 6, t.y + 3}, 3, screen_pen(k)), 0) << "text of curve " << k;
  }
  // Nothing above the page: the top pixel row holds no curve text.
  for (std::int32_t px = 0; px < 640; ++px) EXPECT_EQ(getpixel(px, 0), 0) << "pixel " << px << " of the top row";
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
    {"fifty_curves", fiftycurves, fiftycurvescheck},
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
  pageharness::screen(p);
  c.check(p);
  // The screen as a picture, to look at when a check fails.
  std::string why;
  ::screen::viewer::detail::write_png((plotharness::workdir() / (std::string(c.name) + ".png")).string(), why);
}

// The curve texts of the plot file of fifty curves: each on the A4 page
// (2970 x 2100 plotter units) as the plotter draws it (a character SR w
// per cent of the page width wide, 1.5 w from one to the next; h per cent
// of 2000 units high), and no two of them overlap.
TEST(CurveTexts, FiftyStayOnThePlotFilePage) {
  const PlotFileResult r = plotfile(fiftycurves(), "fifty-texts.plt");
  const std::regex label(R"(SR ([0-9.]+), ([0-9.]+);DI 1\.00, 0\.00;\r\n pu +([0-9]+), *([0-9]+);\r\n LB(CURVE [0-9]+) *\x03;)");
  struct Box {
    std::string text;
    double x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  for (auto it = std::sregex_iterator(r.text.begin(), r.text.end(), label); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const double w = std::stod(m[1]) / 100.0 * 2970.0, h = std::stod(m[2]) / 100.0 * 2000.0;
    const double x = std::stod(m[3]), y = std::stod(m[4]);
    const std::string text = m[5];
    boxes.push_back({text, x, y, x + 1.5 * w * static_cast<double>(text.size()), y + h});
  }
  ASSERT_EQ(boxes.size(), 50U);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    EXPECT_EQ(b.text, "CURVE " + std::to_string(i + 1));
    EXPECT_GE(b.x0, 0.0) << b.text;
    EXPECT_GE(b.y0, 0.0) << b.text;
    EXPECT_LE(b.x1, 2970.0) << b.text;
    EXPECT_LE(b.y1, 2100.0) << b.text;
    for (std::size_t j = 0; j < i; ++j) {
      const Box& o = boxes[j];
      const bool apart = b.x1 <= o.x0 || o.x1 <= b.x0 || b.y1 <= o.y0 || o.y1 <= b.y0;
      EXPECT_TRUE(apart) << b.text << " overlaps " << o.text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, CurvePage, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
