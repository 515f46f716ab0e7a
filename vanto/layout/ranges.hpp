// Axis ranges, axis scales and the data-to-axis-units transform.
#pragma once

#include <cstdint>

#include "vanto/store/store.hpp"

namespace vanto::layout {

// Displayed ranges of a new plot.
struct Ranges {
  float xlo = 0.0F, xhi = 1.0F, ylo = 0.0F, yhi = 1.0F;
};

// Settles lay and the limits for the first curve of a plot (updated in
// place) and returns the displayed ranges.
Ranges prepranges(const store::Curve& c, std::int32_t& lay, std::int32_t modin, std::int32_t ifee,
                  float& xmin, float& xmax, float& ymin, float& ymax);
// Axis origins and steps from the page block's ranges; may lower lay.
void axisscale(std::int32_t& lay, std::int32_t& nx1, std::int32_t& ny1);

// The four scale values of the page block.
struct Scale {
  float xorg = 0.0F, xstep = 1.0F, yorg = 0.0F, ystep = 1.0F;
};
Scale scale();  // of the present page block

// A data value in axis units; iaxis 1 is x, any other value y.
float plotcoord(float value, std::int32_t iaxis, const Scale& s, float xlog0, float ylog0,
                std::int32_t lay);
// Decimals (0..maxdec) a tick label of value needs.
std::int32_t labeldec(float value, std::int32_t maxdec);

}  // namespace vanto::layout
