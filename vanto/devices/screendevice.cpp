// The emulated screen as a drawing device: page centimetres through the
// adapter's window (29.7 x 21.0 cm, y up), integer units in pixels, texts
// in the pixel fonts of the font block.
#include "vanto/devices/screendevice.hpp"

#include "platform/video.hpp"
#include "vanto/devices/device.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/state.hpp"
#include "vanto/devices/text.hpp"

namespace vanto::devices {

namespace {

namespace video = platform::video;

void to(float x, float y, PenCode pen) {
  if (draws(pen)) video::lineto_w(x, y);
  if (moves(pen)) video::moveto_w(x, y);
  if (lifts(pen)) video::moveto_w(x, y);
}

// Buys a redraw of 2.9 ms instead of 4.6 line by line (bench_curves BM_ScreenHistogram).
// A run of a curve drawn by pixel columns where it is dense, the same
// pixels as its lines one by one.
void run(std::span<const float> x, std::span<const float> y) { video::polyline_w(x, y); }

void frame_to(float x, float y, PenCode) { video::lineto_w(x, y); }

void to_units(IntPoint at, PenCode pen) {
  if (draws(pen)) state.pixpen_down = true;
  if (moves(pen)) state.pixpen_down = false;
  if (state.pixpen_down) {
    video::lineto(at.x, at.y);
  } else {
    video::moveto(at.x, at.y);
  }
  if (lifts(pen)) video::moveto(at.x, at.y);
}

void select(std::int32_t colour) { video::setcolor(colour); }

void point_mark(float x, float y) {
  video::rectangle_w(true, x - 0.09F, y + 0.09F, x + 0.09F, y - 0.09F);
}

IntPoint stroke_start(float x, float y) {
  video::moveto_w(x, y);
  const video::PixelPoint at = video::getcurrentposition();
  return IntPoint{at.x, at.y};
}

void stroke_end(float x, float y, IntPoint) { video::moveto_w(x, y); }

// Colour and font of a text: the big font above 0.35 cm, else the small one.
void prepare(float h) {
  video::setcolor(14);
  setfont(h > 0.35F ? 15 : 8);
  fonts.text_height = h;
}

// A text hangs from the top of its height, in its direction, which the
// font block holds while it is drawn; afterwards the position is its lower
// left, the colour the pen's again and the direction horizontal. (The
// direction is the screen's alone: the plot file's labels leave the font
// block as it is, so the question drawn below the plot after a plot-file
// pass runs along x.)
void label(float x, float y, float h, std::string_view text, std::int32_t n, Direction dir) {
  prepare(h);
  fonts.idir = dir;
  video::moveto_w(x, y + h);
  drawchars(text, n);
  video::moveto_w(x, y);
  select(state.pen);
  fonts.idir = Direction::horizontal;
}

void number(float x, float y, float h, const NumberText& t) {
  prepare(h);
  video::moveto_w(x, y + h);
  drawchars(t.text, static_cast<std::int32_t>(t.text.size()));
  video::moveto_w(x, y);
  select(state.pen);
}

// The screen draws every element alike.
void kind(const Drawn&) {}

constexpr Device table{to, run, frame_to, to_units, select, point_mark, stroke_start, stroke_end, label, number, kind};

}  // namespace

const Device& screen_device() { return table; }

void screentext(double x, double y, std::string_view text, std::int32_t n) {
  video::moveto_w(x, y);
  drawchars(text, n);
}

ScreenSize screensize() {
  const video::VideoConfig vc = video::getvideoconfig();
  return ScreenSize{vc.numxpixels, vc.numypixels};
}

std::int32_t screenpixel(std::int32_t x, std::int32_t y) { return video::getpixel(x, y); }

void leavegraphics() { video::setvideomode(video::Mode::text_default); }

}  // namespace vanto::devices
