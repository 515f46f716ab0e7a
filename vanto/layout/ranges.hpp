// Axis ranges, axis scales, the value of a curve element as drawn, and the
// data-to-axis-units transform.
#pragma once

#include <cstdint>

#include "vanto/page/page.hpp"
#include "vanto/store/store.hpp"

namespace vanto::layout {

// Displayed ranges of a new plot.
struct Ranges {
  float xlo = 0.0F, xhi = 1.0F, ylo = 0.0F, yhi = 1.0F;
};

// The content per unit lethargy of a bin [xa, xb] holding v: v times
// (xb - xa) / ln(xb / xa). Where the logarithm is not defined (a boundary
// <= 0) the bin has no such content and gives 0; equal boundaries give the
// limit v * xa.
float perlethargy(float v, float xa, float xb);
// Value w of element i of curve c (already multiplied by any factor) as it
// is drawn: per unit lethargy, when asked, of a bin (histogram input) or
// of a point (w * x).
float asdrawn(float w, const store::Curve& c, std::int32_t i, store::InputKind modin,
              bool per_lethargy);

// The logarithmic axes asked for that a limit <= 0 made linear.
struct MadeLinear {
  bool x = false, y = false;
  bool any() const { return x || y; }
  bool operator==(const MadeLinear&) const = default;
};

// What the ranges settle for the first curve of a plot.
struct Settled {
  std::int32_t lay = 1;   // the axis mode, lowered for a narrow or non-positive range
  store::Limits limits;   // the limits, with the automatic y range filled in
  Ranges shown;           // the displayed ranges, with their margins
  MadeLinear nonpositive; // the log axes lowered for a limit <= 0 (not for a narrow range)
};
// Settles lay and the limits for the first curve c of a plot and the
// displayed ranges; lay is taken by its absolute value. Limits that leave
// no width (xmin = xmax = 0, equal negative limits, negative limits closer
// than the margins) are widened by a tenth of the limit (0.1 for a limit
// 0), so the displayed ranges always have xhi > xlo and yhi > ylo.
Settled prepranges(const store::Curve& c, std::int32_t lay, store::InputKind modin,
                   bool per_lethargy, const store::Limits& limits);

// The first decades of logarithmic axes (10**nx1, 10**ny1 at the origins).
struct Decades {
  std::int32_t nx1 = 0, ny1 = 0;
};
// The axis scales of ranges over lengths xlen, ylen in axis units; lay is
// lowered where a logarithmic axis has a limit <= 0.
struct Scales {
  std::int32_t lay = 1;
  float xorg = 0.0F, xstep = 1.0F, yorg = 0.0F, ystep = 1.0F;
  Decades first;
};
Scales axisscale(std::int32_t lay, const Ranges& r, float xlen, float ylen);

// The four scale values of a page block.
struct Scale {
  float xorg = 0.0F, xstep = 1.0F, yorg = 0.0F, ystep = 1.0F;
};
Scale scale(const page::PageBlock& pb);

// A data value in axis units; iaxis 1 is x, any other value y.
float plotcoord(float value, std::int32_t iaxis, const Scale& s, float xlog0, float ylog0,
                std::int32_t lay);
// Decimals (0..maxdec) a tick label of value needs.
std::int32_t labeldec(float value, std::int32_t maxdec);

// The data-to-axis-units transform of a page block's plot.
struct Transform {
  Scale s;
  float xlog0 = 0.0F, ylog0 = 0.0F;  // log10 of the origins of logarithmic axes
  std::int32_t lay = 1;
  float x(float v) const { return plotcoord(v, 1, s, xlog0, ylog0, lay); }
  float y(float v) const { return plotcoord(v, 2, s, xlog0, ylog0, lay); }
};
Transform transform(const page::PageBlock& pb);  // with its laypg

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
