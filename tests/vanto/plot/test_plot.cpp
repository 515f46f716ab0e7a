// The plot pass: the page and further curves, pen and colour rotation, lay
// handling, and what it hands back for the settings.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vanto/plot/pageharness.hpp"
#include "vanto/devices/state.hpp"
#include "vanto/layout/pagesetup.hpp"
#include "vanto/page/page.hpp"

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

using vanto::devices::Pass;

TEST(PlotPass, PlotFilePensOneToEightThenOne) {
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

// The pen of the last curve of a screen pass of n curves.
TEST(PlotPass, ScreenColoursTenToFifteenThenTwo) {
  const std::int32_t want[] = {10, 11, 12, 13, 14, 15, 2, 3, 4};
  for (int n = 1; n <= 9; ++n) {
    screen(lines(n));
    EXPECT_EQ(vanto::devices::state.pen, want[n - 1]) << n << " curves";
  }
}

// A call with lay = 0 draws only the curve, in the next pen, on the axes
// of the previous call: no frame, no axis titles.
TEST(PlotPass, FurtherCurveDrawsOnlyTheCurve) {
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

TEST(PlotPass, NegativeLayDrawsAsItsAbsoluteValueAndKeepsIt) {
  Plot neg = lines(2);
  neg.lay = -3;
  neg.curves[0].c = curve({1, 5, 10}, {1, 5, 50});
  Plot pos = neg;
  pos.lay = 3;
  const auto a = plotfile(neg, "neg.plt");
  const auto b = plotfile(pos, "pos.plt");
  EXPECT_EQ(a.body, b.body);
  Plot p = neg;
  plotharness::PlotCapture cap("negative.plt");
  EXPECT_EQ(drawplot(p, Pass::plot_file), 3);
}

// The ranges settle lay: a logarithmic y axis with ymin = 0 falls back to
// linear, and the computed y range stays in the caller's settings.
TEST(PlotPass, LayAndLimitsComeBackFromTheRanges) {
  Plot p = lines(1);
  p.lay = 4;
  p.ymin = 0.0F;
  p.ymax = 0.0F;
  p.curves[0].c = curve({1, 5, 10}, {0, 2, 3});
  plotharness::PlotCapture cap("lay.plt");
  EXPECT_EQ(drawplot(p, Pass::plot_file), 2);
  EXPECT_EQ(vanto::page::block.laypg, 2);
  EXPECT_FLOAT_EQ(p.ymin, 0.0F);
  EXPECT_FLOAT_EQ(p.ymax, 3.0F);
}

// A pass hands back what it settled and drew with and leaves the
// settings alone: the automatic y range, the grid rule's tick lengths, the
// titles with their arrow, and the input kind of the curve read last.
TEST(PlotPass, SettingsAreReadAndWhatWasDecidedComesBack) {
  Plot p = lines(2);
  p.curves[1].modin = 1;
  p.curves[1].c = curve({1, 5, 10}, {2, 3});
  const vanto::store::Settings s = [&] {
    vanto::store::Settings t = stored(p);
    t.ticks = {13.0F, 0.5F};
    return t;
  }();
  const vanto::store::Settings before = s;
  vanto::store::Curve work;
  plotharness::PlotCapture cap("decided.plt");
  const vanto::plot::PlotResult r = vanto::plot::draw_plot(s, work, Pass::plot_file);
  EXPECT_TRUE(r.complete);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.page.lay, 1);
  EXPECT_EQ(r.page.limits.xmin, 1.0F);
  EXPECT_EQ(r.page.limits.xmax, 10.0F);
  EXPECT_EQ(r.page.limits.ymin, 1.0F);  // the first curve's values 1, 1, 1
  EXPECT_FLOAT_EQ(r.page.limits.ymax, 1.1F);
  EXPECT_EQ(r.page.ticks.strix, 25.0F);  // 13 is a grid
  EXPECT_EQ(r.page.ticks.striy, 0.5F);
  EXPECT_EQ(r.page.titles.xtext, "ENERGY/MeV  ---->   ");
  EXPECT_EQ(r.page.titles.ytext, "FLUX        ---->   ");
  EXPECT_EQ(r.last_modin, vanto::store::InputKind::histogram);
  EXPECT_EQ(s.limits.ymax, before.limits.ymax);
  EXPECT_EQ(s.ticks.strix, 13.0F);
  EXPECT_EQ(s.xtext, before.xtext);
}

// A curve the store does not hold ends the pass; the curves before it are
// drawn.
TEST(PlotPass, ACurveNotInTheStoreEndsThePass) {
  const Plot p = lines(2);
  vanto::store::Settings s = stored(p);
  s.ncurves = 3;
  s.curves.push_back(s.curves.back());
  vanto::store::Curve work;
  plotharness::PlotCapture cap("short.plt");
  const vanto::plot::PlotResult r = vanto::plot::draw_plot(s, work, Pass::plot_file);
  EXPECT_FALSE(r.complete);
  EXPECT_TRUE(r.started);
  const auto body = cap.body();
  // The curve texts "C1", "C2" (the comment line is "COMMENT LINE").
  const auto curve_text = [](const std::string& l) {
    return l.size() > 4 && l.rfind(" LBC", 0) == 0 && l[4] >= '0' && l[4] <= '9';
  };
  EXPECT_EQ(std::count_if(body.begin(), body.end(), curve_text), 2);
}

// pagesetup fills the page block; when axisscale has to make a logarithmic
// axis linear (a limit <= 0), the page mapping follows it.
TEST(PageSetup, FillsThePageBlockAndFollowsALoweredLay) {
  plotharness::workdir();
  plotharness::PlotCapture cap("setup.plt");
  const vanto::layout::PageStart drawn = vanto::layout::pagesetup(
      plotharness::plotpass(), {-1.0F, 10.0F, 0.0F, 5.0F}, 2, {25.0F, 15.0F},
      {platform::fmt::text_field("X", 20), platform::fmt::text_field("Y", 20)});
  const auto& pg = vanto::page::block;
  EXPECT_EQ(drawn.lay, 1);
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
}

}  // namespace
