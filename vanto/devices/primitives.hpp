// Line primitives and pen selection serving both passes of a plot: they map
// and clamp a point into the frame and hand it to the device of the
// context, which draws it in window coordinates of the page (29.7 x
// 21.0 cm, y up) or in pixels on the screen, or writes it in plotter units
// through the plot file's writer (HP-GL, or a page of another format).
#pragma once

#include <cstdint>
#include <span>

#include "vanto/devices/device.hpp"

namespace vanto::devices {

// A point in axis units.
void plotline(const Context& ctx, float x, float y, PenCode pen);
// Lines with the pen down through points in axis units (u[i], v[i]) in
// turn: what plotline(ctx, u[i], v[i], PenCode::draw) draws point by
// point, the points mapped and clamped alike and handed to the device as
// runs.
void plotrun(const Context& ctx, std::span<const float> u, std::span<const float> v);
// A point in frame centimetres.
void frameline(const Context& ctx, float x, float y, PenCode pen);
// A point in integer units: screen pixels on the screen pass, plotter
// units on the plot-file pass.
void pixline(const Context& ctx, std::int32_t ix, std::int32_t iy, PenCode pen);
// Selects colour and pen.
void setpen(const Context& ctx, std::int32_t icol);
// Tells the device what the lines and labels up to the next hint draw
// (drawn.hpp): a page writer styles them by it; HP-GL and the screen are
// the same with and without it.
void hint(const Context& ctx, const Drawn& what);

// Marks of the symbols at a page position (px, py), in cm.
//
// The point symbol: a filled square of 0.18 cm on the screen, a small
// circle in the plot file.
void pointmark(const Context& ctx, float px, float py);
// Where a symbol drawn by pixline strokes starts: the pixel of (px, py),
// the current position moved there, or its plotter point, the pen lifted
// there. strokeend goes back to the position after the strokes.
IntPoint strokestart(const Context& ctx, float px, float py);
void strokeend(const Context& ctx, float px, float py, IntPoint start);

// Page centimetres to plotter units: X * 2970 / 29.7 and Y * 2100 / 21.0,
// cut toward zero, with 29.7 and 21.0 as 32-bit floats and the product and
// quotient in double (3.0 cm gives 299 in x, 300 in y).
std::int32_t plotterx(float x);
std::int32_t plottery(float y);

}  // namespace vanto::devices
