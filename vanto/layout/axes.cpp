// Axes, ticks and tick labels. Positions are axis units (15 along each
// axis) for the lines along the axes and frame centimetres for the ticks
// and labels; the frame is 25 x 15 cm (x clamped to 24.99). The label
// offsets of a few texts differ between the screen and the plot-file pass.
#include "vanto/layout/axes.hpp"

#include <array>
#include <cmath>

#include "vanto/devices/primitives.hpp"
#include "vanto/devices/state.hpp"
#include "vanto/devices/text.hpp"
#include "vanto/layout/ranges.hpp"
#include "vanto/page/page.hpp"

namespace vanto::layout {

namespace {

using devices::Context;
using devices::Direction;
using devices::drawlabel;
using devices::drawnumber;
using devices::Element;
using devices::frameline;
using devices::PenCode;
using devices::plotline;
using devices::setpen;
using page::logx;
using page::logy;

constexpr float label_size = 0.42F;     // linear labels, "10" of a decade, titles, " *10"
constexpr float exponent_size = 0.35F;  // exponents and the digits 2 .. 9
constexpr std::int32_t frame_colour = 13;
constexpr std::int32_t tick_colour = 1;

// log10 of 2 .. 9: the minor ticks of a decade.
constexpr std::array<float, 8> minor_logs = {0.30103F, 0.47712F, 0.60206F, 0.69897F,
                                             0.77815F, 0.84510F, 0.90309F, 0.95424F};

// What one axis needs to be drawn.
struct Axis {
  bool is_x = true;
  bool log = false;
  float org = 0.0F, step = 1.0F, len = 15.0F;
  float lo = 0.0F, hi = 1.0F;  // displayed range
  std::int32_t e1 = 0;         // first decade of a logarithmic axis
  float tick = 0.5F;           // tick length, cm
};

// Axis units of a value along x or y.
float along(const Transform& tr, float v, bool is_x) { return is_x ? tr.x(v) : tr.y(v); }

// A tick mark: axis unit along the axis, short (minor factor) or long.
struct Tick {
  float u = 0.0F;
  bool minor = false;
};

bool plotfile_pass(const Context& ctx) { return ctx.pass == devices::Pass::plot_file; }

// The frame, from and back to the axis origin.
void frame(const Context& ctx) {
  devices::hint(ctx, {Element::frame});
  plotline(ctx, 0.0F, 0.0F, PenCode::lift);
  frameline(ctx, 0.0F, 15.0F, PenCode::draw);
  frameline(ctx, 25.0F, 15.0F, PenCode::draw);
  frameline(ctx, 25.0F, 0.0F, PenCode::draw);
  frameline(ctx, 0.0F, 0.0F, PenCode::draw);
  plotline(ctx, 0.0F, 0.0F, PenCode::lift);
}

// Frame position (cm) of axis unit u along the axis.
float frame_pos(const Context& ctx, const Axis& a, float u) {
  return a.is_x ? page::framex(ctx.page, u) : page::framey(ctx.page, u);
}

bool in_label_window(const Context& ctx, const Axis& a, float pos) {
  const float top = a.is_x ? ctx.page.xlen * 1.69932F : ctx.page.ylen * 1.02F;
  return pos >= -0.01F && pos <= top;
}

// One side of ticks: along the edge at base (axis units across the axis),
// from the far end of the axis back to its origin. Each tick goes from the
// edge into the frame by length (times factor for a minor tick); with
// draw_marks false only the line along the edge is drawn. A tick longer
// than the short length is a grid line, the line along the edge the frame.
template <std::size_t N>
void tick_side(const Context& ctx, const Axis& a, const Transform& tr, const std::array<Tick, N>& ticks,
               std::size_t n, float base, float sign, float factor, bool draw_marks) {
  const float ulo = along(tr, a.lo, a.is_x);
  const float uhi = along(tr, a.hi, a.is_x);
  auto to = [&](float u, PenCode pen) {
    if (a.is_x) plotline(ctx, u, base, pen);
    else plotline(ctx, base, u, pen);
  };
  setpen(ctx, tick_colour);
  to(a.len, PenCode::move);
  for (std::size_t i = 0; i < n; ++i) {
    const Tick& k = ticks[i];
    if (k.u < ulo || k.u > uhi) continue;
    to(k.u, PenCode::draw);
    if (!draw_marks) continue;
    const float l = sign * a.tick * (k.minor ? factor : 1.0F);
    const devices::FramePoint p = devices::state.lastpos;
    devices::hint(ctx, {std::fabs(l) > devices::short_tick ? Element::grid : Element::tick});
    if (a.is_x) frameline(ctx, p.x, p.y + l, PenCode::draw);
    else frameline(ctx, p.x + l, p.y, PenCode::draw);
    to(k.u, PenCode::draw);
    devices::hint(ctx, {Element::frame});
  }
}

// Ticks on both sides of an axis; factor 1.0 is grid mode, where the
// second side gets no marks of its own.
template <std::size_t N>
void tick_sides(const Context& ctx, const Axis& a, const Transform& tr, const std::array<Tick, N>& ticks,
                std::size_t n, float factor) {
  const page::PageBlock& pb = ctx.page;
  const bool grid = factor == 1.0F;
  if (a.is_x) {
    tick_side(ctx, a, tr, ticks, n, tr.y(pb.ylo), 1.0F, factor, true);
    tick_side(ctx, a, tr, ticks, n, tr.y(pb.yhi), -1.0F, factor, !grid);
  } else {
    tick_side(ctx, a, tr, ticks, n, tr.x(pb.xlo), 1.0F, factor, true);
    tick_side(ctx, a, tr, ticks, n, tr.x(pb.xhi), -1.0F, factor, !grid);
  }
}

// The axis title as drawn: padded to 20 characters, "---->" in characters
// 13 to 17, which are the last drawn.
std::string titled(std::string text) {
  if (text.size() < 20) text.resize(20, ' ');
  text.replace(12, 5, "---->");
  return text;
}

void title(const Context& ctx, const Axis& a, const std::string& text) {
  setpen(ctx, frame_colour);
  if (a.is_x) {
    drawlabel(ctx, plotfile_pass(ctx) ? 8.0F : 6.0F, -2.5F, label_size, text, 17, Direction::horizontal);
  } else {
    drawlabel(ctx, -2.8F, 0.3F * ctx.page.ylen + 1.0F, label_size, text, 17, Direction::vertical);
  }
}

void power_of_ten(const Context& ctx, const Axis& a, std::int32_t e) {
  const auto fe = static_cast<float>(e);
  const float ylen = ctx.page.ylen;
  if (a.is_x) {
    drawlabel(ctx, plotfile_pass(ctx) ? 14.0F : 12.0F, -2.5F, label_size, " *10", 4, Direction::horizontal);
    drawnumber(ctx, plotfile_pass(ctx) ? 15.5F : 13.2F, -2.2F, exponent_size, fe, e, -1);
  } else {
    drawlabel(ctx, -0.8F, ylen + 1.0F, label_size, " *10", 4, Direction::horizontal);
    drawnumber(ctx, plotfile_pass(ctx) ? 0.7F : 0.4F, ylen + 1.3F, exponent_size, fe, e, -1);
  }
}

void linear_axis(const Context& ctx, const Axis& a, const Transform& tr, const std::string& text,
                 float factor) {
  // Common power of ten: the labels show value * 10**(-e).
  std::int32_t e = 0;
  float s = a.step;
  if (s > 0.0F && std::isfinite(s)) {
    while (s >= 100.0F) {
      s = s / 10.0F;
      e = e + 1;
    }
    while (s < 0.01F) {
      s = s * 10.0F;
      e = e - 1;
    }
  }
  // Labels at axis units 0, 2, 4, ... 14.
  const auto nlabels = static_cast<std::int32_t>(a.len / 2.0F + 1.0F);
  float v = detail::times_pow10(a.org, -e);
  for (std::int32_t k = 0; k < nlabels; ++k) {
    const float pos = frame_pos(ctx, a, static_cast<float>(2 * k));
    if (in_label_window(ctx, a, pos)) {
      const std::int32_t nd = labeldec(v, 2);
      if (a.is_x) drawnumber(ctx, pos - 0.42F, plotfile_pass(ctx) ? -1.0F : -0.8F, label_size, v, 0, nd);
      else drawnumber(ctx, plotfile_pass(ctx) ? -2.0F : -1.8F, pos - 0.168F, label_size, v, 0, nd);
    }
    v = v + 2.0F * s;
  }
  // Ticks at every axis unit from the far end back; the odd units carry
  // the short ticks.
  constexpr std::size_t most = 64;
  std::array<Tick, most> ticks{};
  const auto nticks = static_cast<std::int32_t>(a.len + 1.0F);
  std::size_t n = 0;
  for (std::int32_t i = 1; i <= nticks && n < most; ++i) {
    ticks[n++] = Tick{a.len - static_cast<float>(i - 1), (i % 2) == 1};
  }
  tick_sides(ctx, a, tr, ticks, n, factor);
  // Title and power of ten.
  title(ctx, a, text);
  if (e != 0) power_of_ten(ctx, a, e);
}

void log_axis(const Context& ctx, const Axis& a, const Transform& tr, const std::string& text,
              float factor) {
  const float upd = 1.0F / a.step;  // axis units per decade
  const auto ndecades = static_cast<std::int32_t>(a.step * a.len + 1.5F);
  // "10" and its exponent at every decade boundary.
  bool decade_shown = false;
  for (std::int32_t k = 0; k < ndecades; ++k) {
    const float pos = frame_pos(ctx, a, static_cast<float>(k) * upd);
    if (!in_label_window(ctx, a, pos)) continue;
    decade_shown = true;
    const std::int32_t ex = a.e1 + k;
    const auto fex = static_cast<float>(ex);
    if (a.is_x) {
      drawlabel(ctx, pos - (plotfile_pass(ctx) ? 0.37F : 0.1F), -1.0F, label_size, "10", 2,
                Direction::horizontal);
      drawnumber(ctx, pos + 0.35F, -0.7F, exponent_size, fex, ex, -1);
    } else {
      drawlabel(ctx, plotfile_pass(ctx) ? -1.77F : -1.5F, pos - 0.168F, label_size, "10", 2,
                Direction::horizontal);
      drawnumber(ctx, -1.05F, pos + 0.132F, exponent_size, fex, ex, -1);
    }
  }
  // The digits 2 .. 9 inside each decade, when at most three decades
  // leave room for them.
  if (upd >= 5.0F) {
    for (std::int32_t k = 0; k < ndecades; ++k) {
      for (std::int32_t digit = 2; digit <= 9; ++digit) {
        const float u = (static_cast<float>(k) + std::log10(static_cast<float>(digit))) * upd;
        if (u > a.len) continue;
        const float pos = frame_pos(ctx, a, u);
        if (!in_label_window(ctx, a, pos)) continue;
        const auto fd = static_cast<float>(digit);
        if (a.is_x) drawnumber(ctx, pos - (plotfile_pass(ctx) ? 0.15F : 0.25F), -0.6F, exponent_size, fd, digit, -1);
        else drawnumber(ctx, -0.7F, pos - 0.168F, exponent_size, fd, digit, -1);
      }
    }
  }
  // Ticks from the far end back: per decade its minor ticks at
  // log10 9 .. log10 2, then the long tick at its boundary.
  constexpr std::size_t most = 512;
  std::array<Tick, most> ticks{};
  std::size_t n = 0;
  for (std::int32_t k = ndecades - 1; k >= 0 && n + minor_logs.size() + 1 <= most; --k) {
    for (std::size_t m = minor_logs.size(); m-- > 0;) {
      ticks[n++] = Tick{(static_cast<float>(k) + minor_logs[m]) * upd, true};
    }
    ticks[n++] = Tick{static_cast<float>(k) * upd, false};
  }
  tick_sides(ctx, a, tr, ticks, n, factor);
  // Title. A range that holds no power of ten shows only the digits of
  // its decade: the decade's power of ten is written where a linear axis
  // writes its common power of ten.
  title(ctx, a, text);
  if (!decade_shown) power_of_ten(ctx, a, a.e1);
}

}  // namespace

AxesDrawn drawaxes(const Context& ctx, const store::Ticks& ticks, const Titles& titles,
                   const Decades& first) {
  const page::PageBlock& pb = ctx.page;
  const std::int32_t lay = pb.laypg;
  const Transform tr = transform(pb);

  frame(ctx);

  // Grid rule: a tick of half the frame or more becomes a grid line.
  AxesDrawn drawn{ticks, {titled(titles.xtext), titled(titles.ytext)}};
  float xfactor = 0.5F;
  float yfactor = 0.5F;
  if (drawn.ticks.strix >= 12.5F) {
    drawn.ticks.strix = 25.0F;
    xfactor = 1.0F;
  }
  if (drawn.ticks.striy >= 7.5F) {
    drawn.ticks.striy = 15.0F;
    yfactor = 1.0F;
  }

  // The x axis, then the y axis. The x ticks point along y (striy and the
  // y-direction factor), the y ticks along x.
  const Axis ax{true, logx(lay), pb.xorg, pb.xstep, pb.xlen, pb.xlo, pb.xhi, first.nx1, drawn.ticks.striy};
  if (ax.log) log_axis(ctx, ax, tr, drawn.titles.xtext, yfactor);
  else linear_axis(ctx, ax, tr, drawn.titles.xtext, yfactor);
  const Axis ay{false, logy(lay), pb.yorg, pb.ystep, pb.ylen, pb.ylo, pb.yhi, first.ny1, drawn.ticks.strix};
  if (ay.log) log_axis(ctx, ay, tr, drawn.titles.ytext, xfactor);
  else linear_axis(ctx, ay, tr, drawn.titles.ytext, xfactor);

  // The frame once more, over the ticks.
  frame(ctx);
  return drawn;
}

}  // namespace vanto::layout
