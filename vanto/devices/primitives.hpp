// Line primitives and pen selection serving both passes of a plot: on the
// screen pass they draw in window coordinates of the page (29.7 x 21.0 cm,
// y up) or in pixels; on the plot-file pass they write HP-GL lines.
#pragma once

#include <cstdint>

#include "vanto/devices/state.hpp"

namespace vanto::devices {

// What a primitive does with the pen at a point: draw to it, move to it,
// or only go there; a code <= 0 lifts the pen after the move. Other codes
// than those named are taken by the same rules (any other code <= 0 is a
// plain lift, any other positive one goes on as the pen is).
enum class PenCode : std::int32_t {
  draw_lift = -2,  // pen down, to the point, lift
  move_lift = -3,  // pen up, to the point, lift
  lift = -1,       // to the point, lift
  on = 1,          // to the point, the pen as it is
  draw = 2,        // pen down, to the point
  move = 3,        // pen up, to the point
};

// A point in axis units.
void plotline(float x, float y, PenCode pen);
// A point in frame centimetres.
void frameline(float x, float y, PenCode pen);
// A point in integer units: screen pixels on the screen pass, plotter
// units on the plot-file pass.
void pixline(std::int32_t ix, std::int32_t iy, PenCode pen, Pass pass);
// Selects colour and pen.
void setpen(std::int32_t icol);

// Marks of the symbols at a page position (px, py), in cm.
//
// The point symbol: a filled square of 0.18 cm on the screen, a small
// circle in the plot file.
void pointmark(float px, float py);
// A point in integer units: a screen pixel or a plotter point.
struct IntPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
// Where a symbol drawn by pixline strokes starts: the pixel of (px, py),
// the current position moved there, or its plotter point, the pen lifted
// there. strokeend goes back to the position after the strokes.
IntPoint strokestart(float px, float py);
void strokeend(float px, float py, IntPoint start);

// Page centimetres to plotter units: X * 2970 / 29.7 and Y * 2100 / 21.0,
// cut toward zero, with 29.7 and 21.0 as 32-bit floats and the product and
// quotient in double (3.0 cm gives 299 in x, 300 in y).
std::int32_t plotterx(float x);
std::int32_t plottery(float y);

}  // namespace vanto::devices
