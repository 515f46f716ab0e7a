// The plot under the pointer: frame centimetres to data values on linear
// and logarithmic axes, a curve's value at an x (the bin's value, the line
// as drawn), the nearest curve, the readout and a band's ranges; the
// picture reduced for a small terminal; the numbers of a terminal's reply.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "screen/pointer.hpp"
#include "screen/sixel.hpp"
#include "screen/terminal.hpp"

namespace p = screen::pointer;

namespace {

// A linear axis 0 .. 15 axis units from org 2 in steps of 2 per unit,
// displayed 3 .. 27 over 24.99 cm; and a logarithmic one from 10**2, half a
// decade per unit (7.5 decades over 15 units), displayed 200 .. 8.0E5.
p::Axis linear_axis() {
  p::Axis a;
  a.org = 2.0F;
  a.step = 2.0F;
  a.lo = 3.0F;
  a.hi = 27.0F;
  a.length = 24.99F;
  a.title = "CHANNEL";
  return a;
}

p::Axis log_axis() {
  p::Axis a;
  a.log = true;
  a.org = 100.0F;
  a.step = 0.5F;
  a.lo = 200.0F;
  a.hi = 8.0E5F;
  a.length = 15.0F;
  a.title = "SIGMA/b";
  return a;
}

TEST(Pointer, FrameToDataOnBothKindsOfAxis) {
  // The frame's ends are the displayed range; its middle is the mean on a
  // linear axis and the geometric mean on a logarithmic one.
  struct Case {
    const char* what;
    p::Axis axis;
    double f, want;
  };
  const double g = std::sqrt(200.0 * 8.0E5);
  const Case cases[] = {
      {"linear, start", linear_axis(), 0.0, 3.0},
      {"linear, end", linear_axis(), 24.99, 27.0},
      {"linear, middle", linear_axis(), 24.99 / 2.0, 15.0},
      {"linear, beyond the end", linear_axis(), 24.99 * 1.5, 39.0},
      {"log, start", log_axis(), 0.0, 200.0},
      {"log, end", log_axis(), 15.0, 8.0E5},
      {"log, middle", log_axis(), 7.5, g},
      {"log, a quarter", log_axis(), 3.75, std::sqrt(200.0 * g)},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(p::value_at(c.axis, c.f), c.want, 1e-5 * std::fabs(c.want)) << c.what;
    EXPECT_NEAR(p::frame_of(c.axis, c.want), c.f, 1e-4) << c.what;
  }
}

p::PlotView view_with(std::vector<p::Curve> curves, bool logy) {
  p::PlotView v;
  v.x = linear_axis();
  v.y = logy ? log_axis() : linear_axis();
  v.y.length = 15.0F;
  v.curves = std::move(curves);
  return v;
}

p::Curve bins() {
  // Three bins of the asymmetric values 4, 10, 6 over 5 .. 11.
  return {"bins", true, {5.0F, 7.0F, 10.0F, 11.0F}, {4.0F, 10.0F, 6.0F}};
}

p::Curve points() { return {"points", false, {5.0F, 9.0F, 13.0F}, {1000.0F, 100000.0F, 400.0F}}; }

TEST(Pointer, ACurvesValueByItsPoints) {
  const p::PlotView lin = view_with({bins(), points()}, false);
  // A histogram: the value of the bin the x is in, its start included.
  EXPECT_EQ(p::curve_value(lin, lin.curves[0], 5.0), 4.0);
  EXPECT_EQ(p::curve_value(lin, lin.curves[0], 6.99), 4.0);
  EXPECT_EQ(p::curve_value(lin, lin.curves[0], 7.0), 10.0);
  EXPECT_EQ(p::curve_value(lin, lin.curves[0], 10.5), 6.0);
  EXPECT_FALSE(p::curve_value(lin, lin.curves[0], 4.9));
  EXPECT_FALSE(p::curve_value(lin, lin.curves[0], 11.1));
  // Points on linear axes: the straight line between them.
  EXPECT_NEAR(*p::curve_value(lin, lin.curves[1], 7.0), 50500.0, 0.5);
  EXPECT_NEAR(*p::curve_value(lin, lin.curves[1], 13.0), 400.0, 1e-3);
  // On a logarithmic y axis the line drawn is straight in decades: half
  // way from 10**3 to 10**5 is 10**4.
  const p::PlotView logy = view_with({points()}, true);
  EXPECT_NEAR(*p::curve_value(logy, logy.curves[0], 7.0), 1.0E4, 0.1);
}

TEST(Pointer, TheNearestCurveIsTheOneDrawnNearestThePoint) {
  const p::PlotView v = view_with({bins(), points()}, true);
  // At x = 8 the bins are at 10 and the points near 3.2E4: a point low in
  // the frame is nearer the bins, one high up nearer the points.
  const double fx = p::frame_of(v.x, 8.0);
  EXPECT_EQ(p::nearest_curve(v, {fx, p::frame_of(v.y, 300.0)}), 0U);
  EXPECT_EQ(p::nearest_curve(v, {fx, p::frame_of(v.y, 1.0E5)}), 1U);
  // Beyond the bins only the points have a value.
  EXPECT_EQ(p::nearest_curve(v, {p::frame_of(v.x, 12.0), 0.0}), 1U);
  EXPECT_FALSE(p::nearest_curve(v, {p::frame_of(v.x, 20.0), 1.0}));
}

TEST(Pointer, ReadoutNamesTheAxesAndTheCurve) {
  const p::PlotView v = view_with({bins(), points()}, true);
  const p::FramePoint at{p::frame_of(v.x, 8.0), p::frame_of(v.y, 250.0)};
  EXPECT_EQ(p::readout(v, at), "CHANNEL = 8.0000E+00   SIGMA/b = 2.5000E+02   bins: 1.0000E+01");
  // Outside the frame: nothing.
  EXPECT_EQ(p::readout(v, {-0.1, 3.0}), "");
  EXPECT_EQ(p::readout(v, {3.0, 15.1}), "");
  // A curve without a text is named by its number; untitled axes x and y.
  p::PlotView bare = view_with({points()}, false);
  bare.curves[0].text.clear();
  bare.x.title.clear();
  bare.y.title.clear();
  EXPECT_EQ(p::readout(bare, {p::frame_of(bare.x, 13.0), 1.0}).substr(0, 4), "x = ");
  EXPECT_NE(p::readout(bare, {p::frame_of(bare.x, 13.0), 1.0}).find("   curve 1: 4.0000E+02"), std::string::npos);
}

TEST(Pointer, ABandsRangesAscendAndStayInTheFrame) {
  const p::PlotView v = view_with({}, true);
  // Dragged from the upper right to beyond the lower left corner.
  const p::Band b = p::band(v, {p::frame_of(v.x, 20.0), p::frame_of(v.y, 5.0E4)}, {-2.0, -1.0});
  EXPECT_NEAR(b.xlo, 3.0F, 1e-5F);
  EXPECT_NEAR(b.xhi, 20.0F, 1e-4F);
  EXPECT_NEAR(b.ylo, 200.0F, 1e-3F);
  EXPECT_NEAR(b.yhi, 5.0E4F, 1.0F);
}

TEST(Sixel, AReducedPictureKeepsItsThinLines) {
  // 7 x 5: a line of colour 3 one pixel wide down column 4, a dot of 9 at
  // (1, 1) among three pixels of 5 in its box.
  std::vector<std::uint8_t> px(35, 0);
  for (int y = 0; y < 5; ++y) px[static_cast<std::size_t>(y * 7 + 4)] = 3;
  px[0] = 5;
  px[1] = 5;
  px[7] = 5;
  px[8] = 9;
  const screen::sixel::Reduced r = screen::sixel::reduce(7, 5, px, 2);
  ASSERT_EQ(r.width, 4);
  ASSERT_EQ(r.height, 3);
  const std::vector<std::uint8_t> want = {5, 0, 3, 0,  //
                                          0, 0, 3, 0,  //
                                          0, 0, 3, 0};
  EXPECT_EQ(r.pixels, want);
  // A factor of 1 is the picture itself.
  EXPECT_EQ(screen::sixel::reduce(7, 5, px, 1).pixels, px);
}

TEST(Terminal, TheNumbersOfAReply) {
  struct Case {
    const char* reply;
    std::vector<int> want;
  };
  const Case cases[] = {
      {"\x1b[4;312;480t", {4, 312, 480}},
      {"\x1b[6;13;6t", {6, 13, 6}},
      {"\x1b[24;1R", {24, 1}},
      {"\x1b[<0;17;5M", {0, 17, 5}},
      {"\x1b[<35;1;1m", {35, 1, 1}},
      {"\x1b[?62;4c", {62, 4}},
      {"\x1b[t", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(screen::terminal::reply_numbers(c.reply), c.want) << c.reply;
}

}  // namespace
