// The page driver: draws one curve of a plot, starting the page (graphics,
// ranges, frame and axes) for the first curve of a pass.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vanto/store/store.hpp"

namespace vanto::layout {

// lay != 0 begins a new page (updated in place); lay = 0 adds the curve to
// the present page. plotflag 1 marks the first curve of a plot-file pass.
void plotpage(const store::Curve& c, std::int32_t& lay, std::int32_t modin, std::int32_t modpl,
              float fakt, std::string_view text, std::string_view com, float& xmin, float& xmax,
              float& ymin, float& ymax, std::int32_t iun, std::int32_t ifee, std::int32_t plotflag,
              std::string& xtext, std::string& ytext, std::int32_t ikold, float x1, float x2);

// Fills the page block for a new page (ranges, frame offset 3.0 cm, axis
// lengths 15.0), settles the axis scales (lay may be lowered) and draws
// frame, axes, ticks, labels and titles.
void pagesetup(float xlo, float xhi, float ylo, float yhi, std::int32_t& lay,
               std::string& xtext, std::string& ytext);

}  // namespace vanto::layout
