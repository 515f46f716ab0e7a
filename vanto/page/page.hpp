// The page: the fixed sizes of the plot page, the page block of the
// present plot (its displayed ranges, axis scales and lengths), and the
// page mapping from axis units to the frame.
//
// Coordinates: data values; axis units (15.0 along each axis); frame
// centimetres (24.99 x 15 cm, origin at the frame's lower-left corner);
// page centimetres (frame + 3.0 cm, on a 29.7 x 21.0 cm A4 landscape page,
// origin at its lower-left corner, y upwards); plotter units of 0.1 mm.
#pragma once

#include <cstdint>

namespace vanto::page {

inline constexpr float width = 29.7F;        // cm, A4 landscape
inline constexpr float height = 21.0F;       // cm
inline constexpr float frame_offset = 3.0F;  // cm, frame corner from the page corner

// The axis mode lay: x linear for lay 1 and 3, y linear for lay 1 and 2.
constexpr bool logx(std::int32_t lay) { return lay != 1 && lay != 3; }
constexpr bool logy(std::int32_t lay) { return lay != 1 && lay != 2; }

// The page block of the present plot. Written by the page set-up of
// layout only; read by the drawing code of every pass.
struct PageBlock {
  float xoff = frame_offset;  // frame offset on the page, cm
  float xorg = 0.0F;          // linear: x at the axis origin; log: 10**nx1
  float xstep = 1.0F;         // linear: x units per axis unit; log: decades per axis unit
  float yorg = 0.0F;
  float ystep = 1.0F;
  float xhi = 1.0F, xlo = 0.0F;  // displayed x range
  float xlen = 15.0F;            // axis units along x
  float yhi = 1.0F, ylo = 0.0F;  // displayed y range
  float ylen = 15.0F;            // axis units along y
  std::int32_t laypg = 1;        // lay of the plot, for the page mapping
};

extern PageBlock block;

// Puts the page block back to its program-start state.
void reset();

// The page mapping of a page block pb (laypg, ranges, scales): axis units
// to frame centimetres, not clamped. The displayed range spans the whole
// frame: [xlo, xhi] over 0 .. framewidth(pb), [ylo, yhi] over 0 .. ylen. A
// logarithmic axis whose origin or range is not positive, and a range of
// no width, pass the coordinate unchanged.
float framewidth(const PageBlock& pb);  // Lx = 1.666 * xlen (24.99 cm)
float framex(const PageBlock& pb, float u);
float framey(const PageBlock& pb, float v);

// The page mapping of one axis, taken once for the many points of a curve:
// of(u) is the float that framex or framey gives for u. Linear: (step * u
// + org - lo) * len / (hi - lo); logarithmic: (step * u + log10(org / lo))
// * len / log10(hi / lo), the same sum with org the logarithm and lo 0.
// The default, (1 * u + -0.0 - 0.0) * 1 / 1, leaves every float as it is.
struct AxisMapping {
  float step = 1.0F, org = -0.0F, lo = 0.0F, len = 1.0F, range = 1.0F;
  float of(float u) const { return (step * u + org - lo) * len / range; }
};
AxisMapping xmapping(const PageBlock& pb);
AxisMapping ymapping(const PageBlock& pb);

}  // namespace vanto::page
