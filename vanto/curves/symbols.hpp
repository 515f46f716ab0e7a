// The point symbol (modpl 3) and the 39 special symbols (modpl 4..42).
//
// Positions come in axis units (as plotcoord gives them) and are mapped to
// the frame as the line primitives map them. A symbol whose centre lies
// outside the frame is not drawn, on either pass. On the screen the stroke
// offsets are added to pixel rows, which count downwards, so symbols that
// are not symmetric top to bottom appear upside down there compared with
// the plot file.
#pragma once

#include <cstdint>
#include <span>

#include "vanto/devices/device.hpp"

namespace vanto::curves {

// Marker of plotting mode modpl centred at (x, y) in axis units of the
// context's page; height in cm sizes the special symbols (0.3 gives 0.75
// pixel a grid step).
void drawsymbol(const devices::Context& ctx, float x, float y, std::int32_t modpl, float height);
// Special symbol modpl from the stroke table, centred at the integer point
// (ix, iy): screen pixels on the screen pass, plotter units on the
// plot-file pass, sized by height.
void strokesymbol(const devices::Context& ctx, std::int32_t ix, std::int32_t iy, std::int32_t modpl,
                  float height);

namespace detail {

// One stroke code pxy: pen code p and grid offsets from the centre.
struct Stroke {
  std::int32_t pen = 0;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
};
Stroke decodestroke(std::int32_t code);
// The stroke-table entries of modpl (4..42); empty for other modes.
std::span<const std::int32_t> symbolentries(std::int32_t modpl);

}  // namespace detail
}  // namespace vanto::curves
