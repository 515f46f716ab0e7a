/*
 * Lends a stored curve as spans: x, y and laws stay in the store, while uncertainties and rescaled
 * x values sit in vectors the caller keeps alive and unchanged.
 */
#include "vanto/analysis/source.hpp"

namespace vanto::analysis {

store::Tabulation dy_tabulation(const Source& s) {
  if (s.dy.empty() || s.dy.size() != s.tab.x.size()) return {};
  return {s.tab.x, s.dy, s.tab.laws};
}

std::optional<Source> stored(std::int32_t k, bool with_dy, std::vector<float>& held) {
  const auto tab = store::tabulation(k);
  if (!tab) return std::nullopt;
  // Only the curve's room, not the limit's: BM_FoldTable 4.4 ms, not 5.9 (bench_analysis).
  store::Curve c{store::Curve::Unmade{}};
  store::InputKind modin = store::InputKind::points;
  if (!store::read(k, c, modin)) return std::nullopt;
  // Cleared even without with_dy, so that an earlier curve's dy cannot pass for this one's.
  held.clear();
  // Element 0 of the 1-based array is skipped: np = 3 copies dy[1] to dy[3].
  if (with_dy) held.assign(c.dy.begin() + 1, c.dy.begin() + 1 + static_cast<std::ptrdiff_t>(c.np));
  return Source{modin, *tab, held};
}

std::optional<Source> stored(std::int32_t k, bool with_dy, std::vector<float>& held, float xfactor,
                             std::vector<float>& held_x) {
  auto s = stored(k, with_dy, held);
  if (!s || xfactor == 1.0F) return s;
  held_x.assign(s->tab.x.begin(), s->tab.x.end());
  for (float& x : held_x) x = xfactor * x;
  s->tab.x = held_x;
  return s;
}

}  // namespace vanto::analysis
