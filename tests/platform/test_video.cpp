// The emulated adapter: modes per adapter, lines, window mapping, viewport,
// rectangles, pixels, colours and the text output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing.hpp"
#include "platform/video.hpp"
#include "platform/video_detail.hpp"

namespace v = platform::video;

namespace {

void start(const char* adapter, v::Mode mode) {
  auto s = v::parse_adapter(adapter);
  ASSERT_TRUE(s.has_value()) << adapter;
  v::select_adapter(*s);
  ASSERT_NE(v::setvideomode(mode), 0) << adapter;
}

// Every set pixel of the screen, as "x,y" in screen coordinates.
std::vector<std::string> set_pixels() {
  v::Framebuffer fb = v::framebuffer();
  std::vector<std::string> out;
  for (std::int32_t y = 0; y < fb.height; ++y) {
    for (std::int32_t x = 0; x < fb.width; ++x) {
      if (fb.pixels[static_cast<std::size_t>(y * fb.width + x)] != 0) {
        out.push_back(std::to_string(x) + "," + std::to_string(y));
      }
    }
  }
  return out;
}

std::uint8_t screen_at(std::int32_t x, std::int32_t y) {
  v::Framebuffer fb = v::framebuffer();
  return fb.pixels[static_cast<std::size_t>(y * fb.width + x)];
}

}  // namespace

struct ModeCase {
  const char* adapter;
  v::Mode mode;
  std::int32_t w, h, colors, rows, max_rows;
};

TEST(Video, ModesOfEachAdapter) {
  const ModeCase cases[] = {
      {"vga", v::Mode::vga_16color, 640, 480, 16, 30, 60},
      {"mcga", v::Mode::vga_16color, 640, 480, 16, 30, 60},
      {"olivetti-vga", v::Mode::vga_16color, 640, 480, 16, 30, 60},
      {"ega", v::Mode::ega_16color, 640, 350, 16, 25, 43},
      {"olivetti-ega", v::Mode::ega_16color, 640, 350, 16, 25, 43},
      {"ega-mono", v::Mode::ega_mono, 640, 350, 2, 25, 43},
      {"cga", v::Mode::cga_2color, 640, 200, 2, 25, 25},
      {"hercules", v::Mode::hercules, 720, 348, 2, 24, 24},
      {"olivetti-cga", v::Mode::olivetti, 640, 400, 2, 25, 50},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.adapter);
    start(c.adapter, c.mode);
    v::VideoConfig vc = v::getvideoconfig();
    EXPECT_EQ(vc.mode, c.mode);
    EXPECT_EQ(vc.numxpixels, c.w);
    EXPECT_EQ(vc.numypixels, c.h);
    EXPECT_EQ(vc.numcolors, c.colors);
    EXPECT_EQ(vc.numtextrows, c.rows);
    EXPECT_EQ(vc.numtextcols, c.w / 8);
    EXPECT_EQ(v::setvideomoderows(c.mode, v::max_text_rows), c.max_rows);
    EXPECT_EQ(v::framebuffer().pixels.size(), static_cast<std::size_t>(c.w * c.h));
  }
}

TEST(Video, AdapterClassAndMonitorFromSetting) {
  EXPECT_EQ(v::parse_adapter("ega-mono")->monitor, v::Monitor::mono);
  EXPECT_EQ(v::parse_adapter("ega")->monitor, v::Monitor::color);
  EXPECT_EQ(v::parse_adapter("olivetti-cga")->adapter, v::Adapter::olivetti_cga);
  EXPECT_EQ(v::parse_adapter("none")->adapter, v::Adapter::none);
  EXPECT_FALSE(v::parse_adapter("VGA ").has_value());
  v::select_adapter(*v::parse_adapter("hercules"));
  v::VideoConfig vc = v::getvideoconfig();
  EXPECT_EQ(vc.adapter, v::Adapter::hercules);
  EXPECT_EQ(vc.mode, v::Mode::text_default);
  EXPECT_EQ(vc.numxpixels, 0);
}

TEST(Video, ModesAnAdapterCannotSet) {
  struct Refused {
    const char* adapter;
    v::Mode mode;
  };
  const Refused cases[] = {
      {"none", v::Mode::cga_2color},    {"cga", v::Mode::vga_16color},
      {"cga", v::Mode::ega_16color},    {"ega", v::Mode::vga_16color},
      {"ega-mono", v::Mode::ega_16color}, {"hercules", v::Mode::cga_2color},
      {"vga", v::Mode::hercules},       {"vga", v::Mode::olivetti},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.adapter);
    v::select_adapter(*v::parse_adapter(c.adapter));
    EXPECT_EQ(v::setvideomode(c.mode), 0);
    EXPECT_EQ(v::setvideomoderows(c.mode, v::max_text_rows), 0);
    EXPECT_EQ(v::getvideoconfig().mode, v::Mode::text_default);
  }
}

TEST(Video, TextRowSettings) {
  start("vga", v::Mode::vga_16color);
  EXPECT_EQ(v::settextrows(v::max_text_rows), 60);
  EXPECT_EQ(v::settextrows(30), 30);
  EXPECT_EQ(v::settextrows(43), 30);  // the most rows not above the request
  EXPECT_EQ(v::settextrows(60), 60);
  EXPECT_EQ(v::settextrows(10), 30);  // fewer than any: the fewest offered
  start("ega", v::Mode::ega_16color);
  EXPECT_EQ(v::settextrows(60), 43);
  EXPECT_EQ(v::settextrows(25), 25);
  start("hercules", v::Mode::hercules);
  EXPECT_EQ(v::settextrows(30), 24);
}

TEST(Video, LineHasBothEndPointsAndTheIntegerSteps) {
  start("vga", v::Mode::vga_16color);
  v::setcolor(5);
  v::moveto(3, 2);
  v::lineto(10, 5);
  EXPECT_EQ(set_pixels(), (std::vector<std::string>{"3,2", "4,2", "5,3", "6,3", "7,4", "8,4",
                                                      "9,5", "10,5"}));
  EXPECT_EQ(screen_at(10, 5), 5);
  v::PixelPoint p = v::getcurrentposition();
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 5);

  v::clearscreen();  // steep, drawn upwards and to the left
  v::moveto(7, 9);
  v::lineto(6, 4);
  EXPECT_EQ(set_pixels(), (std::vector<std::string>{"6,4", "6,5", "6,6", "7,7", "7,8", "7,9"}));

  v::clearscreen();  // a line of length zero is its point
  v::moveto(0, 479);
  v::lineto(0, 479);
  EXPECT_EQ(set_pixels(), (std::vector<std::string>{"0,479"}));
}

TEST(Video, LinesAreClippedToTheViewportPixelExactly) {
  start("ega", v::Mode::ega_16color);
  v::setcolor(1);
  v::setviewport(100, 50, 199, 149);
  v::moveto(-1000000, -1000000);
  v::lineto(1000000, 1000000);  // the diagonal through the viewport origin
  std::vector<std::string> expected;
  for (int k = 0; k < 100; ++k) expected.push_back(std::to_string(100 + k) + "," + std::to_string(50 + k));
  EXPECT_EQ(set_pixels(), expected);

  v::clearscreen();
  v::moveto(-50, 10);
  v::lineto(300, 10);
  EXPECT_EQ(set_pixels().size(), 100U);
  EXPECT_EQ(screen_at(99, 60), 0);
  EXPECT_EQ(screen_at(100, 60), 1);
  EXPECT_EQ(screen_at(199, 60), 1);
  EXPECT_EQ(screen_at(200, 60), 0);

  v::clearscreen();  // extreme coordinates: the visible part only
  v::moveto(INT32_MIN, INT32_MAX);
  v::lineto(INT32_MAX, INT32_MAX);  // below the viewport: nothing
  v::lineto(INT32_MIN, INT32_MIN);  // the diagonal again
  EXPECT_EQ(set_pixels(), expected);
}

// The pixels of a line by its definition, step by step: every major
// coordinate from start to end, the minor one the start value plus
// floor((2 k m + n) / (2 n)), kept where they lie in the viewport.
std::vector<std::string> line_by_definition(std::int32_t vx1, std::int32_t vy1, std::int32_t vx2,
                                            std::int32_t vy2, std::int64_t x0, std::int64_t y0,
                                            std::int64_t x1, std::int64_t y1) {
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const bool xmajor = std::abs(dx) >= std::abs(dy);
  const std::int64_t n = xmajor ? std::abs(dx) : std::abs(dy), m = xmajor ? std::abs(dy) : std::abs(dx);
  const std::int64_t sa = (xmajor ? dx : dy) < 0 ? -1 : 1, sb = (xmajor ? dy : dx) < 0 ? -1 : 1;
  std::vector<std::pair<std::int64_t, std::int64_t>> pts;
  for (std::int64_t k = 0; k <= n; ++k) {
    const std::int64_t off = n == 0 ? 0 : (2 * k * m + n) / (2 * n);
    const std::int64_t a = (xmajor ? x0 : y0) + sa * k, b = (xmajor ? y0 : x0) + sb * off;
    const std::int64_t sx = (xmajor ? a : b) + vx1, sy = (xmajor ? b : a) + vy1;
    if (sx >= vx1 && sx <= vx2 && sy >= vy1 && sy <= vy2) pts.emplace_back(sy, sx);
  }
  std::sort(pts.begin(), pts.end());
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  std::vector<std::string> out;
  for (const auto& [y, x] : pts) out.push_back(std::to_string(x) + "," + std::to_string(y));
  return out;
}

struct LineCase {
  const char* what;
  std::int32_t x0, y0, x1, y1;
};

TEST(Video, LinesOfEveryDirectionMatchTheirDefinitionInAViewport) {
  const LineCase cases[] = {
      {"horizontal, to the right", 3, 7, 40, 7},
      {"horizontal, to the left", 40, 7, 3, 7},
      {"horizontal, cut on both sides", -20, 30, 90, 30},
      {"horizontal, cut on the left, drawn leftwards", 50, 0, -5, 0},
      {"horizontal above the viewport", -5, -1, 50, -1},
      {"vertical, downwards", 9, 2, 9, 45},
      {"vertical, upwards", 9, 45, 9, 2},
      {"vertical, cut at both ends", 0, -30, 0, 200},
      {"vertical, cut, drawn upwards", 63, 200, 63, -3},
      {"vertical beside the viewport", 64, 0, 64, 40},
      {"a point", 12, 12, 12, 12},
      {"a point outside", -1, 12, -1, 12},
      {"one pixel across", 30, 30, 31, 31},
      {"one pixel down and left", 30, 30, 29, 31},
      {"one pixel, from outside in", -1, 0, 0, 1},
      {"one pixel, from inside out", 63, 47, 64, 48},
      {"one pixel along the edge", 63, 5, 63, 4},
      {"shallow", 2, 3, 50, 9},
      {"shallow, cut on the left, drawn leftwards", 60, 40, -30, 10},
      {"steep, cut at the top", 5, -40, 20, 30},
      {"diagonal upwards", 0, 47, 47, 0},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    start("vga", v::Mode::vga_16color);
    v::setviewport(100, 200, 163, 247);  // 64 x 48 pixels
    v::setcolor(9);
    v::moveto(c.x0, c.y0);
    v::lineto(c.x1, c.y1);
    EXPECT_EQ(set_pixels(), line_by_definition(100, 200, 163, 247, c.x0, c.y0, c.x1, c.y1));
  }
}

// A line that stays on the pixel the last line ended on draws that pixel in
// the present ink, whatever came in between.
struct ZeroLineCase {
  const char* what;
  void (*between)();
  std::int32_t sx, sy;   // the screen pixel of the second line
  std::uint8_t colour;   // its colour afterwards
};

TEST(Video, LineOfNoLengthAfterALineDrawsItsPixelAgainWhenNeeded) {
  const ZeroLineCase cases[] = {
      {"nothing", [] {}, 10, 10, 2},
      {"a colour of the same ink", [] { v::setcolor(18); }, 10, 10, 2},
      {"another colour", [] { v::setcolor(4); }, 10, 10, 4},
      {"the screen cleared", [] { v::clearscreen(); }, 10, 10, 2},
      {"a pixel of another colour", [] { v::setcolor(6); v::setpixel(0, 0); v::setcolor(2); }, 10, 10, 2},
      {"a viewport of another corner", [] { v::setviewport(20, 20, 100, 100); }, 20, 20, 2},
  };
  for (const ZeroLineCase& c : cases) {
    SCOPED_TRACE(c.what);
    start("vga", v::Mode::vga_16color);
    v::setviewport(10, 10, 639, 479);
    v::setcolor(2);
    v::moveto(0, 0);
    v::lineto(0, 0);
    ASSERT_EQ(screen_at(10, 10), 2);
    c.between();
    v::lineto_w(0.2, -0.3);  // no window: rounded to the viewport's pixel (0, 0)
    EXPECT_EQ(screen_at(c.sx, c.sy), c.colour);
  }
}

// Runs of points drawn by pixel columns against the reference, their
// lines one by one (lineto_w): the same pixels, the same current position.
// Each case is a kind of run on a kind of screen; the runs are made by a
// seeded generator, some hundreds of each.
struct RunCase {
  const char* what;
  const char* adapter;
  v::Mode mode;
  bool window;  // the page window (y up) over a viewport inside the screen; else pixels
  // Point i of a run of n, from the generator g; x and y hold point i - 1
  // (the first: (15, 10)).
  void (*point)(std::mt19937& g, std::int32_t i, std::int32_t n, float& x, float& y);
  std::int32_t n;
};

namespace {

float uniform(std::mt19937& g, float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, hi)(g);
}

// Across the page (29.7 x 21 cm, y up), x left to right.
void across(std::mt19937& g, std::int32_t i, std::int32_t n, float& x, float& y) {
  x = 29.7F * static_cast<float>(i) / static_cast<float>(n) + uniform(g, -0.05F, 0.05F);
  y = 10.0F + 6.0F * std::sin(0.01F * static_cast<float>(i)) + uniform(g, -1.0F, 1.0F);
}
// A histogram: steps up and down at boundaries close together.
void steps(std::mt19937& g, std::int32_t i, std::int32_t n, float& x, float& y) {
  if (i % 2 == 0) y = uniform(g, 2.0F, 19.0F);
  x = 3.0F + 24.99F * static_cast<float>(i / 2) / static_cast<float>(n / 2);
}
// Back and forth over a few columns, with far jumps now and then.
void scribble(std::mt19937& g, std::int32_t, std::int32_t, float& x, float& y) {
  x = std::clamp(x + uniform(g, -0.08F, 0.08F), 0.0F, 29.7F);
  y = uniform(g, 0.0F, 1.0F) < 0.02F ? uniform(g, -30.0F, 50.0F) : uniform(g, 5.0F, 6.0F);
}
// Far outside the screen, not a number, infinite, among points on it.
void wild(std::mt19937& g, std::int32_t i, std::int32_t n, float& x, float& y) {
  const float far[] = {1.0e12F, -1.0e12F, std::nanf(""), INFINITY, -INFINITY, 30.0F, -0.001F};
  across(g, i, n, x, y);
  if (uniform(g, 0.0F, 1.0F) < 0.1F) x = far[g() % 7];
  if (uniform(g, 0.0F, 1.0F) < 0.1F) y = far[g() % 7];
}
// A few points far apart: long lines.
void sparse(std::mt19937& g, std::int32_t, std::int32_t, float& x, float& y) {
  x = uniform(g, -5.0F, 35.0F);
  y = uniform(g, -5.0F, 26.0F);
}
// In pixels without a window: a random walk by a pixel or two, at the
// edges of the viewport.
void pixels(std::mt19937& g, std::int32_t, std::int32_t, float& x, float& y) {
  x = std::clamp(x + uniform(g, -1.6F, 1.6F), -3.0F, 70.0F);
  y = std::clamp(y + uniform(g, -4.0F, 4.0F), -10.0F, 60.0F);
}

struct Drawn {
  std::vector<std::uint8_t> pixels;
  v::PixelPoint at;
  v::WindowPoint wat;
};

Drawn draw_run(const RunCase& c, std::uint32_t seed, v::detail::RunDrawing how) {
  start(c.adapter, c.mode);
  const v::VideoConfig vc = v::getvideoconfig();
  if (c.window) {
    v::setviewport(5, 7, vc.numxpixels - 9, vc.numypixels - 3);
    v::setwindow(true, 0.0, 0.0, 29.7, 21.0);
  } else {
    v::setviewport(100, 200, 163, 247);
  }
  std::mt19937 g(seed);
  std::vector<float> x(static_cast<std::size_t>(c.n)), y(x.size());
  float px = 15.0F, py = 10.0F;
  for (std::int32_t i = 0; i < c.n; ++i) {
    c.point(g, i, c.n, px, py);
    x[i] = px;
    y[i] = py;
  }
  v::setcolor(static_cast<std::int32_t>(1 + seed % 15));
  // From a line's end, in the ink (its pixel drawn), or from a move.
  v::moveto_w(x[0], y[0]);
  if (seed % 2 == 0) v::lineto_w(x[0], y[0]);
  v::detail::polyline_w(std::span<const float>(x).subspan(1), std::span<const float>(y).subspan(1), how);
  const v::Framebuffer fb = v::framebuffer();
  return {{fb.pixels.begin(), fb.pixels.end()}, v::getcurrentposition(), v::detail::getcurrentposition_w()};
}

}  // namespace

TEST(VideoRuns, ByColumnsAndByDensityTheSamePixelsAsLineByLine) {
  const RunCase cases[] = {
      {"a dense curve across the page", "vga", v::Mode::vga_16color, true, across, 5000},
      {"a curve of as many points as columns", "vga", v::Mode::vga_16color, true, across, 640},
      {"a dense histogram", "ega", v::Mode::ega_16color, true, steps, 10000},
      {"back and forth over a few columns", "cga", v::Mode::cga_2color, true, scribble, 3000},
      {"far away, not a number, infinite", "hercules", v::Mode::hercules, true, wild, 4000},
      {"a few long lines", "vga", v::Mode::vga_16color, true, sparse, 40},
      {"a walk in pixels over the viewport's edges", "vga", v::Mode::vga_16color, false, pixels, 3000},
  };
  using How = v::detail::RunDrawing;
  std::int64_t lit = 0;
  for (const RunCase& c : cases) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      const Drawn want = draw_run(c, seed, How::line_by_line);
      for (const How how : {How::by_columns, How::by_density}) {
        const Drawn got = draw_run(c, seed, how);
        ASSERT_EQ(got.pixels.size(), want.pixels.size());
        std::int64_t differ = 0;
        for (std::size_t i = 0; i < want.pixels.size(); ++i) differ += got.pixels[i] != want.pixels[i];
        EXPECT_EQ(differ, 0) << (how == How::by_columns ? "by columns" : "by density");
        EXPECT_EQ(got.at.x, want.at.x);
        EXPECT_EQ(got.at.y, want.at.y);
        EXPECT_EQ(got.wat.x, want.wat.x);
        EXPECT_EQ(got.wat.y, want.wat.y);
      }
      for (const std::uint8_t p : want.pixels) lit += p != 0;
    }
  }
  EXPECT_GT(lit, 100000);  // the runs drew
}

struct WindowCase {
  const char* adapter;
  v::Mode mode;
  double x, y;
  std::int32_t px, py;
};

TEST(Video, PageWindowMapsCentimetresWithYUp) {
  const WindowCase cases[] = {
      {"vga", v::Mode::vga_16color, 0.0, 0.0, 0, 479},
      {"vga", v::Mode::vga_16color, 29.7, 21.0, 639, 0},
      {"vga", v::Mode::vga_16color, 1.0, 1.0, 22, 456},     // 21.52, 456.19
      {"vga", v::Mode::vga_16color, 3.0, 18.0, 65, 68},     // 64.55, 68.43
      {"ega", v::Mode::ega_16color, 1.0, 1.0, 22, 332},     // 332.38
      {"ega", v::Mode::ega_16color, 29.7, 0.0, 639, 349},
      {"cga", v::Mode::cga_2color, 1.0, 1.0, 22, 190},      // 189.52
      {"hercules", v::Mode::hercules, 1.0, 1.0, 24, 330},   // 24.21, 330.48
      {"vga", v::Mode::vga_16color, -5.0, 30.0, -108, -205},  // outside the window
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " " + std::to_string(c.x) + " " + std::to_string(c.y));
    start(c.adapter, c.mode);
    v::VideoConfig vc = v::getvideoconfig();
    v::setviewport(0, 0, vc.numxpixels - 1, vc.numypixels - 1);
    v::setwindow(true, 0.0, 0.0, 29.7, 21.0);
    v::moveto_w(c.x, c.y);
    v::PixelPoint p = v::getcurrentposition();
    EXPECT_EQ(p.x, c.px);
    EXPECT_EQ(p.y, c.py);
    v::WindowPoint w = v::detail::getcurrentposition_w();
    EXPECT_EQ(w.x, c.x);
    EXPECT_EQ(w.y, c.y);
  }
}

TEST(Video, WindowOverAViewportAndYDownwards) {
  start("vga", v::Mode::vga_16color);
  v::setviewport(100, 100, 200, 150);  // 101 x 51 pixels
  v::setwindow(false, 0.0, 0.0, 10.0, 5.0);
  v::setcolor(3);
  v::moveto_w(0.0, 0.0);
  v::lineto_w(10.0, 5.0);
  EXPECT_EQ(screen_at(100, 100), 3);  // window (0, 0) at the viewport's top left
  EXPECT_EQ(screen_at(200, 150), 3);
  v::setwindow(true, 0.0, 0.0, 10.0, 5.0);
  v::moveto_w(0.0, 0.0);
  EXPECT_EQ(v::getcurrentposition().y, 50);  // y up: bottom row of the viewport
  // Pixel moves give back the window position of the pixel.
  v::moveto(50, 0);
  v::WindowPoint w = v::detail::getcurrentposition_w();
  EXPECT_DOUBLE_EQ(w.x, 5.0);
  EXPECT_DOUBLE_EQ(w.y, 5.0);
}

TEST(Video, FilledRectangleAndOutline) {
  start("vga", v::Mode::vga_16color);
  v::setwindow(true, 0.0, 0.0, 29.7, 21.0);
  v::setcolor(12);
  v::rectangle_w(true, 1.0, 1.0, 2.0, 3.0);  // pixels x 22..43, y 411..456
  std::size_t n = set_pixels().size();
  EXPECT_EQ(n, 22U * 46U);
  EXPECT_EQ(screen_at(22, 411), 12);
  EXPECT_EQ(screen_at(43, 456), 12);
  EXPECT_EQ(screen_at(21, 430), 0);
  EXPECT_EQ(screen_at(44, 430), 0);
  EXPECT_EQ(screen_at(30, 410), 0);
  EXPECT_EQ(screen_at(30, 457), 0);

  v::clearscreen();
  v::rectangle_w(false, 1.0, 1.0, 2.0, 3.0);
  EXPECT_EQ(set_pixels().size(), 2U * 22U + 2U * 44U);
  EXPECT_EQ(screen_at(30, 430), 0);
  EXPECT_EQ(screen_at(22, 430), 12);
}

TEST(Video, PixelsAndColours) {
  start("vga", v::Mode::vga_16color);
  v::setcolor(18);  // taken modulo 16
  EXPECT_EQ(v::detail::getcolor(), 2);
  v::setviewport(10, 20, 19, 29);
  v::setpixel(0, 0);
  v::setpixel(9, 9);
  v::setpixel(10, 0);  // outside the viewport: not drawn
  EXPECT_EQ(screen_at(10, 20), 2);
  EXPECT_EQ(screen_at(19, 29), 2);
  EXPECT_EQ(screen_at(20, 20), 0);
  EXPECT_EQ(v::getpixel(0, 0), 2);
  EXPECT_EQ(v::getpixel(1, 0), 0);
  EXPECT_EQ(v::getpixel(10, 0), -1);
  EXPECT_EQ(v::getpixel(-1, 0), -1);

  start("cga", v::Mode::cga_2color);  // two colours: every non-zero colour is the foreground
  v::setcolor(14);
  EXPECT_EQ(v::detail::getcolor(), 1);
  v::setpixel(5, 5);
  EXPECT_EQ(v::getpixel(5, 5), 1);
  v::setcolor(0);
  v::setpixel(5, 5);
  EXPECT_EQ(v::getpixel(5, 5), 0);
  EXPECT_EQ(v::palette()[1].r, 0xFF);
  EXPECT_EQ(v::palette()[0].r, 0x00);
}

TEST(Video, BackgroundColourShowsInThePalette) {
  start("ega", v::Mode::ega_16color);
  v::setbkcolor(1);
  EXPECT_EQ(v::palette()[0].b, 0xAA);
  v::setbkcolor(0);
  EXPECT_EQ(v::palette()[0].b, 0x00);
  EXPECT_EQ(v::palette()[14].r, 0xFF);
  EXPECT_EQ(v::palette()[14].b, 0x55);
}

TEST(Video, VersionChangesWithEveryDrawing) {
  start("vga", v::Mode::vga_16color);
  std::uint64_t v0 = v::framebuffer().version;
  v::setpixel(1, 1);
  std::uint64_t v1 = v::framebuffer().version;
  EXPECT_NE(v0, v1);
  v::getpixel(1, 1);
  EXPECT_EQ(v::framebuffer().version, v1);
  v::lineto(5, 5);
  EXPECT_NE(v::framebuffer().version, v1);
}

namespace {

// The glyph of c in the console font of that height, as 0/1 rows.
std::vector<std::string> font_glyph(std::int32_t height, char c) {
  const v::detail::ConsoleFont& f = v::detail::console_font(height);
  std::vector<std::string> rows;
  int g = f.glyph_of[static_cast<std::uint8_t>(c)];
  for (int r = 0; r < height; ++r) {
    std::string s;
    for (int j = 0; j < 8; ++j) s += (f.bits[static_cast<std::size_t>(g * height + r)] & (0x80 >> j)) ? '1' : '0';
    rows.push_back(s);
  }
  return rows;
}

std::vector<std::string> screen_cell(std::int32_t x0, std::int32_t y0, std::int32_t height) {
  std::vector<std::string> rows;
  for (int r = 0; r < height; ++r) {
    std::string s;
    for (int j = 0; j < 8; ++j) s += screen_at(x0 + j, y0 + r) != 0 ? '1' : '0';
    rows.push_back(s);
  }
  return rows;
}

}  // namespace

TEST(Video, ConsoleFontsCarryTheAsciiShapes) {
  for (std::int32_t h : {16, 14, 8}) {
    SCOPED_TRACE(h);
    const v::detail::ConsoleFont& f = v::detail::console_font(h);
    EXPECT_EQ(f.height, h);
    for (int c = 32; c < 127; ++c) EXPECT_GE(f.glyph_of[static_cast<std::size_t>(c)], 0) << c;
    std::vector<std::string> blank = font_glyph(h, ' ');
    EXPECT_EQ(blank, std::vector<std::string>(static_cast<std::size_t>(h), "00000000"));
    // "F" has its bar at the top and a stem on the left, nothing on the right below.
    std::vector<std::string> F = font_glyph(h, 'F');
    int ink = 0;
    for (const auto& row : F) ink += static_cast<int>(std::count(row.begin(), row.end(), '1'));
    EXPECT_GT(ink, 10);
    EXPECT_NE(F, font_glyph(h, 'E'));
  }
}

TEST(Video, TextOutputDrawsConsoleGlyphsInTheirCells) {
  start("vga", v::Mode::vga_16color);  // 8 x 16 cells at 30 rows
  v::detail::settextposition(2, 3);
  v::outtext("Fa");
  EXPECT_EQ(screen_cell(16, 16, 16), font_glyph(16, 'F'));
  EXPECT_EQ(screen_cell(24, 16, 16), font_glyph(16, 'a'));
  EXPECT_EQ(v::getpixel(0, 0), 0);

  v::settextrows(60);  // 8 x 8 cells
  v::clearscreen();    // clears and puts the text position at the top left
  v::outtext("F");
  EXPECT_EQ(screen_cell(0, 0, 8), font_glyph(8, 'F'));

  start("ega", v::Mode::ega_16color);  // 8 x 14 cells
  v::outtext("F");
  EXPECT_EQ(screen_cell(0, 0, 14), font_glyph(14, 'F'));
  for (int j = 0; j < 8; ++j) EXPECT_EQ(screen_at(j, 14), 0);  // the row below the cell
}

TEST(Video, TextInTwoColourModesUsesTheForeground) {
  start("hercules", v::Mode::hercules);
  v::settextcolor(7);
  v::outtext("F");
  EXPECT_EQ(screen_cell(0, 0, 14), font_glyph(14, 'F'));
  bool only_ones = true;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 8; ++x) only_ones = only_ones && screen_at(x, y) <= 1;
  EXPECT_TRUE(only_ones);
}

TEST(Video, TextWrapsAtTheLineEndAndScrollsAtTheBottom) {
  start("cga", v::Mode::cga_2color);  // 80 x 25 cells of 8 x 8
  v::detail::settextposition(25, 80);
  v::outtext("FF");  // the second F goes to the next line, which scrolls the screen
  EXPECT_EQ(screen_cell(0, 24 * 8, 8), font_glyph(8, 'F'));
  EXPECT_EQ(screen_cell(79 * 8, 23 * 8, 8), font_glyph(8, 'F'));
}

TEST(Video, DefaultModeHasNoPixels) {
  start("vga", v::Mode::vga_16color);
  v::setpixel(1, 1);
  EXPECT_NE(v::setvideomode(v::Mode::text_default), 0);
  EXPECT_EQ(v::framebuffer().width, 0);
  EXPECT_EQ(v::getpixel(1, 1), -1);
  v::setpixel(1, 1);  // nothing to draw on, no harm
  v::lineto(5, 5);
  v::outtext("x");
  EXPECT_EQ(v::getvideoconfig().numtextrows, 25);
}
