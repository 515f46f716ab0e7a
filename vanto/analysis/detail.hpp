// What the ratios and folds share: a panel's value at its own ends, the
// common range of two curves and the union of their x values in a range.
#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "vanto/analysis/source.hpp"
#include "vanto/store/interp.hpp"

namespace vanto::analysis::detail {

// The value of a panel at x between its points, the tabulated value itself
// at either point (the laws' closed forms give it only to rounding).
double end_value(const store::Panel& p, double x);

// The range where both curves are defined; none when it has no width.
std::optional<store::Domain> common_range(const store::Tabulation& a, const store::Tabulation& b);

// The x values of the tabulations that lie in [r.lo, r.hi], with r.lo and
// r.hi, in increasing order, each once.
std::vector<double> union_grid(store::Domain r, std::initializer_list<store::Tabulation> tabs);

}  // namespace vanto::analysis::detail
