// Curve drawing. Positions are axis units (plotcoord) handed to plotline,
// which maps them to the frame and clamps them to its edges.
#include "vanto/curves/curve.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/video.hpp"
#include "vanto/curves/symbols.hpp"
#include "vanto/devices/primitives.hpp"
#include "vanto/devices/text.hpp"
#include "vanto/layout/pageblock.hpp"
#include "vanto/layout/ranges.hpp"

namespace vanto::curves {

namespace {

namespace video = platform::video;
using devices::plotline;
using layout::page;

constexpr std::int32_t draw = 2;
constexpr std::int32_t move = 3;

using layout::logx;
using layout::logy;

// Number of drawn elements and the highest index of x the curve may use.
std::int32_t points(const store::Curve& c) { return std::clamp(c.np, 0, store::maxx); }
std::int32_t elements(const store::Curve& c, std::int32_t modin) {
  return modin == 1 ? points(c) - 1 : points(c);
}

// Content per unit lethargy of a bin [xa, xb] holding v. Where the
// logarithm is not defined (a boundary <= 0) the bin has no such content
// and gives 0; equal boundaries give the limit v * xa.
float perlethargy(float v, float xa, float xb) {
  if (!(xa > 0.0F && xb > 0.0F)) return 0.0F;
  const float l = std::log(xb / xa);
  if (l == 0.0F) return v * xa;
  return v * (xb - xa) / l;
}

// Value w (already multiplied by the factor) of element i as drawn.
float converted(float w, const store::Curve& c, std::int32_t i, std::int32_t modin,
                std::int32_t ifee) {
  if (ifee != 1) return w;
  if (modin == 1) return perlethargy(w, c.x[i], c.x[i + 1]);
  return w * c.x[i];
}

// The data-to-axis-units transform of this plot.
struct Transform {
  layout::Scale s;
  float xlog0 = 0.0F;
  float ylog0 = 0.0F;
  std::int32_t lay = 1;

  // A non-positive x has no place on a logarithmic x axis; it is put at
  // the left edge, so the curve is drawn from there.
  float x(float v) const {
    if (logx(lay) && !(v > 0.0F)) v = page.xlo;
    return layout::plotcoord(v, 1, s, xlog0, ylog0, lay);
  }
  float y(float v) const { return layout::plotcoord(v, 2, s, xlog0, ylog0, lay); }
};

void commentline(std::string_view com, std::int32_t pen) {
  const std::string text = platform::fmt::text_field(com, 20);
  if (page.iplot != 1) {
    devices::setfont(18);
    video::setcolor(2);
    video::moveto_w(0.6, 0.8);
    devices::drawchars(text, 20);
    video::setcolor(pen);
  } else {
    devices::setpen(1);
    plotline(0.0F, 0.0F, -3);
    devices::drawlabel(-2.5F, -2.2F, 0.4F, text, 20, 0);
    devices::setpen(pen);
  }
}

// Curve texts: three columns in rows 1.0 cm apart above the frame; curves
// 10 and beyond stay in the third row and go on to the right.
void curvetext(std::string_view text, std::int32_t k) {
  std::int32_t col = k;
  if (col > 3) col = col - 3;
  if (col > 3) col = col - 3;
  const float x = static_cast<float>(col - 1) * page.xlen * 1.666F / 3.0F + page.xoff * 1.2F;
  float y = page.xoff + page.ylen + 1.2F;
  if (k > 3) y = y + 1.0F;
  if (k > 6) y = y + 1.0F;
  const std::string t = platform::fmt::text_field(text, 20);
  if (page.iplot != 1) {
    video::moveto_w(x + 2.0F, y);
    devices::drawchars(t, 20);
  } else {
    devices::drawlabel(x - 1.0F, y - 3.0F, 0.5F, t, 20, 0);
  }
  plotline(0.0F, 0.0F, -3);
}

void backtocorner() {
  if (page.iplot != 1) video::moveto_w(3.0, 3.0);
  plotline(3.0F, 3.0F, -1);
}

// Two vertical lines over the frame height at the integration limits.
void integralmarks(const Transform& t, float x1, float x2) {
  backtocorner();
  const float xa = t.x(x1);
  const float xb = t.x(x2);
  const float ya = t.y(page.ylo);
  const float yb = t.y(page.yhi);
  plotline(xa, ya, move);
  plotline(xa, yb, draw);
  plotline(xb, ya, move);
  plotline(xb, yb, draw);
  plotline(3.0F, 3.0F, move);
  plotline(3.0F, 3.0F, -1);
}

struct Drawing {
  const store::Curve& c;
  const Transform& t;
  std::int32_t modin, modpl, ifee, i0, n;
  float f;

  float value(std::int32_t i) const { return converted(c.y[i] * f, c, i, modin, ifee); }
};

void histogram(const Drawing& d) {
  const Transform& t = d.t;
  const auto& x = d.c.x;
  float xl = t.x(x[d.i0]);
  float y = t.y(d.value(d.i0));
  float xr = t.x(x[d.i0 + 1]);
  if (d.modpl != 1) xl = (xl + xr) / 2.0F;
  if (d.modpl < 3) {
    plotline(xl, y, move);
  } else {
    drawsymbol(xl, y, d.modpl);
  }
  for (std::int32_t j = d.i0 + 1; j <= d.n; ++j) {
    const float xr2 = t.x(x[j + 1]);
    const float y2 = t.y(d.value(j));
    if (d.modpl == 1) {
      plotline(xr, y, draw);
      plotline(xr, y2, draw);
      if (j == d.n) {
        plotline(xr2, y2, draw);
        plotline(xr2, 0.0F, draw);
      }
    } else if (d.modpl == 2) {
      plotline((xr + xr2) / 2.0F, y2, draw);
    } else if (d.modpl >= 3) {
      if (page.xlo <= x[j] && x[j + 1] <= page.xhi) drawsymbol((xr + xr2) / 2.0F, y2, d.modpl);
    }
    xr = xr2;
    y = y2;
    if (x[j] > page.xhi) break;
  }
}

void pointcurve(const Drawing& d) {
  const Transform& t = d.t;
  const auto& x = d.c.x;
  // A point with a non-positive x lies off a logarithmic x axis: the line
  // starts from the left edge, but no symbol marks the point.
  const auto offaxis = [&](float xv) { return logx(t.lay) && !(xv > 0.0F); };
  float xp = t.x(x[d.i0]);
  float y = t.y(d.value(d.i0));
  float xl = xp;
  if (d.modpl == 1 && d.i0 < d.n) xl = xp - (t.x(x[d.i0 + 1]) - xp) / 2.0F;
  if (d.modpl == 1) {
    plotline(xl, y, move);
  } else if (d.modpl < 3) {
    plotline(xp, y, move);
  } else if (!offaxis(x[d.i0])) {
    drawsymbol(xp, y, d.modpl);
  }
  for (std::int32_t j = d.i0 + 1; j <= d.n; ++j) {
    const float x2 = t.x(x[j]);
    const float y2 = t.y(d.value(j));
    if (d.modpl == 1) {
      const float h = (x2 - xp) / 2.0F;
      plotline(xp + h, y, draw);
      plotline(xp + h, y2, draw);
      if (j == d.n) {
        plotline(x2 + h, y2, draw);
        plotline(x2 + h, 0.0F, draw);
      }
    } else if (d.modpl == 2) {
      plotline(x2, y2, draw);
    } else if (d.modpl >= 3 && !offaxis(x[j])) {
      drawsymbol(x2, y2, d.modpl);
    }
    xp = x2;
    y = y2;
    if (x[j] > page.xhi) break;
  }
}

// Vertical bars from y - dy to y + dy, without end caps.
void uncertaintybars(const Drawing& d, std::int32_t lay) {
  const Transform& t = d.t;
  const auto& c = d.c;
  const float xminp = t.x(page.xlo);
  for (std::int32_t j = d.i0; j <= d.n; ++j) {
    if (c.x[j] > page.xhi) break;
    if (d.modin != 1 && logx(lay) && !(c.x[j] > 0.0F)) continue;  // off the axis
    float xc = t.x(c.x[j]);
    if (d.modin == 1) xc = (xc + t.x(c.x[j + 1])) / 2.0F;
    const float upper = converted((c.y[j] + c.dy[j]) * d.f, c, j, d.modin, d.ifee);
    const float lower = converted((c.y[j] - c.dy[j]) * d.f, c, j, d.modin, d.ifee);
    const float yh = t.y(upper);
    const float yl = (lower <= 0.0F && logy(lay)) ? 0.0F : t.y(lower);
    if (xc >= xminp) {
      plotline(xc, yl, move);
      plotline(xc, yh, draw);
    }
  }
}

}  // namespace

namespace detail {

float effectivefactor(const store::Curve& c, std::int32_t modin, std::int32_t ifee, float fakt) {
  if (fakt != 0.0F) return fakt;
  const std::int32_t n = elements(c, modin);
  float ymaxf = 0.0F;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (c.x[i] < page.xlo || c.x[i] > page.xhi) continue;
    ymaxf = std::max(ymaxf, converted(c.y[i], c, i, modin, ifee));
  }
  if (!(ymaxf > 0.0F)) return 1.0F;  // nothing positive to scale to
  return page.yhi / ymaxf;
}

}  // namespace detail

void drawcurve(const store::Curve& c, std::int32_t lay, std::int32_t modin, std::int32_t modpl,
               float fakt, std::string_view text, std::string_view com, std::int32_t iun,
               std::int32_t ifee, std::int32_t k, std::int32_t pen, std::int32_t ikold, float x1,
               float x2) {
  const std::int32_t np = points(c);
  const std::int32_t n = elements(c, modin);
  page.pen = pen;
  page.curve = k;
  if (n < 1) return;  // too few points: nothing to draw

  if (k == 1) commentline(com, pen);
  curvetext(text, k);

  const float f = detail::effectivefactor(c, modin, ifee, fakt);

  Transform t;
  t.s = layout::scale();
  t.lay = lay;
  if (logx(lay)) t.xlog0 = std::log10(t.s.xorg);
  if (logy(lay)) t.ylog0 = std::log10(t.s.yorg);

  if (ikold == k) integralmarks(t, x1, x2);
  backtocorner();

  // The first element drawn is the last one that begins left of the frame.
  std::int32_t i0 = 1;
  while (i0 < np - 1 && c.x[i0 + 1] < page.xlo) ++i0;

  const Drawing d{c, t, modin, modpl, ifee, i0, n, f};
  if (modin == 1) {
    histogram(d);
  } else {
    pointcurve(d);
  }
  if (iun == 1) uncertaintybars(d, lay);
}

}  // namespace vanto::curves
