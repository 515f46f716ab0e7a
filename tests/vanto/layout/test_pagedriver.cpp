// The page driver: new pages and further curves, pen and colour rotation,
// lay handling.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vanto/layout/pageharness.hpp"
#include "vanto/layout/pageblock.hpp"

namespace {

using namespace pageharness;

Plot lines(int n) {
  Plot p;
  p.xmin = 1.0F;
  p.xmax = 10.0F;
  for (int k = 1; k <= n; ++k) {
    const float v = static_cast<float>(k);
    p.curves.push_back({curve({1, 5, 10}, {v, v, v}), 2, 2, 1.0F, 0, "C" + std::to_string(k)});
  }
  return p;
}

// The pen selections of a plot file, in order.
std::vector<std::string> pens(const std::vector<std::string>& body) {
  std::vector<std::string> out;
  for (const std::string& l : body)
    if (l.rfind(" SP", 0) == 0) out.push_back(l);
  return out;
}

TEST(PageDriver, PlotFilePensOneToEightThenOne) {
  const auto sp = pens(plotfile(lines(17), "pens.plt").body);
  ASSERT_GE(sp.size(), 16U);
  EXPECT_EQ(sp.front(), " SP1;");  // frame and axes: colour 13
  // The last 16 selections are those of curves 2 .. 17, one each: pens 2
  // to 8, then 9 .. 15 as plotter pen 1, then 2 and 3 again.
  const std::vector<std::string> want = {" SP2;", " SP3;", " SP4;", " SP5;", " SP6;", " SP7;",
                                         " SP8;", " SP1;", " SP1;", " SP1;", " SP1;", " SP1;",
                                         " SP1;", " SP1;", " SP2;", " SP3;"};
  EXPECT_EQ(std::vector<std::string>(sp.end() - 16, sp.end()), want);
}

TEST(PageDriver, ScreenColoursTenToFifteenThenTwo) {
  plotharness::workdir();
  vanto::store::reset();
  Plot p = lines(9);
  const std::int32_t want[] = {10, 11, 12, 13, 14, 15, 2, 3, 4};
  std::int32_t lay = p.lay;
  std::string xt = platform::fmt::text_field(p.xtext, 20);
  std::string yt = platform::fmt::text_field(p.ytext, 20);
  for (std::size_t k = 0; k < p.curves.size(); ++k) {
    std::int32_t l = k == 0 ? lay : 0;
    const CurveSpec& s = p.curves[k];
    vanto::layout::plotpage(s.c, l, s.modin, s.modpl, s.fakt, s.text, p.com, p.xmin, p.xmax,
                            p.ymin, p.ymax, s.iun, p.ifee, 0, xt, yt, 0, 0.0F, 0.0F);
    EXPECT_EQ(vanto::layout::page.pen, want[k]) << "curve " << k + 1;
    EXPECT_EQ(vanto::layout::page.curve, static_cast<std::int32_t>(k + 1));
  }
}

// A call with lay = 0 draws only the curve, in the next pen, on the axes
// of the previous call: no frame, no axis titles.
TEST(PageDriver, FurtherCurveDrawsOnlyTheCurve) {
  Plot one = lines(1);
  Plot two = lines(2);
  const auto a = plotfile(one, "one.plt");
  const auto b = plotfile(two, "two.plt");
  ASSERT_GT(b.body.size(), a.body.size());
  ASSERT_TRUE(std::equal(a.body.begin(), a.body.end(), b.body.begin()));
  const std::vector<std::string> extra(b.body.begin() + static_cast<std::ptrdiff_t>(a.body.size()),
                                       b.body.end());
  EXPECT_EQ(extra.front(), " SP2;");
  EXPECT_EQ(std::count_if(extra.begin(), extra.end(),
                          [](const std::string& l) { return l.rfind(" LB", 0) == 0; }),
            1);  // the curve text only
  EXPECT_TRUE(std::any_of(extra.begin(), extra.end(),
                          [](const std::string& l) { return l.rfind(" LBC2", 0) == 0; }));
}

TEST(PageDriver, NegativeLayDrawsAsItsAbsoluteValueAndKeepsIt) {
  Plot neg = lines(2);
  neg.lay = -3;
  neg.curves[0].c = curve({1, 5, 10}, {1, 5, 50});
  Plot pos = neg;
  pos.lay = 3;
  const auto a = plotfile(neg, "neg.plt");
  const auto b = plotfile(pos, "pos.plt");
  EXPECT_EQ(a.body, b.body);
  Plot p = neg;
  EXPECT_EQ(drawplot(p, 1), 3);
  vanto::devices::hpclose();
}

// The ranges settle lay: a logarithmic y axis with ymin = 0 falls back to
// linear, and the computed y range stays in the caller's settings.
TEST(PageDriver, LayAndLimitsComeBackFromTheRanges) {
  Plot p = lines(1);
  p.lay = 4;
  p.ymin = 0.0F;
  p.ymax = 0.0F;
  p.curves[0].c = curve({1, 5, 10}, {0, 2, 3});
  plotharness::PlotCapture cap("lay.plt");
  EXPECT_EQ(drawplot(p, 1), 2);
  EXPECT_EQ(vanto::layout::page.laypg, 2);
  EXPECT_FLOAT_EQ(p.ymin, 0.0F);
  EXPECT_FLOAT_EQ(p.ymax, 3.0F);
}

}  // namespace

namespace {

// pagesetup fills the page block; when axisscale has to make a logarithmic
// axis linear (a limit <= 0), the page mapping follows it.
TEST(PageSetup, FillsThePageBlockAndFollowsALoweredLay) {
  plotharness::workdir();
  vanto::store::reset();
  vanto::layout::page.iplot = 1;
  plotharness::PlotCapture cap("setup.plt");
  std::int32_t lay = 2;
  std::string xt = platform::fmt::text_field("X", 20);
  std::string yt = platform::fmt::text_field("Y", 20);
  vanto::layout::pagesetup(-1.0F, 10.0F, 0.0F, 5.0F, lay, xt, yt);
  const auto& pg = vanto::layout::page;
  EXPECT_EQ(lay, 1);
  EXPECT_EQ(pg.laypg, 1);
  EXPECT_FLOAT_EQ(pg.xoff, 3.0F);
  EXPECT_FLOAT_EQ(pg.xlen, 15.0F);
  EXPECT_FLOAT_EQ(pg.ylen, 15.0F);
  EXPECT_FLOAT_EQ(pg.xlo, -1.0F);
  EXPECT_FLOAT_EQ(pg.yhi, 5.0F);
  const auto body = cap.body();
  // Starts with the two pen-up moves to the origin and ends with one.
  ASSERT_GE(body.size(), 4U);
  EXPECT_EQ(body[1].rfind(" pu  ", 0), 0U);
  EXPECT_EQ(body.back().rfind(" pu  ", 0), 0U);
  vanto::layout::page.iplot = 0;
}

}  // namespace
