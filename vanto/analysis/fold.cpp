#include "vanto/analysis/fold.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "vanto/analysis/detail.hpp"
#include "vanto/store/store.hpp"

namespace vanto::analysis {

namespace {

using store::Law;
using store::Panel;

constexpr std::size_t order = 16;       // Gauss-Legendre points of one panel
constexpr double tolerance = 1.0E-10;   // whole and halves agree to this share of the magnitude
constexpr int most_halvings = 30;       // of one stretch

// The Gauss-Legendre rule of the order above on [-1, 1]: the roots of the
// Legendre polynomial by Newton's method, and their weights.
struct Rule {
  std::array<double, order> t{}, w{};
};
Rule gauss_legendre() {
  Rule r;
  constexpr auto n = static_cast<double>(order);
  for (std::size_t i = 0; i < order; ++i) {
    double t = std::cos(std::numbers::pi * (static_cast<double>(i) + 0.75) / (n + 0.5));
    double dp = 1.0;
    for (int it = 0; it < 100; ++it) {
      // P_n(t) by its recurrence, and P_n'(t).
      double p0 = 1.0, p1 = t;
      for (std::size_t k = 2; k <= order; ++k) {
        const auto kd = static_cast<double>(k);
        const double p2 = ((2.0 * kd - 1.0) * t * p1 - (kd - 1.0) * p0) / kd;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (t * p1 - p0) / (t * t - 1.0);
      const double step = p1 / dp;
      t -= step;
      if (std::abs(step) < 1.0E-16) break;
    }
    r.t[i] = t;
    r.w[i] = 2.0 / ((1.0 - t * t) * dp * dp);
  }
  return r;
}

// What one stretch of the union grid adds: to R, and the shares s, w of
// the spectrum panel's two points (0: its first, 1: its second) in R and
// in Phi.
struct Piece {
  double rate = 0.0, s0 = 0.0, s1 = 0.0, w0 = 0.0, w1 = 0.0;
  Piece& operator+=(const Piece& o) {
    rate += o.rate;
    s0 += o.s0;
    s1 += o.s1;
    w0 += o.w0;
    w1 += o.w1;
    return *this;
  }
  Piece& operator*=(double f) {
    rate *= f;
    s0 *= f;
    s1 *= f;
    w0 *= f;
    w1 *= f;
    return *this;
  }
  std::array<double, 5> parts() const { return {rate, s0, s1, w0, w1}; }
};
Piece operator+(Piece a, const Piece& b) { return a += b; }

// The derivatives of a spectrum panel's value phi at x by its two point
// values: 1 - t and t of the law's own variable for the laws linear in y,
// (1 - t) phi / y0 and t phi / y1 for those linear in ln y.
std::array<double, 2> point_weights(const Panel& p, double x, double phi) {
  const bool log_x = p.law == Law::linlog || p.law == Law::loglog;
  const double t = log_x ? std::log(x / p.x0) / std::log(p.x1 / p.x0) : (x - p.x0) / (p.x1 - p.x0);
  switch (p.law) {
    case Law::histogram:
      return {1.0, 0.0};
    case Law::loglin:
    case Law::loglog:
      return {(1.0 - t) * phi / p.y0, t * phi / p.y1};
    default:
      return {1.0 - t, t};
  }
}

// One stretch [a, b] inside a spectrum panel sp and a cross-section panel
// xs, by quadrature.
class Quadrature {
 public:
  Quadrature(const Panel& sp, const Panel& xs, const Rule& rule)
      : sp_(sp), xs_(xs), rule_(rule),
        log_x_(sp.law == Law::linlog || sp.law == Law::loglog || xs.law == Law::linlog ||
               xs.law == Law::loglog) {}

  Piece integrate(double a, double b) const {
    const double va = var(a), vb = var(b);
    Piece mag;
    return halve(va, vb, rule(va, vb, mag), 0);
  }

 private:
  double var(double x) const { return log_x_ ? std::log(x) : x; }

  // The rule on [va, vb] of the variable; mag gets the integral of the
  // magnitudes, the scale that agreement is judged on.
  Piece rule(double va, double vb, Piece& mag) const {
    const double half = 0.5 * (vb - va), mid = 0.5 * (va + vb);
    Piece sum;
    mag = Piece{};
    for (std::size_t i = 0; i < order; ++i) {
      const double v = mid + half * rule_.t[i];
      const double x = log_x_ ? std::exp(v) : v;
      const double jw = rule_.w[i] * (log_x_ ? x : 1.0);
      const double phi = store::panel_value(sp_, x), sigma = store::panel_value(xs_, x);
      const auto g = point_weights(sp_, x, phi);
      const Piece f{phi * sigma, g[0] * sigma, g[1] * sigma, g[0], g[1]};
      Piece fw = f;
      fw *= jw;
      sum += fw;
      const Piece m{std::abs(f.rate), std::abs(f.s0), std::abs(f.s1), std::abs(f.w0),
                    std::abs(f.w1)};
      Piece mw = m;
      mw *= jw;
      mag += mw;
    }
    sum *= half;
    mag *= std::abs(half);
    return sum;
  }

  Piece halve(double va, double vb, const Piece& whole, int depth) const {
    const double vm = 0.5 * (va + vb);
    Piece lmag, rmag;
    const Piece left = rule(va, vm, lmag), right = rule(vm, vb, rmag);
    const Piece both = left + right;
    const auto w = whole.parts(), h = both.parts(), m = (lmag + rmag).parts();
    bool agree = true;
    for (std::size_t c = 0; c < w.size(); ++c) {
      if (std::abs(w[c] - h[c]) > tolerance * m[c]) agree = false;
    }
    if (agree || depth >= most_halvings) return both;
    return halve(va, vm, left, depth + 1) + halve(vm, vb, right, depth + 1);
  }

  const Panel& sp_;
  const Panel& xs_;
  const Rule& rule_;
  bool log_x_;
};

// One stretch [a, b] of the union grid: exact where the spectrum is
// constant; where the cross section is, its rate exact and the shares by
// quadrature (needed only with uncertainties).
Piece stretch(const Panel& sp, const Panel& xs, double a, double b, bool shares, const Rule& rule) {
  if (sp.law == Law::histogram) {
    const double s = store::panel_integral(xs, a, b);
    return {sp.y0 * s, s, 0.0, b - a, 0.0};
  }
  const bool constant_xs = xs.law == Law::histogram;
  Piece p;
  if (shares || !constant_xs) p = Quadrature(sp, xs, rule).integrate(a, b);
  if (constant_xs) p.rate = xs.y0 * store::panel_integral(sp, a, b);
  return p;
}

}  // namespace

Fold fold(const Source& spectrum, const Source& xs, std::optional<store::Domain> limits) {
  Fold f;
  auto range = detail::common_range(spectrum.tab, xs.tab);
  if (range && limits) {
    range->lo = std::max(range->lo, std::min(limits->lo, limits->hi));
    range->hi = std::min(range->hi, std::max(limits->lo, limits->hi));
    if (!(range->lo < range->hi)) range.reset();
  }
  if (!range) return f;
  f.range = range;
  const double lo = range->lo, hi = range->hi;
  const std::span<const float> dy = spectrum.dy.size() == spectrum.tab.x.size()
                                        ? spectrum.dy
                                        : std::span<const float>{};
  f.has_dy = !dy.empty();

  // s[i], w[i]: the shares of the spectrum's value i in R and in Phi.
  const std::size_t np = spectrum.tab.x.size();
  std::vector<double> s(np, 0.0), w(np, 0.0);
  const Rule rule = gauss_legendre();
  const std::vector<double> grid = detail::union_grid(*range, {spectrum.tab, xs.tab});
  for (std::size_t k = 0; k + 1 < grid.size(); ++k) {
    const double a = grid[k], b = grid[k + 1], mid = 0.5 * (a + b);
    const std::size_t is = *store::panel_at(spectrum.tab, mid);
    const std::size_t ix = *store::panel_at(xs.tab, mid);
    const Piece p =
        stretch(store::panel(spectrum.tab, is), store::panel(xs.tab, ix), a, b, f.has_dy, rule);
    f.rate += p.rate;
    s[is] += p.s0;
    s[is + 1] += p.s1;
    w[is] += p.w0;
    w[is + 1] += p.w1;
  }
  f.flux = store::integral(spectrum.tab, lo, hi);
  if (f.flux != 0.0) f.average = f.rate / f.flux;

  if (f.has_dy) {
    double var_rate = 0.0, var_average = 0.0;
    for (std::size_t i = 0; i < np; ++i) {
      const double u = s[i] * dy[i], v = (s[i] - f.average * w[i]) * dy[i];
      var_rate += u * u;
      var_average += v * v;
    }
    f.rate_sd = std::sqrt(var_rate);
    if (f.flux != 0.0) f.average_sd = std::sqrt(var_average) / std::abs(f.flux);
  }
  return f;
}

std::optional<double> percent(double value, double sd) {
  if (value == 0.0) return std::nullopt;
  return 100.0 * sd / std::abs(value);
}

std::vector<FoldLine> fold_table(std::optional<store::Domain> limits) {
  const auto& curves = store::settings.curves;
  std::vector<float> held_spectrum, held, held_x;
  const bool bars = !curves.empty() && curves.front().iun == 1;
  const auto spectrum = stored(1, bars, held_spectrum);
  if (!spectrum) return {};
  std::vector<FoldLine> lines;
  for (std::int32_t k = 2; k <= store::count(); ++k) {
    const XUnits units = x_units(k, 1);
    const auto xs = stored(k, false, held, units.factor, held_x);
    if (!xs) continue;
    FoldLine line{k, {}, fold(*spectrum, *xs, limits), units};
    if (static_cast<std::size_t>(k) <= curves.size()) {
      line.text = curves[static_cast<std::size_t>(k - 1)].text;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace vanto::analysis
