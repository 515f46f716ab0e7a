/*
 * Finds where two tabulated curves overlap and cuts that range at their x values, so that no
 * tabulated point falls inside a stretch.
 */
#include "vanto/analysis/detail.hpp"

#include <algorithm>

namespace vanto::analysis::detail {

double end_value(const store::Panel& p, double x) {
  // A histogram panel keeps y0 even at x1, so this test precedes the one for y1.
  if (p.law == store::Law::histogram || x == p.x0) return p.y0;
  if (x == p.x1) return p.y1;
  return store::panel_value(p, x);
}

std::optional<store::Domain> common_range(const store::Tabulation& a, const store::Tabulation& b) {
  const auto da = store::domain(a), db = store::domain(b);
  if (!da || !db) return std::nullopt;
  const store::Domain r{std::max(da->lo, db->lo), std::min(da->hi, db->hi)};
  // Ranges that only touch, as [1, 2] and [2, 4], give lo = hi and count as none.
  if (!(r.lo < r.hi)) return std::nullopt;
  return r;
}

std::vector<double> union_grid(store::Domain r, std::initializer_list<store::Tabulation> tabs) {
  std::vector<double> g{r.lo, r.hi};
  for (const store::Tabulation& t : tabs) {
    for (const float v : t.x) {
      if (v > r.lo && v < r.hi) g.push_back(v);
    }
  }
  std::sort(g.begin(), g.end());
  g.erase(std::unique(g.begin(), g.end()), g.end());
  return g;
}

}  // namespace vanto::analysis::detail
