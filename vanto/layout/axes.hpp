// The axes of a new plot: frame, ticks on all four edges, tick labels, the
// common power of ten of a linear axis, decade labels of a logarithmic
// axis, and the two axis titles. Drawn only through the line and text
// primitives, so the same code serves the screen and the plot file.
#pragma once

#include <string>

#include "vanto/devices/device.hpp"
#include "vanto/layout/ranges.hpp"
#include "vanto/store/store.hpp"

namespace vanto::layout {

// The axis titles, 20 characters each.
struct Titles {
  std::string xtext, ytext;
};

// What the axes were drawn with.
struct AxesDrawn {
  store::Ticks ticks;  // the tick lengths: 25.0 (strix) or 15.0 (striy) for a grid
  Titles titles;       // the titles as drawn: padded to 20, "---->" in characters 13 to 17
};

// Draws the axes of the context's page (its laypg and scales) with the
// tick lengths and titles given; first holds the first decades from
// axisscale. The grid rule makes a tick of half the frame or more a grid
// line: strix 12.5 or more becomes 25.0, striy 7.5 or more 15.0.
AxesDrawn drawaxes(const devices::Context& ctx, const store::Ticks& ticks, const Titles& titles,
                   const Decades& first);

}  // namespace vanto::layout
