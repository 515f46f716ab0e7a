// Folds of a spectrum with a cross section against closed forms: a
// constant spectrum and a Maxwellian times 1/v, every pair of laws on one
// panel (narrow, and twelve decades wide) against a dense quadrature of
// the test's own, the range used, the uncertainties of R and <sigma> by
// the convention of the integral (by hand, and as derivatives of R), a
// spectrum tabulated downwards, and the fold table of the store.
#include "vanto/analysis/fold.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "curves.hpp"

namespace {

using namespace analysis_test;
using vanto::analysis::Fold;
using vanto::analysis::fold;
namespace store = vanto::store;

void expect_rel(double got, double want, double tol, const std::string& what) {
  EXPECT_NEAR(got, want, tol * std::abs(want)) << what;
}

// ---------------------------------------------------------------------------
// sigma = sigma0 sqrt(E0 / E), 1/v, with sigma0 = 5 at E0 = 0.0253 eV.

constexpr double e0 = 0.0253, sigma0 = 5.0;
double one_over_v(double e) { return sigma0 * std::sqrt(e0 / e); }
double one_over_v_integral(double e) { return 2.0 * sigma0 * std::sqrt(e0 * e); }

struct Named {
  std::string name;
  Owned c;
  bool exact;  // holds its function exactly by its law
};

// 1/v on [lo, hi]: a power law is exact log-log (two or more points), lin-lin
// on 400 points within the 0.1 % asked, and bins of its averages, 100 a
// decade, exact for a constant spectrum (for another, a group cross
// section of flat weight is near enough at that width).
std::vector<Named> one_over_v_forms(double lo, double hi) {
  const int bins = static_cast<int>(std::lround(100.0 * std::log10(hi / lo)));
  return {{"loglog_2", sampled(one_over_v, grid(lo, hi, 2, true), Law::loglog), true},
          {"loglog_9", sampled(one_over_v, grid(lo, hi, 9, true), Law::loglog), true},
          {"linlin_400", sampled(one_over_v, grid(lo, hi, 400, true), Law::linlin), false},
          {"bins", averaged(one_over_v_integral, grid(lo, hi, bins + 1, true)), true}};
}

TEST(ClosedForms, ConstantSpectrumTimesOneOverV) {
  const double lo = 1.0E-3, hi = 10.0, c = 2.0;
  const Fn constant = [c](double) { return c; };
  const std::vector<Named> spectra{
      {"one_bin", histogram({static_cast<float>(lo), static_cast<float>(hi)}, {2.0F}), true},
      {"bins_30", averaged([c](double e) { return c * e; }, grid(lo, hi, 31, true)), true},
      {"linlin_2", sampled(constant, grid(lo, hi, 2, false), Law::linlin), true},
      {"loglog_5", sampled(constant, grid(lo, hi, 5, true), Law::loglog), true},
      {"linlog_3", sampled(constant, grid(lo, hi, 3, true), Law::linlog), true}};
  const double rate = c * (one_over_v_integral(hi) - one_over_v_integral(lo));
  const double flux = c * (hi - lo);
  for (const Named& s : spectra) {
    for (const Named& x : one_over_v_forms(lo, hi)) {
      const std::string what = s.name + " x " + x.name;
      const Fold f = fold(s.c.source(), x.c.source(), std::nullopt);
      ASSERT_TRUE(f.range) << what;
      EXPECT_FLOAT_EQ(static_cast<float>(f.range->lo), static_cast<float>(lo)) << what;
      EXPECT_FLOAT_EQ(static_cast<float>(f.range->hi), static_cast<float>(hi)) << what;
      // The grids are float: the 1e-7 of their ends, and 0.1 % where a
      // tabulation only comes near its function.
      const double tol = x.exact ? 1.0E-6 : 1.0E-3;
      expect_rel(f.rate, rate, tol, what + " R");
      expect_rel(f.flux, flux, 1.0E-6, what + " Phi");
      expect_rel(f.average, rate / flux, tol, what + " <sigma>");
      EXPECT_FALSE(f.has_dy);
      EXPECT_EQ(f.rate_sd, 0.0);
    }
  }
}

// A Maxwellian phi(E) = E exp(-E / kT), kT = 0.0253 eV, on 1e-5 .. 1 eV,
// times 1/v at kT: <sigma> = sigma0 sqrt(pi) / 2 within 0.1 %.
TEST(ClosedForms, MaxwellianTimesOneOverV) {
  const double kt = 0.0253, lo = 1.0E-5, hi = 1.0;
  const Fn maxwell = [kt](double e) { return e * std::exp(-e / kt); };
  const Fn maxwell_integral = [kt](double e) { return -kt * (e + kt) * std::exp(-e / kt); };
  const std::vector<float> fine = grid(lo, hi, 501, true);  // 100 a decade
  const std::vector<Named> spectra{{"linlin_points", sampled(maxwell, fine, Law::linlin), false},
                                   {"loglog_points", sampled(maxwell, fine, Law::loglog), false},
                                   {"bins", averaged(maxwell_integral, fine), false}};
  const double want = sigma0 * std::sqrt(std::numbers::pi) / 2.0;
  for (const Named& s : spectra) {
    for (const Named& x : one_over_v_forms(lo, hi)) {
      const std::string what = s.name + " x " + x.name;
      const Fold f = fold(s.c.source(), x.c.source(), std::nullopt);
      expect_rel(f.average, want, 1.0E-3, what + " <sigma>");
      expect_rel(f.flux, kt * kt, 1.0E-3, what + " Phi");
      expect_rel(f.rate, want * kt * kt, 2.0E-3, what + " R");
    }
  }
}

// ---------------------------------------------------------------------------
// Every pair of laws on one panel, narrow and twelve decades wide (the span
// of a five-point log-log section of a whole tape), gentle and falling by
// eight decades, against Simpson's rule on 200,000 steps of ln x of the
// laws' values.

double simpson_ln(const store::Tabulation& a, const store::Tabulation& b, double lo, double hi) {
  const int n = 200000;
  const double ul = std::log(lo), h = (std::log(hi) - ul) / n;
  double sum = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double u = ul + i * h;
    const double x = i == 0 ? lo : i == n ? hi : std::exp(u);
    const double f = *store::value(a, x) * *store::value(b, x) * x;
    sum += f * (i == 0 || i == n ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0));
  }
  return sum * h / 3.0;
}

TEST(LawPairs, OnePanelOfEachAgainstADenseSum) {
  const Law laws[] = {Law::histogram, Law::linlin, Law::linlog, Law::loglin, Law::loglog};
  struct Span {
    float lo, hi;
    float s0, s1;  // the spectrum's values at lo and hi
  };
  for (const Span r : {Span{1.0F, 4.0F, 2.0F, 5.0F}, Span{1.0E-5F, 2.0E7F, 2.0F, 5.0F},
                       Span{1.0E-5F, 2.0E7F, 1.0E4F, 1.0E-4F}}) {
    for (const Law ls : laws) {
      for (const Law lx : laws) {
        const Owned s = points({r.lo, r.hi}, {r.s0, r.s1}, ls);
        const Owned x = points({r.lo, r.hi}, {3.0F, 0.5F}, lx);
        const std::string what = "spectrum law " + std::to_string(static_cast<int>(ls)) +
                                 " x law " + std::to_string(static_cast<int>(lx)) + " on " +
                                 std::to_string(r.lo) + " .. " + std::to_string(r.hi);
        const Fold f = fold(s.source(), x.source(), std::nullopt);
        expect_rel(f.rate, simpson_ln(s.tab(), x.tab(), r.lo, r.hi), 1.0E-9, what);
        expect_rel(f.flux, store::integral(s.tab(), r.lo, r.hi), 1.0E-12, what + " Phi");
      }
    }
  }
}

// Spectra that are the same curve fold alike: a histogram, and its bins
// as points of a histogram law (the last value unused), also tabulated
// downwards (panel i runs from point i down to point i + 1 and holds
// y(i)); a log-log spectrum and the same tabulated downwards.
TEST(LawPairs, SameCurveGivenOtherwise) {
  const Owned xs = points({0.5F, 2.0F, 3.0F, 7.0F}, {1.0F, 4.0F, 2.0F, 8.0F}, Law::loglog);
  struct Pair {
    const char* name;
    Owned a, b;
  };
  const Pair pairs[] = {
      {"bins_as_law", histogram({1, 2, 4, 6}, {3, 1, 2}, {0.3F, 0.2F, 0.1F}),
       points({1, 2, 4, 6}, {3, 1, 2, 0}, Law::histogram, {0.3F, 0.2F, 0.1F, 0.0F})},
      {"bins_down", histogram({1, 2, 4, 6}, {3, 1, 2}, {0.3F, 0.2F, 0.1F}),
       points({6, 4, 2, 1}, {2, 1, 3, 0}, Law::histogram, {0.1F, 0.2F, 0.3F, 0.0F})},
      {"loglog_down", points({1, 2, 4, 6}, {3, 1, 2, 5}, Law::loglog, {0.3F, 0.2F, 0.1F, 0.5F}),
       points({6, 4, 2, 1}, {5, 2, 1, 3}, Law::loglog, {0.5F, 0.1F, 0.2F, 0.3F})}};
  for (const Pair& p : pairs) {
    const Fold a = fold(p.a.source(), xs.source(), std::nullopt);
    const Fold b = fold(p.b.source(), xs.source(), std::nullopt);
    expect_rel(b.rate, a.rate, 1.0E-12, std::string(p.name) + " R");
    expect_rel(b.flux, a.flux, 1.0E-12, std::string(p.name) + " Phi");
    expect_rel(b.rate_sd, a.rate_sd, 1.0E-9, std::string(p.name) + " dR");
    expect_rel(b.average_sd, a.average_sd, 1.0E-9, std::string(p.name) + " d<sigma>");
    EXPECT_GT(a.rate_sd, 0.0);
  }
}

// ---------------------------------------------------------------------------
// The range: common to both curves, or the part of [x1, x2] inside it
// (either way round); none where nothing is left.

TEST(Range, CommonOrTheLimitsInsideIt) {
  const Owned s = points({1, 10}, {1, 1}, Law::linlin);
  const Owned x = points({0, 8}, {0, 8}, Law::linlin);  // sigma = x
  struct Case {
    std::optional<store::Domain> limits;
    std::optional<store::Domain> range;
  };
  for (const Case& k : {Case{std::nullopt, store::Domain{1, 8}},
                        Case{store::Domain{2, 5}, store::Domain{2, 5}},
                        Case{store::Domain{5, 2}, store::Domain{2, 5}},
                        Case{store::Domain{0, 20}, store::Domain{1, 8}},
                        Case{store::Domain{9, 12}, std::nullopt},
                        Case{store::Domain{3, 3}, std::nullopt}}) {
    const Fold f = fold(s.source(), x.source(), k.limits);
    ASSERT_EQ(f.range.has_value(), k.range.has_value());
    if (!k.range) {
      EXPECT_EQ(f.rate, 0.0);
      continue;
    }
    EXPECT_EQ(f.range->lo, k.range->lo);
    EXPECT_EQ(f.range->hi, k.range->hi);
    const double lo = k.range->lo, hi = k.range->hi;
    expect_rel(f.rate, (hi * hi - lo * lo) / 2.0, 1.0E-12, "R");
    expect_rel(f.flux, hi - lo, 1.0E-12, "Phi");
  }
  EXPECT_FALSE(fold(s.source(), points({11, 12}, {1, 1}, Law::linlin).source(), std::nullopt).range);
}

// ---------------------------------------------------------------------------
// Uncertainties from the spectrum's dy, bins uncorrelated.

// By hand: bins [1, 2], [2, 4], [4, 8] of 4, 2, 1 (dy 0.4, 0.4, 0.1) with
// sigma = x: s = 1.5, 6, 24; w = 1, 2, 4; R = 42, Phi = 12, <sigma> = 3.5.
TEST(Uncertainty, HistogramByHand) {
  const Owned s = histogram({1, 2, 4, 8}, {4, 2, 1}, {0.4F, 0.4F, 0.1F});
  const Fold f = fold(s.source(), points({0, 10}, {0, 10}, Law::linlin).source(), std::nullopt);
  EXPECT_TRUE(f.has_dy);
  expect_rel(f.rate, 42.0, 1.0E-12, "R");
  expect_rel(f.flux, 12.0, 1.0E-12, "Phi");
  expect_rel(f.average, 3.5, 1.0E-12, "<sigma>");
  expect_rel(f.rate_sd, std::sqrt(0.36 + 5.76 + 5.76), 1.0E-7, "dR");
  expect_rel(f.average_sd, std::sqrt(0.64 + 0.16 + 1.0) / 12.0, 1.0E-7, "d<sigma>");
  expect_rel(*vanto::analysis::percent(f.rate, f.rate_sd), 100.0 * std::sqrt(11.88) / 42.0, 1.0E-7,
             "per cent");
  EXPECT_FALSE(vanto::analysis::percent(0.0, 1.0));

  // A constant cross section: R has the integral's relative uncertainty,
  // and <sigma> none.
  const Fold one = fold(s.source(), points({0, 10}, {3, 3}, Law::linlin).source(), std::nullopt);
  expect_rel(one.rate_sd / one.rate, std::sqrt(0.16 + 0.64 + 0.16) / 12.0, 1.0E-7, "dR / R");
  EXPECT_NEAR(one.average_sd, 0.0, 1.0E-12);
}

// Points: for lin-lin, each point's share in Phi is the area of its hat
// (half the spacings on either side); against a constant sigma = 1 the
// variance of R is the sum of (hat dy)^2.
TEST(Uncertainty, PointsHatsOfLinLin) {
  const Owned s = points({1, 2, 4, 7}, {1, 3, 2, 5}, Law::linlin, {0.1F, 0.2F, 0.3F, 0.4F});
  const Fold f = fold(s.source(), points({0, 10}, {1, 1}, Law::linlin).source(), std::nullopt);
  const double hats[] = {0.5, 1.5, 2.5, 1.5};
  const double dy[] = {0.1, 0.2, 0.3, 0.4};
  double var = 0.0;
  for (int i = 0; i < 4; ++i) var += (hats[i] * dy[i]) * (hats[i] * dy[i]);
  expect_rel(f.rate_sd, std::sqrt(var), 1.0E-6, "dR");
}

// For every law of the spectrum, with a cross section of other points:
// with dy at one point alone, the standard deviations are |dR / dphi_i| dy_i
// and |d<sigma> / dphi_i| dy_i, checked against difference quotients of
// the fold itself.
TEST(Uncertainty, DerivativesOfTheFoldForEachLaw) {
  const std::vector<float> x{1.0F, 2.5F, 4.0F, 9.0F};
  const std::vector<float> y{2.0F, 6.0F, 3.0F, 1.0F};
  const Owned xs = points({0.5F, 1.5F, 3.0F, 5.0F, 10.0F}, {4.0F, 1.0F, 2.0F, 9.0F, 3.0F}, Law::linlin);
  const Owned xs_log = points({0.5F, 3.0F, 10.0F}, {4.0F, 1.0F, 6.0F}, Law::loglog);
  for (const Law law : {Law::histogram, Law::linlin, Law::linlog, Law::loglin, Law::loglog}) {
    for (const Owned* sigma : {&xs, &xs_log}) {
      for (std::size_t i = 0; i < x.size(); ++i) {
        const std::string what = "law " + std::to_string(static_cast<int>(law)) + " point " +
                                 std::to_string(i) + (sigma == &xs ? " lin-lin" : " log-log");
        std::vector<float> dy(x.size(), 0.0F);
        dy[i] = 0.5F;
        const Fold f = fold(points(x, y, law, dy).source(), sigma->source(), std::nullopt);
        std::vector<float> up = y, down = y;
        up[i] = y[i] * 1.001F;
        down[i] = y[i] * 0.999F;
        const Fold fu = fold(points(x, up, law).source(), sigma->source(), std::nullopt);
        const Fold fd = fold(points(x, down, law).source(), sigma->source(), std::nullopt);
        const double h = static_cast<double>(up[i]) - down[i];
        const double d_rate = (fu.rate - fd.rate) / h, d_average = (fu.average - fd.average) / h;
        EXPECT_NEAR(f.rate_sd, std::abs(d_rate) * 0.5, 1.0E-5 * f.rate + 1.0E-12) << what;
        EXPECT_NEAR(f.average_sd, std::abs(d_average) * 0.5, 1.0E-5 * f.average + 1.0E-12) << what;
      }
    }
  }
}

// ---------------------------------------------------------------------------

TEST(FoldStore, FoldTableOfTheStore) {
  store::reset();
  store::create();
  const Owned spectrum = histogram({1, 2, 4, 8}, {4, 2, 1}, {0.4F, 0.4F, 0.1F});
  const Owned curves[] = {spectrum, points({0, 10}, {0, 10}, Law::linlin),
                          points({3, 5}, {2, 2}, Law::linlin), points({20, 30}, {1, 1}, Law::linlin)};
  for (const Owned& o : curves) append_to_store(o);
  store::settings.curves = {{1, 1.0F, 1, "SPECTRUM", ""}, {2, 1.0F, 0, "LINEAR", ""},
                            {2, 1.0F, 0, "FLAT", ""}, {2, 1.0F, 0, "APART", ""}};
  store::settings.ncurves = 4;

  const auto lines = vanto::analysis::fold_table(std::nullopt);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].k, 2);
  EXPECT_EQ(lines[0].text, "LINEAR");
  expect_rel(lines[0].fold.rate, 42.0, 1.0E-12, "LINEAR R");
  expect_rel(lines[0].fold.rate_sd, std::sqrt(11.88), 1.0E-7, "LINEAR dR");
  EXPECT_EQ(lines[1].text, "FLAT");
  EXPECT_EQ(lines[1].fold.range->lo, 3.0);  // the bins [2, 4] and [4, 8] in part
  EXPECT_EQ(lines[1].fold.range->hi, 5.0);
  expect_rel(lines[1].fold.rate, 2.0 * (2.0 * 1.0 + 1.0 * 1.0), 1.0E-12, "FLAT R");
  EXPECT_FALSE(lines[2].fold.range);

  // Bars off for the spectrum: no uncertainties; the limits given.
  store::settings.curves[0].iun = 0;
  const auto limited = vanto::analysis::fold_table(store::Domain{2, 4});
  EXPECT_FALSE(limited[0].fold.has_dy);
  expect_rel(limited[0].fold.rate, 12.0, 1.0E-12, "LINEAR R on [2, 4]");
  store::reset();
}

}  // namespace
