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
#include "platform/video.hpp"
#include "screen/window.hpp"

extern "C" char* program_invocation_short_name;  // glibc: the program's name

namespace screen::viewer {

namespace video = platform::video;

namespace detail {
namespace {

enum class Kind { undecided, window, png, sixel, none };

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

// Shows the window with the present screen, or in text mode with the last
// picture; repaints when it changed or repaint is asked.
void show_window(bool repaint) {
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
  if (!window::show(pic, name, repaint, why)) {
    std::fprintf(stderr, "%s: screen window: %s; the screen goes to %s instead\n",
                 program_invocation_short_name, why.c_str(), default_png);
    to_png_default();
  }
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

void decide() {
  if (state.kind != Kind::undecided) return;
  const char* env = std::getenv("VANTO_SCREEN");
  if (env != nullptr && *env != '\0') {
    if (select(env)) return;
    std::fprintf(stderr, "%s: VANTO_SCREEN=%s is none of window, png:PATH, sixel, none\n",
                 program_invocation_short_name, env);
  }
  std::string why;
  const bool named = display_named();
  // The window's library is loaded only when a display is named.
  std::string unloadable;
  const bool no_library = named && window::available() && !window::load(unloadable);
  if (named && !no_library && window::start(why)) {
    state.kind = Kind::window;
    return;
  }
  // No display, or one that does not answer: the terminal, when it draws
  // sixel graphics, else the PNG.
  const bool sixel = terminal::reports_sixel(state.typed, terminal_reply_ms);
  state.kind = sixel ? Kind::sixel : Kind::png;
  state.png_path = default_png;
  state.png_written.version = ~0ULL;
  const std::string where = sixel ? std::string("the graphics screen is drawn in the terminal as sixel images ")
                                  : std::string("the graphics screen is written to ") + default_png +
                                        " at every prompt ";
  if (no_library) {
    std::fprintf(stderr, "%s: the screen window needs SDL2, which cannot be loaded (%s): %s%s\n",
                 program_invocation_short_name, unloadable.c_str(), where.c_str(), choices);
  } else if (named && !window::available()) {
    std::fprintf(stderr, "%s: built without the screen window: %s%s\n", program_invocation_short_name,
                 where.c_str(), choices);
  } else if (named) {
    std::fprintf(stderr, "%s: the display cannot be reached (%s): %s%s\n", program_invocation_short_name,
                 why.c_str(), where.c_str(), choices);
  } else if (!sixel) {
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
  platform::console::attach_screen({on_wait, live, pump, take_typed});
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
    if (window::start(why)) {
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
  // wait with something to see.
  if (state.kind == Kind::undecided && !detail::graphics_on()) return;
  detail::decide();
  switch (state.kind) {
    case Kind::png:
      if (detail::graphics_on()) detail::png_now();
      break;
    case Kind::window:
      detail::show_window(false);
      pump();
      break;
    case Kind::sixel:
      detail::draw_sixel(open_line);
      break;
    case Kind::none:
    case Kind::undecided:
      break;
  }
}

bool live() { return state.kind == Kind::window && window::shown(); }

bool shows_screen() {
  if (state.kind == Kind::undecided && detail::graphics_on()) detail::decide();
  return (state.kind == Kind::window && !state.closed) || state.kind == Kind::sixel;
}

void pump() {
  if (state.kind != Kind::window) return;
  window::Events ev = window::poll_events();
  state.typed += ev.typed;
  if (ev.closed) state.closed = true;
  if (window::shown()) detail::show_window(ev.repaint);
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

// Writes all of bytes to f and flushes it; false with the reason.
bool put_all(std::FILE* f, const std::string& bytes, std::string& reason) {
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool flushed = std::fflush(f) == 0;
  if (written && flushed) return true;
  reason = std::strerror(errno != 0 ? errno : EIO);
  return false;
}

// Writes the present screen to path; false with the reason when it cannot.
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
  // A regular file is replaced whole (written beside it, then renamed);
  // anything else that is there (a device, a pipe) is written to as it is,
  // never replaced.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
      reason = std::strerror(errno);
      return false;
    }
    const bool ok = put_all(f, bytes, reason);
    std::fclose(f);
    return ok;
  }
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wbe");
  if (f == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  bool ok = put_all(f, bytes, reason);
  if (std::fclose(f) != 0 && ok) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (!ok) std::remove(tmp.c_str());
  return ok;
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
