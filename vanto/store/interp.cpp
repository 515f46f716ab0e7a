#include "vanto/store/interp.hpp"

#include <algorithm>
#include <cmath>

namespace vanto::store {

namespace {

// ln(b / a) for a, b > 0, without the loss of log() near b = a.
double ln_ratio(double a, double b) {
  // log1p keeps the digits of a ratio near 1; far from 1 (down to b/a of
  // 1e-300) the ratio itself is exact enough, and (b - a) / a would round
  // to -1 there.
  const double r = b / a;
  return r > 0.5 && r < 2.0 ? std::log1p((b - a) / a) : std::log(r);
}

// expm1(u) / u, 1 at u = 0: the integral of e^(u s) over s in [0, 1].
double expm1_ratio(double u) { return u == 0.0 ? 1.0 : std::expm1(u) / u; }

// (1 + t) ln(1 + t) - t for t > -1; by its series sum over k >= 2 of
// (-1)^k t^k / (k (k - 1)) near t = 0, where the two terms cancel.
double xlnx_rest(double t) {
  if (std::abs(t) < 1.0E-3) {
    double sum = 0.0, power = t;
    for (int k = 2; k <= 7; ++k) {
      power *= -t;
      sum -= power / (k * (k - 1));
    }
    return sum;
  }
  return (1.0 + t) * std::log1p(t) - t;
}

// The points of a tabulation in increasing x, j = 0 .. np - 1, whichever
// way the tabulation runs.
struct Ascending {
  const Tabulation& t;
  bool down;  // the tabulation runs from high x to low
  std::size_t np() const { return t.x.size(); }
  std::size_t at(std::size_t j) const { return down ? np() - 1 - j : j; }
  double x(std::size_t j) const { return t.x[at(j)]; }
  // Panel j in increasing x, as the tabulation numbers it.
  std::size_t panel(std::size_t j) const { return down ? np() - 2 - j : j; }
  // The first j whose x lies above v; np when none does.
  std::size_t first_above(double v) const {
    std::size_t lo = 0, hi = np();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (x(mid) > v) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  }
};

Ascending ascending(const Tabulation& t) {
  return {t, t.x.size() >= 2 && t.x.front() > t.x.back()};
}

}  // namespace

Law law_of(std::int32_t code) {
  return code >= 1 && code <= 5 ? static_cast<Law>(code) : Law::linlin;
}

std::vector<LawRange> one_law(std::int32_t np, Law law) {
  if (np <= 0) return {};
  return {LawRange{np, law}};
}

std::vector<LawRange> kept_ranges(std::span<const LawRange> ranges, std::int32_t first,
                                  std::int32_t m) {
  if (m <= 0) return {};
  if (ranges.empty()) return one_law(m, Law::linlin);
  // Kept panel j (1-based) is the tape's panel first + j: its law is that of
  // the first range (on from the last one found) whose NBT reaches the
  // panel's right point first + j + 1.
  std::vector<LawRange> out;
  std::size_t k = 0, taken = ranges.size();  // the range of out.back()
  const auto reach = [&](std::int64_t point) {
    while (k + 1 < ranges.size() && ranges[k].nbt < point) ++k;
  };
  for (std::int32_t j = 1; j < m; ++j) {
    reach(static_cast<std::int64_t>(first) + j + 1);
    if (k == taken) {
      out.back().nbt = j + 1;
    } else {
      out.push_back({j + 1, ranges[k].law});
      taken = k;
    }
  }
  if (out.empty()) {  // one point: the law of the range that holds it
    reach(static_cast<std::int64_t>(first) + 1);
    out.push_back({m, ranges[k].law});
  }
  return out;
}

std::optional<Domain> domain(const Tabulation& t) {
  if (t.x.empty()) return std::nullopt;
  const Ascending a = ascending(t);
  return Domain{a.x(0), a.x(a.np() - 1)};
}

Panel panel(const Tabulation& t, std::size_t i) {
  Panel p{t.x[i], t.y[i], t.x[i + 1], t.y[i + 1], Law::linlin};
  // The first range that reaches point i + 2 (1-based), else the last.
  const auto r = std::lower_bound(t.laws.begin(), t.laws.end(), static_cast<std::int64_t>(i) + 2,
                                  [](const LawRange& l, std::int64_t v) { return l.nbt < v; });
  if (r != t.laws.end()) {
    p.law = r->law;
  } else if (!t.laws.empty()) {
    p.law = t.laws.back().law;
  }
  const bool x_positive = p.x0 > 0.0 && p.x1 > 0.0;
  const bool y_positive = p.y0 > 0.0 && p.y1 > 0.0;
  // Where a logarithm is not defined, the panel is lin-lin.
  if ((p.law == Law::linlog && !x_positive) || (p.law == Law::loglin && !y_positive) ||
      (p.law == Law::loglog && !(x_positive && y_positive))) {
    p.law = Law::linlin;
  }
  return p;
}

double panel_value(const Panel& p, double x) {
  if (p.law == Law::histogram || p.x1 == p.x0) return p.y0;
  switch (p.law) {
    case Law::linlog:
      return p.y0 + (p.y1 - p.y0) * (ln_ratio(p.x0, x) / ln_ratio(p.x0, p.x1));
    case Law::loglin:
      return p.y0 * std::exp(ln_ratio(p.y0, p.y1) * ((x - p.x0) / (p.x1 - p.x0)));
    case Law::loglog:
      return p.y0 * std::exp(ln_ratio(p.y0, p.y1) * (ln_ratio(p.x0, x) / ln_ratio(p.x0, p.x1)));
    default:
      return p.y0 + (p.y1 - p.y0) * ((x - p.x0) / (p.x1 - p.x0));
  }
}

double panel_integral(const Panel& p, double a, double b) {
  if (a == b || p.x1 == p.x0) return 0.0;
  if (p.law == Law::histogram) return p.y0 * (b - a);
  // Each law's closed form from a, in terms of y(a).
  const double ya = panel_value(p, a);
  switch (p.law) {
    case Law::linlog: {
      // y = y(a) + q ln(x / a): y(a) (b - a) + q [x ln(x / a) - x] from a to b.
      const double q = (p.y1 - p.y0) / ln_ratio(p.x0, p.x1);
      return ya * (b - a) + q * a * xlnx_rest((b - a) / a);
    }
    case Law::loglin: {
      // y = y(a) e^(beta (x - a)): y(a) (e^(beta (b - a)) - 1) / beta, which
      // goes to y(a) (b - a) as beta -> 0.
      const double beta = ln_ratio(p.y0, p.y1) / (p.x1 - p.x0);
      return ya * (b - a) * expm1_ratio(beta * (b - a));
    }
    case Law::loglog: {
      // y = y(a) (x / a)^beta: y(a) a ((b / a)^(beta + 1) - 1) / (beta + 1),
      // which is y(a) a ln(b / a) at beta = -1.
      const double beta = ln_ratio(p.y0, p.y1) / ln_ratio(p.x0, p.x1);
      const double l = ln_ratio(a, b);
      return ya * a * l * expm1_ratio((beta + 1.0) * l);
    }
    default:
      return 0.5 * (ya + panel_value(p, b)) * (b - a);
  }
}

std::optional<std::size_t> panel_at(const Tabulation& t, double x) {
  const auto d = domain(t);
  if (!d || t.x.size() < 2 || !(x >= d->lo && x <= d->hi)) return std::nullopt;
  const Ascending a = ascending(t);
  // The panel j with x(j) <= x < x(j + 1); at x max the last panel of
  // some width (the first when the curve has none).
  std::size_t j = a.first_above(x);
  if (j >= a.np()) {
    j = a.np() - 2;
    while (j > 0 && a.x(j) == a.x(j + 1)) --j;
  } else {
    j -= 1;
  }
  return a.panel(j);
}

std::optional<double> value(const Tabulation& t, double x) {
  if (t.x.size() == 1 && x == t.x[0]) return t.y[0];
  const auto i = panel_at(t, x);
  if (!i) return std::nullopt;
  return panel_value(panel(t, *i), x);
}

double integral(const Tabulation& t, double a, double b) {
  if (b < a) return -integral(t, b, a);
  const auto d = domain(t);
  if (!d || t.x.size() < 2) return 0.0;
  const double lo = std::max(a, d->lo), hi = std::min(b, d->hi);
  if (!(lo < hi)) return 0.0;
  const Ascending up = ascending(t);
  double sum = 0.0;
  for (std::size_t j = std::max<std::size_t>(up.first_above(lo), 1) - 1;
       j + 1 < up.np() && up.x(j) < hi; ++j) {
    const double x0 = up.x(j), x1 = up.x(j + 1);
    if (x1 <= x0) continue;  // a step
    sum += panel_integral(panel(t, up.panel(j)), std::max(lo, x0), std::min(hi, x1));
  }
  return sum;
}

}  // namespace vanto::store
