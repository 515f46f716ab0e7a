// The curves the ratios and folds read: a tabulation with its law ranges,
// its input kind and, where it carries them, its uncertainties.
//
// Uncertainties between a curve's own points are taken by the curve's own
// law applied to dy, as y is: a lin-lin curve has dy linear between its
// points, a log-log curve dy log-log (lin-lin where a dy is 0), a bin of a
// histogram its own dy.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vanto/store/interp.hpp"
#include "vanto/store/store.hpp"

namespace vanto::analysis {

// One curve as the computations read it. The spans point into arrays the
// caller keeps (the store's, or a test's own).
struct Source {
  store::InputKind kind = store::InputKind::points;  // histogram: np bin edges of np - 1 bins
  store::Tabulation tab;                              // x, y (np values, 0-based), law ranges
  std::span<const float> dy;  // one standard deviation of each y; empty: no uncertainties
  bool histogram() const { return kind == store::InputKind::histogram; }
};

// The uncertainties of a source as a tabulation of their own, by the
// curve's laws (empty when it has none).
store::Tabulation dy_tabulation(const Source& s);

// Curve k (1-based) of the store; with_dy takes its uncertainties, which
// are copied into held (the store lends x, y and the laws, but not dy).
// The source is valid until the store or held changes; no value when there
// is no curve k.
std::optional<Source> stored(std::int32_t k, bool with_dy, std::vector<float>& held);
// The same, its x values multiplied by xfactor (a unit converted, as a
// reader converts them: in float) and copied into held_x when xfactor is
// not 1.
std::optional<Source> stored(std::int32_t k, bool with_dy, std::vector<float>& held, float xfactor,
                             std::vector<float>& held_x);

}  // namespace vanto::analysis
