// Curves made for the tests of ratios and folds, each owning its arrays.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "vanto/analysis/source.hpp"
#include "vanto/store/interp.hpp"
#include "vanto/store/store.hpp"

namespace analysis_test {

using vanto::store::InputKind;
using vanto::store::Law;
using vanto::store::LawRange;
using Fn = std::function<double(double)>;

struct Owned {
  InputKind kind = InputKind::points;
  std::vector<float> x, y, dy;  // dy empty: no uncertainties
  std::vector<LawRange> laws;
  vanto::analysis::Source source() const { return {kind, {x, y, laws}, dy}; }
  vanto::store::Tabulation tab() const { return {x, y, laws}; }
};

// Points of one law (or the ranges given).
inline Owned points(std::vector<float> x, std::vector<float> y, Law law,
                    std::vector<float> dy = {}) {
  Owned c{InputKind::points, std::move(x), std::move(y), std::move(dy), {}};
  c.laws = vanto::store::one_law(static_cast<std::int32_t>(c.x.size()), law);
  return c;
}
inline Owned points(std::vector<float> x, std::vector<float> y, std::vector<LawRange> laws,
                    std::vector<float> dy = {}) {
  return {InputKind::points, std::move(x), std::move(y), std::move(dy), std::move(laws)};
}

// A histogram of edges.size() - 1 bins; y and dy get the unused last value
// 0 as the store holds them.
inline Owned histogram(std::vector<float> edges, std::vector<float> values,
                       std::vector<float> dy = {}) {
  Owned c{InputKind::histogram, std::move(edges), std::move(values), std::move(dy), {}};
  c.y.push_back(0.0F);
  if (!c.dy.empty()) c.dy.push_back(0.0F);
  c.laws = vanto::store::one_law(static_cast<std::int32_t>(c.x.size()), Law::histogram);
  return c;
}

// Appends the curve to the store, with its laws as a reader gives them.
inline void append_to_store(const Owned& o) {
  vanto::store::Curve c;
  for (std::size_t i = 0; i < o.x.size(); ++i) {
    c.x[i + 1] = o.x[i];
    c.y[i + 1] = o.y[i];
    c.dy[i + 1] = o.dy.empty() ? 0.0F : o.dy[i];
  }
  c.np = static_cast<std::int32_t>(o.x.size());
  vanto::store::append(c, o.kind, vanto::store::ReadLaws{o.kind, o.laws});
}

// n points from lo to hi, evenly spaced in ln x (log) or in x.
inline std::vector<float> grid(double lo, double hi, int n, bool log) {
  std::vector<float> x;
  for (int i = 0; i < n; ++i) {
    const double s = static_cast<double>(i) / (n - 1);
    x.push_back(static_cast<float>(log ? lo * std::pow(hi / lo, s) : lo + s * (hi - lo)));
  }
  x.front() = static_cast<float>(lo);
  x.back() = static_cast<float>(hi);
  return x;
}

// f at the points of x, by law.
inline Owned sampled(const Fn& f, std::vector<float> x, Law law) {
  std::vector<float> y;
  for (float v : x) y.push_back(static_cast<float>(f(v)));
  return points(std::move(x), std::move(y), law);
}

// Bins on the edges, each holding f's average over it (from its
// antiderivative F).
inline Owned averaged(const Fn& F, std::vector<float> edges) {
  std::vector<float> v;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    v.push_back(static_cast<float>((F(edges[i + 1]) - F(edges[i])) / (edges[i + 1] - edges[i])));
  }
  return histogram(std::move(edges), std::move(v));
}

}  // namespace analysis_test
