// Line primitives and pen selection serving both passes of a plot: on the
// screen pass (page.iplot != 1) they draw in window coordinates of the page
// (29.7 x 21.0 cm, y up) or in pixels; on the plot-file pass they write
// HP-GL lines. Pen codes: 2/-2 draw, 3/-3 move, any code <= 0 lifts the pen
// after the move.
#pragma once

#include <cstdint>

namespace vanto::devices {

// Last point of plotline in frame centimetres (after clamping).
struct FramePoint {
  float x = 0.0F;
  float y = 0.0F;
};
extern FramePoint lastpos;

// A point in axis units.
void plotline(float x, float y, std::int32_t pen);
// A point in frame centimetres.
void frameline(float x, float y, std::int32_t pen);
// A point in integer units: screen pixels (iplotflag != 1) or plotter units.
void pixline(std::int32_t ix, std::int32_t iy, std::int32_t pen, std::int32_t iplotflag);
// Selects colour and pen.
void setpen(std::int32_t icol);

// Page centimetres to plotter units: X * 2970 / 29.7 and Y * 2100 / 21.0,
// cut toward zero, with 29.7 and 21.0 as 32-bit floats and the product and
// quotient in double (3.0 cm gives 299 in x, 300 in y).
std::int32_t plotterx(float x);
std::int32_t plottery(float y);

// Fixed values of the page.
inline constexpr float page_width = 29.7F;   // cm
inline constexpr float page_height = 21.0F;  // cm
inline constexpr float frame_offset = 3.0F;  // cm, frame corner from the page corner

}  // namespace vanto::devices
