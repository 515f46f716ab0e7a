// What the drawing code draws next: a hint that the plot-file pass hands to
// the writer before the lines and labels of one element of the plot, so
// that a page writer can give each its weight, colour, dash and place (a
// light grid, a legend sample before a curve text). The HP-GL writer writes
// nothing for it and the screen ignores it: a plotter draws every line with
// the pen selected.
#pragma once

#include <cstdint>

namespace vanto::devices {

// The elements of a plot.
enum class Element : std::int32_t {
  frame = 0,          // the frame and the axis lines along its edges
  tick = 1,           // a tick mark no longer than the short length
  grid = 2,           // a tick mark longer than that: a line across the frame
  curve = 3,          // the curve itself: its line, its symbols or its point marks
  curve_text = 4,     // the text of a curve above the frame
  inner_text = 5,     // the text of a curve inside the frame, over the data
  bars = 6,           // the uncertainty bars of a curve
  integral_marks = 7  // the lines at the limits of the last integral
};

// The hint: the element, and for the elements of a curve its number and
// mode (the pen is the one selected).
struct Drawn {
  Element element = Element::frame;
  std::int32_t curve = 0;  // curve number, 1..50; 0 for the axes
  std::int32_t modpl = 0;  // 1 histogram, 2 line, 3 points, 4..42 special symbols
};

// The longest tick that is a tick mark and not a grid line, cm: the
// recommended short ticks are 0.5 cm.
inline constexpr float short_tick = 0.50001F;

}  // namespace vanto::devices
