// The page block: the present plot's page and axes.
//
// Coordinates: data values; axis units (15.0 along each axis); frame
// centimetres (24.99 x 15 cm, origin at the frame's lower-left corner);
// page centimetres (frame + 3.0 cm, on a 29.7 x 21.0 cm A4 landscape page);
// plotter units of 0.1 mm.
#pragma once

#include <cstdint>

namespace vanto::layout {

struct PageBlock {
  float xoff = 3.0F;    // frame offset on the page, cm
  float xorg = 0.0F;    // linear: x at the axis origin; log: 10**nx1
  float xstep = 1.0F;   // linear: x units per axis unit; log: decades per axis unit
  float yorg = 0.0F;
  float ystep = 1.0F;
  std::int32_t iplot = 0;  // 1 while the plot-file pass is drawn
  float xhi = 1.0F, xlo = 0.0F;  // displayed x range
  float xlen = 15.0F;            // axis units along x
  float yhi = 1.0F, ylo = 0.0F;  // displayed y range
  float ylen = 15.0F;
  std::int32_t laypg = 1;        // lay of the plot, for the page mapping
  std::int32_t curve = 0;        // number of the curve being drawn
  std::int32_t pen = 1;          // current pen (screen colour)
};

extern PageBlock page;

}  // namespace vanto::layout
