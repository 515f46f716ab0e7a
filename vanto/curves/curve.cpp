// Curve drawing. Positions are axis units (plotcoord) handed to plotline,
// or a run of them to plotrun, which map them to the frame and clamp them
// to its edges.
#include "vanto/curves/curve.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/format.hpp"
#include "platform/program.hpp"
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

// The logarithm the transform takes of a value, NaN for none (v <= 0), and
// the axes it takes them on (layout::plotcoord: x but for lay 1 and 3, y
// for lay above 2).
float kept_log(float v) { return v > 0.0F ? std::log10(v) : std::nanf(""); }
bool logvalues_x(std::int32_t lay) { return lay != 1 && lay != 3; }
bool logvalues_y(std::int32_t lay) { return lay > 2; }

// Fills the logarithms kept with the stored curve c for the axes of lay
// where they are missing or were taken of other values, and empties those
// of a linear axis: two log10 a point are a quarter of a log-log redraw
// (bench_curves, ScreenHistogramLogLog).
void keep_logs(store::KeptLogs& k, const store::Curve& c, std::int32_t lay, const CurveStyle& style,
               float f) {
  const auto size = static_cast<std::size_t>(points(c)) + 1;
  // Elements 1 .. last of an array of size (the values of the elements, not
  // of the boundary after the last bin).
  const auto fill = [&](std::vector<float>& to, std::int32_t last, auto of) {
    to.assign(size, std::nanf(""));
    for (std::int32_t i = 1; i <= last; ++i) to[i] = kept_log(of(i));
  };
  if (!logvalues_x(lay)) {
    k.x = {};
  } else if (k.x.size() != size) {
    fill(k.x, points(c), [&](std::int32_t i) { return c.x[i]; });
  }
  const store::DrawnKey key{f, style.per_lethargy, style.modin};
  if (!logvalues_y(lay) || k.key != key || k.y.size() != size) {
    k.y = {};
    k.upper = {};
    k.lower = {};
    k.key = key;
  }
  if (!logvalues_y(lay)) return;
  const auto drawn = [&](float w, std::int32_t i) {
    return layout::asdrawn(w, c, i, style.modin, style.per_lethargy);
  };
  const std::int32_t n = elements(c, style.modin);
  if (k.y.empty()) fill(k.y, n, [&](std::int32_t i) { return drawn(c.y[i] * f, i); });
  if (style.bars && k.upper.empty()) {
    fill(k.upper, n, [&](std::int32_t i) { return drawn((c.y[i] + c.dy[i]) * f, i); });
    fill(k.lower, n, [&](std::int32_t i) { return drawn((c.y[i] - c.dy[i]) * f, i); });
  }
}

// A point curve drawn by its laws between its points: the curve as its
// laws read it, and the largest distance (frame centimetres) that a chord
// may keep from the curve.
struct ByLaw {
  store::Tabulation tab;
  float tolerance = 0.0F;
};

struct Drawing {
  const Context& ctx;
  const store::Curve& c;
  const Transform& t;
  const CurveStyle& style;
  std::int32_t i0, n;
  float f;
  const store::KeptLogs* logs;  // kept with the stored curve, or null
  const ByLaw* law = nullptr;   // none: straight lines between the points

  float value(std::int32_t i) const {
    return layout::asdrawn(c.y[i] * f, c, i, style.modin, style.per_lethargy);
  }
  // In axis units: x[i], and the value of element i as drawn (with its
  // uncertainty added or taken off: +1, -1). The kept logarithms give the
  // same floats as the transform of the values.
  float x(std::int32_t i) const {
    if (logs != nullptr && !logs->x.empty() && !std::isnan(logs->x[i])) {
      return (logs->x[i] - t.t.xlog0) / t.t.s.xstep;
    }
    return t.x(c.x[i]);
  }
  float y(std::int32_t i) const {
    if (logs != nullptr && !logs->y.empty()) return fromlog(logs->y[i]);
    return t.y(value(i));
  }
  float bar(std::int32_t i, std::int32_t side) const {
    const std::vector<float>* kept = logs == nullptr ? nullptr : side > 0 ? &logs->upper : &logs->lower;
    if (kept != nullptr && !kept->empty()) return fromlog((*kept)[i]);
    const float w = side > 0 ? c.y[i] + c.dy[i] : c.y[i] - c.dy[i];
    return t.y(layout::asdrawn(w * f, c, i, style.modin, style.per_lethargy));
  }
  // A kept logarithm on the y axis; no logarithm is the bottom of the frame.
  float fromlog(float l) const { return std::isnan(l) ? 0.0F : (l - t.t.ylog0) / t.t.s.ystep; }
};

// The last element a curve from element i0 draws: the first one after i0
// that lies beyond the right edge of the page, or the last one.
std::int32_t lastdrawn(const Drawing& d) {
  std::int32_t j = d.i0 + 1;
  while (j < d.n && !(d.c.x[j] > d.ctx.page.xhi)) ++j;
  return j;
}

// Elements are taken into axis units a block at a time.
constexpr std::int32_t block = 256;

// Buys a redraw of 1.8 ms instead of 2.1 in one loop (bench_curves BM_ScreenLine).
// out[k] = f(k) for k < count, in fours, which the compiler makes vector
// operations, and the rest one by one.
template <typename F>
void infours(std::int32_t count, float* __restrict out, F f) {
  const std::int32_t fours = count & ~3;
  for (std::int32_t k = 0; k < fours; ++k) out[k] = f(k);
  for (std::int32_t k = fours; k < count; ++k) out[k] = f(k);
}

// In axis units, x[from + k] for k < count: Drawing::x of each, the linear
// transform and the kept logarithms written out for the whole block.
void xs(const Drawing& d, std::int32_t from, std::int32_t count, float* __restrict out) {
  const layout::Transform& t = d.t.t;
  const float org = t.s.xorg, step = t.s.xstep, log0 = t.xlog0;
  const float* x = d.c.x.data() + from;
  if (!logvalues_x(t.lay)) {
    infours(count, out, [=](std::int32_t k) { return (x[k] - org) / step; });
  } else if (d.logs != nullptr && !d.logs->x.empty()) {
    const float* l = d.logs->x.data() + from;
    const float none = d.t.x(0.0F);  // where a value <= 0 is drawn
    infours(count, out, [=](std::int32_t k) {
      const float u = (l[k] - log0) / step;
      return std::isnan(l[k]) ? none : u;
    });
  } else {
    for (std::int32_t k = 0; k < count; ++k) out[k] = d.x(from + k);
  }
}

// In axis units, the values as drawn of elements from + k, k < count:
// Drawing::y of each, written out alike.
void ys(const Drawing& d, std::int32_t from, std::int32_t count, float* __restrict out) {
  const layout::Transform& t = d.t.t;
  const float org = t.s.yorg, step = t.s.ystep, log0 = t.ylog0, f = d.f;
  const float* y = d.c.y.data() + from;
  if (!logvalues_y(t.lay) && !d.style.per_lethargy) {
    infours(count, out, [=](std::int32_t k) { return (y[k] * f - org) / step; });
  } else if (logvalues_y(t.lay) && d.logs != nullptr && !d.logs->y.empty()) {
    const float* l = d.logs->y.data() + from;
    infours(count, out, [=](std::int32_t k) {
      const float v = (l[k] - log0) / step;
      return std::isnan(l[k]) ? 0.0F : v;
    });
  } else {
    for (std::int32_t k = 0; k < count; ++k) out[k] = d.y(from + k);
  }
}

// The lines of a curve with the pen down go to the primitives as runs of
// points a block at a time (devices::plotrun: what plotline with
// PenCode::draw draws point by point, the screen's dense runs by pixel
// columns; bench_curves).
using Points = std::array<float, 2 * block + 2>;
void drawrun(const Context& ctx, const float* u, const float* v, std::int32_t count) {
  const auto n = static_cast<std::size_t>(count);
  devices::plotrun(ctx, std::span<const float>(u, n), std::span<const float>(v, n));
}

// Half a pixel of the screen (the page window spans the screen), 0.1 mm
// in the plot file; in frame centimetres.
float chord_tolerance(const Context& ctx) {
  constexpr float plotfile_tolerance = 0.01F;
  if (!screen_pass(ctx)) return plotfile_tolerance;
  const devices::ScreenSize size = devices::screensize();
  if (size.width <= 0 || size.height <= 0) return plotfile_tolerance;
  return 0.5F * std::min(page::width / static_cast<float>(size.width),
                         page::height / static_cast<float>(size.height));
}

// One section of a point curve between two of its points, by the law of
// its panel, as it lies on the page: positions in axis units for plotline
// and, to measure the chords, in frame centimetres clamped to the frame
// as plotline clamps them. Computed in double, drawn in float.
class LawSection {
 public:
  // The most halvings of one section: 4096 chords at most.
  static constexpr int most_halvings = 12;

  LawSection(const Drawing& d, const store::Panel& p) : d_(d), p_(p), logx_(logx(d.t.t.lay)) {}

  struct Pos {
    double x;        // data
    float u, v;      // axis units
    double fx, fy;   // frame cm, clamped
  };

  Pos at(double x) const {
    double w = store::panel_value(p_, x) * static_cast<double>(d_.f);
    if (d_.style.per_lethargy) w *= x;
    Pos q{x, d_.t.x(static_cast<float>(x)), d_.t.y(static_cast<float>(w)), 0.0, 0.0};
    const page::PageBlock& pg = d_.ctx.page;
    q.fx = std::clamp(static_cast<double>(page::framex(pg, q.u)), 0.0, static_cast<double>(page::framewidth(pg)));
    q.fy = std::clamp(static_cast<double>(page::framey(pg, q.v)), 0.0, static_cast<double>(pg.ylen));
    if (!std::isfinite(q.fx)) q.fx = 0.0;
    if (!std::isfinite(q.fy)) q.fy = 0.0;
    return q;
  }

  // Draws the points inside (a, b) that bring every chord within the
  // tolerance of the curve; b itself is not drawn. The distance of the
  // curve from a chord is judged at its middle and its quarters (the
  // middle of the axis between them: on a logarithmic x axis the geometric
  // mean): a section of one curvature is off its chord by at most twice
  // that, and is halved until it is within.
  void inside(const Pos& a, const Pos& b, int depth) const {
    const Pos m = at(middle(a.x, b.x));
    const double off = std::max({distance(m, a, b), distance(at(middle(a.x, m.x)), a, b),
                                 distance(at(middle(m.x, b.x)), a, b)});
    if (off * 2.0 <= d_.law->tolerance || depth >= most_halvings) return;
    inside(a, m, depth + 1);
    plotline(d_.ctx, m.u, m.v, PenCode::draw);
    inside(m, b, depth + 1);
  }

 private:
  double middle(double a, double b) const { return logx_ ? std::sqrt(a * b) : 0.5 * (a + b); }

  // The distance of q from the line through a and b (from a when they meet).
  static double distance(const Pos& q, const Pos& a, const Pos& b) {
    const double dx = b.fx - a.fx, dy = b.fy - a.fy, len = std::hypot(dx, dy);
    if (len == 0.0) return std::hypot(q.fx - a.fx, q.fy - a.fy);
    return std::abs(dx * (q.fy - a.fy) - dy * (q.fx - a.fx)) / len;
  }

  const Drawing& d_;
  store::Panel p_;
  bool logx_;
};

// Draws, by the curve's law, the way from point j - 1 (drawn at xp, yp)
// towards point j: the intermediate points and, where the law steps at
// point j (a histogram panel), the corner before it; the caller then draws
// to point j. A section of no width, or off a logarithmic x axis, is the
// straight line.
void lawsection(const Drawing& d, std::int32_t j, float xp, float yp) {
  const float x0 = d.c.x[j - 1], x1 = d.c.x[j];
  if (x0 == x1 || (logx(d.t.t.lay) && !(x0 > 0.0F && x1 > 0.0F))) return;
  const store::Panel p = store::panel(d.law->tab, static_cast<std::size_t>(j - 2));
  const LawSection sec(d, p);
  LawSection::Pos a = sec.at(x0);
  a.u = xp;
  a.v = yp;
  const LawSection::Pos b = sec.at(x1);  // the law's value on the way to x1
  sec.inside(a, b, 0);
  if (p.law == store::Law::histogram) plotline(d.ctx, b.u, b.v, PenCode::draw);
}

void histogram(const Drawing& d) {
  const Context& ctx = d.ctx;
  const page::PageBlock& pg = ctx.page;
  const auto& x = d.c.x;
  const std::int32_t modpl = d.style.modpl;
  const float h = d.style.symbol_height;
  float xl = d.x(d.i0);
  float y = d.y(d.i0);
  const float xr = d.x(d.i0 + 1);
  if (modpl != 1) xl = (xl + xr) / 2.0F;
  if (modpl < 3) {
    plotline(ctx, xl, y, PenCode::move);
  } else {
    drawsymbol(ctx, xl, y, modpl, h);
  }
  if (d.i0 >= d.n) return;
  // Element j in a block from j0: its boundaries at bx[k], bx[k + 1] and its
  // value at by[k], k = j - j0.
  const std::int32_t last = lastdrawn(d);
  std::array<float, block + 1> bx;
  std::array<float, block> by;
  Points u, v;
  for (std::int32_t j0 = d.i0 + 1; j0 <= last; j0 += block) {
    const std::int32_t m = std::min(block, last - j0 + 1);
    xs(d, j0, m + 1, bx.data());
    ys(d, j0, m, by.data());
    if (modpl == 1) {
      // The step up or down at the left boundary, then the top of the bin;
      // the last bin drops to 0 at its right boundary.
      std::int32_t p = 0;
      for (std::int32_t k = 0; k < m; ++k) {
        u[p] = bx[k];
        v[p++] = y;
        u[p] = bx[k];
        v[p++] = by[k];
        y = by[k];
      }
      if (j0 + m - 1 == d.n) {
        u[p] = bx[m];
        v[p++] = y;
        u[p] = bx[m];
        v[p++] = 0.0F;
      }
      drawrun(ctx, u.data(), v.data(), p);
    } else if (modpl == 2) {
      for (std::int32_t k = 0; k < m; ++k) u[k] = (bx[k] + bx[k + 1]) / 2.0F;
      drawrun(ctx, u.data(), by.data(), m);
    } else if (modpl >= 3) {
      for (std::int32_t k = 0; k < m; ++k) {
        const std::int32_t j = j0 + k;
        if (pg.xlo <= x[j] && x[j + 1] <= pg.xhi) {
          drawsymbol(ctx, (bx[k] + bx[k + 1]) / 2.0F, by[k], modpl, h);
        }
      }
    }
  }
}

void pointcurve(const Drawing& d) {
  const Context& ctx = d.ctx;
  const Transform& t = d.t;
  const auto& x = d.c.x;
  const std::int32_t modpl = d.style.modpl;
  const float h = d.style.symbol_height;
  // A point with a non-positive x lies off a logarithmic x axis: the line
  // starts from the left edge, but no symbol marks the point.
  const auto offaxis = [&](float xv) { return logx(t.t.lay) && !(xv > 0.0F); };
  float xp = d.x(d.i0);
  float y = d.y(d.i0);
  float xl = xp;
  if (modpl == 1 && d.i0 < d.n) xl = xp - (d.x(d.i0 + 1) - xp) / 2.0F;
  if (modpl == 1) {
    plotline(ctx, xl, y, PenCode::move);
  } else if (modpl < 3) {
    plotline(ctx, xp, y, PenCode::move);
  } else if (!offaxis(x[d.i0])) {
    drawsymbol(ctx, xp, y, modpl, h);
  }
  if (d.i0 >= d.n) return;
  // Point j in a block from j0 at bx[k], by[k], k = j - j0.
  const std::int32_t last = lastdrawn(d);
  std::array<float, block> bx, by;
  Points u, v;
  for (std::int32_t j0 = d.i0 + 1; j0 <= last; j0 += block) {
    const std::int32_t m = std::min(block, last - j0 + 1);
    xs(d, j0, m, bx.data());
    ys(d, j0, m, by.data());
    if (modpl == 1) {
      // Steps half-way between the points; the last point's step drops to
      // 0 as far beyond it.
      std::int32_t p = 0;
      float half = 0.0F;
      for (std::int32_t k = 0; k < m; ++k) {
        half = (bx[k] - xp) / 2.0F;
        u[p] = xp + half;
        v[p++] = y;
        u[p] = xp + half;
        v[p++] = by[k];
        xp = bx[k];
        y = by[k];
      }
      if (j0 + m - 1 == d.n) {
        u[p] = xp + half;
        v[p++] = y;
        u[p] = xp + half;
        v[p++] = 0.0F;
      }
      drawrun(ctx, u.data(), v.data(), p);
    } else if (modpl == 2 && d.law != nullptr) {
      // By the law: the way to each point through the points between.
      for (std::int32_t k = 0; k < m; ++k) {
        lawsection(d, j0 + k, xp, y);
        plotline(ctx, bx[k], by[k], PenCode::draw);
        xp = bx[k];
        y = by[k];
      }
    } else if (modpl == 2) {
      drawrun(ctx, bx.data(), by.data(), m);
    } else if (modpl >= 3) {
      for (std::int32_t k = 0; k < m; ++k) {
        if (!offaxis(x[j0 + k])) drawsymbol(ctx, bx[k], by[k], modpl, h);
      }
    }
  }
}

// Vertical bars from y - dy to y + dy, without end caps.
void uncertaintybars(const Drawing& d) {
  const Context& ctx = d.ctx;
  const page::PageBlock& pg = ctx.page;
  const Transform& t = d.t;
  const auto& c = d.c;
  const InputKind modin = d.style.modin;
  const std::int32_t lay = t.t.lay;
  const float xminp = t.x(pg.xlo);
  for (std::int32_t j = d.i0; j <= d.n; ++j) {
    if (c.x[j] > pg.xhi) break;
    if (!histogram_input(modin) && logx(lay) && !(c.x[j] > 0.0F)) continue;  // off the axis
    float xc = d.x(j);
    if (histogram_input(modin)) xc = (xc + d.x(j + 1)) / 2.0F;
    // On a logarithmic y axis a lower end <= 0 is at the bottom of the frame.
    const float yh = d.bar(j, +1);
    const float yl = d.bar(j, -1);
    if (xc >= xminp) {
      plotline(ctx, xc, yl, PenCode::move);
      plotline(ctx, xc, yh, PenCode::draw);
    }
  }
}

}  // namespace

InterpSetting parse_interp(const char* value) {
  InterpSetting s;
  if (value == nullptr || *value == '\0') return s;
  const std::string_view v(value);
  if (v == "line") return s;
  if (v == "law") {
    s.between = Between::law;
    return s;
  }
  s.refused = "VANTO_INTERP=" + platform::fmt::printable(v, 40) +
              " is neither line nor law; drawing straight lines between the points";
  return s;
}

Between between_points() {
  static const Between between = [] {
    const InterpSetting s = parse_interp(std::getenv("VANTO_INTERP"));
    if (!s.refused.empty()) platform::say_error(s.refused);
    return s.between;
  }();
  return between;
}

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

float drawcurve(const Context& ctx, const store::Curve& c, std::int32_t k, const CurveStyle& style,
                std::string_view com, const IntegralMarks& marks, store::KeptLogs* logs) {
  const page::PageBlock& pg = ctx.page;
  const std::int32_t np = points(c);
  const std::int32_t n = elements(c, style.modin);
  if (n < 1) return style.fakt;  // too few points: nothing to draw

  if (k == 1) commentline(ctx, com, style.pen);
  devices::hint(ctx, {k > rows_above ? devices::Element::inner_text : devices::Element::curve_text, k, style.modpl});
  curvetext(ctx, style.text, k);

  const float f = effectivefactor(pg, c, style.modin, style.per_lethargy, style.fakt);
  const Transform t{layout::transform(pg), pg.xlo};

  if (marks.curve == k) {
    devices::hint(ctx, {devices::Element::integral_marks, k, style.modpl});
    integralmarks(ctx, t, marks.x1, marks.x2);
  }
  backtocorner(ctx);

  // The first element drawn is the last one that begins left of the frame.
  std::int32_t i0 = 1;
  while (i0 < np - 1 && c.x[i0 + 1] < pg.xlo) ++i0;

  // Drawn by the laws between the points: a point curve of a law range for
  // each of its points.
  std::optional<ByLaw> law;
  if (!histogram_input(style.modin) && !style.laws.empty() && np >= 2) {
    const auto points_of = [&](const std::vector<float>& a) {
      return std::span<const float>(a.data() + 1, static_cast<std::size_t>(np));
    };
    law = ByLaw{store::Tabulation{points_of(c.x), points_of(c.y), style.laws}, chord_tolerance(ctx)};
  }

  if (logs != nullptr) keep_logs(*logs, c, t.t.lay, style, f);
  const Drawing d{ctx, c, t, style, i0, n, f, logs, law ? &*law : nullptr};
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
  return f;
}

}  // namespace vanto::curves
