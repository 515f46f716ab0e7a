// The question below a finished screen plot and the switch menu. Works on
// the plot settings of the curve store; the menu's lay and ifee are the
// saved copies that every redraw starts from.
#pragma once

#include <cstdint>

#include "vanto/store/store.hpp"

namespace vanto::tools {

// Runs the question and, when asked for, the menu. Returns the menu
// result: 0 the plot is accepted, 1 redraw (and take the integral when
// settings.ik != 0), 2 draw the plot again into the plot file (opened).
// modin is the input kind of the curve read last (shown by switch 2).
std::int32_t switchmenu(std::int32_t& modin);

// Leaves the graphics: ends and closes the plot file when it is open, and
// sets the default video mode.
void closegraphics();

}  // namespace vanto::tools
