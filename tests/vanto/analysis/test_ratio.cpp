// Ratios of curves, each by its own law: a curve over itself is 1 with the
// uncertainties of two uncorrelated curves; a lin-lin tabulation over a
// log-log one of the same function is the lin-lin tabulation's own error;
// the laws a quotient keeps exactly; steps; histograms on the union of
// their edges; denominators of 0 left out and counted; the room of the
// store; the store holding a ratio, and the ratio plot of the store.
#include "vanto/analysis/ratio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curves.hpp"

namespace {

using namespace analysis_test;
using vanto::analysis::Ratio;
using vanto::analysis::ratio;
namespace store = vanto::store;

constexpr std::int32_t room = 5000;
const double root2 = std::sqrt(2.0);

store::Tabulation tab_of(const Ratio& r) { return {r.x, r.y, r.laws}; }

void expect_all_near(const std::vector<float>& got, const std::vector<double>& want, double tol,
                     const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i], want[i], tol * std::max(1.0, std::abs(want[i]))) << what << " [" << i << "]";
  }
}

// ---------------------------------------------------------------------------
// A curve over itself: 1 at every point it has a value, dy = sqrt(2) dy / y
// there; points where it is 0 are left out; a step gives two points.

struct SelfCase {
  const char* name;
  Owned c;
  std::vector<double> x;      // the ratio's points
  std::vector<double> rel;    // dy / y of the curve there
  std::int32_t left_out;
};

class SelfRatio : public ::testing::TestWithParam<SelfCase> {};

TEST_P(SelfRatio, IsOneWithTheUncertaintiesOfTwoCurves) {
  const SelfCase& k = GetParam();
  const Ratio r = ratio(k.c.source(), k.c.source(), room);
  EXPECT_EQ(r.kind, k.c.kind);
  EXPECT_EQ(r.has_dy, !k.c.dy.empty());
  EXPECT_EQ(r.left_out, k.left_out);
  EXPECT_EQ(r.cut, 0);
  expect_all_near(r.x, k.x, 1.0E-7, std::string(k.name) + " x");
  const std::size_t values = r.kind == InputKind::histogram ? r.x.size() - 1 : r.x.size();
  ASSERT_EQ(r.y.size(), r.x.size());
  for (std::size_t i = 0; i < values; ++i) {
    EXPECT_FLOAT_EQ(r.y[i], 1.0F) << k.name << " at " << r.x[i];
    EXPECT_NEAR(r.dy[i], root2 * k.rel[i], 1.0E-6) << k.name << " at " << r.x[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Curves, SelfRatio,
    ::testing::Values(
        // A threshold: 0 at its first point, which has no ratio.
        SelfCase{"linlin_threshold",
                 points({1, 2, 3, 5, 8}, {0, 2, 3, 1.5F, 4}, Law::linlin, {0, 0.2F, 0.6F, 0.15F, 0.2F}),
                 {2, 3, 5, 8}, {0.1, 0.2, 0.1, 0.05}, 1},
        // A log-log curve that steps at x = 2: left value 3, right 6.
        SelfCase{"loglog_step", points({1, 2, 2, 4, 10}, {5, 3, 6, 2, 1}, Law::loglog),
                 {1, 2, 2, 4, 10}, {0, 0, 0, 0, 0}, 0},
        // Histogram law on the first panel, lin-lin after: a step at 2.
        SelfCase{"histogram_then_linlin",
                 points({1, 2, 3, 4, 5}, {2, 4, 4, 1, 8}, {{2, Law::histogram}, {5, Law::linlin}},
                        {0.2F, 0.4F, 0.8F, 0.1F, 0.8F}),
                 {1, 2, 2, 3, 4, 5}, {0.1, 0.1, 0.1, 0.2, 0.1, 0.1}, 0},
        // Tabulated from high x to low: the ratio runs up.
        SelfCase{"tabulated_down", points({9, 4, 1}, {1, 2, 4}, Law::loglog, {0.5F, 0.2F, 0.4F}),
                 {1, 4, 9}, {0.1, 0.1, 0.5}, 0},
        SelfCase{"histogram", histogram({0.5F, 1, 3, 4}, {2, 8, 4}, {1, 2, 1}), {0.5, 1, 3, 4},
                 {0.5, 0.25, 0.25}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// f = 3 / sqrt(x) tabulated lin-lin on 41 points and log-log (which holds a
// power law exactly) on 7 others: the ratio is the lin-lin tabulation's
// own error, nothing at its points and within its bound between them.

TEST(RatioByLaws, LinLinOverLogLogIsTheLinLinError) {
  const Fn f = [](double x) { return 3.0 / std::sqrt(x); };
  const Owned lin = sampled(f, grid(1.0, 100.0, 41, true), Law::linlin);
  const Owned log = sampled(f, grid(1.0, 100.0, 7, true), Law::loglog);
  const Ratio r = ratio(lin.source(), log.source(), room);
  ASSERT_EQ(r.kind, InputKind::points);

  std::vector<float> want = lin.x;
  want.insert(want.end(), log.x.begin(), log.x.end());
  std::sort(want.begin(), want.end());
  want.erase(std::unique(want.begin(), want.end()), want.end());
  EXPECT_EQ(r.x, want);

  double largest = 0.0;
  for (std::size_t i = 0; i < r.x.size(); ++i) {
    const double x = r.x[i];
    const auto j = std::upper_bound(lin.x.begin(), lin.x.end(), r.x[i]) - lin.x.begin();
    const bool own = std::find(lin.x.begin(), lin.x.end(), r.x[i]) != lin.x.end();
    double bound = 0.0;
    if (!own) {
      // |lin - f| <= (x - x0)(x1 - x) / 2 max|f''|, f'' = 2.25 x^-2.5.
      const double x0 = lin.x[static_cast<std::size_t>(j - 1)], x1 = lin.x[static_cast<std::size_t>(j)];
      bound = (x - x0) * (x1 - x) / 2.0 * 2.25 * std::pow(x0, -2.5) / f(x);
    }
    const double dev = std::abs(r.y[i] - 1.0);
    EXPECT_LE(dev, bound + 1.0E-6) << "at " << x << (own ? " (a lin-lin point)" : "");
    largest = std::max(largest, dev);
  }
  EXPECT_GT(largest, 1.0E-4);  // the lin-lin error is seen, not smoothed over
}

// ---------------------------------------------------------------------------
// The law a quotient keeps: where it is exact, the ratio curve evaluated by
// its own law between its points is n(x) / d(x); elsewhere it is lin-lin.

struct LawPair {
  const char* name;
  Law n, d;
  bool exact;
};

class QuotientLaw : public ::testing::TestWithParam<LawPair> {};

TEST_P(QuotientLaw, KeptWhereTheQuotientHasIt) {
  const LawPair& k = GetParam();
  const Owned n = points({1, 4}, {2, 5}, k.n);
  const Owned d = points({1, 2, 4}, {3, 1.5F, 2.5F}, k.d);
  const Ratio r = ratio(n.source(), d.source(), room);
  ASSERT_GE(r.np(), 3);
  if (!k.exact) {
    for (const store::LawRange& l : r.laws) EXPECT_EQ(l.law, Law::linlin) << k.name;
    return;
  }
  for (double x = 1.0; x <= 4.0; x += 0.0625) {
    const double want = *store::value(n.tab(), x) / *store::value(d.tab(), x);
    EXPECT_NEAR(*store::value(tab_of(r), x), want, 1.0E-6 * want) << k.name << " at " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Laws, QuotientLaw,
    ::testing::Values(LawPair{"loglog_over_loglog", Law::loglog, Law::loglog, true},
                      LawPair{"loglin_over_loglin", Law::loglin, Law::loglin, true},
                      LawPair{"linlin_over_constant", Law::linlin, Law::histogram, true},
                      LawPair{"linlog_over_constant", Law::linlog, Law::histogram, true},
                      LawPair{"constant_over_loglog", Law::histogram, Law::loglog, true},
                      LawPair{"constant_over_loglin", Law::histogram, Law::loglin, true},
                      LawPair{"constant_over_constant", Law::histogram, Law::histogram, true},
                      LawPair{"linlin_over_linlin", Law::linlin, Law::linlin, false},
                      LawPair{"linlog_over_linlog", Law::linlog, Law::linlog, false},
                      LawPair{"loglog_over_linlin", Law::loglog, Law::linlin, false},
                      LawPair{"constant_over_linlin", Law::histogram, Law::linlin, false}),
    [](const auto& p) { return std::string(p.param.name); });

// A step of the numerator (x = 2 given twice) gives the ratio's value from
// the left and from the right there; the denominator is taken between its
// own points.
TEST(RatioByLaws, StepGivesBothSides) {
  const Owned n = points({1, 2, 2, 3}, {1, 2, 4, 3}, Law::linlin);
  const Owned d = points({0, 1.5F, 4}, {1, 2, 2}, Law::linlin);
  const Ratio r = ratio(n.source(), d.source(), room);
  expect_all_near(r.x, {1, 1.5, 2, 2, 3}, 1.0E-7, "x");
  expect_all_near(r.y, {1.0 / (1.0 + 1.0 / 1.5), 0.75, 1.0, 2.0, 1.5}, 1.0E-6, "y");
  EXPECT_FALSE(r.has_dy);
  EXPECT_EQ(r.range->lo, 1.0);
  EXPECT_EQ(r.range->hi, 3.0);
}

// ---------------------------------------------------------------------------
// With a histogram: bins on the union of the histograms' edges, each the
// ratio of the two averages over it.

struct BinCase {
  const char* name;
  Owned n, d;
  std::vector<double> x, y, dy;  // the ratio's edges, bin values and their dy
};

class HistogramRatio : public ::testing::TestWithParam<BinCase> {};

TEST_P(HistogramRatio, BinsOfAverages) {
  const BinCase& k = GetParam();
  const Ratio r = ratio(k.n.source(), k.d.source(), room);
  EXPECT_EQ(r.kind, InputKind::histogram);
  EXPECT_EQ(r.laws, store::one_law(r.np(), Law::histogram));
  expect_all_near(r.x, k.x, 1.0E-7, std::string(k.name) + " edges");
  std::vector<double> y = k.y, dy = k.dy;
  y.push_back(0.0);  // the unused last value
  dy.push_back(0.0);
  expect_all_near(r.y, y, 1.0E-6, std::string(k.name) + " y");
  expect_all_near(r.dy, dy, 1.0E-6, std::string(k.name) + " dy");
}

const double rel = 0.1 * root2;  // two curves of 10 % each

INSTANTIATE_TEST_SUITE_P(
    Kinds, HistogramRatio,
    ::testing::Values(
        // Union of the edges inside the common range [1, 6].
        BinCase{"histogram_over_histogram",
                histogram({1, 2, 4, 8}, {2, 3, 5}, {0.2F, 0.3F, 0.5F}),
                histogram({0, 3, 6}, {1, 4}), {1, 2, 3, 4, 6}, {2, 3, 0.75, 1.25},
                {0.2, 0.3, 0.075, 0.125}},
        // y = x averages 1.5 and 3 over the bins; dy = 0.1 x likewise. Its
        // point at 3 is no edge.
        BinCase{"histogram_over_points", histogram({1, 2, 4}, {2, 6}, {0.2F, 0.6F}),
                points({0, 3, 10}, {0, 3, 10}, Law::linlin, {0, 0.3F, 1}), {1, 2, 4}, {2 / 1.5, 2},
                {2 / 1.5 * rel, 2 * rel}},
        BinCase{"points_over_histogram", points({0, 3, 10}, {0, 3, 10}, Law::linlin, {0, 0.3F, 1}),
                histogram({1, 2, 4}, {2, 6}, {0.2F, 0.6F}), {1, 2, 4}, {0.75, 0.5},
                {0.75 * rel, 0.5 * rel}},
        // y = x^2 log-log averages 7/3 and 28/3 (lin-lin would not).
        BinCase{"histogram_over_loglog", histogram({1, 2, 4}, {7, 28}),
                points({1, 4}, {1, 16}, Law::loglog), {1, 2, 4}, {3, 3}, {0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Denominators of 0, the room, curves apart.

TEST(LeftOut, PointsWithoutDenominatorAreCountedAndBridgedLinLin) {
  // The denominator holds 1, 0, 2 as a histogram law between its points:
  // 0 on [2, 3). The numerator is x^2 log-log.
  const Owned n = points({1, 4}, {1, 16}, Law::loglog);
  const Owned d = points({1, 2, 3, 4}, {1, 0, 2, 2}, Law::histogram);
  const Ratio r = ratio(n.source(), d.source(), room);
  EXPECT_EQ(r.left_out, 2);  // 2 from the right, 3 from the left
  expect_all_near(r.x, {1, 2, 3, 4}, 1.0E-7, "x");
  expect_all_near(r.y, {1, 4, 4.5, 8}, 1.0E-6, "y");
  // x^2 over a constant stays log-log; the gap is bridged lin-lin.
  const std::vector<store::LawRange> want{{2, Law::loglog}, {3, Law::linlin}, {4, Law::loglog}};
  EXPECT_EQ(r.laws, want);
}

TEST(LeftOut, HistogramBinsAtTheEndsGoInsideTheyStay) {
  const Owned n = histogram({0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5});
  const Owned d = histogram({0, 1, 2, 3, 4, 5}, {0, 1, 0, 2, 0});
  const Ratio r = ratio(n.source(), d.source(), room);
  EXPECT_EQ(r.left_out, 3);
  expect_all_near(r.x, {1, 2, 3, 4}, 0.0, "edges");
  expect_all_near(r.y, {2, 0, 2, 0}, 1.0E-7, "y");
}

TEST(Room, TheHighEndIsCut) {
  const Owned a = points({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, Law::linlin);
  const Owned b = points({1, 5}, {2, 2}, Law::linlin);
  const Ratio r = ratio(a.source(), b.source(), 3);
  EXPECT_EQ(r.cut, 2);
  expect_all_near(r.x, {1, 2, 3}, 0.0, "points");
  EXPECT_EQ(r.laws, store::one_law(3, Law::linlin));

  const Owned h = histogram({0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5});
  const Ratio rh = ratio(h.source(), h.source(), 2);
  EXPECT_EQ(rh.cut, 3);
  expect_all_near(rh.x, {0, 1, 2}, 0.0, "edges");
}

TEST(Overlap, CurvesApartOrTouchingHaveNoRatio) {
  const Owned a = points({1, 2}, {1, 1}, Law::linlin);
  for (const Owned& b : {points({3, 4}, {1, 1}, Law::linlin), points({2, 3}, {1, 1}, Law::linlin),
                         points({}, {}, Law::linlin)}) {
    const Ratio r = ratio(a.source(), b.source(), room);
    EXPECT_FALSE(r.range);
    EXPECT_EQ(r.np(), 0);
    EXPECT_TRUE(r.laws.empty());
  }
}

// ---------------------------------------------------------------------------
// The store holds a ratio as any curve, and the ratio plot of the store
// divides every other curve by the reference.

TEST(RatioStore, StoredAsACurveAndReadBack) {
  store::reset();
  store::create();
  const Owned n = points({1, 2, 4}, {2, 3, 5}, Law::loglog, {0.2F, 0.3F, 0.5F});
  const Owned d = points({1, 4}, {1, 4}, Law::loglog);
  const Ratio r = ratio(n.source(), d.source(), store::maxpoints());
  store::Curve c;
  store::append(c, r.kind, vanto::analysis::to_work(r, c));
  EXPECT_EQ(c.np, 3);
  EXPECT_EQ(c.n, 3);
  const auto t = store::tabulation(1);
  ASSERT_TRUE(t);
  EXPECT_EQ(std::vector<float>(t->x.begin(), t->x.end()), r.x);
  EXPECT_EQ(std::vector<float>(t->y.begin(), t->y.end()), r.y);
  EXPECT_EQ(std::vector<store::LawRange>(t->laws.begin(), t->laws.end()), r.laws);
  store::Curve back;
  InputKind modin = InputKind::histogram;
  ASSERT_TRUE(store::read(1, back, modin));
  EXPECT_EQ(modin, InputKind::points);
  EXPECT_FLOAT_EQ(back.dy[2], r.dy[1]);
  store::reset();
}

TEST(RatioStore, RatioPlotOfTheStore) {
  store::reset();
  store::create();
  const Owned curves[] = {points({1, 3}, {2, 2}, Law::linlin, {0.2F, 0.2F}),
                          points({0, 2, 4}, {4, 4, 8}, Law::linlin, {0.4F, 0.4F, 0.8F}),
                          histogram({1, 2, 3}, {1, 3})};
  for (const Owned& o : curves) append_to_store(o);
  // Bars on for the first two: their uncertainties are taken.
  store::settings.curves = {{1, 1.0F, 1, "ONE", ""}, {2, 1.0F, 1, "TWO", ""}, {1, 1.0F, 0, "THREE", ""}};
  store::settings.ncurves = 3;

  auto lines = vanto::analysis::ratio_plot(1, store::maxpoints());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].k, 2);
  EXPECT_EQ(lines[0].text, "TWO");
  EXPECT_TRUE(lines[0].ratio.has_dy);
  expect_all_near(lines[0].ratio.x, {1, 2, 3}, 0.0, "TWO / ONE x");
  expect_all_near(lines[0].ratio.y, {2, 2, 3}, 1.0E-7, "TWO / ONE y");
  expect_all_near(lines[0].ratio.dy, {0.2 * root2, 0.2 * root2, 0.3 * root2},
                  1.0E-6, "TWO / ONE dy");
  EXPECT_EQ(lines[1].k, 3);
  EXPECT_EQ(lines[1].ratio.kind, InputKind::histogram);
  expect_all_near(lines[1].ratio.y, {0.5, 1.5, 0}, 1.0E-7, "THREE / ONE");

  lines = vanto::analysis::ratio_plot(3, store::maxpoints());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].k, 1);
  EXPECT_EQ(lines[1].k, 2);
  EXPECT_TRUE(lines[0].ratio.has_dy);  // from the numerator only
  expect_all_near(lines[0].ratio.y, {2, 2.0 / 3.0, 0}, 1.0E-7, "ONE / THREE");
  EXPECT_TRUE(vanto::analysis::ratio_plot(4, store::maxpoints()).empty());
  store::reset();
}

}  // namespace
