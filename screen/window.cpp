// The screen window (SDL2). The picture is scaled to the 4:3 shape of a PC
// monitor (nearest pixel, black bars when the window has another shape).
// SDL is told to leave SIGINT and SIGTERM alone, so Ctrl-C still ends the
// program, and that closing the last window is no end of the program.
//
// Every SDL function the programs use is called through the table `sdl`
// below, filled from the library when the first window is wanted (the
// programs do not link SDL; its header gives the functions' types).
#include "screen/window.hpp"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>

#if VANTO_WITH_SDL
#include <SDL.h>
#endif

namespace screen::window {

#if VANTO_WITH_SDL

namespace {

struct Api {
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_GetError) GetError = nullptr;
  decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
  decltype(&SDL_StartTextInput) StartTextInput = nullptr;
  decltype(&SDL_CreateWindow) CreateWindow = nullptr;
  decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
  decltype(&SDL_SetWindowTitle) SetWindowTitle = nullptr;
  decltype(&SDL_SetWindowSize) SetWindowSize = nullptr;
  decltype(&SDL_ShowWindow) ShowWindow = nullptr;
  decltype(&SDL_HideWindow) HideWindow = nullptr;
  decltype(&SDL_GetWindowPosition) GetWindowPosition = nullptr;
  decltype(&SDL_GetWindowSize) GetWindowSize = nullptr;
  decltype(&SDL_CreateRenderer) CreateRenderer = nullptr;
  decltype(&SDL_DestroyRenderer) DestroyRenderer = nullptr;
  decltype(&SDL_GetRendererOutputSize) GetRendererOutputSize = nullptr;
  decltype(&SDL_CreateTexture) CreateTexture = nullptr;
  decltype(&SDL_DestroyTexture) DestroyTexture = nullptr;
  decltype(&SDL_LockTexture) LockTexture = nullptr;
  decltype(&SDL_UnlockTexture) UnlockTexture = nullptr;
  decltype(&SDL_SetRenderDrawColor) SetRenderDrawColor = nullptr;
  decltype(&SDL_RenderClear) RenderClear = nullptr;
  decltype(&SDL_RenderCopy) RenderCopy = nullptr;
  decltype(&SDL_RenderPresent) RenderPresent = nullptr;
  decltype(&SDL_PollEvent) PollEvent = nullptr;
};

// The library is loaded on the first window wanted, so that a run without
// a window maps none of SDL's libraries (X11, Wayland, sound, D-Bus).
constexpr const char* library = "libSDL2-2.0.so.0";

Api sdl;
bool loaded = false;
std::string load_error;  // why the library could not be loaded, once tried

template <typename F>
bool bind(void* lib, F& fn, const char* name) {
  fn = reinterpret_cast<F>(::dlsym(lib, name));
  return fn != nullptr;
}

bool bind_all(void* lib, std::string& missing) {
  const auto one = [&](auto& fn, const char* name) {
    if (bind(lib, fn, name)) return true;
    if (missing.empty()) missing = name;
    return false;
  };
  bool ok = true;
  ok = one(sdl.SetHint, "SDL_SetHint") && ok;
  ok = one(sdl.InitSubSystem, "SDL_InitSubSystem") && ok;
  ok = one(sdl.QuitSubSystem, "SDL_QuitSubSystem") && ok;
  ok = one(sdl.GetError, "SDL_GetError") && ok;
  ok = one(sdl.GetCurrentVideoDriver, "SDL_GetCurrentVideoDriver") && ok;
  ok = one(sdl.StartTextInput, "SDL_StartTextInput") && ok;
  ok = one(sdl.CreateWindow, "SDL_CreateWindow") && ok;
  ok = one(sdl.DestroyWindow, "SDL_DestroyWindow") && ok;
  ok = one(sdl.SetWindowTitle, "SDL_SetWindowTitle") && ok;
  ok = one(sdl.SetWindowSize, "SDL_SetWindowSize") && ok;
  ok = one(sdl.ShowWindow, "SDL_ShowWindow") && ok;
  ok = one(sdl.HideWindow, "SDL_HideWindow") && ok;
  ok = one(sdl.GetWindowPosition, "SDL_GetWindowPosition") && ok;
  ok = one(sdl.GetWindowSize, "SDL_GetWindowSize") && ok;
  ok = one(sdl.CreateRenderer, "SDL_CreateRenderer") && ok;
  ok = one(sdl.DestroyRenderer, "SDL_DestroyRenderer") && ok;
  ok = one(sdl.GetRendererOutputSize, "SDL_GetRendererOutputSize") && ok;
  ok = one(sdl.CreateTexture, "SDL_CreateTexture") && ok;
  ok = one(sdl.DestroyTexture, "SDL_DestroyTexture") && ok;
  ok = one(sdl.LockTexture, "SDL_LockTexture") && ok;
  ok = one(sdl.UnlockTexture, "SDL_UnlockTexture") && ok;
  ok = one(sdl.SetRenderDrawColor, "SDL_SetRenderDrawColor") && ok;
  ok = one(sdl.RenderClear, "SDL_RenderClear") && ok;
  ok = one(sdl.RenderCopy, "SDL_RenderCopy") && ok;
  ok = one(sdl.RenderPresent, "SDL_RenderPresent") && ok;
  ok = one(sdl.PollEvent, "SDL_PollEvent") && ok;
  return ok;
}

struct State {
  bool up = false;  // SDL's video is started
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int tex_w = 0, tex_h = 0;
  bool shown = false;
  std::string title;
  std::uint64_t painted = ~0ULL;  // picture version in the texture
};

State state;

bool named(const char* var) {
  const char* v = std::getenv(var);
  return v != nullptr && *v != '\0';
}

// A Wayland display whose socket is not there; false for other variables.
bool wayland_socket_missing(std::string_view var, std::string& why) {
  if (var != "WAYLAND_DISPLAY") return false;
  std::string path = std::getenv("WAYLAND_DISPLAY");
  if (path.front() != '/') {
    if (!named("XDG_RUNTIME_DIR")) {
      why = "XDG_RUNTIME_DIR is not set";
      return true;
    }
    path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + path;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
    why = "no socket " + path;
    return true;
  }
  return false;
}

// Starts SDL's video with one driver; false with why.
bool start_driver(const char* driver, std::string& why) {
  sdl.SetHint(SDL_HINT_VIDEODRIVER, driver);
  if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = sdl.GetError();
    return false;
  }
  // A driver chosen by the user (SDL_VIDEODRIVER) may draw nowhere.
  const char* got = sdl.GetCurrentVideoDriver();
  const std::string name = got != nullptr ? got : "";
  if (name != "x11" && name != "wayland") {
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    why = "SDL's video driver \"" + name + "\" shows no window";
    return false;
  }
  return true;
}

void destroy_window() {
  if (state.texture != nullptr) sdl.DestroyTexture(state.texture);
  if (state.renderer != nullptr) sdl.DestroyRenderer(state.renderer);
  if (state.window != nullptr) sdl.DestroyWindow(state.window);
  state.texture = nullptr;
  state.renderer = nullptr;
  state.window = nullptr;
  state.tex_w = state.tex_h = 0;
  state.shown = false;
  state.title.clear();
  state.painted = ~0ULL;
}

// The window and a texture at the size of the picture (the window 4:3).
bool ensure_window(const Picture& pic) {
  if (state.window == nullptr) {
    const int w = pic.width, h = pic.width * 3 / 4;
    state.window = sdl.CreateWindow(state.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                    h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (state.window == nullptr) return false;
    state.renderer = sdl.CreateRenderer(state.window, -1, SDL_RENDERER_SOFTWARE);
    if (state.renderer == nullptr) return false;
  }
  if (state.tex_w != pic.width || state.tex_h != pic.height) {
    if (state.texture != nullptr) sdl.DestroyTexture(state.texture);
    state.texture = sdl.CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      pic.width, pic.height);
    if (state.texture == nullptr) return false;
    state.tex_w = pic.width;
    state.tex_h = pic.height;
    sdl.SetWindowSize(state.window, pic.width, pic.width * 3 / 4);
    state.painted = ~0ULL;
  }
  return true;
}

void upload(const Picture& pic) {
  std::array<std::uint32_t, 256> argb{};
  for (std::size_t i = 0; i < 256; ++i) {
    const video::Rgb c = pic.palette[i & 15];
    argb[i] = 0xFF000000U | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  }
  void* mem = nullptr;
  int pitch = 0;
  if (sdl.LockTexture(state.texture, nullptr, &mem, &pitch) != 0) return;
  for (int y = 0; y < pic.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(mem) + y * pitch);
    const std::uint8_t* src = pic.pixels.data() + static_cast<std::size_t>(y) * pic.width;
    for (int x = 0; x < pic.width; ++x) row[x] = argb[src[x]];
  }
  sdl.UnlockTexture(state.texture);
  state.painted = pic.version;
}

// The largest 4:3 rectangle in the middle of the window.
SDL_Rect screen_rect() {
  int ww = 0, wh = 0;
  sdl.GetRendererOutputSize(state.renderer, &ww, &wh);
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
  sdl.SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
  sdl.RenderClear(state.renderer);
  SDL_Rect dst = screen_rect();
  sdl.RenderCopy(state.renderer, state.texture, nullptr, &dst);
  sdl.RenderPresent(state.renderer);
}

}  // namespace

bool available() { return true; }

bool load(std::string& why) {
  if (loaded) return true;
  if (load_error.empty()) {
    void* lib = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    std::string missing;
    if (lib == nullptr) {
      const char* e = ::dlerror();
      load_error = e != nullptr ? e : std::string(library) + " not found";
    } else if (!bind_all(lib, missing)) {
      load_error = std::string(library) + " has no " + missing;
      sdl = Api{};
      ::dlclose(lib);
    } else {
      loaded = true;  // kept to the end of the process
      return true;
    }
  }
  why = load_error;
  return false;
}

bool start(std::string& why) {
  if (state.up) return true;
  std::string unloadable;
  if (!load(unloadable)) {
    why = "SDL2 cannot be loaded (" + unloadable + ")";
    return false;
  }
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl.SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  sdl.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  sdl.SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Only the displays that are named are tried, X11 first, so that no
  // other driver (the console's, an offscreen one) is taken in their place
  // and no library complains about a display that was never meant.
  why.clear();
  for (auto [var, driver] : {std::pair{"DISPLAY", "x11"}, std::pair{"WAYLAND_DISPLAY", "wayland"}}) {
    if (!named(var)) continue;
    std::string failed;
    if (wayland_socket_missing(var, failed)) {
      // (libwayland would say so on standard error itself)
    } else if (start_driver(driver, failed)) {
      state.up = true;
      sdl.StartTextInput();
      return true;
    }
    if (!why.empty()) why += "; ";
    why += std::string(var) + "=" + std::getenv(var) + ": " + failed;
  }
  if (why.empty()) why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return false;
}

bool show(const Picture& pic, std::string_view title, bool repaint, std::string& why) {
  if (!state.up || pic.width == 0) return false;
  if (state.window == nullptr) state.title = title;
  if (!ensure_window(pic)) {
    why = sdl.GetError();
    destroy_window();
    return false;
  }
  if (state.title != title) {
    state.title = title;
    sdl.SetWindowTitle(state.window, state.title.c_str());
  }
  if (!state.shown) {
    sdl.ShowWindow(state.window);
    state.shown = true;
    repaint = true;
  }
  if (state.painted != pic.version) {
    upload(pic);
    repaint = true;
  }
  if (repaint) present();
  return true;
}

void hide() {
  if (state.window != nullptr && state.shown) sdl.HideWindow(state.window);
  state.shown = false;
}

bool shown() { return state.shown; }

Events poll_events() {
  Events ev;
  if (!state.up) return ev;
  SDL_Event e;
  while (sdl.PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            ev.closed = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            ev.repaint = true;
            break;
          default:
            break;
        }
        break;
      case SDL_TEXTINPUT:
        ev.typed += e.text.text;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) ev.typed += '\n';
        if (e.key.keysym.sym == SDLK_BACKSPACE) ev.typed += '\x7f';
        break;
      default:
        break;  // SDL_QUIT (last window closed) is no end of the dialogue
    }
  }
  if (ev.closed) hide();
  return ev;
}

std::optional<viewer::Place> place() {
  if (!state.shown || state.window == nullptr) return std::nullopt;
  viewer::Place p;
  sdl.GetWindowPosition(state.window, &p.x, &p.y);
  sdl.GetWindowSize(state.window, &p.w, &p.h);
  return p;
}

void stop() {
  destroy_window();
  if (state.up) sdl.QuitSubSystem(SDL_INIT_VIDEO);
  state.up = false;
}

#else  // built without SDL2

bool available() { return false; }
bool load(std::string& why) {
  why = "built without SDL2";
  return false;
}
bool start(std::string& why) {
  why = "built without SDL2";
  return false;
}
bool show(const Picture&, std::string_view, bool, std::string& why) {
  why = "built without SDL2";
  return false;
}
void hide() {}
bool shown() { return false; }
Events poll_events() { return {}; }
std::optional<viewer::Place> place() { return std::nullopt; }
void stop() {}

#endif  // VANTO_WITH_SDL

}  // namespace screen::window
