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
// place) and returns the displayed ranges. Limits that leave no width
// (xmin = xmax = 0, equal negative limits, negative limits closer than the
// margins) are widened by a tenth of the limit (0.1 for a limit 0), so the
// displayed ranges always have xhi > xlo and yhi > ylo.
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

// x linear for lay 1 and 3, y linear for lay 1 and 2.
constexpr bool logx(std::int32_t lay) { return lay != 1 && lay != 3; }
constexpr bool logy(std::int32_t lay) { return lay != 1 && lay != 2; }

// The page mapping of the present page block (laypg, ranges, scales):
// axis units to frame centimetres, not clamped. The displayed range spans
// the whole frame: [xlo, xhi] over 0 .. framewidth(), [ylo, yhi] over
// 0 .. ylen. A logarithmic axis whose origin or range is not positive, and
// a range of no width, pass the coordinate unchanged.
float framewidth();  // Lx = 1.666 * xlen (24.99 cm)
float framex(float u);
float framey(float v);

namespace detail {
// x**n in single precision, by repeated squaring as the integer power of
// a real is formed; pow10(n) = 10.0**n (exact up to 10**10, down to the
// smallest float for n < -38, 0 below it).
float powi(float x, std::int32_t n);
float pow10(std::int32_t n);
// v * 10**n, also where 10**n alone is beyond the floats (n > 38, n < -38).
float times_pow10(float v, std::int32_t n);
// One linear axis from lo to hi over len axis units: origin and step.
void linear_axis(float lo, float hi, float len, float& org, float& step);
// One logarithmic axis (lo, hi > 0): origin 10**e1, decades per axis unit.
void log_axis(float lo, float hi, float len, float& org, float& step, std::int32_t& e1);
}  // namespace detail

}  // namespace vanto::layout
