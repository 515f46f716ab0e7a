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
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  std::string why;
  if (!window::show(pic, name, why)) lose_window(why);
}

// The sixel image of a changed screen, above the prompt: on a terminal the
// prompt line is cleared, the image drawn and the prompt written again
// below it.
void draw_sixel(std::string_view open_line) {
  const video::Framebuffer fb = video::framebuffer();
  // (A redraw of the same picture is drawn again: the text of the dialogue
  // has scrolled the last image away.)
  if (fb.width == 0 || fb.version == state.sixel_drawn) return;
  std::string out;
  if (!open_line.empty()) out += isatty(STDOUT_FILENO) != 0 ? "\r\x1b[2K" : "\n";
  out += sixel_image();
  out += '\n';
  out += open_line;
  std::fflush(stdout);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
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
  platform::console::attach_screen({on_wait, live, pump, take_typed, shows_screen});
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
  if (state.kind != Kind::window && state.kind != Kind::undecided) return;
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
