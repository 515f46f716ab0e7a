// Point and special symbols on both passes.
#include "vanto/curves/symbols.hpp"

#include <algorithm>

#include "platform/numbers.hpp"
#include "vanto/curves/stroketable.hpp"
#include "vanto/devices/primitives.hpp"
#include "vanto/page/page.hpp"

namespace vanto::curves {

namespace detail {

Stroke decodestroke(std::int32_t code) {
  Stroke s;
  s.pen = code / 100;
  s.dx = (code - 100 * s.pen) / 10 - 5;
  s.dy = code - 100 * s.pen - 10 * (s.dx + 5) - 5;
  return s;
}

std::span<const std::int32_t> symbolentries(std::int32_t modpl) {
  const std::int32_t m = modpl - 3;
  if (m < 1 || m > stroke_symbols) return {};
  std::size_t first = 0;
  for (std::int32_t i = 1; i < m; ++i) first += static_cast<std::size_t>(stroke_counts[i - 1]);
  return std::span<const std::int32_t>(stroke_table)
      .subspan(first, static_cast<std::size_t>(stroke_counts[m - 1]));
}

}  // namespace detail

namespace {

// Offset of d grid steps, truncated toward zero; held within a million
// units so that an absurd symbol height cannot overflow the integer
// coordinates.
std::int32_t offset(std::int32_t d, double s) {
  return platform::int_of(std::clamp(d * s / 10.0, -1.0e6, 1.0e6));
}

}  // namespace

void strokesymbol(const devices::Context& ctx, std::int32_t ix, std::int32_t iy, std::int32_t modpl,
                  float height) {
  using devices::PenCode;
  // Grid step times 10, in pixels or plotter units. The ratio to the
  // initial height 0.3 is formed in double precision, so that height 0.3
  // gives exactly 7.5 (0.75 pixel a grid step) and not a value just below.
  double s = double{height} * 7.5 / double{0.3F};
  if (ctx.pass == devices::Pass::plot_file) s = s * 4.5;
  const auto entries = detail::symbolentries(modpl);
  if (entries.empty()) return;
  for (const std::int32_t entry : entries) {
    for (const std::int32_t code : {entry / 1000, entry % 1000}) {
      if (code == detail::stroke_end) {
        devices::pixline(ctx, ix, iy, PenCode::move);
        return;
      }
      const detail::Stroke st = detail::decodestroke(code);
      const auto ddx = offset(st.dx, s);
      const auto ddy = offset(st.dy, s);
      devices::pixline(ctx, ix + ddx, iy + ddy, static_cast<PenCode>(st.pen));
    }
  }
  devices::pixline(ctx, ix, iy, PenCode::move);
}

void drawsymbol(const devices::Context& ctx, float x, float y, std::int32_t modpl, float height) {
  // Frame centimetres by the page mapping of the line primitives.
  const float wx = page::framex(ctx.page, x);
  const float wy = page::framey(ctx.page, y);
  // Outside the frame (or no position at all): nothing, on either pass.
  if (!(wx >= 0.0F && wx <= page::framewidth(ctx.page) && wy >= 0.0F && wy <= ctx.page.ylen)) return;

  const float px = wx + page::frame_offset;
  const float py = wy + page::frame_offset;
  if (modpl == 3) {
    devices::pointmark(ctx, px, py);
    return;
  }
  const devices::IntPoint at = devices::strokestart(ctx, px, py);
  strokesymbol(ctx, at.x, at.y, modpl, height);
  devices::strokeend(ctx, px, py, at);
}

}  // namespace vanto::curves
