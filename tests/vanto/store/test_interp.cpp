// The interpolation laws against closed forms: each law's value inside its
// panel and its integral over whole and partial panels, the limits where
// the closed forms divide by zero (log-lin with equal values, log-log with
// y ~ 1/x), the lin-lin fallback where a logarithm is not defined, curves
// of several law ranges integrated across their boundaries, and the ranges
// kept when a tabulation is cut.
#include "vanto/store/interp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace vanto::store;
using Fn = std::function<double(double)>;

const double ln2 = std::numbers::ln2;

// A tabulation over the test's own arrays.
struct Curve {
  std::vector<float> x, y;
  std::vector<LawRange> laws;
  Tabulation tab() const { return {x, y, laws}; }
};

// |got - want| within a relative 1e-12 of the scale of the case.
void expect_near(double got, double want, double scale, const std::string& what) {
  EXPECT_NEAR(got, want, 1.0E-12 * scale) << what;
}

// ---------------------------------------------------------------------------
// One panel of each law, through two points of a closed form f whose
// antiderivative is F.

struct LawCase {
  const char* name;
  Law law;
  float x0, y0, x1, y1;  // the two points, exact in float
  Fn f, F;
};

class OnePanel : public ::testing::TestWithParam<LawCase> {};

TEST_P(OnePanel, ValueAndIntegralAreTheClosedForms) {
  const LawCase& k = GetParam();
  const Curve c{{k.x0, k.x1}, {k.y0, k.y1}, one_law(2, k.law)};
  const Tabulation t = c.tab();
  const double lo = std::min(k.x0, k.x1), hi = std::max(k.x0, k.x1), w = hi - lo;
  const double scale = std::max(std::abs(k.y0), std::abs(k.y1));
  EXPECT_EQ(panel(t, 0).law, k.law);  // positive where the law needs it: no fallback

  for (double s : {0.0, 0.1, 1.0 / 3.0, 0.5, 0.9, 1.0}) {
    const double x = lo + s * w;
    const auto v = value(t, x);
    ASSERT_TRUE(v) << x;
    expect_near(*v, k.f(x), scale, std::string(k.name) + " value at " + std::to_string(x));
  }
  struct Interval {
    double a, b;
  };
  for (const Interval& i : {Interval{lo, hi}, Interval{lo + 0.25 * w, lo + 0.6 * w},
                            Interval{lo, lo + 0.01 * w}, Interval{lo + 0.5 * w, lo + 0.5001 * w},
                            Interval{lo + 0.7 * w, hi},
                            Interval{hi, lo + 0.3 * w}, Interval{lo + 0.5 * w, lo + 0.5 * w}}) {
    expect_near(integral(t, i.a, i.b), k.F(i.b) - k.F(i.a), scale * w,
                std::string(k.name) + " integral " + std::to_string(i.a) + " .. " + std::to_string(i.b));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Laws, OnePanel,
    ::testing::Values(
        // y = 3 on [1, 4): the value of the first point (the last one's is
        // not the panel's).
        LawCase{"histogram", Law::histogram, 1.0F, 3.0F, 4.0F, 7.0F, [](double) { return 3.0; },
                [](double x) { return 3.0 * x; }},
        LawCase{"linlin", Law::linlin, 1.0F, 3.0F, 4.0F, 9.0F, [](double x) { return 1.0 + 2.0 * x; },
                [](double x) { return x + x * x; }},
        // y = log2 x and y = 1 - log2 x (negative values are fine: only x
        // is taken the logarithm of).
        LawCase{"linlog", Law::linlog, 1.0F, 0.0F, 4.0F, 2.0F, [](double x) { return std::log2(x); },
                [](double x) { return (x * std::log(x) - x) / ln2; }},
        LawCase{"linlog_falling_negative", Law::linlog, 1.0F, 1.0F, 8.0F, -2.0F,
                [](double x) { return 1.0 - std::log2(x); },
                [](double x) { return x - (x * std::log(x) - x) / ln2; }},
        // y = 2^x, and y = 8 * 2^(2 - x) from x = 2 to 5.
        LawCase{"loglin", Law::loglin, 0.0F, 1.0F, 1.0F, 2.0F, [](double x) { return std::exp2(x); },
                [](double x) { return std::exp2(x) / ln2; }},
        LawCase{"loglin_falling", Law::loglin, 2.0F, 8.0F, 5.0F, 1.0F,
                [](double x) { return 8.0 * std::exp2(2.0 - x); },
                [](double x) { return -8.0 * std::exp2(2.0 - x) / ln2; }},
        // y = x^2, y = 2 sqrt(x), and y = 4 / x (b = -1: a logarithm).
        LawCase{"loglog_square", Law::loglog, 1.0F, 1.0F, 4.0F, 16.0F, [](double x) { return x * x; },
                [](double x) { return x * x * x / 3.0; }},
        LawCase{"loglog_root", Law::loglog, 1.0F, 2.0F, 16.0F, 8.0F,
                [](double x) { return 2.0 * std::sqrt(x); },
                [](double x) { return 4.0 / 3.0 * x * std::sqrt(x); }},
        LawCase{"loglog_one_over_x", Law::loglog, 1.0F, 4.0F, 4.0F, 1.0F, [](double x) { return 4.0 / x; },
                [](double x) { return 4.0 * std::log(x); }},
        // The same panel given from its right point first.
        LawCase{"loglog_tabulated_down", Law::loglog, 4.0F, 16.0F, 1.0F, 1.0F,
                [](double x) { return x * x; }, [](double x) { return x * x * x / 3.0; }}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// The limits of the closed forms: log-lin with equal values (the exponent
// b -> 0) and log-log near y ~ 1/x (b -> -1), each from either side. The
// expected integrals are Taylor series of the closed forms in the small
// quantity, independent of the forms the laws use.

TEST(Limits, LogLinNearlyConstant) {
  const float y0 = 3.0F;
  for (float y1 : {3.0F, std::nextafter(3.0F, 4.0F), std::nextafter(3.0F, 2.0F),
                   3.0F * (1.0F + 1.0E-5F)}) {
    const Curve c{{2.0F, 6.0F}, {y0, y1}, one_law(2, Law::loglin)};
    const double w = 4.0;
    const double u = std::log1p((double{y1} - y0) / y0);  // b w, small
    // y0 (e^(b w) - 1) / b = y0 w (1 + u / 2 + u^2 / 6 + u^3 / 24 + ...)
    const double want = y0 * w * (1.0 + u / 2.0 + u * u / 6.0 + u * u * u / 24.0);
    expect_near(integral(c.tab(), 2.0, 6.0), want, y0 * w, "y1 = " + std::to_string(y1));
    expect_near(*value(c.tab(), 4.0), y0 * (1.0 + u / 2.0 + u * u / 8.0), y0, "value");
  }
}

TEST(Limits, LogLogNearOneOverX) {
  // y0 = 4 at x = 1, y1 = (1 + e) at x = 4: y = 4 x^b with b + 1 =
  // ln(1 + e) / ln 4, small.
  const double l = std::log(4.0);
  for (float e : {0.0F, 0x1p-23F, -0x1p-24F, 1.0E-4F, -1.0E-4F}) {
    const float y1 = 1.0F + e;
    const Curve c{{1.0F, 4.0F}, {4.0F, y1}, one_law(2, Law::loglog)};
    const double d = double{y1} - 1.0;
    const double g = (d - d * d / 2.0 + d * d * d / 3.0) / l;  // b + 1
    // 4 (4^(b+1) - 1) / (b + 1) = 4 l (1 + g l / 2 + (g l)^2 / 6 + ...)
    const double gl = g * l;
    const double want = 4.0 * l * (1.0 + gl / 2.0 + gl * gl / 6.0 + gl * gl * gl / 24.0);
    expect_near(integral(c.tab(), 1.0, 4.0), want, 4.0 * l, "e = " + std::to_string(e));
  }
}

TEST(Limits, LogLogOverEighteenDecades) {
  // y = 1e9 / x from x = 1 to 1e18: y falls from 1e9 to 1e-9, a ratio far
  // below what (b - a) / a can hold beside 1. The value inside is the power
  // law's, and the integral 1e9 ln(1e18), both finite.
  const Curve c{{1.0F, 1.0E18F}, {1.0E9F, 1.0E-9F}, one_law(2, Law::loglog)};
  const double x1 = double{1.0E18F}, y1 = double{1.0E-9F};
  const double b = std::log(y1 / 1.0E9) / std::log(x1);
  const double at = 1.0E6;
  expect_near(*value(c.tab(), at), 1.0E9 * std::pow(at, b), 1.0E3, "value at 1e6");
  const double want = 1.0E9 * (std::pow(x1, b + 1.0) - 1.0) / (b + 1.0);
  const double got = integral(c.tab(), 1.0, x1);
  EXPECT_TRUE(std::isfinite(got));
  EXPECT_NEAR(got, want, 1.0E-9 * want);
}

// ---------------------------------------------------------------------------
// A log law where a logarithm is not defined is lin-lin over that panel.

struct FallbackCase {
  const char* name;
  Law law;
  float x0, y0, x1, y1;
};

class Fallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(Fallback, PanelIsLinLin) {
  const FallbackCase& k = GetParam();
  const Curve c{{k.x0, k.x1}, {k.y0, k.y1}, one_law(2, k.law)};
  EXPECT_EQ(panel(c.tab(), 0).law, Law::linlin);
  const double xm = 0.25 * k.x0 + 0.75 * k.x1;
  const double line = k.y0 + 0.75 * (double{k.y1} - k.y0);
  expect_near(*value(c.tab(), xm), line, 10.0, k.name);
  expect_near(integral(c.tab(), k.x0, k.x1), 0.5 * (double{k.y0} + k.y1) * (double{k.x1} - k.x0), 100.0,
              k.name);
}

INSTANTIATE_TEST_SUITE_P(
    LawsWithoutLogarithms, Fallback,
    ::testing::Values(FallbackCase{"linlog_x_zero", Law::linlog, 0.0F, 1.0F, 4.0F, 3.0F},
                      FallbackCase{"linlog_x_negative", Law::linlog, -2.0F, 1.0F, 4.0F, 3.0F},
                      FallbackCase{"loglin_y_zero", Law::loglin, 1.0F, 0.0F, 4.0F, 3.0F},
                      FallbackCase{"loglin_y_negative", Law::loglin, 1.0F, 2.0F, 4.0F, -3.0F},
                      FallbackCase{"loglog_y_zero", Law::loglog, 1.0F, 5.0F, 4.0F, 0.0F},
                      FallbackCase{"loglog_x_zero", Law::loglog, 0.0F, 1.0F, 4.0F, 3.0F},
                      FallbackCase{"loglog_both_negative", Law::loglog, 1.0F, -1.0F, 4.0F, -8.0F}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// A tabulation of four law ranges, as a TAB1 record gives them:
//   points 1-2  histogram  y = 5
//          2-3  lin-lin    y = x - 1
//          3-5  log-log    y = 3 x^2 / 16
//          5-6  log-lin    y = 48 * 2^(-(x - 16) / 16)
const Curve four_ranges{{1.0F, 2.0F, 4.0F, 8.0F, 16.0F, 32.0F},
                        {5.0F, 1.0F, 3.0F, 12.0F, 48.0F, 24.0F},
                        {{2, Law::histogram}, {3, Law::linlin}, {5, Law::loglog}, {6, Law::loglin}}};

double four_ranges_f(double x) {
  if (x < 2.0) return 5.0;
  if (x < 4.0) return x - 1.0;
  if (x < 16.0) return 3.0 * x * x / 16.0;
  return 48.0 * std::exp2(-(x - 16.0) / 16.0);
}

// Its antiderivative, 0 at x = 1.
double four_ranges_F(double x) {
  const auto lin = [](double v) { return 0.5 * v * v - v; };
  const auto pow = [](double v) { return v * v * v / 16.0; };
  const auto exp = [](double v) { return -48.0 * 16.0 / ln2 * std::exp2(-(v - 16.0) / 16.0); };
  if (x <= 2.0) return 5.0 * (x - 1.0);
  if (x <= 4.0) return 5.0 + lin(x) - lin(2.0);
  if (x <= 16.0) return 5.0 + lin(4.0) - lin(2.0) + pow(x) - pow(4.0);
  return 5.0 + lin(4.0) - lin(2.0) + pow(16.0) - pow(4.0) + exp(x) - exp(16.0);
}

TEST(Ranges, EachPanelHasTheLawOfItsRange) {
  const Tabulation t = four_ranges.tab();
  ASSERT_EQ(t.x.size(), 6u);  // five panels
  const Law want[] = {Law::histogram, Law::linlin, Law::loglog, Law::loglog, Law::loglin};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(panel(t, i).law, want[i]) << i;
}

TEST(Ranges, ValuesInsideAndOnTheBoundaries) {
  const Tabulation t = four_ranges.tab();
  // At a point the value on the right: 1 at x = 2, not the histogram's 5.
  for (double x : {1.0, 1.5, 1.999, 2.0, 3.0, 4.0, 5.5, 8.0, 12.0, 16.0, 20.0, 31.0, 32.0}) {
    const auto v = value(t, x);
    ASSERT_TRUE(v) << x;
    expect_near(*v, four_ranges_f(x), 50.0, "x = " + std::to_string(x));
  }
  struct At {
    double x;
    std::size_t panel;
  };
  for (const At& k : {At{1.0, 0}, At{1.999, 0}, At{2.0, 1}, At{16.0, 4}, At{32.0, 4}}) {
    EXPECT_EQ(panel_at(t, k.x), k.panel) << k.x;
  }
  EXPECT_FALSE(panel_at(t, 32.5));
  EXPECT_FALSE(value(t, 0.999));
  EXPECT_FALSE(value(t, 32.001));
  EXPECT_FALSE(value(t, std::numeric_limits<double>::quiet_NaN()));
}

TEST(Ranges, IntegralsAcrossRangeBoundaries) {
  const Tabulation t = four_ranges.tab();
  const double whole = four_ranges_F(32.0);
  struct Case {
    double a, b, want;
  };
  for (const Case& k : {Case{1.0, 32.0, whole}, Case{1.5, 3.0, four_ranges_F(3.0) - four_ranges_F(1.5)},
                        Case{3.0, 20.0, four_ranges_F(20.0) - four_ranges_F(3.0)},
                        Case{5.0, 6.0, four_ranges_F(6.0) - four_ranges_F(5.0)},
                        Case{2.0, 16.0, four_ranges_F(16.0) - four_ranges_F(2.0)},
                        // Reversed: the integral changes sign.
                        Case{20.0, 3.0, four_ranges_F(3.0) - four_ranges_F(20.0)},
                        // Outside the curve nothing is added.
                        Case{0.0, 100.0, whole}, Case{-5.0, 1.5, four_ranges_F(1.5)},
                        Case{25.0, 1.0E6, whole - four_ranges_F(25.0)}, Case{-3.0, 0.5, 0.0},
                        Case{40.0, 50.0, 0.0}}) {
    expect_near(integral(t, k.a, k.b), k.want, whole,
                std::to_string(k.a) + " .. " + std::to_string(k.b));
  }
}

// ---------------------------------------------------------------------------
// Histogram input: np boundaries, np - 1 bins; the last y is not the
// curve's (NaN here, so any use of it shows).

const float junk = std::numeric_limits<float>::quiet_NaN();

TEST(Histogram, BinsEitherWayTheTabulationRuns) {
  const Curve up{{1.0F, 2.0F, 4.0F, 7.0F}, {3.0F, 0.5F, 2.0F, junk}, one_law(4, Law::histogram)};
  // The same bins from high x to low: bin i still lies from x(i) to x(i+1).
  const Curve down{{7.0F, 4.0F, 2.0F, 1.0F}, {2.0F, 0.5F, 3.0F, junk}, one_law(4, Law::histogram)};
  for (const Curve* c : {&up, &down}) {
    const Tabulation t = c->tab();
    const auto d = domain(t);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->lo, 1.0);
    EXPECT_EQ(d->hi, 7.0);
    struct Point {
      double x, y;
    };
    for (const Point& p : {Point{1.0, 3.0}, Point{1.9, 3.0}, Point{2.0, 0.5}, Point{4.0, 2.0},
                           Point{6.5, 2.0}, Point{7.0, 2.0}}) {
      EXPECT_EQ(value(t, p.x), p.y) << p.x;
    }
    EXPECT_EQ(integral(t, 0.0, 10.0), 3.0 + 0.5 * 2.0 + 2.0 * 3.0);
    EXPECT_DOUBLE_EQ(integral(t, 1.5, 5.0), 1.5 + 1.0 + 2.0);
    EXPECT_DOUBLE_EQ(integral(t, 5.0, 1.5), -4.5);
  }
}

// A step: the point repeated with a new value. The value there is the one
// after the step; the step itself adds nothing to the integral.
TEST(Steps, ValueAfterTheStepAndNoWidth) {
  const Curve c{{1.0F, 2.0F, 2.0F, 3.0F, 3.0F}, {1.0F, 1.0F, 5.0F, 5.0F, 9.0F}, one_law(5, Law::linlin)};
  const Tabulation t = c.tab();
  EXPECT_EQ(value(t, 1.999), 1.0);
  EXPECT_EQ(value(t, 2.0), 5.0);
  EXPECT_EQ(value(t, 3.0), 5.0);  // x max: the last panel of some width
  EXPECT_EQ(panel_at(t, 3.0), 2u);
  EXPECT_EQ(panel_at(t, 2.0), 2u);
  // Tabulated from high x to low, the panels keep their numbers.
  const Curve down{{3.0F, 3.0F, 2.0F, 2.0F, 1.0F}, {9.0F, 5.0F, 5.0F, 1.0F, 1.0F}, one_law(5, Law::linlin)};
  EXPECT_EQ(panel_at(down.tab(), 2.0), 1u);
  EXPECT_EQ(panel_at(down.tab(), 1.0), 3u);
  EXPECT_EQ(value(down.tab(), 2.0), 5.0);
  EXPECT_DOUBLE_EQ(integral(down.tab(), 1.0, 3.0), 6.0);
  EXPECT_DOUBLE_EQ(integral(t, 1.0, 3.0), 6.0);
  EXPECT_DOUBLE_EQ(integral(t, 1.5, 2.5), 0.5 + 2.5);
}

TEST(Degenerate, NoPointsOnePointNoRanges) {
  const Curve none{{}, {}, {}};
  EXPECT_FALSE(domain(none.tab()));
  EXPECT_FALSE(value(none.tab(), 0.0));
  EXPECT_EQ(integral(none.tab(), -1.0, 1.0), 0.0);
  EXPECT_FALSE(panel_at(none.tab(), 0.0));

  const Curve one{{2.0F}, {7.0F}, one_law(1, Law::loglog)};
  EXPECT_EQ(value(one.tab(), 2.0), 7.0);
  EXPECT_FALSE(value(one.tab(), 2.5));
  EXPECT_EQ(integral(one.tab(), 0.0, 5.0), 0.0);
  EXPECT_FALSE(panel_at(one.tab(), 2.0));  // no panel at its one point

  // No ranges: lin-lin.
  const Curve bare{{0.0F, 4.0F}, {1.0F, 9.0F}, {}};
  EXPECT_EQ(panel(bare.tab(), 0).law, Law::linlin);
  EXPECT_EQ(value(bare.tab(), 1.0), 3.0);
  EXPECT_EQ(integral(bare.tab(), 0.0, 4.0), 20.0);
}

// ---------------------------------------------------------------------------
// INT codes, and the ranges of a cut tabulation.

TEST(LawOf, EndfCodesOneToFiveOthersLinLin) {
  EXPECT_EQ(law_of(1), Law::histogram);
  EXPECT_EQ(law_of(2), Law::linlin);
  EXPECT_EQ(law_of(3), Law::linlog);
  EXPECT_EQ(law_of(4), Law::loglin);
  EXPECT_EQ(law_of(5), Law::loglog);
  for (std::int32_t other : {0, 6, 22, -1}) EXPECT_EQ(law_of(other), Law::linlin) << other;
}

struct CutCase {
  const char* name;
  std::vector<LawRange> tape;
  std::int32_t first, m;  // points first + 1 .. first + m kept
  std::vector<LawRange> kept;
};

class KeptRanges : public ::testing::TestWithParam<CutCase> {};

TEST_P(KeptRanges, RenumberedToThePointsKept) {
  const CutCase& k = GetParam();
  EXPECT_EQ(kept_ranges(k.tape, k.first, k.m), k.kept);
}

constexpr Law H = Law::histogram, LL = Law::linlin, LG = Law::linlog, GL = Law::loglin, GG = Law::loglog;

INSTANTIATE_TEST_SUITE_P(
    Cuts, KeptRanges,
    ::testing::Values(
        CutCase{"nothing_cut", {{2, H}, {4, LL}}, 0, 4, {{2, H}, {4, LL}}},
        CutCase{"every_range_kept", {{2, H}, {3, LL}, {4, LG}, {6, GG}}, 0, 6,
                {{2, H}, {3, LL}, {4, LG}, {6, GG}}},
        // The left cut at point 3: the histogram ended at point 4 holds
        // panels up to 4, and the first kept panel (4-5) is log-log.
        CutCase{"left_cut_drops_a_range", {{4, H}, {10, GG}}, 3, 7, {{7, GG}}},
        CutCase{"left_cut_inside_a_range", {{6, H}, {10, GG}}, 3, 7, {{3, H}, {7, GG}}},
        CutCase{"point_limit_drops_ranges", {{3, LL}, {6, GG}, {9, GL}}, 0, 5, {{3, LL}, {5, GG}}},
        CutCase{"both_ends", {{3, LL}, {6, GG}, {9, GL}}, 3, 4, {{3, GG}, {4, GL}}},
        // NBT short of NP on a tape: its last law runs on.
        CutCase{"last_nbt_short", {{2, H}, {3, LG}}, 0, 6, {{2, H}, {6, LG}}},
        // A range of one point holds no panel.
        CutCase{"range_without_panel", {{1, LG}, {4, LL}}, 0, 4, {{4, LL}}},
        CutCase{"no_ranges", {}, 0, 5, {{5, LL}}},
        CutCase{"one_point", {{3, LL}, {6, GG}}, 4, 1, {{1, GG}}},
        CutCase{"no_points", {{3, LL}}, 0, 0, {}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
