#include "vanto/analysis/ratio.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vanto/analysis/detail.hpp"

namespace vanto::analysis {

namespace {

using store::Law;

// A double held in the float range.
float to_float(double v) {
  constexpr double most = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(v, -most, most));
}

// Numerator and denominator with their uncertainties at one x, from one
// side.
struct Side {
  double n = 0.0, dn = 0.0, d = 0.0, dd = 0.0;
  bool operator==(const Side&) const = default;
};

// r = n / d with dr of uncorrelated n and d.
struct Quotient {
  double r = 0.0, dr = 0.0;
};
Quotient quotient(const Side& s) {
  const double r = s.n / s.d;
  return {r, std::hypot(s.dn / s.d, r * s.dd / s.d)};
}

// The law a quotient of panels of laws n and d has: a curve over a
// constant keeps its law, a constant over an exponential or a power law
// and one of those over its like stay of that kind; any other is drawn
// lin-lin.
Law quotient_law(Law n, Law d) {
  const bool kept_by_inverse = d == Law::histogram || d == Law::loglin || d == Law::loglog;
  if (d == Law::histogram) return n;
  if (n == Law::histogram || n == d) return kept_by_inverse ? d : Law::linlin;
  return Law::linlin;
}

// The laws of np points from the law of the panel after each.
std::vector<store::LawRange> ranges_of(const std::vector<Law>& after) {
  const auto np = static_cast<std::int32_t>(after.size());
  if (np <= 1) return store::one_law(np, Law::linlin);
  std::vector<store::LawRange> out;
  for (std::int32_t i = 0; i + 1 < np; ++i) {
    const Law l = after[static_cast<std::size_t>(i)];
    if (!out.empty() && out.back().law == l) {
      out.back().nbt = i + 2;
    } else {
      out.push_back({i + 2, l});
    }
  }
  return out;
}

// A curve's panel over an interval of the union grid, and that of its
// uncertainties.
struct Panels {
  store::Panel y, dy;
  bool has_dy = false;
};
Panels panels_at(const Source& s, const store::Tabulation& dyt, double mid) {
  Panels p;
  const std::size_t i = *store::panel_at(s.tab, mid);  // mid lies inside the curve
  p.y = store::panel(s.tab, i);
  p.has_dy = !dyt.x.empty();
  if (p.has_dy) p.dy = store::panel(dyt, i);
  return p;
}

Side side_at(const Panels& n, const Panels& d, double x) {
  Side s;
  s.n = detail::end_value(n.y, x);
  s.d = detail::end_value(d.y, x);
  if (n.has_dy) s.dn = detail::end_value(n.dy, x);
  if (d.has_dy) s.dd = detail::end_value(d.dy, x);
  return s;
}

// Two pointwise curves: the ratio at the union of their x values.
void pointwise(const Source& num, const Source& den, store::Domain range, std::int32_t room,
               Ratio& out) {
  const store::Tabulation dyn = dy_tabulation(num), dyd = dy_tabulation(den);
  const std::vector<double> grid = detail::union_grid(range, {num.tab, den.tab});

  // The points in order, each with the law of the panel that follows it;
  // an x where either curve steps gives two.
  struct Point {
    double x;
    Side s;
    Law after;
  };
  std::vector<Point> points;
  std::optional<Point> end;  // the last interval's right end
  for (std::size_t k = 0; k + 1 < grid.size(); ++k) {
    const double a = grid[k], b = grid[k + 1], mid = 0.5 * (a + b);
    const Panels n = panels_at(num, dyn, mid), d = panels_at(den, dyd, mid);
    const Law law = quotient_law(n.y.law, d.y.law);
    const Side start = side_at(n, d, a);
    if (end && !(end->s == start)) points.push_back({end->x, end->s, law});
    points.push_back({a, start, law});
    end = Point{b, side_at(n, d, b), Law::linlin};
  }
  if (end) points.push_back(*end);

  std::vector<Law> after;
  for (const Point& p : points) {
    if (out.np() >= room) {
      ++out.cut;
      continue;
    }
    if (p.s.d == 0.0) {
      ++out.left_out;
      if (!after.empty()) after.back() = Law::linlin;  // the panel now spans the gap
      continue;
    }
    const Quotient q = quotient(p.s);
    out.x.push_back(static_cast<float>(p.x));
    out.y.push_back(to_float(q.r));
    out.dy.push_back(to_float(q.dr));
    after.push_back(p.after);
  }
  out.laws = ranges_of(after);
}

// A histogram and any curve: bins on the union of the histograms' edges,
// each the ratio of the two averages over it.
void binwise(const Source& num, const Source& den, store::Domain range, std::int32_t room,
             Ratio& out) {
  const store::Tabulation dyn = dy_tabulation(num), dyd = dy_tabulation(den);
  std::vector<double> edges;
  if (num.histogram() && den.histogram()) {
    edges = detail::union_grid(range, {num.tab, den.tab});
  } else {
    edges = detail::union_grid(range, {num.histogram() ? num.tab : den.tab});
  }
  const auto average = [](const store::Tabulation& t, double a, double b) {
    return t.x.empty() ? 0.0 : store::integral(t, a, b) / (b - a);
  };
  std::vector<Side> bins;
  for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
    const double a = edges[k], b = edges[k + 1];
    bins.push_back({average(num.tab, a, b), average(dyn, a, b), average(den.tab, a, b),
                    average(dyd, a, b)});
  }
  // Bins without a denominator at either end are left out; inside they
  // keep their place. Bins past the room are cut.
  std::size_t first = 0, last = bins.size();
  while (first < last && bins[first].d == 0.0) ++first;
  while (last > first && bins[last - 1].d == 0.0) --last;
  const auto kept = std::min(last - first, static_cast<std::size_t>(std::max(room, 0)));
  out.cut = static_cast<std::int32_t>(last - first - kept);
  out.left_out = static_cast<std::int32_t>(first + (bins.size() - last));
  last = first + kept;
  out.left_out += static_cast<std::int32_t>(std::count_if(
      bins.begin() + static_cast<std::ptrdiff_t>(first), bins.begin() + static_cast<std::ptrdiff_t>(last),
      [](const Side& s) { return s.d == 0.0; }));
  if (first == last) return;
  for (std::size_t k = first; k < last; ++k) {
    const Quotient q = bins[k].d == 0.0 ? Quotient{} : quotient(bins[k]);
    out.x.push_back(static_cast<float>(edges[k]));
    out.y.push_back(to_float(q.r));
    out.dy.push_back(to_float(q.dr));
  }
  out.x.push_back(static_cast<float>(edges[last]));
  out.y.push_back(0.0F);
  out.dy.push_back(0.0F);
  out.laws = store::one_law(out.np(), Law::histogram);
}

}  // namespace

Ratio ratio(const Source& num, const Source& den, std::int32_t room) {
  Ratio out;
  out.kind = num.histogram() || den.histogram() ? store::InputKind::histogram
                                                 : store::InputKind::points;
  out.has_dy = !dy_tabulation(num).x.empty() || !dy_tabulation(den).x.empty();
  out.range = detail::common_range(num.tab, den.tab);
  if (!out.range) return out;
  if (out.kind == store::InputKind::histogram) {
    binwise(num, den, *out.range, room, out);
  } else {
    pointwise(num, den, *out.range, room, out);
  }
  return out;
}

store::ReadLaws to_work(const Ratio& r, store::Curve& c) {
  const auto room = static_cast<std::size_t>(r.np()) + 1;
  for (std::vector<float>* a : {&c.x, &c.y, &c.dy}) {
    if (a->size() < room) a->resize(room, 0.0F);
  }
  std::copy(r.x.begin(), r.x.end(), c.x.begin() + 1);
  std::copy(r.y.begin(), r.y.end(), c.y.begin() + 1);
  std::copy(r.dy.begin(), r.dy.end(), c.dy.begin() + 1);
  c.np = r.np();
  c.n = r.kind == store::InputKind::histogram ? std::max(r.np() - 1, 0) : r.np();
  return {r.kind, r.laws};
}

std::vector<RatioLine> ratio_plot(std::int32_t ref, std::int32_t room) {
  const auto bars = [](std::int32_t k) {
    const auto& curves = store::settings.curves;
    return k >= 1 && static_cast<std::size_t>(k) <= curves.size() &&
           curves[static_cast<std::size_t>(k - 1)].iun == 1;
  };
  std::vector<float> held_ref, held, held_x;
  const auto den = stored(ref, bars(ref), held_ref);
  if (!den) return {};
  std::vector<RatioLine> lines;
  for (std::int32_t k = 1; k <= store::count(); ++k) {
    if (k == ref) continue;
    const XUnits units = x_units(k, ref);
    const auto num = stored(k, bars(k), held, units.factor, held_x);
    if (!num) continue;
    RatioLine line{k, {}, ratio(*num, *den, room), units};
    if (static_cast<std::size_t>(k) <= store::settings.curves.size()) {
      line.text = store::settings.curves[static_cast<std::size_t>(k - 1)].text;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace vanto::analysis
