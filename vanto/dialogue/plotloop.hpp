// The plot dialogue loop: stores each curve handed over by the main
// dialogue and alternates between drawing all stored curves and the switch
// menu until the user accepts the plot.
#pragma once

#include <cstdint>
#include <string_view>

#include "vanto/store/store.hpp"

namespace vanto::dialogue {

// The hand-over of one curve: the work arrays, layarg (lay for a new plot,
// -lay with ifee = 1, 0 to add to the present plot), modin (< 0: the curve
// has uncertainties), the proposed modpl, the stored factor, the mode
// (1: store and plot), the curve text, the comment and the energy unit.
void plotloop(store::Curve& c, std::int32_t layarg, std::int32_t modin, std::int32_t modpl,
              float fakt, std::int32_t mode, std::string_view text, std::string_view com,
              std::int32_t xunit);

// Finishes what is open at any end of the program: the plot file and the
// graphics screen.
void finish_session();

}  // namespace vanto::dialogue
