// The axes of a new plot: frame, ticks on all four edges, tick labels, the
// common power of ten of a linear axis, decade labels of a logarithmic
// axis, and the two axis titles. Drawn only through the line and text
// primitives, so the same code serves the screen and the plot file.
#pragma once

#include <cstdint>
#include <string>

namespace vanto::layout {

// Draws the axes of the page block's plot. x0, y0: the axis origin in axis
// units, where the frame's moves start and end (the page driver passes 0, 0).
// lay as in force for the plot; nx1, ny1 the first decades from axisscale.
// The grid rule may set the settings strix = 25.0 and striy = 15.0;
// characters 13 to 17 of each title (padded to 20) become "---->".
void drawaxes(float x0, float y0, std::int32_t lay, std::string& xtext, std::string& ytext,
              std::int32_t nx1, std::int32_t ny1);

}  // namespace vanto::layout
