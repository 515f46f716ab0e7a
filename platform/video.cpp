// The emulated PC graphics adapter and its raster graphics library.
//
// Screen memory is one byte a pixel holding a colour index. The 16-colour
// modes keep indices 0..15 (a colour is taken modulo 16); the two-colour
// and monochrome modes keep 0 and 1, and every non-zero colour asked for
// (drawing or text) is stored as 1, the foreground, so that nothing drawn
// in a colour of a 16-colour palette disappears on a monochrome screen.
//
// Modes, their pixels and the character cells of their text output:
//   cga_2color   640 x 200, 2 colours    cells 8 x 8              25 rows
//   ega_mono     640 x 350, monochrome   cells 8 x 14 or 8 x 8    25 or 43
//   ega_16color  640 x 350, 16 colours   cells 8 x 14 or 8 x 8    25 or 43
//   vga_16color  640 x 480, 16 colours   cells 8 x 16 or 8 x 8    30 or 60
//   hercules     720 x 348, monochrome   cells 8 x 14             24
//   olivetti     640 x 400, 2 colours    cells 8 x 16 or 8 x 8    25 or 50
// A mode starts with its first (largest) cells; text rows = pixels down
// divided by the cell height.
//
// Coordinates. Pixel coordinates are relative to the viewport's top-left
// pixel. A window (setwindow) maps reals onto the viewport of W x H pixels:
//   px = floor((wx - x1) * (W - 1) / (x2 - x1) + 0.5)
//   py = floor((y2 - wy) * (H - 1) / (y2 - y1) + 0.5)   y upwards (invert)
//   py = floor((wy - y1) * (H - 1) / (y2 - y1) + 0.5)   y downwards
// that is, x1 (and y1 with y up at the bottom row) lands on the first pixel,
// x2 on the last, and every other value on the nearest pixel, halves
// rounded up. Without a window the window coordinates are the pixel
// coordinates, rounded the same way.
//
// Lines: from (x0, y0) to (x1, y1) the pixels along the longer axis are all
// taken, k = 0 .. n steps, and the other coordinate is the start value plus
// floor((2 k m + n) / (2 n)) (m the shorter extent), the integer line
// algorithm with both end points drawn. Everything is clipped to the
// viewport pixel by pixel, so a clipped line keeps the pixels it has
// unclipped.
//
// A polyline drawn by columns (polyline_w) sets the same pixels as its
// lines one by one, since they are all of one ink: a line that stays in
// its column is the span between its end points; one to the next column
// (n = |dy| steps) has its steps k <= (n - 1) / 2 in the first column and
// the others in the second; any longer line is drawn as a line. The spans
// that follow each other in a column are joined and set at once.
#include "platform/video.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing.hpp"
#include "platform/video_detail.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

extern "C" char* program_invocation_short_name;  // glibc: the program's name

namespace platform::video {

namespace detail {
namespace {

struct ModeInfo {
  std::int32_t width = 0, height = 0, colors = 0;
  std::array<std::int32_t, 2> cells{};  // cell heights offered, largest first; 0 = none
};

ModeInfo mode_info(Mode m) {
  switch (m) {
    case Mode::cga_2color: return {640, 200, 2, {8, 0}};
    case Mode::ega_mono: return {640, 350, 2, {14, 8}};
    case Mode::ega_16color: return {640, 350, 16, {14, 8}};
    case Mode::vga_16color: return {640, 480, 16, {16, 8}};
    case Mode::hercules: return {720, 348, 2, {14, 0}};
    case Mode::olivetti: return {640, 400, 2, {16, 8}};
    case Mode::text_default: break;
  }
  return {0, 0, 0, {16, 0}};  // 80 x 25 text
}

// The modes an adapter (with its monitor) can set.
bool supports(Adapter a, Monitor mon, Mode m) {
  if (m == Mode::text_default) return true;
  const bool mono = mon == Monitor::mono;
  switch (a) {
    case Adapter::none: return false;
    case Adapter::cga: return m == Mode::cga_2color;
    case Adapter::hercules: return m == Mode::hercules;
    case Adapter::mcga: return m == Mode::cga_2color || m == Mode::vga_16color;
    case Adapter::olivetti_cga: return m == Mode::cga_2color || m == Mode::olivetti;
    case Adapter::ega:
    case Adapter::olivetti_ega:
      if (m == Mode::olivetti) return a == Adapter::olivetti_ega;
      if (mono) return m == Mode::ega_mono;
      return m == Mode::cga_2color || m == Mode::ega_16color;
    case Adapter::vga:
    case Adapter::olivetti_vga:
      if (m == Mode::olivetti) return a == Adapter::olivetti_vga;
      if (mono) return m == Mode::ega_mono;
      return m == Mode::cga_2color || m == Mode::ega_mono || m == Mode::ega_16color ||
             m == Mode::vga_16color;
  }
  return false;
}

struct Screen {
  bool chosen = false;  // adapter taken from VANTO_ADAPTER or select_adapter
  AdapterSetting setting;
  Mode mode = Mode::text_default;
  ModeInfo info = mode_info(Mode::text_default);
  std::vector<std::uint8_t> pixels;
  std::uint64_t version = 0;
  std::int32_t cell = 16;         // rows of a character cell
  std::int32_t textrows = 25, textcols = 80;
  std::int32_t vx1 = 0, vy1 = 0, vx2 = -1, vy2 = -1;  // viewport, screen pixels
  bool has_window = false;
  bool invert = false;
  double wx1 = 0.0, wy1 = 0.0, wx2 = 0.0, wy2 = 0.0;
  double sx = 1.0, sy = 1.0;      // pixels per window unit
  PixelPoint pos;                 // current position, viewport pixels
  // The version at which a line ended on pos in the present ink: while it
  // is the version, the pixel at pos holds that ink (or lies outside the
  // viewport), and a line of no length from pos changes nothing.
  std::uint64_t inked = ~std::uint64_t{0};
  WindowPoint wpos;               // current position, window coordinates
  std::int32_t color = 0;         // drawing colour as set
  std::uint8_t ink = 0;           // drawing colour as stored in a pixel
  std::uint8_t text_ink = 0;      // text colour as stored
  std::int32_t bkcolor = 0;
  std::int32_t trow = 1, tcol = 1;  // text position
};

Screen screen;

void choose_adapter() {
  if (screen.chosen) return;
  screen.chosen = true;
  const char* env = std::getenv("VANTO_ADAPTER");
  if (env == nullptr || *env == '\0') return;
  if (auto s = parse_adapter(env)) {
    screen.setting = *s;
  } else {
    std::fprintf(stderr,
                 "%s: VANTO_ADAPTER=%s is not an adapter (vga, ega, ega-mono, cga, mcga, hercules, "
                 "olivetti-cga, olivetti-ega, olivetti-ega-mono, olivetti-vga, none); using vga\n",
                 program_invocation_short_name, env);
  }
}

std::uint8_t stored(std::int32_t colour) {
  if (screen.info.colors == 16) return static_cast<std::uint8_t>(colour & 15);
  return colour != 0 ? 1 : 0;
}

bool graphics() { return screen.info.width > 0; }

// A real mapped to an integer pixel, far-away values held at a distance
// that keeps the line arithmetic exact.
constexpr double pixel_limit = 1.0e9;
inline std::int32_t to_pixel(double v) {
  // A value that is not a number goes to -limit.
  if (!(v > -pixel_limit)) v = -pixel_limit;
  if (!(v < pixel_limit)) v = pixel_limit;
  // Buys a redraw of 8.0 ms instead of 10.6 with std::floor (bench_curves BM_ScreenHistogram).
  // floor(v + 0.5) without a call or a branch: the sum is exact enough and
  // in range, and truncation is one step too high for a negative fraction.
  const double t = v + 0.5;
  const auto i = static_cast<std::int32_t>(t);
  return i - static_cast<std::int32_t>(static_cast<double>(i) > t);
}

inline PixelPoint window_to_pixel(double x, double y) {
  if (!screen.has_window) return {to_pixel(x), to_pixel(y)};
  double px = (x - screen.wx1) * screen.sx;
  double py = screen.invert ? (screen.wy2 - y) * screen.sy : (y - screen.wy1) * screen.sy;
  return {to_pixel(px), to_pixel(py)};
}

#if defined(__SSE2__)
// to_pixel of two reals at a time, in the same steps: held (the maximum
// gives its second operand for a value that is not a number), then
// rounded.
inline __m128d held(__m128d v) {
  return _mm_min_pd(_mm_max_pd(v, _mm_set1_pd(-pixel_limit)), _mm_set1_pd(pixel_limit));
}
inline __m128i rounded(__m128d v) {
  const __m128d t = _mm_add_pd(v, _mm_set1_pd(0.5));
  const __m128i i = _mm_cvttpd_epi32(t);
  const __m128i up = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(i), t));  // -1 in 64 bits
  return _mm_add_epi32(i, _mm_shuffle_epi32(up, _MM_SHUFFLE(3, 3, 2, 0)));
}
#endif

// The pixels (px[i], py[i]) of n points (x[i], y[i]) in window
// coordinates; lo and hi take in the least and greatest px. Two points at
// a time where the processor has vectors of two reals (x86-64: SSE2),
// which takes a third off a dense redraw (bench_curves).
void window_to_pixels(const float* x, const float* y, std::size_t n, std::int32_t* px,
                      std::int32_t* py, std::int32_t& lo, std::int32_t& hi) {
  std::size_t i = 0;
#if defined(__SSE2__)
  if (screen.has_window && n >= 2) {
    const __m128d wx1 = _mm_set1_pd(screen.wx1), sx = _mm_set1_pd(screen.sx);
    const __m128d wy1 = _mm_set1_pd(screen.wy1), wy2 = _mm_set1_pd(screen.wy2);
    const __m128d sy = _mm_set1_pd(screen.sy);
    const auto two = [](const float* f) {
      return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(f))));
    };
    // The least and greatest x held: their pixels are the least and the
    // greatest, the scale (sx >= 0) and the rounding keeping the order.
    __m128d least = _mm_set1_pd(pixel_limit), most = _mm_set1_pd(-pixel_limit);
    for (; i + 2 <= n; i += 2) {
      const __m128d vx = held(_mm_mul_pd(_mm_sub_pd(two(x + i), wx1), sx));
      const __m128d vy = two(y + i);
      const __m128i iy = rounded(held(screen.invert ? _mm_mul_pd(_mm_sub_pd(wy2, vy), sy)
                                                    : _mm_mul_pd(_mm_sub_pd(vy, wy1), sy)));
      least = _mm_min_pd(vx, least);
      most = _mm_max_pd(vx, most);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(px + i), rounded(vx));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(py + i), iy);
    }
    lo = std::min(lo, to_pixel(std::min(_mm_cvtsd_f64(least), _mm_cvtsd_f64(_mm_unpackhi_pd(least, least)))));
    hi = std::max(hi, to_pixel(std::max(_mm_cvtsd_f64(most), _mm_cvtsd_f64(_mm_unpackhi_pd(most, most)))));
  }
#endif
  for (; i < n; ++i) {
    const PixelPoint q = window_to_pixel(x[i], y[i]);
    px[i] = q.x;
    py[i] = q.y;
    lo = std::min(lo, q.x);
    hi = std::max(hi, q.x);
  }
}

// The window point of a pixel (a one-pixel-wide viewport maps it to the
// window's lower end).
WindowPoint pixel_to_window(PixelPoint p) {
  if (!screen.has_window) return {static_cast<double>(p.x), static_cast<double>(p.y)};
  double dx = screen.sx != 0.0 ? p.x / screen.sx : 0.0;
  double dy = screen.sy != 0.0 ? p.y / screen.sy : 0.0;
  return {screen.wx1 + dx, screen.invert ? screen.wy2 - dy : screen.wy1 + dy};
}

// Pixels per window unit for the present viewport.
void window_scale() {
  if (!screen.has_window) return;
  screen.sx = (screen.vx2 - screen.vx1) / (screen.wx2 - screen.wx1);
  screen.sy = (screen.vy2 - screen.vy1) / (screen.wy2 - screen.wy1);
}

void set_cell(std::int32_t cell) {
  screen.cell = cell;
  screen.textrows = graphics() ? screen.info.height / cell : 25;
  screen.trow = 1;
  screen.tcol = 1;
}

void full_viewport() {
  screen.vx1 = 0;
  screen.vy1 = 0;
  screen.vx2 = screen.info.width - 1;
  screen.vy2 = screen.info.height - 1;
}

// Viewport pixel (x, y) in screen memory, when inside the viewport.
inline std::uint8_t* at(std::int64_t x, std::int64_t y) {
  std::int64_t sx = x + screen.vx1, sy = y + screen.vy1;
  if (sx < screen.vx1 || sx > screen.vx2 || sy < screen.vy1 || sy > screen.vy2) return nullptr;
  return screen.pixels.data() + sy * screen.info.width + sx;
}

__extension__ using Wide = __int128;

// The integer line in viewport pixels, clipped to the viewport.
void draw_line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  if (!graphics()) return;
  const std::uint8_t ink = screen.ink;
  const std::int64_t w = screen.info.width;
  // Clip box in viewport coordinates.
  const std::int64_t cx1 = 0, cy1 = 0;
  const std::int64_t cx2 = screen.vx2 - screen.vx1, cy2 = screen.vy2 - screen.vy1;
  std::uint8_t* origin = screen.pixels.data() + screen.vy1 * w + screen.vx1;

  std::int64_t dx = x1 - x0, dy = y1 - y0;
  if (static_cast<std::uint64_t>(dx + 1) <= 2 && static_cast<std::uint64_t>(dy + 1) <= 2) {
    // Buys a redraw of 7.9 ms instead of 8.2, about 3 % (bench_curves BM_ScreenHistogram).
    // At most one pixel along each axis: the line is its two end points
    // (one when they coincide). Set without branches, an end point outside
    // the viewport going to a byte of no use.
    static std::uint8_t outside;
    const auto in = [&](std::int64_t x, std::int64_t y) {
      return static_cast<std::uint64_t>(x) <= static_cast<std::uint64_t>(cx2) &&
             static_cast<std::uint64_t>(y) <= static_cast<std::uint64_t>(cy2);
    };
    *(in(x0, y0) ? origin + y0 * w + x0 : &outside) = ink;
    *(in(x1, y1) ? origin + y1 * w + x1 : &outside) = ink;
    return;
  }
  std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xmajor = adx >= ady;
  // Major axis a, minor axis b.
  std::int64_t a0 = xmajor ? x0 : y0, b0 = xmajor ? y0 : x0;
  std::int64_t n = xmajor ? adx : ady, m = xmajor ? ady : adx;
  std::int64_t sa = (xmajor ? dx : dy) < 0 ? -1 : 1;
  std::int64_t sb = (xmajor ? dy : dx) < 0 ? -1 : 1;
  std::int64_t alo = xmajor ? cx1 : cy1, ahi = xmajor ? cx2 : cy2;
  std::int64_t blo = xmajor ? cy1 : cx1, bhi = xmajor ? cy2 : cx2;

  // Steps k whose major coordinate a0 + sa k lies in [alo, ahi].
  std::int64_t kmin = 0, kmax = n;
  if (sa > 0) {
    kmin = std::max(kmin, alo - a0);
    kmax = std::min(kmax, ahi - a0);
  } else {
    kmin = std::max(kmin, a0 - ahi);
    kmax = std::min(kmax, a0 - alo);
  }
  if (kmin > kmax) return;
  if (m == 0) {
    // Buys a redraw of 7.9 ms instead of 8.3 (bench_curves BM_ScreenHistogram).
    // Horizontal or vertical (or a single pixel): one row or column run.
    if (b0 < blo || b0 > bhi) return;
    const std::int64_t first = sa > 0 ? a0 + kmin : a0 - kmax;
    const std::int64_t count = kmax - kmin + 1;
    if (xmajor) {
      std::memset(origin + b0 * w + first, ink, static_cast<std::size_t>(count));
    } else {
      std::uint8_t* p = origin + first * w + b0;
      for (std::int64_t k = 0; k < count; ++k, p += w) *p = ink;
    }
    return;
  }
  // Minor offset at step k: floor((2 k m + n) / (2 n)), carried as quotient
  // and remainder from kmin on (from the start: quotient 0, remainder n).
  const std::int64_t two_n = 2 * n, two_m = 2 * m;
  std::int64_t b = b0;
  std::int64_t rem = n;
  if (kmin > 0) {
    const Wide num = static_cast<Wide>(2) * kmin * m + n;
    b = b0 + sb * static_cast<std::int64_t>(num / two_n);
    rem = static_cast<std::int64_t>(num % two_n);
  }
  std::int64_t a = a0 + sa * kmin;
  for (std::int64_t k = kmin; k <= kmax; ++k) {
    if (b >= blo && b <= bhi) {
      if (xmajor) {
        origin[b * w + a] = ink;
      } else {
        origin[a * w + b] = ink;
      }
    }
    a += sa;
    rem += two_m;
    if (rem >= two_n) {
      rem -= two_n;
      b += sb;
    }
  }
}

// The span of rows lo .. hi of viewport column x, in the present ink,
// clipped to the viewport.
struct ColumnSpan {
  std::int64_t x = 0, lo = 0, hi = 0;
};

void fill_span(const ColumnSpan& s) {
  const std::int64_t w = screen.info.width;
  if (s.x < 0 || s.x > screen.vx2 - screen.vx1) return;
  const std::int64_t lo = std::max<std::int64_t>(s.lo, 0);
  const std::int64_t hi = std::min<std::int64_t>(s.hi, screen.vy2 - screen.vy1);
  std::uint8_t* p = screen.pixels.data() + (screen.vy1 + lo) * w + screen.vx1 + s.x;
  for (std::int64_t y = lo; y <= hi; ++y, p += w) *p = screen.ink;
}

// The lines from `from` through the n viewport pixels (px[i], py[i]), by
// columns (see the top of this file).
void draw_columns(PixelPoint from, const std::int32_t* px, const std::int32_t* py, std::size_t n) {
  ColumnSpan span{from.x, from.y, from.y};  // holds the pixel the last line ended on
  std::int64_t ax = from.x, ay = from.y;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t bx = px[i], by = py[i];
    const std::int64_t dx = bx - ax, dy = by - ay;
    if (dx == 0) {
      span.lo = std::min(span.lo, by);
      span.hi = std::max(span.hi, by);
    } else if (dx == 1 || dx == -1) {
      const std::int64_t steps = dy < 0 ? -dy : dy;
      const std::int64_t s = dy < 0 ? -1 : 1;
      // Steps 0 .. last stay in the column of a (none but a when the line
      // is at most one pixel along y: its two end points).
      const std::int64_t last = steps <= 1 ? 0 : (steps - 1) / 2;
      const std::int64_t y = ay + s * last;
      span.lo = std::min(span.lo, y);
      span.hi = std::max(span.hi, y);
      fill_span(span);
      const std::int64_t first = steps <= 1 ? by : ay + s * (last + 1);
      span = ColumnSpan{bx, std::min(first, by), std::max(first, by)};
    } else {
      fill_span(span);
      draw_line(ax, ay, bx, by);
      span = ColumnSpan{bx, by, by};
    }
    ax = bx;
    ay = by;
  }
  fill_span(span);
}

void fill_rect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max<std::int64_t>(x1, 0);
  y1 = std::max<std::int64_t>(y1, 0);
  x2 = std::min<std::int64_t>(x2, screen.vx2 - screen.vx1);
  y2 = std::min<std::int64_t>(y2, screen.vy2 - screen.vy1);
  if (x1 > x2 || y1 > y2) return;
  for (std::int64_t y = y1; y <= y2; ++y) {
    std::uint8_t* row = at(x1, y);
    std::memset(row, screen.ink, static_cast<std::size_t>(x2 - x1 + 1));
  }
}

// Moves the text area up by one text row (text written past the last row).
void scroll_text() {
  const std::size_t row_bytes = static_cast<std::size_t>(screen.info.width) * screen.cell;
  const std::size_t area = row_bytes * screen.textrows;
  std::memmove(screen.pixels.data(), screen.pixels.data() + row_bytes, area - row_bytes);
  std::memset(screen.pixels.data() + area - row_bytes, 0, row_bytes);
}

void put_char(std::uint8_t c) {
  if (c == '\n') {
    screen.tcol = 1;
    ++screen.trow;
    return;
  }
  if (c == '\r') {
    screen.tcol = 1;
    return;
  }
  if (screen.tcol > screen.textcols) {
    screen.tcol = 1;
    ++screen.trow;
  }
  if (screen.trow > screen.textrows) {
    scroll_text();
    screen.trow = screen.textrows;
  }
  const ConsoleFont& font = console_font(screen.cell);
  const std::int16_t g = font.glyph_of[c];
  const std::int32_t x0 = (screen.tcol - 1) * 8, y0 = (screen.trow - 1) * screen.cell;
  for (std::int32_t r = 0; r < screen.cell; ++r) {
    const std::uint8_t bits =
        g < 0 ? 0 : font.bits[static_cast<std::size_t>(g) * static_cast<std::size_t>(font.height) + r];
    std::uint8_t* row = screen.pixels.data() + (y0 + r) * screen.info.width + x0;
    for (std::int32_t j = 0; j < 8; ++j) row[j] = (bits & (0x80 >> j)) != 0 ? screen.text_ink : 0;
  }
  ++screen.tcol;
}

}  // namespace
}  // namespace detail

using detail::screen;

std::optional<AdapterSetting> parse_adapter(std::string_view name) {
  struct Entry {
    std::string_view name;
    AdapterSetting setting;
  };
  static constexpr Entry table[] = {
      {"vga", {Adapter::vga, Monitor::color}},
      {"ega", {Adapter::ega, Monitor::color}},
      {"ega-mono", {Adapter::ega, Monitor::mono}},
      {"cga", {Adapter::cga, Monitor::color}},
      {"mcga", {Adapter::mcga, Monitor::color}},
      {"hercules", {Adapter::hercules, Monitor::mono}},
      {"olivetti-cga", {Adapter::olivetti_cga, Monitor::color}},
      {"olivetti-ega", {Adapter::olivetti_ega, Monitor::color}},
      {"olivetti-ega-mono", {Adapter::olivetti_ega, Monitor::mono}},
      {"olivetti-vga", {Adapter::olivetti_vga, Monitor::color}},
      {"none", {Adapter::none, Monitor::mono}},
  };
  for (const Entry& e : table) {
    if (e.name == name) return e.setting;
  }
  return std::nullopt;
}

void select_adapter(AdapterSetting setting) {
  screen.chosen = true;
  screen.setting = setting;
  setvideomode(Mode::text_default);
}

VideoConfig getvideoconfig() {
  detail::choose_adapter();
  VideoConfig c;
  c.adapter = screen.setting.adapter;
  c.monitor = screen.setting.monitor;
  c.mode = screen.mode;
  c.numxpixels = screen.info.width;
  c.numypixels = screen.info.height;
  c.numcolors = screen.info.colors;
  c.numtextcols = screen.textcols;
  c.numtextrows = screen.textrows;
  return c;
}

namespace {
ModeHooks mode_hooks;
}  // namespace

void attach_mode_hooks(const ModeHooks& hooks) { mode_hooks = hooks; }

std::int32_t setvideomode(Mode mode) {
  detail::choose_adapter();
  if (!detail::supports(screen.setting.adapter, screen.setting.monitor, mode)) return 0;
  if (mode_hooks.before != nullptr) mode_hooks.before();
  screen.mode = mode;
  screen.info = detail::mode_info(mode);
  screen.pixels.assign(static_cast<std::size_t>(screen.info.width) * screen.info.height, 0);
  ++screen.version;
  screen.textcols = detail::graphics() ? screen.info.width / 8 : 80;
  detail::set_cell(screen.info.cells[0]);
  detail::full_viewport();
  screen.has_window = false;
  screen.pos = {};
  screen.wpos = {};
  screen.bkcolor = 0;
  const std::int32_t highest = std::max(screen.info.colors - 1, 0);
  setcolor(highest);
  settextcolor(highest);
  if (mode_hooks.after != nullptr) mode_hooks.after();
  return 1;
}

std::int32_t settextrows(std::int32_t rows) {
  detail::choose_adapter();
  if (!detail::graphics()) return rows == max_text_rows || rows == 25 ? 25 : 0;
  // The offered row counts, fewest first; the request gets the most rows
  // not above it (the fewest when it asks for fewer than any).
  std::int32_t best = 0;
  std::int32_t fewest_cell = 0;
  for (std::int32_t cell : screen.info.cells) {
    if (cell == 0) continue;
    std::int32_t n = screen.info.height / cell;
    if (fewest_cell == 0 || cell > fewest_cell) fewest_cell = cell;
    if ((rows == max_text_rows || n <= rows) && (best == 0 || n > screen.info.height / best)) {
      best = cell;
    }
  }
  if (best == 0) best = fewest_cell;
  detail::set_cell(best);
  return screen.textrows;
}

std::int32_t setvideomoderows(Mode mode, std::int32_t rows) {
  if (setvideomode(mode) == 0) return 0;
  return settextrows(rows);
}

void clearscreen() {
  std::fill(screen.pixels.begin(), screen.pixels.end(), std::uint8_t{0});
  screen.trow = 1;
  screen.tcol = 1;
  ++screen.version;
}

void setviewport(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (!detail::graphics()) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  screen.vx1 = std::clamp(x1, 0, screen.info.width - 1);
  screen.vy1 = std::clamp(y1, 0, screen.info.height - 1);
  screen.vx2 = std::clamp(x2, 0, screen.info.width - 1);
  screen.vy2 = std::clamp(y2, 0, screen.info.height - 1);
  detail::window_scale();
  screen.pos = {};
  screen.wpos = detail::pixel_to_window(screen.pos);
  screen.inked = ~std::uint64_t{0};
}

void setwindow(bool invert, double x1, double y1, double x2, double y2) {
  // An empty window range cannot be mapped; such a call is ignored.
  if (!(x1 != x2) || !(y1 != y2)) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  screen.has_window = true;
  screen.invert = invert;
  screen.wx1 = x1;
  screen.wy1 = y1;
  screen.wx2 = x2;
  screen.wy2 = y2;
  detail::window_scale();
}

WindowPoint getwindowcoord(PixelPoint p) { return detail::pixel_to_window(p); }

void moveto(std::int32_t x, std::int32_t y) {
  screen.pos = {x, y};
  screen.wpos = detail::pixel_to_window(screen.pos);
  screen.inked = ~std::uint64_t{0};
}

void lineto(std::int32_t x, std::int32_t y) {
  detail::draw_line(screen.pos.x, screen.pos.y, x, y);
  ++screen.version;
  screen.pos = {x, y};
  screen.wpos = detail::pixel_to_window(screen.pos);
  screen.inked = screen.version;
}

void moveto_w(double x, double y) {
  screen.pos = detail::window_to_pixel(x, y);
  screen.wpos = {x, y};
  screen.inked = ~std::uint64_t{0};
}

void lineto_w(double x, double y) {
  const PixelPoint to = detail::window_to_pixel(x, y);
  screen.wpos = {x, y};
  // A line that stays on the pixel the last line ended on: already drawn.
  // Buys a redraw of 7.9 ms instead of 12.3 (bench_curves BM_ScreenHistogram).
  if (to.x == screen.pos.x && to.y == screen.pos.y && screen.inked == screen.version) return;
  detail::draw_line(screen.pos.x, screen.pos.y, to.x, to.y);
  ++screen.version;
  screen.pos = to;
  screen.inked = screen.version;
}

void polyline_w(std::span<const float> x, std::span<const float> y) {
  detail::polyline_w(x, y, detail::RunDrawing::by_density);
}

void detail::polyline_w(std::span<const float> x, std::span<const float> y, RunDrawing how) {
  const std::size_t n = std::min(x.size(), y.size());
  // In blocks of points mapped to pixels at once (the pixels live on the
  // stack); each block judged dense or sparse by itself.
  constexpr std::size_t block = 512;
  std::array<std::int32_t, block> px, py;
  for (std::size_t at = 0; at < n; at += block) {
    const std::size_t m = std::min(block, n - at);
    std::int32_t lo = screen.pos.x, hi = screen.pos.x;
    bool columns = how == RunDrawing::by_columns;
    if (how == RunDrawing::by_density) {
      window_to_pixels(x.data() + at, y.data() + at, m, px.data(), py.data(), lo, hi);
      columns = static_cast<std::int64_t>(m) > static_cast<std::int64_t>(hi) - lo + 1;
    } else if (columns) {
      window_to_pixels(x.data() + at, y.data() + at, m, px.data(), py.data(), lo, hi);
    }
    if (!graphics() || !columns) {
      // Sparse: the reference, line by line.
      for (std::size_t i = 0; i < m; ++i) lineto_w(x[at + i], y[at + i]);
      continue;
    }
    draw_columns(screen.pos, px.data(), py.data(), m);
    ++screen.version;
    screen.pos = {px[m - 1], py[m - 1]};
    screen.wpos = {x[at + m - 1], y[at + m - 1]};
    screen.inked = screen.version;
  }
}

PixelPoint getcurrentposition() { return screen.pos; }
WindowPoint detail::getcurrentposition_w() { return screen.wpos; }

void rectangle_w(bool fill, double x1, double y1, double x2, double y2) {
  if (!detail::graphics()) return;
  PixelPoint a = detail::window_to_pixel(x1, y1), b = detail::window_to_pixel(x2, y2);
  ++screen.version;
  if (fill) {
    detail::fill_rect(a.x, a.y, b.x, b.y);
    return;
  }
  detail::draw_line(a.x, a.y, b.x, a.y);
  detail::draw_line(b.x, a.y, b.x, b.y);
  detail::draw_line(b.x, b.y, a.x, b.y);
  detail::draw_line(a.x, b.y, a.x, a.y);
}

void setpixel(std::int32_t x, std::int32_t y) {
  if (std::uint8_t* p = detail::at(x, y)) {
    *p = screen.ink;
    ++screen.version;
  }
}

std::int32_t getpixel(std::int32_t x, std::int32_t y) {
  if (!detail::graphics()) return -1;
  const std::uint8_t* p = detail::at(x, y);
  return p != nullptr ? *p : -1;
}

void setcolor(std::int32_t colour) {
  screen.color = colour;
  const std::uint8_t ink = detail::stored(colour);
  if (ink != screen.ink) screen.inked = ~std::uint64_t{0};
  screen.ink = ink;
}

std::int32_t detail::getcolor() { return screen.ink; }

void setbkcolor(std::int32_t colour) {
  screen.bkcolor = colour;
  ++screen.version;
}

void settextcolor(std::int32_t colour) { screen.text_ink = detail::stored(colour); }

void detail::settextposition(std::int32_t row, std::int32_t col) {
  screen.trow = std::clamp(row, 1, std::max(screen.textrows, 1));
  screen.tcol = std::clamp(col, 1, std::max(screen.textcols, 1));
}

void outtext(std::string_view text) {
  if (!detail::graphics()) return;
  for (char c : text) detail::put_char(static_cast<std::uint8_t>(c));
  ++screen.version;
}

Framebuffer framebuffer() {
  return {screen.info.width, screen.info.height, screen.pixels, screen.version};
}

std::array<Rgb, 16> palette() {
  std::array<Rgb, 16> p = detail::ega_palette;
  if (screen.info.colors == 16) {
    p[0] = detail::ega_palette[static_cast<std::size_t>(screen.bkcolor & 15)];
  } else {
    p.fill(detail::ega_palette[15]);
    p[0] = detail::ega_palette[0];
  }
  return p;
}

}  // namespace platform::video
