// The inks of a page: the colours of the curves' pens, and the dash
// patterns that stand for them on a black-and-white page (inks.cpp).
#pragma once

#include <array>

namespace vanto::devices::cairo {

// A colour, each channel 0..1.
struct Rgb {
  double r, g, b;
};

// A dash pattern: dash, gap, ... in plotter units, as lines with round caps
// draw them (a dash of 0 is a dot); none for a solid line.
struct Dash {
  int n;
  double lengths[6];
};

inline constexpr Rgb black{0.0, 0.0, 0.0};
inline constexpr Rgb grid_grey{0.70, 0.70, 0.70};

// Pens 1..8.
extern const std::array<Rgb, 8> pen_colours;
extern const std::array<Dash, 8> pen_dashes;

}  // namespace vanto::devices::cairo
