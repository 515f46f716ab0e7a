// The ratio plot of the question below the plot (RA): it takes the place
// of the plot, curves and settings, until RA again or OK brings the plot
// before back as it was. The plot loop owns the plot before while the
// ratio plot is shown.
#pragma once

#include <cstdint>
#include <optional>

#include "vanto/store/store.hpp"

namespace vanto::dialogue {

// The plot before a ratio plot, kept whole: its stored curves and its
// settings (ranges, titles, per-curve entries, integral, tick lengths).
struct PlotBefore {
  store::KeptCurves curves;
  store::Settings settings;
};

// Makes the ratio plot of the present plot: every curve divided by curve
// ref, each a curve of its own in the store (store::append), with the
// settings of a ratio plot (below). The plot before goes into before.
// False, nothing changed, when no curve gives a ratio (the console says
// why).
//
// The settings of a ratio plot: the x axis and x range of the plot before,
// the y axis linear with its range found again; ifee 0; the y-axis title
// RATIO and the comment line "TO " and the reference's curve text; the
// x-axis title of the reference's unit (the plot before's when it has
// none). Each ratio keeps the text of the curve divided, its plotting mode
// when the ratio has its input kind (else 1 for a histogram, 2 for
// points), the uncertainty bars when the curves carried uncertainties; no
// integral marks.
bool start_ratio_plot(std::int32_t ref, std::optional<PlotBefore>& before);

// Puts the plot before back: its curves and its settings as they were.
void end_ratio_plot(std::optional<PlotBefore>& before);

}  // namespace vanto::dialogue
