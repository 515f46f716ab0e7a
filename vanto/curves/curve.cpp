// Curve drawing. Positions are axis units (plotcoord) handed to plotline,
// which maps them to the frame and clamps them to its edges.
#include "vanto/curves/curve.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/format.hpp"
#include "vanto/curves/symbols.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/primitives.hpp"
#include "vanto/devices/screendevice.hpp"
#include "vanto/devices/text.hpp"
#include "vanto/layout/ranges.hpp"
#include "vanto/page/page.hpp"

namespace vanto::curves {

namespace {

using devices::Context;
using devices::Direction;
using devices::PenCode;
using devices::plotline;
using page::logx;
using page::logy;
using store::InputKind;

bool screen_pass(const Context& ctx) { return ctx.pass == devices::Pass::screen; }
bool histogram_input(InputKind modin) { return modin == InputKind::histogram; }

// Number of drawn elements and the highest index of x the curve may use.
std::int32_t points(const store::Curve& c) { return std::clamp(c.np, 0, store::maxx()); }
std::int32_t elements(const store::Curve& c, InputKind modin) {
  return histogram_input(modin) ? points(c) - 1 : points(c);
}

// The data-to-axis-units transform of the page, for curves.
struct Transform {
  layout::Transform t;
  float xlo = 0.0F;  // the left edge of the page's x range

  // A non-positive x has no place on a logarithmic x axis; it is put at
  // the left edge, so the curve is drawn from there.
  float x(float v) const {
    if (logx(t.lay) && !(v > 0.0F)) v = xlo;
    return t.x(v);
  }
  float y(float v) const { return t.y(v); }
};

// The comment line below the frame, in colour 2 (plotter pen 1); the pen
// of the curve is selected again afterwards.
void commentline(const Context& ctx, std::string_view com, std::int32_t pen) {
  const std::string text = platform::fmt::text_field(com, 20);
  if (screen_pass(ctx)) {
    devices::setfont(18);
    devices::setpen(ctx, 2);
    devices::screentext(0.6, 0.8, text, 20);
    devices::setpen(ctx, pen);
  } else {
    devices::setpen(ctx, 1);
    plotline(ctx, 0.0F, 0.0F, PenCode::move_lift);
    devices::drawlabel(ctx, -2.5F, -2.2F, 0.4F, text, 20, Direction::horizontal);
    devices::setpen(ctx, pen);
  }
}

// Curve texts (page centimetres, y upwards). Curves 1 to 6: three columns
// one third of the frame width apart, in two rows 1.0 cm apart above the
// frame. The page has no room above them, so curves 7 to 50 go into the
// frame under its top edge, in the same three columns and in rows going
// down (15 rows for 44 curves), in a smaller text: on the screen the small
// font (8 pixel rows), its rows at least 10 pixels apart; in the plot file
// labels 0.3 cm high, 0.45 cm apart. On a VGA screen and in the plot file
// 50 curves take the upper 7 cm of the frame; every text of a curve up to
// the 50th stays on the page.
constexpr std::int32_t rows_above = 6;        // curves whose text is above the frame
constexpr float inner_top_gap = 0.25F;        // cm, frame top to the first inner row
constexpr float inner_label_height = 0.3F;    // cm, plot file
constexpr float inner_pitch = 0.45F;          // cm, plot file and the least on the screen

// The screen's row pitch of the inner texts: 10 pixel rows of the adapter,
// 0.45 cm at least.
float inner_screen_pitch() {
  const std::int32_t h = devices::screensize().height;
  const float pixel = h > 0 ? page::height / static_cast<float>(h) : 0.0F;
  return std::max(inner_pitch, 10.0F * pixel);
}

void curvetext(const Context& ctx, std::string_view text, std::int32_t k) {
  const page::PageBlock& pg = ctx.page;
  const std::string t = platform::fmt::text_field(text, 20);
  const float column_width = pg.xlen * 1.666F / 3.0F;
  if (k > rows_above) {
    const std::int32_t j = k - rows_above - 1;
    const float x = static_cast<float>(j % 3) * column_width + pg.xoff * 1.2F;
    const auto row = static_cast<float>(j / 3);
    const float top = pg.xoff + pg.ylen - inner_top_gap;  // top of the first row
    if (screen_pass(ctx)) {
      const std::int32_t font = devices::fonts.ifont;
      devices::setfont(8);
      devices::screentext(x + 2.0F, top - row * inner_screen_pitch(), t, 20);
      devices::setfont(font);
    } else {
      const float base = top - row * inner_pitch - inner_label_height;
      devices::drawlabel(ctx, x - 1.0F, base - 3.0F, inner_label_height, t, 20, Direction::horizontal);
    }
    plotline(ctx, 0.0F, 0.0F, PenCode::move_lift);
    return;
  }
  std::int32_t col = k;
  if (col > 3) col = col - 3;
  const float x = static_cast<float>(col - 1) * column_width + pg.xoff * 1.2F;
  float y = pg.xoff + pg.ylen + 1.2F;
  if (k > 3) y = y + 1.0F;
  if (screen_pass(ctx)) {
    devices::screentext(x + 2.0F, y, t, 20);
  } else {
    devices::drawlabel(ctx, x - 1.0F, y - 3.0F, 0.5F, t, 20, Direction::horizontal);
  }
  plotline(ctx, 0.0F, 0.0F, PenCode::move_lift);
}

void backtocorner(const Context& ctx) { plotline(ctx, 3.0F, 3.0F, PenCode::lift); }

// Two vertical lines over the frame height at the integration limits.
void integralmarks(const Context& ctx, const Transform& t, float x1, float x2) {
  backtocorner(ctx);
  const float xa = t.x(x1);
  const float xb = t.x(x2);
  const float ya = t.y(ctx.page.ylo);
  const float yb = t.y(ctx.page.yhi);
  plotline(ctx, xa, ya, PenCode::move);
  plotline(ctx, xa, yb, PenCode::draw);
  plotline(ctx, xb, ya, PenCode::move);
  plotline(ctx, xb, yb, PenCode::draw);
  plotline(ctx, 3.0F, 3.0F, PenCode::move);
  plotline(ctx, 3.0F, 3.0F, PenCode::lift);
}

struct Drawing {
  const Context& ctx;
  const store::Curve& c;
  const Transform& t;
  const CurveStyle& style;
  std::int32_t i0, n;
  float f;

  float value(std::int32_t i) const {
    return layout::asdrawn(c.y[i] * f, c, i, style.modin, style.per_lethargy);
  }
};

void histogram(const Drawing& d) {
  const Context& ctx = d.ctx;
  const page::PageBlock& pg = ctx.page;
  const Transform& t = d.t;
  const auto& x = d.c.x;
  const std::int32_t modpl = d.style.modpl;
  const float h = d.style.symbol_height;
  float xl = t.x(x[d.i0]);
  float y = t.y(d.value(d.i0));
  float xr = t.x(x[d.i0 + 1]);
  if (modpl != 1) xl = (xl + xr) / 2.0F;
  if (modpl < 3) {
    plotline(ctx, xl, y, PenCode::move);
  } else {
    drawsymbol(ctx, xl, y, modpl, h);
  }
  for (std::int32_t j = d.i0 + 1; j <= d.n; ++j) {
    const float xr2 = t.x(x[j + 1]);
    const float y2 = t.y(d.value(j));
    if (modpl == 1) {
      plotline(ctx, xr, y, PenCode::draw);
      plotline(ctx, xr, y2, PenCode::draw);
      if (j == d.n) {
        plotline(ctx, xr2, y2, PenCode::draw);
        plotline(ctx, xr2, 0.0F, PenCode::draw);
      }
    } else if (modpl == 2) {
      plotline(ctx, (xr + xr2) / 2.0F, y2, PenCode::draw);
    } else if (modpl >= 3) {
      if (pg.xlo <= x[j] && x[j + 1] <= pg.xhi) drawsymbol(ctx, (xr + xr2) / 2.0F, y2, modpl, h);
    }
    xr = xr2;
    y = y2;
    if (x[j] > pg.xhi) break;
  }
}

void pointcurve(const Drawing& d) {
  const Context& ctx = d.ctx;
  const page::PageBlock& pg = ctx.page;
  const Transform& t = d.t;
  const auto& x = d.c.x;
  const std::int32_t modpl = d.style.modpl;
  const float h = d.style.symbol_height;
  // A point with a non-positive x lies off a logarithmic x axis: the line
  // starts from the left edge, but no symbol marks the point.
  const auto offaxis = [&](float xv) { return logx(t.t.lay) && !(xv > 0.0F); };
  float xp = t.x(x[d.i0]);
  float y = t.y(d.value(d.i0));
  float xl = xp;
  if (modpl == 1 && d.i0 < d.n) xl = xp - (t.x(x[d.i0 + 1]) - xp) / 2.0F;
  if (modpl == 1) {
    plotline(ctx, xl, y, PenCode::move);
  } else if (modpl < 3) {
    plotline(ctx, xp, y, PenCode::move);
  } else if (!offaxis(x[d.i0])) {
    drawsymbol(ctx, xp, y, modpl, h);
  }
  for (std::int32_t j = d.i0 + 1; j <= d.n; ++j) {
    const float x2 = t.x(x[j]);
    const float y2 = t.y(d.value(j));
    if (modpl == 1) {
      const float half = (x2 - xp) / 2.0F;
      plotline(ctx, xp + half, y, PenCode::draw);
      plotline(ctx, xp + half, y2, PenCode::draw);
      if (j == d.n) {
        plotline(ctx, x2 + half, y2, PenCode::draw);
        plotline(ctx, x2 + half, 0.0F, PenCode::draw);
      }
    } else if (modpl == 2) {
      plotline(ctx, x2, y2, PenCode::draw);
    } else if (modpl >= 3 && !offaxis(x[j])) {
      drawsymbol(ctx, x2, y2, modpl, h);
    }
    xp = x2;
    y = y2;
    if (x[j] > pg.xhi) break;
  }
}

// Vertical bars from y - dy to y + dy, without end caps.
void uncertaintybars(const Drawing& d) {
  const Context& ctx = d.ctx;
  const page::PageBlock& pg = ctx.page;
  const Transform& t = d.t;
  const auto& c = d.c;
  const InputKind modin = d.style.modin;
  const bool per_lethargy = d.style.per_lethargy;
  const std::int32_t lay = t.t.lay;
  const float xminp = t.x(pg.xlo);
  for (std::int32_t j = d.i0; j <= d.n; ++j) {
    if (c.x[j] > pg.xhi) break;
    if (!histogram_input(modin) && logx(lay) && !(c.x[j] > 0.0F)) continue;  // off the axis
    float xc = t.x(c.x[j]);
    if (histogram_input(modin)) xc = (xc + t.x(c.x[j + 1])) / 2.0F;
    const float upper = layout::asdrawn((c.y[j] + c.dy[j]) * d.f, c, j, modin, per_lethargy);
    const float lower = layout::asdrawn((c.y[j] - c.dy[j]) * d.f, c, j, modin, per_lethargy);
    const float yh = t.y(upper);
    const float yl = (lower <= 0.0F && logy(lay)) ? 0.0F : t.y(lower);
    if (xc >= xminp) {
      plotline(ctx, xc, yl, PenCode::move);
      plotline(ctx, xc, yh, PenCode::draw);
    }
  }
}

}  // namespace

namespace detail {

float effectivefactor(const page::PageBlock& pg, const store::Curve& c, InputKind modin,
                      bool per_lethargy, float fakt) {
  if (fakt != 0.0F) return fakt;
  const std::int32_t n = elements(c, modin);
  float ymaxf = 0.0F;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (c.x[i] < pg.xlo || c.x[i] > pg.xhi) continue;
    ymaxf = std::max(ymaxf, layout::asdrawn(c.y[i], c, i, modin, per_lethargy));
  }
  if (!(ymaxf > 0.0F)) return 1.0F;  // nothing positive to scale to
  return pg.yhi / ymaxf;
}

}  // namespace detail

void drawcurve(const Context& ctx, const store::Curve& c, std::int32_t k, const CurveStyle& style,
               std::string_view com, const IntegralMarks& marks) {
  const page::PageBlock& pg = ctx.page;
  const std::int32_t np = points(c);
  const std::int32_t n = elements(c, style.modin);
  if (n < 1) return;  // too few points: nothing to draw

  if (k == 1) commentline(ctx, com, style.pen);
  devices::hint(ctx, {k > rows_above ? devices::Element::inner_text : devices::Element::curve_text, k, style.modpl});
  curvetext(ctx, style.text, k);

  const float f = detail::effectivefactor(pg, c, style.modin, style.per_lethargy, style.fakt);
  const Transform t{layout::transform(pg), pg.xlo};

  if (marks.curve == k) {
    devices::hint(ctx, {devices::Element::integral_marks, k, style.modpl});
    integralmarks(ctx, t, marks.x1, marks.x2);
  }
  backtocorner(ctx);

  // The first element drawn is the last one that begins left of the frame.
  std::int32_t i0 = 1;
  while (i0 < np - 1 && c.x[i0 + 1] < pg.xlo) ++i0;

  const Drawing d{ctx, c, t, style, i0, n, f};
  devices::hint(ctx, {devices::Element::curve, k, style.modpl});
  if (histogram_input(style.modin)) {
    histogram(d);
  } else {
    pointcurve(d);
  }
  if (style.bars) {
    devices::hint(ctx, {devices::Element::bars, k, style.modpl});
    uncertaintybars(d);
  }
}

}  // namespace vanto::curves
