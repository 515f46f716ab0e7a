// Axis ranges, nice axis scales and the transform of data values to axis
// units, all in 32-bit floats.
//
// Axis units: 15.0 along each axis. On a linear axis one axis unit is one
// step of the table 1, 2, 5, 10, 20 times a power of ten; on a logarithmic
// axis the axis holds a whole number of decades (at least one).
#include "vanto/layout/ranges.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/numbers.hpp"

namespace vanto::layout {

namespace {

constexpr std::array<float, 5> steps = {1.0F, 2.0F, 5.0F, 10.0F, 20.0F};

using page::logx;
using page::logy;
using platform::int_of;

// 10**-45 is near the smallest float (1.4E-45); lower powers are 0.
constexpr std::int32_t min_decade = -45;

// How far a limit without width is widened: a tenth of it, 0.1 for 0.
float widening(float v) { return v == 0.0F ? 0.1F : 0.1F * std::fabs(v); }

// Nearest integer, halves away from zero.
std::int32_t nearest(float a) { return a >= 0.0F ? int_of(a + 0.5F) : int_of(a - 0.5F); }

}  // namespace

namespace detail {

float powi(float x, std::int32_t n) {
  std::uint32_t m = n < 0 ? 0U - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  float y = (m % 2U) != 0U ? x : 1.0F;
  while ((m >>= 1U) != 0U) {
    x = x * x;
    if ((m % 2U) != 0U) y = y * x;
  }
  return n < 0 ? 1.0F / y : y;
}

float pow10(std::int32_t n) {
  // 10**38 is the largest power a float holds, so 1 / 10**m would be 0 for
  // m > 38: the powers down to the smallest float come out of two factors.
  if (n < min_decade) return 0.0F;
  if (n < -38) return powi(10.0F, n + 38) * 1.0E-38F;
  return powi(10.0F, n);
}

float times_pow10(float v, std::int32_t n) {
  // Where 10**n itself is beyond the floats, v is scaled in steps of 10**38.
  for (; n > 38 && v != 0.0F && std::isfinite(v); n -= 38) v = v * 1.0E38F;
  for (; n < -38 && v != 0.0F && std::isfinite(v); n += 38) v = v * 1.0E-38F;
  if (v == 0.0F || !std::isfinite(v)) return v;
  return v * pow10(n);
}

void linear_axis(float lo, float hi, float len, float& org, float& step) {
  const float eps = lo < 0.0F ? 0.01F - 1.0F : 0.01F;
  const float r = (hi - lo) / len;  // data units per axis unit
  // A range of no width (or one that is not a number) gets one data unit
  // per axis unit around lo.
  if (!(r > 0.0F) || !std::isfinite(r)) {
    org = lo - 0.5F;
    step = 1.0F;
    return;
  }
  // The power of ten at or below r; the offset makes the cut a floor.
  const float p = pow10(int_of(std::log10(r) + 1000.0F) - 1000);
  const float t = r / p - 0.01F;
  std::size_t i = 0;
  while (i < 4 && steps[i] < t) ++i;
  for (;;) {
    step = steps[i] * p;
    org = std::trunc(lo / step + eps) * step;
    if (org + (len + 0.01F) * step < hi && i < steps.size() - 1) {
      ++i;
      continue;
    }
    break;
  }
  // Centre the data: lower the origin by half the spare whole steps.
  org = org - std::trunc(((org - hi) / step + len) / 2.0F) * step;
  // Origin and lo of other signs (or one of them 0): the origin is 0. The
  // signs are compared, as the product of two tiny values is 0.
  if ((org <= 0.0F && lo >= 0.0F) || (org >= 0.0F && lo <= 0.0F)) org = 0.0F;
}

void log_axis(float lo, float hi, float len, float& org, float& step, std::int32_t& e1) {
  // The decades of 32-bit floats lie within -46 .. 39; a limit that is 0,
  // infinite or not a number (values that overflowed) is held there.
  const auto decade = [](float v) {
    const float l = std::log10(v);
    return l == l ? std::clamp(l, -46.0F, 39.0F) : 0.0F;
  };
  const float a = decade(lo);
  std::int32_t elo = int_of(a);
  if (lo < 1.0F) elo -= 1;
  if (std::fabs(a - static_cast<float>(nearest(a))) < 0.01F) elo = nearest(a);
  const float b = decade(hi);
  std::int32_t ehi = int_of(b) + 1;
  if (hi < 1.0F) ehi -= 1;
  if (std::fabs(b - static_cast<float>(nearest(b))) < 0.01F) ehi = nearest(b);
  const std::int32_t decades = std::max(1, ehi - elo);
  org = pow10(elo);
  step = static_cast<float>(decades) / len;
  e1 = elo;
}

}  // namespace detail

float perlethargy(float v, float xa, float xb) {
  if (!(xa > 0.0F && xb > 0.0F)) return 0.0F;
  const float l = std::log(xb / xa);
  if (l == 0.0F) return v * xa;
  return v * (xb - xa) / l;
}

float asdrawn(float w, const store::Curve& c, std::int32_t i, store::InputKind modin,
              bool per_lethargy) {
  if (!per_lethargy) return w;
  if (modin == store::InputKind::histogram) return perlethargy(w, c.x[i], c.x[i + 1]);
  return w * c.x[i];
}

Settled prepranges(const store::Curve& c, std::int32_t lay, store::InputKind modin,
                   bool per_lethargy, const store::Limits& limits) {
  float xmin = limits.xmin, xmax = limits.xmax, ymin = limits.ymin, ymax = limits.ymax;
  // Automatic y range over the points inside [xmin, xmax].
  if (ymin == 0.0F && ymax == 0.0F) {
    ymin = 1.0E30F;
    ymax = -1.0E30F;
    const std::int32_t np = std::min(c.np, store::maxx());
    const std::int32_t last = modin == store::InputKind::histogram ? np - 1 : np;
    for (std::int32_t i = 1; i <= last; ++i) {
      const float x = c.x[i];
      if (!(xmin <= x && x <= xmax)) continue;
      float v = c.y[i];
      if (per_lethargy) {
        if (modin == store::InputKind::histogram) {
          // A bin from 0 has an endless lethargy width: its value is 0. A
          // bin of no width (or one across 0) does not count.
          const float b = c.x[i + 1];
          if (x == 0.0F) {
            if (!(b > 0.0F)) continue;
            v = 0.0F * v;
          } else {
            const float l = std::log(b / x);
            if (l == 0.0F) continue;
            v = v * (b - x) / l;
          }
        } else {
          v = v * x;
        }
      }
      if (v > ymax) ymax = v;
      if (v < ymin) ymin = v;
    }
  }

  // Too narrow for a decade: that axis becomes linear.
  if (lay < 0) lay = -lay;
  if (xmin > 0.0F && xmax / xmin < 2.0F) {
    if (lay == 4) lay = 3;
    else if (lay == 2) lay = 1;
  }
  if (ymin > 0.0F && ymax / ymin < 2.0F) {
    if (lay == 4) lay = 2;
    else if (lay == 3) lay = 1;
  }

  // Non-positive limits on a logarithmic axis.
  const std::int32_t asked = lay;
  const bool xbad = xmin <= 0.0F || xmax <= 0.0F;
  const bool ybad = ymin <= 0.0F || ymax <= 0.0F;
  if (lay == 2) {
    if (xbad) lay = 1;
  } else if (lay == 3) {
    if (ybad) lay = 1;
  } else if (lay != 1) {
    if (xbad || ybad) {
      lay = 1;
      if (xbad && !ybad) lay = 3;
      if (ybad && !xbad) lay = 2;
    }
  }

  // Degenerate ranges; what 1.1 * limit does not cure (a limit 0, a
  // negative limit) is widened upwards by a tenth of the limit.
  if (ymin == 0.0F && ymax == 0.0F) ymax = 0.1F;
  if (ymax <= ymin) ymax = 1.1F * ymin;
  if (xmax <= xmin) xmax = 1.1F * xmin;
  if (!(ymax > ymin)) ymax = ymin + widening(ymin);
  if (!(xmax > xmin)) xmax = xmin + widening(xmin);

  // Margins (plain factors, also for negative limits). Negative limits
  // closer than the margins would turn the range over: then the margins are
  // taken outward, so that the data stay inside the frame.
  Ranges r;
  r.xlo = xmin;
  r.xhi = 1.01F * xmax;
  r.ylo = 0.95F * ymin;
  r.yhi = 1.05F * ymax;
  if (!(r.xhi > r.xlo)) r.xhi = std::max(1.01F * xmax, 0.99F * xmax);
  if (!(r.yhi > r.ylo)) {
    r.ylo = std::min(0.95F * ymin, 1.05F * ymin);
    r.yhi = std::max(0.95F * ymax, 1.05F * ymax);
  }
  if (!(r.xhi > r.xlo)) r.xhi = r.xlo + widening(r.xlo);
  if (!(r.yhi > r.ylo)) r.yhi = r.ylo + widening(r.ylo);
  const MadeLinear nonpositive{logx(asked) && !logx(lay), logy(asked) && !logy(lay)};
  return Settled{lay, store::Limits{xmin, xmax, ymin, ymax}, r, nonpositive};
}

Scales axisscale(std::int32_t lay, const Ranges& r, float xlen, float ylen) {
  Scales s;
  // x axis: logarithmic for lay 2 and 4.
  if (logx(lay) && !(r.xlo > 0.0F && r.xhi > 0.0F)) lay -= 1;
  if (logx(lay)) {
    detail::log_axis(r.xlo, r.xhi, xlen, s.xorg, s.xstep, s.first.nx1);
  } else {
    detail::linear_axis(r.xlo, r.xhi, xlen, s.xorg, s.xstep);
  }
  // y axis: logarithmic for lay 3 and 4.
  if (logy(lay) && !(r.ylo > 0.0F && r.yhi > 0.0F)) lay -= 2;
  if (logy(lay)) {
    detail::log_axis(r.ylo, r.yhi, ylen, s.yorg, s.ystep, s.first.ny1);
  } else {
    detail::linear_axis(r.ylo, r.yhi, ylen, s.yorg, s.ystep);
  }
  s.lay = lay;
  return s;
}

Scale scale(const page::PageBlock& pb) { return Scale{pb.xorg, pb.xstep, pb.yorg, pb.ystep}; }

Transform transform(const page::PageBlock& pb) {
  Transform t;
  t.s = scale(pb);
  t.lay = pb.laypg;
  if (logx(t.lay)) t.xlog0 = std::log10(t.s.xorg);
  if (logy(t.lay)) t.ylog0 = std::log10(t.s.yorg);
  return t;
}

float plotcoord(float value, std::int32_t iaxis, const Scale& s, float xlog0, float ylog0,
                std::int32_t lay) {
  if (iaxis == 1) {
    if (lay == 1 || lay == 3) return (value - s.xorg) / s.xstep;
    // No logarithm of a value <= 0: it is placed one decade below the axis
    // origin, which the page mapping clamps onto the left edge.
    if (!(value > 0.0F)) return -1.0F / s.xstep;
    return (std::log10(value) - xlog0) / s.xstep;
  }
  if (lay <= 2) return (value - s.yorg) / s.ystep;
  if (value > 0.0F) return (std::log10(value) - ylog0) / s.ystep;
  return 0.0F;
}

std::int32_t labeldec(float value, std::int32_t maxdec) {
  std::int32_t lim = 8;
  if (std::fabs(value) >= 100.0F) lim = 8 - (int_of(std::log10(std::fabs(value))) - 1);
  const std::int32_t m = std::min(maxdec, lim);
  if (m <= 0) return 0;
  float h = 0.5F * detail::powi(0.1F, m);
  const float s = value >= 0.0F ? 1.006F : -1.006F;
  std::int32_t nd = 0;
  for (;;) {
    // The whole part is cut in floats: the scaled value may pass the
    // 32-bit integer range, where a float holds no fraction anyway.
    const float v = value + s * h;
    const float d = std::fabs(v - std::trunc(v));
    if (2.0F * h > d || nd >= m) return nd;
    nd = nd + 1;
    value = 10.0F * value;
    h = 10.0F * h;
  }
}

}  // namespace vanto::layout
