// Axes, ticks and tick labels. Positions are axis units (15 along each
// axis) for the lines along the axes and frame centimetres for the ticks
// and labels; the frame is 25 x 15 cm (x clamped to 24.99). The label
// offsets of a few texts differ between the screen and the plot-file pass.
#include "vanto/layout/axes.hpp"

#include <array>
#include <cmath>

#include "vanto/devices/primitives.hpp"
#include "vanto/devices/text.hpp"
#include "vanto/layout/pageblock.hpp"
#include "vanto/layout/ranges.hpp"
#include "vanto/store/store.hpp"

namespace vanto::layout {

namespace {

using devices::drawlabel;
using devices::drawnumber;
using devices::frameline;
using devices::plotline;
using devices::setpen;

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
};

// The transform for this plot.
struct Transform {
  Scale s;
  float xlog0 = 0.0F, ylog0 = 0.0F;
  std::int32_t lay = 1;
  float t(float v, std::int32_t iaxis) const { return plotcoord(v, iaxis, s, xlog0, ylog0, lay); }
};

// A tick mark: axis unit along the axis, short (minor factor) or long.
struct Tick {
  float u = 0.0F;
  bool minor = false;
};

bool plotfile_pass() { return page.iplot == 1; }

void frame(float x0, float y0) {
  plotline(x0, y0, -1);
  frameline(0.0F, 15.0F, 2);
  frameline(25.0F, 15.0F, 2);
  frameline(25.0F, 0.0F, 2);
  frameline(0.0F, 0.0F, 2);
  plotline(x0, y0, -1);
}

// Frame position (cm) of axis unit u along the axis.
float frame_pos(const Axis& a, float u) { return a.is_x ? framex(u) : framey(u); }

bool in_label_window(const Axis& a, float pos) {
  const float top = a.is_x ? page.xlen * 1.69932F : page.ylen * 1.02F;
  return pos >= -0.01F && pos <= top;
}

// One side of ticks: along the edge at base (axis units across the axis),
// from the far end of the axis back to its origin. Each tick goes from the
// edge into the frame by length (times factor for a minor tick); with
// draw_marks false only the line along the edge is drawn.
template <std::size_t N>
void tick_side(const Axis& a, const Transform& tr, const std::array<Tick, N>& ticks, std::size_t n,
               float base, float sign, float length, float factor, bool draw_marks) {
  const std::int32_t iaxis = a.is_x ? 1 : 2;
  const float ulo = tr.t(a.lo, iaxis);
  const float uhi = tr.t(a.hi, iaxis);
  auto to = [&](float u, std::int32_t pen) {
    if (a.is_x) plotline(u, base, pen);
    else plotline(base, u, pen);
  };
  setpen(tick_colour);
  to(a.len, 3);
  for (std::size_t i = 0; i < n; ++i) {
    const Tick& k = ticks[i];
    if (k.u < ulo || k.u > uhi) continue;
    to(k.u, 2);
    if (!draw_marks) continue;
    const float l = sign * length * (k.minor ? factor : 1.0F);
    const devices::FramePoint p = devices::lastpos;
    if (a.is_x) frameline(p.x, p.y + l, 2);
    else frameline(p.x + l, p.y, 2);
    to(k.u, 2);
  }
}

// Ticks on both sides of an axis; factor 1.0 is grid mode, where the
// second side gets no marks of its own.
template <std::size_t N>
void tick_sides(const Axis& a, const Transform& tr, const std::array<Tick, N>& ticks, std::size_t n,
                float factor) {
  const store::Settings& st = store::settings;
  const float length = a.is_x ? st.striy : st.strix;
  const bool grid = factor == 1.0F;
  if (a.is_x) {
    tick_side(a, tr, ticks, n, tr.t(page.ylo, 2), 1.0F, length, factor, true);
    tick_side(a, tr, ticks, n, tr.t(page.yhi, 2), -1.0F, length, factor, !grid);
  } else {
    tick_side(a, tr, ticks, n, tr.t(page.xlo, 1), 1.0F, length, factor, true);
    tick_side(a, tr, ticks, n, tr.t(page.xhi, 1), -1.0F, length, factor, !grid);
  }
}

void title(const Axis& a, std::string& text) {
  if (text.size() < 20) text.resize(20, ' ');
  text.replace(12, 5, "---->");
  setpen(frame_colour);
  if (a.is_x) {
    drawlabel(plotfile_pass() ? 8.0F : 6.0F, -2.5F, label_size, text, 17, 0);
  } else {
    drawlabel(-2.8F, 0.3F * page.ylen + 1.0F, label_size, text, 17, 1);
  }
}

void power_of_ten(const Axis& a, std::int32_t e) {
  const auto fe = static_cast<float>(e);
  if (a.is_x) {
    drawlabel(plotfile_pass() ? 14.0F : 12.0F, -2.5F, label_size, " *10", 4, 0);
    drawnumber(plotfile_pass() ? 15.5F : 13.2F, -2.2F, exponent_size, fe, e, -1);
  } else {
    drawlabel(-0.8F, page.ylen + 1.0F, label_size, " *10", 4, 0);
    drawnumber(plotfile_pass() ? 0.7F : 0.4F, page.ylen + 1.3F, exponent_size, fe, e, -1);
  }
}

void linear_axis(const Axis& a, const Transform& tr, std::string& text, float factor) {
  // 1. Common power of ten: the labels show value * 10**(-e).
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
  // 2. Labels at axis units 0, 2, 4, ... 14.
  const auto nlabels = static_cast<std::int32_t>(a.len / 2.0F + 1.0F);
  float v = detail::times_pow10(a.org, -e);
  for (std::int32_t k = 0; k < nlabels; ++k) {
    const float pos = frame_pos(a, static_cast<float>(2 * k));
    if (in_label_window(a, pos)) {
      const std::int32_t nd = labeldec(v, 2);
      if (a.is_x) drawnumber(pos - 0.42F, plotfile_pass() ? -1.0F : -0.8F, label_size, v, 0, nd);
      else drawnumber(plotfile_pass() ? -2.0F : -1.8F, pos - 0.168F, label_size, v, 0, nd);
    }
    v = v + 2.0F * s;
  }
  // 3. and 4. Ticks at every axis unit from the far end back; the odd
  // units carry the short ticks.
  constexpr std::size_t most = 64;
  std::array<Tick, most> ticks{};
  const auto nticks = static_cast<std::int32_t>(a.len + 1.0F);
  std::size_t n = 0;
  for (std::int32_t i = 1; i <= nticks && n < most; ++i) {
    ticks[n++] = Tick{a.len - static_cast<float>(i - 1), (i % 2) == 1};
  }
  tick_sides(a, tr, ticks, n, factor);
  // 5. Title and power of ten.
  title(a, text);
  if (e != 0) power_of_ten(a, e);
}

void log_axis(const Axis& a, const Transform& tr, std::string& text, float factor) {
  const float upd = 1.0F / a.step;  // axis units per decade
  const auto ndecades = static_cast<std::int32_t>(a.step * a.len + 1.5F);
  // 1. "10" and its exponent at every decade boundary.
  for (std::int32_t k = 0; k < ndecades; ++k) {
    const float pos = frame_pos(a, static_cast<float>(k) * upd);
    if (!in_label_window(a, pos)) continue;
    const std::int32_t ex = a.e1 + k;
    const auto fex = static_cast<float>(ex);
    if (a.is_x) {
      drawlabel(pos - (plotfile_pass() ? 0.37F : 0.1F), -1.0F, label_size, "10", 2, 0);
      drawnumber(pos + 0.35F, -0.7F, exponent_size, fex, ex, -1);
    } else {
      drawlabel(plotfile_pass() ? -1.77F : -1.5F, pos - 0.168F, label_size, "10", 2, 0);
      drawnumber(-1.05F, pos + 0.132F, exponent_size, fex, ex, -1);
    }
  }
  // 2. The digits 2 .. 9 inside each decade, when at most three decades
  // leave room for them.
  if (upd >= 5.0F) {
    for (std::int32_t k = 0; k < ndecades; ++k) {
      for (std::int32_t digit = 2; digit <= 9; ++digit) {
        const float u = (static_cast<float>(k) + std::log10(static_cast<float>(digit))) * upd;
        if (u > a.len) continue;
        const float pos = frame_pos(a, u);
        if (!in_label_window(a, pos)) continue;
        const auto fd = static_cast<float>(digit);
        if (a.is_x) drawnumber(pos - (plotfile_pass() ? 0.15F : 0.25F), -0.6F, exponent_size, fd, digit, -1);
        else drawnumber(-0.7F, pos - 0.168F, exponent_size, fd, digit, -1);
      }
    }
  }
  // 3. Ticks from the far end back: per decade its minor ticks at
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
  tick_sides(a, tr, ticks, n, factor);
  // 4. Title; no power of ten.
  title(a, text);
}

}  // namespace

void drawaxes(float x0, float y0, std::int32_t lay, std::string& xtext, std::string& ytext,
              std::int32_t nx1, std::int32_t ny1) {
  // 1. Logarithms of the axis origins for plotcoord.
  Transform tr;
  tr.s = scale();
  tr.lay = lay;
  if (logx(lay)) tr.xlog0 = std::log10(page.xorg);
  if (logy(lay)) tr.ylog0 = std::log10(page.yorg);

  // 2. Frame.
  frame(x0, y0);

  // 3. Grid rule: a tick of half the frame or more becomes a grid line.
  store::Settings& st = store::settings;
  float xfactor = 0.5F;
  float yfactor = 0.5F;
  if (st.strix >= 12.5F) {
    st.strix = 25.0F;
    xfactor = 1.0F;
  }
  if (st.striy >= 7.5F) {
    st.striy = 15.0F;
    yfactor = 1.0F;
  }

  // 4. The x axis, then the y axis. The x ticks point along y (striy and
  // the y-direction factor), the y ticks along x.
  Axis ax{true, logx(lay), page.xorg, page.xstep, page.xlen, page.xlo, page.xhi, nx1};
  if (ax.log) log_axis(ax, tr, xtext, yfactor);
  else linear_axis(ax, tr, xtext, yfactor);
  Axis ay{false, logy(lay), page.yorg, page.ystep, page.ylen, page.ylo, page.yhi, ny1};
  if (ay.log) log_axis(ay, tr, ytext, xfactor);
  else linear_axis(ay, tr, ytext, xfactor);

  // 5. The frame once more, over the ticks.
  frame(x0, y0);
}

}  // namespace vanto::layout
