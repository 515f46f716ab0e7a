// Drawing one curve of the present plot: its curve text above the frame
// (and the comment line with the first curve), the marks of the last
// integral, the curve as histogram, line, points or symbols, and its
// uncertainty bars. The same code serves the screen and the plot-file pass.
#pragma once

#include <cstdint>
#include <string_view>

#include "vanto/store/store.hpp"

namespace vanto::curves {

// Draws the curve held in c (c.np x values, 1-based) as curve number k with
// pen (screen colour) pen on the page of the present plot.
//   lay    effective axis mode of the plot, 1..4
//   modin  1: histogram input (c.np boundaries, c.np - 1 bins); else points
//   modpl  1 histogram, 2 line, 3 points, 4..42 special symbols
//   fakt   factor of y and dy; 0.0 scales the largest value in the x range
//          to the top of the frame
//   iun    1: uncertainty bars
//   ifee   1: values per unit lethargy (y*x)
//   ikold, x1, x2: curve and limits of the last integral (ikold 0: none)
// A histogram with fewer than two boundaries or a point curve without a
// point draws nothing.
void drawcurve(const store::Curve& c, std::int32_t lay, std::int32_t modin, std::int32_t modpl,
               float fakt, std::string_view text, std::string_view com, std::int32_t iun,
               std::int32_t ifee, std::int32_t k, std::int32_t pen, std::int32_t ikold, float x1,
               float x2);

namespace detail {

// The factor the curve is drawn with: fakt, or for fakt = 0.0 the one that
// brings the largest value inside the page's x range to the top of the
// frame (1.0 when no value there is positive).
float effectivefactor(const store::Curve& c, std::int32_t modin, std::int32_t ifee, float fakt);

}  // namespace detail
}  // namespace vanto::curves
