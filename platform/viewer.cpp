// Seeing the emulated screen: an SDL2 window kept live while the console
// waits, or a PNG file written at each wait, or nothing.
//
// The window shows the framebuffer scaled to the 4:3 shape of a PC monitor
// (nearest pixel, black bars when the window has another shape), each
// colour index in the colour of the adapter's palette. It repaints when
// uncovered and takes the new screen contents whenever the framebuffer's
// version has changed. Closing it hides it until the next graphics mode is
// set; the dialogue goes on. SDL is told to leave SIGINT and SIGTERM alone,
// so Ctrl-C still ends the program.
#include "platform/viewer.hpp"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/program.hpp"
#include "platform/video.hpp"

extern "C" char* program_invocation_short_name;  // glibc: the program's name

#if VANTO_WITH_SDL
#include <SDL.h>
#endif

namespace platform::viewer {

namespace detail {
namespace {

enum class Kind { undecided, window, png, none };

constexpr const char* default_png = "vanto-screen.png";

struct State {
  Kind kind = Kind::undecided;
  std::string png_path;
  std::string last_png_error;  // reported once until it changes
#if VANTO_WITH_SDL
  bool sdl_up = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int tex_w = 0, tex_h = 0;
#endif
  bool shown = false;
  bool closed = false;             // closed by the user since the last mode change
  std::uint64_t painted = ~0ULL;   // framebuffer version in the texture
};

State state;

bool graphics_on() { return video::framebuffer().width > 0; }

#if VANTO_WITH_SDL

bool display_present() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0');
}

bool start_sdl(std::string& why) {
  if (state.sdl_up) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  state.sdl_up = true;
  return true;
}

void destroy_window() {
  if (state.texture != nullptr) SDL_DestroyTexture(state.texture);
  if (state.renderer != nullptr) SDL_DestroyRenderer(state.renderer);
  if (state.window != nullptr) SDL_DestroyWindow(state.window);
  state.texture = nullptr;
  state.renderer = nullptr;
  state.window = nullptr;
  state.tex_w = state.tex_h = 0;
  state.shown = false;
  state.painted = ~0ULL;
}

// The window at the size of the mode, 4:3 (creates it on first use).
bool ensure_window(const video::Framebuffer& fb) {
  if (state.window == nullptr) {
    const int w = fb.width, h = fb.width * 3 / 4;
    state.window = SDL_CreateWindow("Emulated PC screen", SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (state.window == nullptr) return false;
    state.renderer = SDL_CreateRenderer(state.window, -1, SDL_RENDERER_SOFTWARE);
    if (state.renderer == nullptr) {
      destroy_window();
      return false;
    }
  }
  if (state.tex_w != fb.width || state.tex_h != fb.height) {
    if (state.texture != nullptr) SDL_DestroyTexture(state.texture);
    state.texture = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, fb.width, fb.height);
    if (state.texture == nullptr) return false;
    state.tex_w = fb.width;
    state.tex_h = fb.height;
    SDL_SetWindowSize(state.window, fb.width, fb.width * 3 / 4);
    state.painted = ~0ULL;
  }
  return true;
}

void upload(const video::Framebuffer& fb) {
  const std::array<video::Rgb, 16> pal = video::palette();
  std::array<std::uint32_t, 256> argb{};
  for (std::size_t i = 0; i < 256; ++i) {
    const video::Rgb c = pal[i & 15];
    argb[i] = 0xFF000000U | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  }
  void* mem = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(state.texture, nullptr, &mem, &pitch) != 0) return;
  for (int y = 0; y < fb.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(mem) + y * pitch);
    const std::uint8_t* src = fb.pixels.data() + static_cast<std::size_t>(y) * fb.width;
    for (int x = 0; x < fb.width; ++x) row[x] = argb[src[x]];
  }
  SDL_UnlockTexture(state.texture);
  state.painted = fb.version;
}

// The largest 4:3 rectangle in the middle of the window.
SDL_Rect screen_rect() {
  int ww = 0, wh = 0;
  SDL_GetRendererOutputSize(state.renderer, &ww, &wh);
  SDL_Rect r{0, 0, ww, wh};
  if (static_cast<long>(ww) * 3 > static_cast<long>(wh) * 4) {
    r.w = wh * 4 / 3;
  } else {
    r.h = ww * 3 / 4;
  }
  r.x = (ww - r.w) / 2;
  r.y = (wh - r.h) / 2;
  return r;
}

void present() {
  SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
  SDL_RenderClear(state.renderer);
  SDL_Rect dst = screen_rect();
  SDL_RenderCopy(state.renderer, state.texture, nullptr, &dst);
  SDL_RenderPresent(state.renderer);
}

void hide_window() {
  if (state.window != nullptr && state.shown) SDL_HideWindow(state.window);
  state.shown = false;
}

// Shows the window with the present screen, repainting when it changed.
void show_window(bool force_paint) {
  const video::Framebuffer fb = video::framebuffer();
  if (fb.width == 0 || state.closed) {
    hide_window();
    return;
  }
  if (!ensure_window(fb)) {
    std::fprintf(stderr, "%s: screen window: %s; the screen goes to %s instead\n",
                 program_invocation_short_name, SDL_GetError(), default_png);
    destroy_window();
    state.kind = Kind::png;
    state.png_path = default_png;
    return;
  }
  bool fresh = false;
  if (!state.shown) {
    SDL_ShowWindow(state.window);
    state.shown = true;
    fresh = true;
  }
  if (state.painted != fb.version) {
    upload(fb);
    fresh = true;
  }
  if (fresh || force_paint) present();
}

#endif  // VANTO_WITH_SDL

void decide() {
  if (state.kind != Kind::undecided) return;
  const char* env = std::getenv("VANTO_SCREEN");
  if (env != nullptr && *env != '\0') {
    if (select(env)) return;
    std::fprintf(stderr, "%s: VANTO_SCREEN=%s is none of window, png:PATH, none\n",
                 program_invocation_short_name, env);
  }
#if VANTO_WITH_SDL
  std::string why;
  if (display_present() && start_sdl(why)) {
    state.kind = Kind::window;
    return;
  }
#endif
  state.kind = Kind::png;
  state.png_path = default_png;
  std::fprintf(stderr,
               "%s: no display: the graphics screen is written to %s at every prompt "
               "(VANTO_SCREEN=window, png:PATH or none chooses)\n",
               program_invocation_short_name, default_png);
}

bool png_file(const std::string& path, std::string& reason);

// A PNG that cannot be written is reported once until the reason changes,
// and recorded as a failed output of the run.
void png_now() {
  std::string reason;
  if (png_file(state.png_path, reason)) {
    state.last_png_error.clear();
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

bool select(std::string_view setting) {
  if (setting == "none") {
    state.kind = Kind::none;
    return true;
  }
  if (setting.substr(0, 4) == "png:" && setting.size() > 4) {
    state.kind = Kind::png;
    state.png_path = std::string(setting.substr(4));
    return true;
  }
  if (setting == "window") {
#if VANTO_WITH_SDL
    std::string why;
    if (detail::start_sdl(why)) {
      state.kind = Kind::window;
      return true;
    }
    std::fprintf(stderr, "%s: screen window: %s; the screen goes to %s instead\n",
                 program_invocation_short_name, why.c_str(), detail::default_png);
#else
    std::fprintf(stderr, "%s: screen window: built without SDL2; the screen goes to %s instead\n",
                 program_invocation_short_name, detail::default_png);
#endif
    state.kind = Kind::png;
    state.png_path = detail::default_png;
    return true;
  }
  return false;
}

void on_wait() {
  // The way of seeing is settled (and a PNG fallback announced) at the first
  // wait with something to see.
  if (state.kind == Kind::undecided && !detail::graphics_on()) return;
  detail::decide();
  switch (state.kind) {
    case Kind::png:
      if (detail::graphics_on()) detail::png_now();
      break;
    case Kind::window:
#if VANTO_WITH_SDL
      detail::show_window(false);
      pump();
#endif
      break;
    case Kind::none:
    case Kind::undecided:
      break;
  }
}

bool live() {
#if VANTO_WITH_SDL
  return state.kind == Kind::window && state.shown;
#else
  return false;
#endif
}

void pump() {
#if VANTO_WITH_SDL
  if (state.kind != Kind::window || !state.sdl_up) return;
  bool repaint = false;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          detail::hide_window();
          state.closed = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          repaint = true;
          break;
        default:
          break;
      }
    }
    // SDL_QUIT (last window closed) is not an end of the dialogue.
  }
  if (state.shown) detail::show_window(repaint);
#endif
}

void mode_changed() {
  state.closed = false;
#if VANTO_WITH_SDL
  if (!detail::graphics_on()) detail::hide_window();
#endif
}

namespace detail {
namespace {

// Writes the present screen to path; false with the reason when it cannot.
bool png_file(const std::string& path, std::string& reason) {
  const video::Framebuffer fb = video::framebuffer();
  if (fb.width == 0) {
    reason = "no graphics mode is on";
    return false;
  }
  const std::array<video::Rgb, 16> pal = video::palette();
  std::array<png_byte, 16 * 3> colormap{};
  for (std::size_t i = 0; i < 16; ++i) {
    colormap[3 * i] = pal[i].r;
    colormap[3 * i + 1] = pal[i].g;
    colormap[3 * i + 2] = pal[i].b;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(fb.width);
  image.height = static_cast<png_uint_32>(fb.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  // A regular file is replaced whole (written beside it, then renamed);
  // anything else that is there (a device, a pipe) is written to as it is,
  // never replaced.
  struct stat st;
  // (The stdio form: the file form removes what it cannot write.)
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
      reason = std::strerror(errno);
      return false;
    }
    const bool ok = png_image_write_to_stdio(&image, f, 0, fb.pixels.data(), fb.width,
                                             colormap.data()) != 0;
    errno = 0;
    const bool flushed = std::fflush(f) == 0;
    const int err = errno;
    std::fclose(f);
    if (!ok) {
      reason = image.message;
      return false;
    }
    if (!flushed) {
      reason = std::strerror(err != 0 ? err : EIO);
      return false;
    }
    return true;
  }
  const std::string tmp = path + ".tmp";
  if (png_image_write_to_file(&image, tmp.c_str(), 0, fb.pixels.data(), fb.width,
                              colormap.data()) == 0) {
    reason = image.message;
    std::remove(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    reason = std::strerror(errno);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace
}  // namespace detail

bool write_png(const std::string& path, std::string& why) {
  std::string reason;
  if (detail::png_file(path, reason)) return true;
  why = "screen PNG " + path + ": " + reason;
  return false;
}

std::optional<Place> window_place() {
#if VANTO_WITH_SDL
  if (!state.shown || state.window == nullptr) return std::nullopt;
  Place p;
  SDL_GetWindowPosition(state.window, &p.x, &p.y);
  SDL_GetWindowSize(state.window, &p.w, &p.h);
  return p;
#else
  return std::nullopt;
#endif
}

void shutdown() {
#if VANTO_WITH_SDL
  detail::destroy_window();
  if (state.sdl_up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  state.sdl_up = false;
  if (state.kind == Kind::window) state.kind = Kind::undecided;
#endif
}

}  // namespace platform::viewer
