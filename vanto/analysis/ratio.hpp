// The ratio of two curves, each evaluated by its own interpolation law.
//
// Two pointwise curves: the ratio is taken at the union of their x values
// inside their common range (its ends included). Where either curve steps
// (an x given twice, or a histogram law between points) the ratio has two
// points at that x, the value from the left and the value from the right.
// Between its points the ratio keeps a law the quotient really has (a
// power law over a power law is one; a curve over a constant keeps its
// law), and is lin-lin otherwise.
//
// A histogram and any curve: the ratio is a histogram on the union of the
// bin edges of the histograms among the two, inside the common range, and
// each bin holds the ratio of the two curves' averages over it (a
// histogram's bin value; a pointwise curve's exact integral by its law
// over the bin, divided by the width). So a group spectrum or a group
// cross section is compared with a pointwise one group by group, like with
// like.
//
// Uncertainties are combined as uncorrelated, where the curves carry them:
// for r = n / d, dr = sqrt((dn / d)^2 + (n dd / d^2)^2), with dn and dd
// taken between a curve's points by its own law (source.hpp) and averaged
// over a bin as y is.
//
// A point (bin) whose denominator is 0 has no ratio: it is left out and
// counted. Bins of a histogram ratio are left out at its ends only; one
// inside keeps its place, with ratio 0 and no uncertainty, so the bins
// stay one histogram. Computed in double (the stored values are float); a
// ratio beyond the float range is held at the largest float.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vanto/analysis/source.hpp"
#include "vanto/analysis/units.hpp"
#include "vanto/store/interp.hpp"
#include "vanto/store/store.hpp"

namespace vanto::analysis {

// A ratio curve, in the form the store holds and the plot draws.
struct Ratio {
  store::InputKind kind = store::InputKind::points;  // histogram when either curve is one
  std::vector<float> x, y, dy;        // np values each, 0-based; a histogram's last y, dy are 0
  std::vector<store::LawRange> laws;  // the law ranges of the np points
  bool has_dy = false;                // either curve carried uncertainties
  std::optional<store::Domain> range;  // the common range; none: the curves do not overlap
  std::int32_t left_out = 0;          // points (bins) whose denominator is 0
  std::int32_t cut = 0;               // points (bins) past the room, not kept (the high end)
  std::int32_t np() const { return static_cast<std::int32_t>(x.size()); }
};

// num / den. room is the most y values the ratio keeps (store::maxpoints():
// as many points, or bins of room + 1 edges); the rest, at high x, is cut.
Ratio ratio(const Source& num, const Source& den, std::int32_t room);

// Puts a ratio into the work arrays of a curve (1-based, made larger when
// the ratio needs it; n and np set) and gives the laws to store it with:
// store::append(c, r.kind, to_work(r, c)).
store::ReadLaws to_work(const Ratio& r, store::Curve& c);

// One curve of a ratio plot: stored curve k divided by the reference.
struct RatioLine {
  std::int32_t k = 0;  // the stored curve divided
  std::string text;    // its curve text
  Ratio ratio;
  XUnits units;        // how its x values were taken into the reference's unit
};
// The ratio plot of the store: every stored curve but ref (1-based)
// divided by curve ref, in the order of the store, with the uncertainties
// of the curves whose bars are on (iun 1), each curve's x taken into the
// reference's unit (units.hpp). Empty when there is no curve ref.
std::vector<RatioLine> ratio_plot(std::int32_t ref, std::int32_t room);

}  // namespace vanto::analysis
