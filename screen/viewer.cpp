// Seeing the emulated screen: a window kept live while the console waits
// (window.cpp), a PNG file or a sixel image drawn into the terminal, each
// at a wait when the picture changed, or nothing.
//
// The window takes the new screen contents whenever the framebuffer's
// version has changed. When the program goes back to the default text
// mode, it keeps the last picture of the graphics mode, titled that the
// dialogue is in the terminal, until the next graphics mode replaces it.
// Closing it hides it until the next graphics mode is set; the dialogue
// goes on. Keys typed into it are handed to the console as typed.
#include "screen/viewer.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "screen/sixel.hpp"
#include "screen/terminal.hpp"
#include "screen/testing.hpp"
#include "screen/png.hpp"
#include "platform/console.hpp"
#include "platform/program.hpp"
#include "platform/replace.hpp"
#include "platform/video.hpp"
#include "screen/window.hpp"

extern "C" char* program_invocation_short_name;  // glibc: the program's name

namespace screen::viewer {

namespace video = platform::video;

namespace detail {
namespace {

// lost: the window was lost during a wait; the next wait says so and
// settles where the screen goes instead.
enum class Kind { undecided, window, lost, png, sixel, none };

constexpr const char* default_png = "vanto-screen.png";
constexpr const char* choices = "(VANTO_SCREEN=window, png:PATH, sixel or none chooses)";
// How long the terminal may take to say what it can draw.
constexpr int terminal_reply_ms = 400;
// The lines kept below a sixel image in the terminal's window: the readout,
// the prompt, one to spare.
constexpr std::int32_t lines_below = 3;

// The last picture of a graphics mode.
struct Kept {
  std::int32_t width = 0;  // 0: none
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;
  std::array<video::Rgb, 16> palette{};
  std::uint64_t version = 0;
};

// The picture last written to the PNG file: a redraw that gives the same
// pixels again is not written again.
struct Written {
  std::uint64_t version = ~0ULL;  // ~0: nothing written
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;
  std::array<video::Rgb, 16> palette{};
};

struct State {
  Kind kind = Kind::undecided;
  std::string png_path;
  std::string last_png_error;  // reported once until it changes
  std::string program;         // in window titles; empty: the started name in capitals
  bool closed = false;         // window closed by the user since the last graphics mode
  Kept kept;                   // shown by the window in text mode
  std::uint64_t sixel_drawn = ~0ULL;  // framebuffer version last drawn as sixel
  Written png_written;         // the picture last written to png_path
  std::string typed;           // keys for the console, not yet taken
  std::string lost_why;        // how the window was lost (Kind::lost)
};

State state;

namespace console = platform::console;

// Where the last sixel image is in the terminal, for its mouse reports.
struct SixelPlace {
  std::int32_t scale = 1;    // the picture reduced by this factor
  std::int32_t top_row = 0;  // the terminal row of its top (1-based); 0: not known
  std::int32_t cell_w = 0, cell_h = 0;  // a cell's pixels; 0: not known
  bool status = false;       // a readout line is kept between the image and the prompt
};

// Page centimetres of a pixel of the picture: x0 + sx px, y0 + sy py.
struct PixelMap {
  double x0 = 0.0, sx = 1.0, y0 = 0.0, sy = 1.0;
};

// The pointer over the plot.
struct Pointer {
  PixelMap map;                                 // the adapter's window when the plot was handed over
  std::optional<pointer::PlotView> plot;        // the plot on the screen (or kept by it), since the last pass
  console::Pointing pointing = console::Pointing::none;  // what it may do in the present read
  bool pressed = false;                         // the left button is held (pressed in the frame)
  double x0 = 0.0, y0 = 0.0;                    // where it was pressed, picture pixels
  std::deque<console::Gesture> gestures;        // made, not yet taken
  std::string readout;                          // shown (the window's title, the terminal's line)
  std::string shown_status;                     // the readout last written in the terminal
  SixelPlace sixel;
  std::optional<terminal::Geometry> terminal_asked;  // the terminal's word on its size, once asked
  bool redraw_kept = false;  // the next sixel wait draws the last picture again
  std::optional<bool> pixel_reports;  // the terminal reports the mouse in pixels; none: not asked
};

Pointer ptr;

bool graphics_on() { return video::framebuffer().width > 0; }

bool same_palette(const std::array<video::Rgb, 16>& a, const std::array<video::Rgb, 16>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
  }
  return true;
}

// The present screen is the picture w holds: the same version, or the same
// size, palette and pixels (a redraw of the same plot).
bool unchanged(const Written& w) {
  const video::Framebuffer fb = video::framebuffer();
  if (fb.version == w.version) return true;
  return w.version != ~0ULL && fb.width == w.width && fb.height == w.height &&
         same_palette(video::palette(), w.palette) &&
         std::equal(fb.pixels.begin(), fb.pixels.end(), w.pixels.begin(), w.pixels.end());
}

void remember(Written& w) {
  const video::Framebuffer fb = video::framebuffer();
  w.version = fb.version;
  w.width = fb.width;
  w.height = fb.height;
  w.pixels.assign(fb.pixels.begin(), fb.pixels.end());
  w.palette = video::palette();
}

bool display_named() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0');
}

std::string title() {
  if (!state.program.empty()) return state.program;
  std::string name = program_invocation_short_name;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

void to_png_default() {
  window::stop();
  state.kind = Kind::png;
  state.png_path = default_png;
  state.png_written.version = ~0ULL;
}

// The window is gone (its display, its process): the next wait goes on
// without it.
void lose_window(std::string why) {
  window::stop();
  state.kind = Kind::lost;
  state.lost_why = std::move(why);
}

// Shows the window with the present screen, or in text mode with the last
// picture.
void show_window() {
  window::Picture pic;
  std::string name = title();
  const video::Framebuffer fb = video::framebuffer();
  if (fb.width > 0) {
    pic = {fb.width, fb.height, fb.pixels, video::palette(), fb.version};
  } else if (state.kept.width > 0) {
    pic = {state.kept.width, state.kept.height, state.kept.pixels, state.kept.palette, state.kept.version};
    name += " (last picture; the dialogue is in the terminal)";
  }
  if (pic.width == 0 || state.closed) {
    window::hide();
    return;
  }
  if (!ptr.readout.empty()) name += "   " + ptr.readout;
  std::string why;
  if (!window::show(pic, name, why)) lose_window(why);
}

// The terminal's text area: the system's word, else the terminal's, asked
// once (a terminal that does not answer is not asked again).
terminal::Geometry terminal_geometry() {
  std::optional<terminal::Geometry>& asked = ptr.terminal_asked;
  terminal::Geometry g = terminal::window_size();
  if (g.width > 0 && g.height > 0) return g;
  if (!asked) asked = terminal::asked_geometry(state.typed, terminal_reply_ms);
  g.cell_w = asked->cell_w;
  g.cell_h = asked->cell_h;
  g.width = asked->width > 0 ? asked->width : g.cols * g.cell_w;
  g.height = asked->height > 0 ? asked->height : g.rows * g.cell_h;
  return g;
}

// The sixel image of a changed screen, above the prompt: on a terminal the
// prompt line is cleared, the image drawn and the prompt written again
// below it. At a terminal the image is reduced by the least whole factor
// that lets it and a few lines below it (the readout, the prompt) fit the
// terminal's window, as far as the terminal says its size; a line is kept
// between the image and the prompt for the readout, and where the image
// came is asked (its top row), for the mouse reports over it.
void draw_sixel(std::string_view open_line) {
  video::Framebuffer fb = video::framebuffer();
  std::array<video::Rgb, 16> palette = video::palette();
  // The last picture of a graphics mode again, when a range is picked on
  // it after the graphics were left (the integral of the menu).
  if (fb.width == 0 && ptr.redraw_kept && state.kept.width > 0) {
    fb = {state.kept.width, state.kept.height, state.kept.pixels, state.kept.version};
    palette = state.kept.palette;
    state.sixel_drawn = ~0ULL;
  }
  ptr.redraw_kept = false;
  // (A redraw of the same picture is drawn again: the text of the dialogue
  // has scrolled the last image away.)
  if (fb.width == 0 || fb.version == state.sixel_drawn) return;
  const bool tty = isatty(STDOUT_FILENO) != 0 && isatty(STDIN_FILENO) != 0;
  SixelPlace place;
  if (tty) {
    const terminal::Geometry g = terminal_geometry();
    place.cell_w = g.cell_w;
    place.cell_h = g.cell_h;
    const std::int32_t room = g.height - lines_below * std::max(g.cell_h, 1);
    if (g.width > 0 && room > 0) {
      place.scale = std::max({1, (fb.width + g.width - 1) / g.width, (fb.height + room - 1) / room});
    }
    place.status = true;
  }
  std::string out;
  if (!open_line.empty()) out += tty ? "\r\x1b[2K" : "\n";
  if (place.scale > 1) {
    const sixel::Reduced r = sixel::reduce(fb.width, fb.height, fb.pixels, place.scale);
    out += sixel::encode(r.width, r.height, r.pixels, palette);
  } else {
    out += sixel::encode(fb.width, fb.height, fb.pixels, palette);
  }
  out += '\n';
  std::fflush(stdout);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  if (tty && place.cell_h > 0) {
    // The image leaves the cursor on the row below its last one; the line
    // end moved it one row further.
    const terminal::Cell at = terminal::cursor(state.typed, terminal_reply_ms);
    const std::int32_t h = (fb.height + place.scale - 1) / place.scale;
    if (at.row > 0) place.top_row = at.row - 1 - (h + place.cell_h - 1) / place.cell_h;
  }
  out.clear();
  if (place.status) out += "\n";  // the readout's line
  out += open_line;
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  ptr.sixel = place;
  ptr.shown_status.clear();
  state.sixel_drawn = fb.version;
}

// Where the screen goes without a window: sixel images when the terminal
// draws them, else the PNG in the current directory; the words that say so.
std::string without_window() {
  const bool sixel = terminal::reports_sixel(state.typed, terminal_reply_ms);
  state.kind = sixel ? Kind::sixel : Kind::png;
  state.sixel_drawn = ~0ULL;
  state.png_path = default_png;
  state.png_written.version = ~0ULL;
  return sixel ? std::string("the graphics screen is drawn in the terminal as sixel images ")
               : std::string("the graphics screen is written to ") + default_png + " at every prompt ";
}

void decide() {
  if (state.kind == Kind::lost) {
    const std::string where = without_window();
    std::fprintf(stderr, "%s: the screen window is lost (%s): %s%s\n", program_invocation_short_name,
                 state.lost_why.c_str(), where.c_str(), choices);
    state.lost_why.clear();
    return;
  }
  if (state.kind != Kind::undecided) return;
  const char* env = std::getenv("VANTO_SCREEN");
  if (env != nullptr && *env != '\0') {
    if (select(env)) return;
    std::fprintf(stderr, "%s: VANTO_SCREEN=%s is none of window, png:PATH, sixel, none\n",
                 program_invocation_short_name, env);
  }
  std::string why;
  window::Fault fault = window::Fault::none;
  const bool named = display_named();
  // The window process is started only when a display is named.
  if (named && window::available() && window::start(why, fault)) {
    state.kind = Kind::window;
    return;
  }
  // No display, or one that does not answer: the terminal, when it draws
  // sixel graphics, else the PNG.
  const std::string where = without_window();
  if (named && !window::available()) {
    std::fprintf(stderr, "%s: built without the screen window: %s%s\n", program_invocation_short_name,
                 where.c_str(), choices);
  } else if (named && fault == window::Fault::no_program) {
    std::fprintf(stderr, "%s: the screen window cannot be started (%s): %s%s\n", program_invocation_short_name,
                 why.c_str(), where.c_str(), choices);
  } else if (named) {
    std::fprintf(stderr, "%s: the display cannot be reached (%s): %s%s\n", program_invocation_short_name,
                 why.c_str(), where.c_str(), choices);
  } else if (state.kind == Kind::png) {
    std::fprintf(stderr, "%s: no display: %s%s\n", program_invocation_short_name, where.c_str(), choices);
  }
}

// The frame point of a picture pixel: the page centimetres of the
// adapter's window at the pass (ptr.map) less the frame's corner.
pointer::FramePoint frame_point(const pointer::PlotView& v, double px, double py) {
  const PixelMap& m = ptr.map;
  return {m.x0 + m.sx * std::floor(px) - v.frame_x, m.y0 + m.sy * std::floor(py) - v.frame_y};
}

// Shows the readout: in the window's title, or on the terminal's line
// below the image.
void show_readout(std::string text) {
  if (text == ptr.readout) return;
  ptr.readout = std::move(text);
  if (state.kind == Kind::window && window::shown()) show_window();
  if (state.kind == Kind::sixel && ptr.pointing != console::Pointing::none && ptr.sixel.status &&
      ptr.readout != ptr.shown_status) {
    console::status_line(ptr.readout);
    ptr.shown_status = ptr.readout;
  }
}

void show_band(std::optional<window::Rect> r) {
  if (state.kind == Kind::window) window::band(r);
}

// A button held further than this from where it was pressed (picture
// pixels) is a drag; nearer, a click.
constexpr double click_slack = 3.0;

// What the pointer did, in picture pixels: the readout follows it, a drag
// with the left button draws the band and is a zoom, a click picks an x
// (for a range), the right button steps back.
void on_pointer(window::PointerEvent::Kind kind, std::int32_t button, double px, double py) {
  using K = window::PointerEvent::Kind;
  if (!ptr.plot || ptr.pointing == console::Pointing::none) return;
  const pointer::PlotView& v = *ptr.plot;
  const pointer::FramePoint f = frame_point(v, px, py);
  if (kind == K::leave) {
    show_readout("");
    return;
  }
  show_readout(pointer::readout(v, f));
  const bool moved = std::fabs(px - ptr.x0) >= click_slack || std::fabs(py - ptr.y0) >= click_slack;
  if (kind == K::motion) {
    if (ptr.pressed && ptr.pointing == console::Pointing::plot) {
      show_band(window::Rect{static_cast<std::int32_t>(ptr.x0), static_cast<std::int32_t>(ptr.y0),
                             static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)});
    }
    return;
  }
  if (kind == K::press) {
    if (button == 1 && pointer::inside(v, f)) {
      ptr.pressed = true;
      ptr.x0 = px;
      ptr.y0 = py;
    }
    return;
  }
  // A release.
  if (button == 3 && ptr.pointing == console::Pointing::plot) {
    console::Gesture g;
    g.kind = console::Gesture::Kind::back;
    ptr.gestures.push_back(g);
    return;
  }
  if (button != 1 || !ptr.pressed) return;
  ptr.pressed = false;
  show_band(std::nullopt);
  if (ptr.pointing == console::Pointing::plot && moved) {
    const pointer::Band b = pointer::band(v, frame_point(v, ptr.x0, ptr.y0), f);
    console::Gesture g;
    g.kind = console::Gesture::Kind::zoom;
    g.xlo = b.xlo;
    g.xhi = b.xhi;
    g.ylo = b.ylo;
    g.yhi = b.yhi;
    ptr.gestures.push_back(g);
  } else if (ptr.pointing == console::Pointing::range && !moved && pointer::inside(v, f)) {
    console::Gesture g;
    g.kind = console::Gesture::Kind::pick;
    g.x = static_cast<float>(pointer::value_at(v.x, f.x));
    const std::optional<std::size_t> k = pointer::nearest_curve(v, f);
    g.curve = k ? static_cast<std::int32_t>(*k + 1) : 0;
    ptr.gestures.push_back(g);
  }
}

bool png_file(const std::string& path, std::string& reason);

// The PNG of the present screen, unless the same picture was written there
// last and the file is still there. A PNG that cannot be written is
// reported once until the reason changes, and recorded as a failed output
// of the run.
void png_now() {
  struct stat st;
  if (unchanged(state.png_written) && ::stat(state.png_path.c_str(), &st) == 0) return;
  state.png_written.version = ~0ULL;
  std::string reason;
  if (png_file(state.png_path, reason)) {
    state.last_png_error.clear();
    remember(state.png_written);
    return;
  }
  const std::string why = "screen PNG " + state.png_path + ": " + reason;
  if (why != state.last_png_error) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    state.last_png_error = why;
  }
  platform::output_failed("screen PNG \"" + state.png_path + "\"", reason);
}

}  // namespace
}  // namespace detail

using detail::Kind;
using detail::state;

void set_program_name(std::string_view name) { state.program = std::string(name); }

void attach(std::string_view program_name) {
  set_program_name(program_name);
  platform::console::attach_screen(
      {on_wait, live, pump, take_typed, shows_screen, pointing, take_gesture, terminal_pointer, mouse_report});
  platform::video::attach_mode_hooks({before_mode_change, mode_changed});
}

bool select(std::string_view setting) {
  if (setting == "none") {
    state.kind = Kind::none;
    return true;
  }
  if (setting == "sixel") {
    state.kind = Kind::sixel;
    state.sixel_drawn = ~0ULL;
    return true;
  }
  if (setting.substr(0, 4) == "png:" && setting.size() > 4) {
    state.kind = Kind::png;
    state.png_path = std::string(setting.substr(4));
    state.png_written.version = ~0ULL;
    return true;
  }
  if (setting == "window") {
    std::string why;
    window::Fault fault = window::Fault::none;
    if (window::start(why, fault)) {
      state.kind = Kind::window;
      return true;
    }
    std::fprintf(stderr, "%s: screen window: %s; the screen goes to %s instead\n",
                 program_invocation_short_name, why.c_str(), detail::default_png);
    detail::to_png_default();
    return true;
  }
  return false;
}

void on_wait(std::string_view open_line) {
  // The way of seeing is settled (and a PNG fallback announced) at the first
  // wait with something to see; a window lost is said at once.
  if (state.kind == Kind::undecided && !detail::graphics_on()) return;
  detail::decide();
  if (state.kind == Kind::window) {
    detail::show_window();
    pump();
    if (state.kind == Kind::lost) detail::decide();
  }
  switch (state.kind) {
    case Kind::png:
      if (detail::graphics_on()) detail::png_now();
      break;
    case Kind::window:
      break;
    case Kind::sixel:
      detail::draw_sixel(open_line);
      break;
    case Kind::none:
    case Kind::undecided:
    case Kind::lost:
      break;
  }
}

bool live() { return state.kind == Kind::window && window::shown(); }

bool shows_screen() {
  if ((state.kind == Kind::undecided && detail::graphics_on()) || state.kind == Kind::lost) detail::decide();
  return (state.kind == Kind::window && !state.closed) || state.kind == Kind::sixel;
}

bool pump() {
  if (state.kind != Kind::window) return false;
  window::Events ev = window::poll_events();
  state.typed += ev.typed;
  for (const window::PointerEvent& p : ev.pointer) {
    detail::on_pointer(p.kind, p.button, static_cast<double>(p.x) + 0.5, static_cast<double>(p.y) + 0.5);
  }
  if (ev.lost) {
    detail::lose_window(ev.why);
    return true;
  }
  if (ev.closed && !state.closed) {
    state.closed = true;
    return true;
  }
  if (window::shown()) detail::show_window();
  return state.kind != Kind::window;
}

std::string take_typed() {
  std::string t = std::move(state.typed);
  state.typed.clear();
  return t;
}

void before_mode_change() {
  if (state.kind != Kind::window && state.kind != Kind::undecided && state.kind != Kind::sixel) return;
  const video::Framebuffer fb = video::framebuffer();
  if (fb.width == 0) return;
  state.kept.width = fb.width;
  state.kept.height = fb.height;
  state.kept.pixels.assign(fb.pixels.begin(), fb.pixels.end());
  state.kept.palette = video::palette();
  state.kept.version = fb.version;
}

void mode_changed() {
  if (detail::graphics_on()) state.closed = false;
  // A new graphics mode brings a new picture; the text mode keeps the
  // last one in the window (and the plot it shows).
  if (detail::graphics_on() || state.kept.width == 0) detail::ptr.plot.reset();
  detail::ptr.pressed = false;
  detail::ptr.readout.clear();
}

void set_plot(pointer::PlotView view) {
  const video::Framebuffer fb = video::framebuffer();
  if (fb.width <= 1 || fb.height <= 1) return;
  // The adapter's window as it is at the pass: two pixels give it.
  const video::WindowPoint a = video::getwindowcoord({0, 0});
  const video::WindowPoint b = video::getwindowcoord({fb.width - 1, fb.height - 1});
  detail::ptr.map = {a.x, (b.x - a.x) / (fb.width - 1), a.y, (b.y - a.y) / (fb.height - 1)};
  detail::ptr.plot = std::move(view);
}

void pointing(platform::console::Pointing p) {
  detail::Pointer& q = detail::ptr;
  q.pointing = p;
  q.gestures.clear();
  // In the terminal, a range is picked on the plot drawn again below the
  // menu's text.
  if (p == platform::console::Pointing::range && state.kind == Kind::sixel && q.plot && !detail::graphics_on() &&
      isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0) {
    q.redraw_kept = true;
  }
  if (p == platform::console::Pointing::none) {
    q.pressed = false;
    detail::show_band(std::nullopt);
    detail::show_readout("");
  }
}

std::optional<platform::console::Gesture> take_gesture() {
  std::deque<platform::console::Gesture>& g = detail::ptr.gestures;
  if (g.empty()) return std::nullopt;
  platform::console::Gesture first = g.front();
  g.pop_front();
  return first;
}

platform::console::TerminalMouse terminal_pointer() {
  using platform::console::TerminalMouse;
  if ((state.kind == Kind::undecided && detail::graphics_on()) || state.kind == Kind::lost) detail::decide();
  if (state.kind != Kind::sixel || !detail::ptr.plot) return TerminalMouse::none;
  std::optional<bool>& pixels = detail::ptr.pixel_reports;
  if (!pixels) pixels = terminal::reports_pixels(state.typed, detail::terminal_reply_ms);
  return *pixels ? TerminalMouse::pixels : TerminalMouse::cells;
}

void mouse_report(std::string_view report) {
  // ESC [ < b ; x ; y, M (press, motion) or m (release): the button in
  // the low bits (0 left, 1 middle, 2 right, 3 none), 32 added for a
  // motion, 64 for the wheel; x, y the column and row of the cell, from 1,
  // or in the SGR-pixel mode the pixel of the text area, from 0.
  const std::vector<int> n = terminal::reply_numbers(report);
  const detail::SixelPlace& at = detail::ptr.sixel;
  if (n.size() != 3 || report.empty() || at.cell_w <= 0 || at.cell_h <= 0 || at.top_row <= 0) return;
  const int b = n[0];
  const bool motion = (b & 32) != 0;
  const bool release = report.back() == 'm';
  const std::int32_t button = (b & 3) == 3 ? 0 : (b & 3) + 1;
  if ((b & 64) != 0) return;  // the wheel
  // The pixel of the terminal (the middle of the cell), on the picture.
  const double top = static_cast<double>(at.top_row - 1) * at.cell_h;
  const bool pixels = detail::ptr.pixel_reports.value_or(false);
  const double tx = pixels ? n[1] + 0.5 : (n[1] - 0.5) * at.cell_w;
  const double ty = pixels ? n[2] + 0.5 : (n[2] - 0.5) * at.cell_h;
  const double sx = tx * at.scale;
  const double sy = (ty - top) * at.scale;
  using K = window::PointerEvent::Kind;
  detail::on_pointer(motion ? K::motion : release ? K::release : K::press, button, sx, sy);
}

namespace detail {
namespace {

// Writes the present screen to path; false with the reason when it cannot.
// A file on disk is replaced whole (platform/replace.hpp); anything else
// that is there (a device, a pipe) is written to as it is, never replaced.
bool png_file(const std::string& path, std::string& reason) {
  const video::Framebuffer fb = video::framebuffer();
  if (fb.width == 0) {
    reason = "no graphics mode is on";
    return false;
  }
  const std::string bytes = png::encode(fb.width, fb.height, fb.pixels, video::palette());
  if (bytes.empty()) {
    reason = "out of memory";
    return false;
  }
  platform::replace::Output out;
  if (!platform::replace::open(out, path, reason)) return false;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out.file) != bytes.size()) {
    reason = std::strerror(errno != 0 ? errno : EIO);
    platform::replace::abandon(out);
    return false;
  }
  // The picture is made again at the next wait: it is not synced.
  return platform::replace::commit(out, reason, platform::replace::Sync::no);
}

}  // namespace
}  // namespace detail

std::string sixel_image() {
  const video::Framebuffer fb = video::framebuffer();
  if (fb.width == 0) return {};
  return sixel::encode(fb.width, fb.height, fb.pixels, video::palette());
}

bool detail::write_png(const std::string& path, std::string& why) {
  std::string reason;
  if (detail::png_file(path, reason)) return true;
  why = "screen PNG " + path + ": " + reason;
  return false;
}

std::optional<Place> detail::window_place() { return window::place(); }

void detail::shutdown() {
  window::stop();
  if (state.kind == Kind::window) state.kind = Kind::undecided;
  state.kept = {};
  state.closed = false;
}

}  // namespace screen::viewer
