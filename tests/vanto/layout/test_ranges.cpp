// Axis ranges, nice scales, the value of an element as drawn, and the
// transform to axis units with the page mapping.
#include <gtest/gtest.h>

#include <cmath>

#include "vanto/layout/ranges.hpp"
#include "vanto/page/page.hpp"
#include "vanto/store/store.hpp"

namespace {

using namespace vanto::layout;
using vanto::page::framewidth;
using vanto::page::framex;
using vanto::page::framey;
using vanto::page::PageBlock;
using vanto::store::Curve;
using vanto::store::InputKind;
PageBlock& page = vanto::page::block;

// prepranges on limits held in variables, with the input kind and ifee as
// the codes of the tables below; lay and the limits come back in place.
Ranges settle(const Curve& c, std::int32_t& lay, std::int32_t modin, std::int32_t ifee, float& xmin,
              float& xmax, float& ymin, float& ymax) {
  const Settled s = prepranges(c, lay, static_cast<InputKind>(modin), ifee == 1, {xmin, xmax, ymin, ymax});
  lay = s.lay;
  xmin = s.limits.xmin;
  xmax = s.limits.xmax;
  ymin = s.limits.ymin;
  ymax = s.limits.ymax;
  return s.shown;
}

TEST(LinearAxis, WorkedExamples) {
  struct Case {
    float lo, hi;
    float org, step;
  };
  const Case cases[] = {
      {0.0F, 7.0F, 0.0F, 0.5F},     // r 0.4667, p 0.1, t 4.657
      {10.0F, 12.0F, 9.6F, 0.2F},   // origin 10 lowered by two steps
      {5.0F, 40.0F, 0.0F, 5.0F},    // no origin below zero for lo >= 0
      {-3.0F, 8.0F, -5.0F, 1.0F},   // lo < 0 keeps its origin below zero
      {4.0F, 4.0F, 3.5F, 1.0F},     // lo = hi: one data unit per axis unit
      {0.0F, 150.0F, 0.0F, 10.0F},  // r exactly 10: step 10
      {0.0F, 1550.0F, 0.0F, 200.0F},  // t just above 1: step 2 * 100
  };
  for (const Case& c : cases) {
    float org = -99.0F, step = -99.0F;
    detail::linear_axis(c.lo, c.hi, 15.0F, org, step);
    EXPECT_FLOAT_EQ(org, c.org) << c.lo << ".." << c.hi;
    EXPECT_FLOAT_EQ(step, c.step) << c.lo << ".." << c.hi;
    // The axis covers the data.
    EXPECT_LE(org, c.lo + 1e-5F);
    EXPECT_GE(org + 15.0F * step, c.hi);
  }
}

TEST(LinearAxis, RangeWithoutWidthOrNumbersIsNotALogarithm) {
  for (float hi : {-1.0F, NAN, INFINITY}) {
    float org = 0.0F, step = 0.0F;
    detail::linear_axis(2.0F, hi, 15.0F, org, step);
    EXPECT_EQ(org, 1.5F);
    EXPECT_EQ(step, 1.0F);
  }
}

TEST(LogAxis, WholeDecadesWithTheSnap) {
  struct Case {
    float lo, hi;
    std::int32_t e1, decades;
  };
  const Case cases[] = {
      {0.999F, 1000.0F, 0, 3},  // both limits snap to their decades
      {0.5F, 50.0F, -1, 3},
      {1.0F, 10.0F, 0, 1},
      {2.0F, 3.0F, 0, 1},  // at least one decade
      {1.0E-3F, 2.0E4F, -3, 8},
      {0.0102F, 0.98F, -2, 2},
      {30.0F, 1.0E5F, 1, 4},
  };
  for (const Case& c : cases) {
    float org = 0.0F, step = 0.0F;
    std::int32_t e1 = 99;
    detail::log_axis(c.lo, c.hi, 15.0F, org, step, e1);
    EXPECT_EQ(e1, c.e1) << c.lo << ".." << c.hi;
    EXPECT_FLOAT_EQ(org, detail::pow10(c.e1));
    EXPECT_FLOAT_EQ(step, static_cast<float>(c.decades) / 15.0F) << c.lo << ".." << c.hi;
  }
}

// The powers of ten below 10**-38 are the floats' smallest (down to the
// denormals); 1 / 10**39 alone would be 0. Relative to the spacing of the
// denormals (1.4E-45) they are as near as a float gets.
TEST(PowersOfTen, DownToTheSmallestFloats) {
  for (std::int32_t n = -38; n >= -45; --n) {
    const double want = std::pow(10.0, n);
    const float p = detail::pow10(n);
    EXPECT_GT(p, 0.0F) << n;
    EXPECT_NEAR(static_cast<double>(p), want, 1.5E-45 + 1E-6 * want) << n;
  }
  EXPECT_EQ(detail::pow10(-46), 0.0F);
  EXPECT_EQ(detail::pow10(-1000), 0.0F);
  // The powers a float holds stay as they were formed.
  for (std::int32_t n = -38; n <= 38; ++n) EXPECT_EQ(detail::pow10(n), detail::powi(10.0F, n)) << n;
}

TEST(PowersOfTen, ScalingBeyondTheRangeOfThePowerItself) {
  struct Case {
    float v;
    std::int32_t n;
  };
  const Case cases[] = {
      {1.0E-40F, 40}, {2.5E-44F, 44},  // denormal origins normalised
      {3.0F, 2},      {7.0E30F, -40},  {1.0E-38F, 76},
  };
  for (const Case& c : cases) {
    const double want = static_cast<double>(c.v) * std::pow(10.0, c.n);
    const float got = detail::times_pow10(c.v, c.n);
    EXPECT_NEAR(static_cast<double>(got), want, 1E-6 * want) << c.v << " " << c.n;
  }
  EXPECT_EQ(detail::times_pow10(0.0F, 44), 0.0F);  // not 0 * infinity
  EXPECT_EQ(detail::times_pow10(1.5F, 3), 1.5F * detail::pow10(3));
}

// Ranges near the smallest floats get a nice step and an origin, as any
// other: lo, hi after the margins of y values 1e-38 .. 5e-38 (lo a
// denormal), of denormals 1e-44 .. 5e-44, and of a range within the
// normal floats.
TEST(LinearAxis, TinyRangesGetAStep) {
  struct Case {
    float lo, hi;
    double step;
  };
  const Case cases[] = {
      {0.95F * 1.0E-38F, 1.05F * 5.0E-38F, 5.0E-39},
      // t 1.99 gives 2 units of 1.4E-45, too short for 15 axis units: 5 units
      {0.95F * 1.0E-44F, 1.05F * 5.0E-44F, 7.0E-45},
      {1.0E-30F, 8.0E-30F, 5.0E-31},  // origin 1e-30, though 1e-30 * 1e-30 is 0 in floats
  };
  for (const Case& c : cases) {
    float org = -99.0F, step = -99.0F;
    detail::linear_axis(c.lo, c.hi, 15.0F, org, step);
    EXPECT_NEAR(static_cast<double>(step), c.step, 1E-3 * c.step) << c.lo << ".." << c.hi;
    EXPECT_TRUE(std::isfinite(org)) << c.lo;
    EXPECT_LE(org, c.lo) << c.lo;
    EXPECT_GE(org + 15.0F * step, c.hi) << c.lo;
  }
}

TEST(LogAxis, DecadesOfTheSmallestFloats) {
  struct Case {
    float lo, hi;
    std::int32_t e1, decades;
  };
  const Case cases[] = {
      {0.95F * 1.0E-38F, 1.05F * 5.0E-38F, -39, 2},
      {1.0E-44F, 5.0E-44F, -44, 1},
      {1.4E-45F, 1.0E-40F, -45, 5},  // the smallest float
  };
  for (const Case& c : cases) {
    float org = 0.0F, step = 0.0F;
    std::int32_t e1 = 99;
    detail::log_axis(c.lo, c.hi, 15.0F, org, step, e1);
    EXPECT_EQ(e1, c.e1) << c.lo;
    EXPECT_GT(org, 0.0F) << c.lo;
    EXPECT_EQ(org, detail::pow10(c.e1)) << c.lo;
    EXPECT_TRUE(std::isfinite(std::log10(org))) << c.lo;
    EXPECT_FLOAT_EQ(step, static_cast<float>(c.decades) / 15.0F) << c.lo;
  }
}

TEST(Axisscale, ScalesOfTheRangesAndLayLoweredForNonPositiveLimits) {
  Scales s = axisscale(2, Ranges{0.5F, 50.0F, 10.0F, 12.0F}, 15.0F, 15.0F);
  EXPECT_EQ(s.lay, 2);
  EXPECT_EQ(s.first.nx1, -1);
  EXPECT_FLOAT_EQ(s.xorg, 0.1F);
  EXPECT_FLOAT_EQ(s.xstep, 0.2F);
  EXPECT_FLOAT_EQ(s.yorg, 9.6F);
  EXPECT_FLOAT_EQ(s.ystep, 0.2F);

  // The guard: a logarithmic axis with a limit <= 0 is computed as linear.
  s = axisscale(4, Ranges{0.0F, 7.0F, -3.0F, 8.0F}, 15.0F, 15.0F);
  EXPECT_EQ(s.lay, 1);
  EXPECT_FLOAT_EQ(s.xstep, 0.5F);
  EXPECT_FLOAT_EQ(s.yorg, -5.0F);
}

TEST(Prepranges, LayChanges) {
  struct Case {
    std::int32_t lay;
    float xmin, xmax, ymin, ymax;
    std::int32_t after;
  };
  const Case cases[] = {
      {4, 1.0F, 100.0F, 1.0F, 100.0F, 4},
      {-4, 1.0F, 100.0F, 1.0F, 100.0F, 4},  // taken by its absolute value
      {2, 3.0F, 5.0F, 1.0F, 2.0F, 1},       // x ratio below 2: linear x
      {4, 3.0F, 5.0F, 1.0F, 100.0F, 3},
      {4, 1.0F, 100.0F, 3.0F, 5.0F, 2},     // y ratio below 2: linear y
      {3, 1.0F, 100.0F, 3.0F, 5.0F, 1},
      {4, 1.0F, 100.0F, 0.0F, 5.0F, 2},     // ymin = 0
      {4, 0.0F, 100.0F, 0.0F, 5.0F, 1},     // and xmin = 0 as well
      {4, -1.0F, 100.0F, 1.0F, 5.0F, 3},    // only an x limit <= 0
      {2, -1.0F, 100.0F, 1.0F, 5.0F, 1},
      {3, 1.0F, 100.0F, -1.0F, 5.0F, 1},
  };
  Curve c;
  for (const Case& k : cases) {
    std::int32_t lay = k.lay;
    float xmin = k.xmin, xmax = k.xmax, ymin = k.ymin, ymax = k.ymax;
    settle(c, lay, 2, 0, xmin, xmax, ymin, ymax);
    EXPECT_EQ(lay, k.after) << k.lay << " " << k.xmin << " " << k.xmax << " " << k.ymin << " "
                            << k.ymax;
  }
}

// A small curve whose points differ in every respect: x 1, 2, 4, 8, 16 with
// y 5, 3, 9, 1, 7.
Curve sample() {
  Curve c;
  const float xs[] = {1.0F, 2.0F, 4.0F, 8.0F, 16.0F};
  const float ys[] = {5.0F, 3.0F, 9.0F, 1.0F, 7.0F};
  for (int i = 0; i < 5; ++i) {
    c.x[static_cast<std::size_t>(i + 1)] = xs[i];
    c.y[static_cast<std::size_t>(i + 1)] = ys[i];
  }
  c.np = 5;
  c.n = 5;
  return c;
}

TEST(Prepranges, AutomaticYRangeAndMargins) {
  const Curve c = sample();
  struct Case {
    std::int32_t modin, ifee;
    float xmin, xmax;
    float ymin, ymax;  // found
  };
  const Case cases[] = {
      {2, 0, 1.0F, 16.0F, 1.0F, 9.0F},
      {2, 0, 1.5F, 7.0F, 3.0F, 9.0F},   // only points inside [xmin, xmax]
      {1, 0, 1.0F, 16.0F, 1.0F, 9.0F},  // histogram: np - 1 bins, the 7 is no bin
      {1, 0, 8.0F, 16.0F, 1.0F, 1.0F},
      {2, 1, 1.0F, 16.0F, 5.0F, 112.0F},  // y * x
      // y * (x2 - x1) / ln(x2 / x1) per bin: 5/ln2, 6/ln2, 36/ln2, 8/ln2
      {1, 1, 1.0F, 16.0F, 5.0F / std::log(2.0F), 36.0F / std::log(2.0F)},
  };
  for (const Case& k : cases) {
    std::int32_t lay = 1;
    float xmin = k.xmin, xmax = k.xmax, ymin = 0.0F, ymax = 0.0F;
    const Ranges r = settle(c, lay, k.modin, k.ifee, xmin, xmax, ymin, ymax);
    float want_max = k.ymax;
    if (want_max <= k.ymin) want_max = 1.1F * k.ymin;
    EXPECT_FLOAT_EQ(ymin, k.ymin) << k.modin << " " << k.ifee << " " << k.xmin;
    EXPECT_FLOAT_EQ(ymax, want_max) << k.modin << " " << k.ifee << " " << k.xmin;
    EXPECT_EQ(r.xlo, xmin);
    EXPECT_EQ(r.xhi, 1.01F * xmax);
    EXPECT_EQ(r.ylo, 0.95F * ymin);
    EXPECT_EQ(r.yhi, 1.05F * ymax);
  }
}

// The value per unit lethargy of a bin as drawn. Equal boundaries give the
// limit v * xa; a boundary <= 0 gives 0.
TEST(PerLethargy, BinsPointsAndTheirLimits) {
  struct Case {
    float v, xa, xb, want;
  };
  const Case cases[] = {
      {3.0F, 10.0F, 30.0F, 3.0F * 20.0F / std::log(3.0F)},
      {1.0F, 1.0F, 2.0F, 1.0F / std::log(2.0F)},
      {4.0F, 5.0F, 5.0F, 20.0F},  // no width: the limit
      {4.0F, 0.0F, 5.0F, 0.0F},   // no logarithm of a boundary 0
      {4.0F, -1.0F, 5.0F, 0.0F},
      {4.0F, 5.0F, -1.0F, 0.0F},
  };
  for (const Case& k : cases) EXPECT_FLOAT_EQ(perlethargy(k.v, k.xa, k.xb), k.want) << k.xa << " " << k.xb;

  Curve c;
  c.x[1] = 2.0F;
  c.x[2] = 4.0F;
  c.np = 2;
  EXPECT_EQ(asdrawn(3.0F, c, 1, InputKind::histogram, false), 3.0F);
  EXPECT_FLOAT_EQ(asdrawn(3.0F, c, 1, InputKind::histogram, true), 3.0F * 2.0F / std::log(2.0F));
  EXPECT_EQ(asdrawn(3.0F, c, 1, InputKind::points, true), 6.0F);
  // A kind the menu took that is no histogram is drawn as points.
  EXPECT_EQ(asdrawn(3.0F, c, 1, static_cast<InputKind>(7), true), 6.0F);
}

// Per unit lethargy: a bin from x = 0 has an endless lethargy width and
// counts as 0; a bin of no width does not count. Neither divides by zero
// (the sanitizer build checks that).
TEST(Prepranges, LethargyOfBinsFromZeroAndWithoutWidth) {
  Curve c;
  const float xs[] = {0.0F, 1.0F, 1.0F, 2.0F, 4.0F};
  const float ys[] = {-3.0F, 50.0F, 6.0F, 8.0F, 0.0F};
  for (std::size_t i = 0; i < 5; ++i) {
    c.x[i + 1] = xs[i];
    c.y[i + 1] = ys[i];
  }
  c.np = 5;
  c.n = 4;
  const Settled s = prepranges(c, 1, InputKind::histogram, true, {0.0F, 4.0F, 0.0F, 0.0F});
  // Bins: [0, 1] -> -0, [1, 1] left out, [1, 2] -> 6 / ln 2, [2, 4] -> 16 / ln 2.
  EXPECT_EQ(s.limits.ymin, 0.0F);
  EXPECT_FLOAT_EQ(s.limits.ymax, 16.0F / std::log(2.0F));
}

TEST(Prepranges, GivenYRangeIsKept) {
  const Curve c = sample();
  std::int32_t lay = 1;
  float xmin = 1.0F, xmax = 16.0F, ymin = -2.0F, ymax = 20.0F;
  const Ranges r = settle(c, lay, 2, 0, xmin, xmax, ymin, ymax);
  EXPECT_EQ(ymin, -2.0F);
  EXPECT_EQ(ymax, 20.0F);
  EXPECT_EQ(r.ylo, 0.95F * -2.0F);  // plain factors, also for negative limits
}

TEST(Prepranges, DegenerateRangesAreWidened) {
  struct Case {
    float xmin, xmax, ymin, ymax;
    float xmax_after, ymax_after;
  };
  const Case cases[] = {
      {0.0F, 0.0F, 0.0F, 0.0F, 0.1F, 0.1F},     // zero width at zero (no curve points)
      {5.0F, 5.0F, 3.0F, 3.0F, 5.5F, 3.3F},     // 1.1 * limit
      {-2.0F, -2.0F, -4.0F, -4.0F, -1.8F, -3.6F},  // 1.1 * limit would lie below
      {-1.0F, -5.0F, 0.0F, -1.0F, -0.9F, 0.1F},
  };
  Curve empty;
  for (const Case& k : cases) {
    std::int32_t lay = 1;
    float xmin = k.xmin, xmax = k.xmax, ymin = k.ymin, ymax = k.ymax;
    const Ranges r = settle(empty, lay, 2, 0, xmin, xmax, ymin, ymax);
    if (k.ymin == 0.0F && k.ymax == 0.0F) {
      // The automatic range of a curve without points: the scan leaves
      // 1e30 / -1e30, which 1.1 * ymin turns into a range.
      EXPECT_GT(ymax, ymin);
    } else {
      EXPECT_FLOAT_EQ(ymax, k.ymax_after) << k.ymin;
    }
    EXPECT_FLOAT_EQ(xmax, k.xmax_after) << k.xmin;
    EXPECT_GT(r.xhi, r.xlo);
    EXPECT_GT(r.yhi, r.ylo);
  }
}

TEST(Prepranges, NegativeLimitsCloserThanTheMarginsKeepAWidth) {
  Curve empty;
  std::int32_t lay = 1;
  float xmin = -1.0F, xmax = -0.995F, ymin = -1.0F, ymax = -0.99F;
  const Ranges r = settle(empty, lay, 2, 0, xmin, xmax, ymin, ymax);
  EXPECT_EQ(xmax, -0.995F);  // the user's limits stay
  EXPECT_GT(r.xhi, r.xlo);
  EXPECT_GT(r.yhi, r.ylo);
  // The margins are taken outward, so the data stay inside the frame.
  EXPECT_FLOAT_EQ(r.xhi, 0.99F * -0.995F);
  EXPECT_FLOAT_EQ(r.ylo, 1.05F * -1.0F);
  EXPECT_FLOAT_EQ(r.yhi, 0.95F * -0.99F);
  EXPECT_LE(r.xlo, xmin);
  EXPECT_LE(r.ylo, ymin);
  EXPECT_GE(r.yhi, ymax);
  // And the scale of such a range is finite.
  float org = 0.0F, step = 0.0F;
  detail::linear_axis(r.xlo, r.xhi, 15.0F, org, step);
  EXPECT_TRUE(std::isfinite(org));
  EXPECT_GT(step, 0.0F);
}

TEST(Labeldec, Decimals) {
  struct Case {
    float value;
    std::int32_t maxdec, nd;
  };
  const Case cases[] = {
      {0.5F, 2, 1},   {2.25F, 2, 2},  {3.0F, 2, 0},   {0.125F, 2, 2},  {0.125F, 1, 1},
      {-0.5F, 2, 1},  {1.0E9F, 2, 0}, {2.5E9F, 2, 0}, {150.5F, 2, 1},  {0.1F, 2, 1},
      {9.6F, 2, 1},   {0.0F, 2, 0},   {-3.0F, 2, 0},  {1.2345F, 6, 4}, {0.7F, 0, 0},
      {0.7F, -1, 0},  {5.0E8F, 2, 0}, {123456.7F, 8, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(labeldec(c.value, c.maxdec), c.nd) << c.value << " " << c.maxdec;
  }
}

TEST(Plotcoord, LinearAndLogarithmic) {
  const Scale s{2.0F, 0.5F, 0.1F, 0.2F};
  const float xlog0 = std::log10(2.0F), ylog0 = -1.0F;
  EXPECT_FLOAT_EQ(plotcoord(5.0F, 1, s, 0.0F, 0.0F, 1), 6.0F);
  EXPECT_FLOAT_EQ(plotcoord(0.5F, 2, s, 0.0F, 0.0F, 1), 2.0F);
  EXPECT_FLOAT_EQ(plotcoord(20.0F, 1, s, xlog0, ylog0, 2), 2.0F);
  EXPECT_FLOAT_EQ(plotcoord(10.0F, 2, s, xlog0, ylog0, 3), 10.0F);
  EXPECT_FLOAT_EQ(plotcoord(0.5F, 2, s, xlog0, ylog0, 2), 2.0F);  // lay 2: y linear
  // A value <= 0 on a logarithmic y axis lands on the bottom of the axis.
  EXPECT_EQ(plotcoord(0.0F, 2, s, xlog0, ylog0, 4), 0.0F);
  EXPECT_EQ(plotcoord(-3.0F, 2, s, xlog0, ylog0, 3), 0.0F);
  // On a logarithmic x axis: one decade below the origin, finite.
  EXPECT_FLOAT_EQ(plotcoord(0.0F, 1, s, xlog0, ylog0, 4), -2.0F);
  EXPECT_FLOAT_EQ(plotcoord(-7.0F, 1, s, xlog0, ylog0, 2), -2.0F);
}

// The page of a log x, linear y plot of x 0.5 .. 50 and y 10 .. 12.
void log_linear_page() {
  page = PageBlock{};
  page.laypg = 2;
  page.xlo = 0.5F;
  page.xhi = 50.0F;
  page.ylo = 10.0F;
  page.yhi = 12.0F;
  const Scales s = axisscale(2, Ranges{page.xlo, page.xhi, page.ylo, page.yhi}, 15.0F, 15.0F);
  page.xorg = s.xorg;
  page.xstep = s.xstep;
  page.yorg = s.yorg;
  page.ystep = s.ystep;
}

TEST(PageMapping, DisplayedRangeSpansTheFrame) {
  log_linear_page();
  const Scale s = scale(page);
  const float xlog0 = std::log10(page.xorg);
  const float lx = framewidth(page);
  auto fx = [&](float v) { return framex(page, plotcoord(v, 1, s, xlog0, 0.0F, 2)); };
  auto fy = [&](float v) { return framey(page, plotcoord(v, 2, s, xlog0, 0.0F, 2)); };
  EXPECT_NEAR(fx(0.5F), 0.0F, 1e-4F);
  EXPECT_NEAR(fx(50.0F), lx, 1e-4F);
  EXPECT_NEAR(fx(5.0F), lx / 2.0F, 1e-4F);
  EXPECT_NEAR(fy(10.0F), 0.0F, 1e-4F);
  EXPECT_NEAR(fy(12.0F), 15.0F, 1e-4F);
  EXPECT_NEAR(fy(11.0F), 7.5F, 1e-4F);
  // A value <= 0 on the log x axis maps left of the frame (clamped there).
  EXPECT_LT(fx(0.0F), 0.0F);
  EXPECT_TRUE(std::isfinite(fx(0.0F)));
}

TEST(PageMapping, SamePlaceWhateverTheNiceStep) {
  page = PageBlock{};
  page.laypg = 1;
  page.xlo = 10.0F;
  page.xhi = 12.0F;
  page.ylo = 0.0F;
  page.yhi = 7.0F;
  for (float step : {0.2F, 0.5F, 1.0F}) {
    page.xorg = 9.0F;
    page.xstep = step;
    const Scale s = scale(page);
    EXPECT_NEAR(framex(page, plotcoord(11.0F, 1, s, 0.0F, 0.0F, 1)), framewidth(page) / 2.0F, 1e-4F);
  }
}

}  // namespace

namespace {

// Which log axes a limit <= 0 made linear, as the plot loop says it; a
// range too narrow for a decade is not one of them.
TEST(PrepRanges, TheLogAxesALimitAtOrBelowZeroMadeLinear) {
  struct Case {
    const char* name;
    std::int32_t lay;
    float xmin, xmax, ymin, ymax;
    std::int32_t settled;
    bool x, y;
  };
  const Case cases[] = {
      {"log-log, positive", 4, 1.0F, 100.0F, 1.0F, 100.0F, 4, false, false},
      {"log-log, y from 0", 4, 1.0F, 100.0F, 0.0F, 100.0F, 2, false, true},
      {"log-log, x from -1", 4, -1.0F, 100.0F, 1.0F, 100.0F, 3, true, false},
      {"log-log, both", 4, 0.0F, 100.0F, -2.0F, 100.0F, 1, true, true},
      {"log x, x from 0", 2, 0.0F, 100.0F, -2.0F, 100.0F, 1, true, false},
      {"log y, y below 0", 3, 0.0F, 100.0F, -2.0F, 100.0F, 1, false, true},
      {"linear, y below 0", 1, 0.0F, 100.0F, -2.0F, 100.0F, 1, false, false},
      {"log-log, x narrow, y from 0", 4, 10.0F, 15.0F, 0.0F, 100.0F, 1, false, true},
      {"log-log, both narrow", 4, 10.0F, 15.0F, 10.0F, 15.0F, 1, false, false},
  };
  const Curve none;
  for (const Case& c : cases) {
    const Settled s = prepranges(none, c.lay, InputKind::points, false, {c.xmin, c.xmax, c.ymin, c.ymax});
    EXPECT_EQ(s.lay, c.settled) << c.name;
    EXPECT_EQ(s.nonpositive.x, c.x) << c.name;
    EXPECT_EQ(s.nonpositive.y, c.y) << c.name;
  }
}

}  // namespace
