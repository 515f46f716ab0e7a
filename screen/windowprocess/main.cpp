// vanto-screen: the screen window of VANTO and GLYFO, a process of its own.
// The program starts it and drives it through the socket on descriptor 3
// (windowprotocol.hpp): pictures, the title, show and hide go in; typed
// keys, a close by the user and a lost display come back. A display that
// dies takes this process down, never the program; and SDL, its libraries
// and its settings stay out of the program's own process.
//
// The picture is scaled to the 4:3 shape of a PC monitor (nearest pixel,
// black bars when the window has another shape) and painted again whenever
// it is uncovered. Only keys typed at the keyboard are taken: key events
// that another client sent (XSendEvent, "xdotool type --window") are left
// alone, as xterm does. SDL's own signal handlers are off (Ctrl-C is the
// program's), and closing the window only hides it. The pointer's
// motions, presses and releases over the window go back in picture pixels;
// a rubber band the program sends is drawn over the picture, never into it.
//
// The process ends when the program closes its end of the socket (or
// ends), when the display goes (the lost message says why), or when no
// display answers at the start (the failed message says why).
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screen/windowprotocol.hpp"

namespace {

namespace proto = screen::windowprotocol;
using proto::FromWindow;
using proto::ToWindow;

constexpr int sock = proto::socket_fd;

// Sends one message; a program that went away ends this process.
void send_message(FromWindow kind, std::string_view payload = {}) {
  std::string out;
  proto::append(out, kind, payload);
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::send(sock, out.data() + done, out.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::_Exit(0);
    done += static_cast<std::size_t>(n);
  }
}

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
  SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  // A driver chosen by the user (SDL_VIDEODRIVER) may draw nowhere.
  const char* got = SDL_GetCurrentVideoDriver();
  const std::string name = got != nullptr ? got : "";
  if (name != "x11" && name != "wayland") {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why = "SDL's video driver \"" + name + "\" shows no window";
    return false;
  }
  return true;
}

// Only the displays that are named are tried, X11 first, so that no other
// driver (the console's, an offscreen one) is taken in their place and no
// library complains about a display that was never meant. The driver's
// name, or empty with why.
std::string start_video(std::string& why) {
  for (auto [var, driver] : {std::pair{"DISPLAY", "x11"}, std::pair{"WAYLAND_DISPLAY", "wayland"}}) {
    if (!named(var)) continue;
    std::string failed;
    if (wayland_socket_missing(var, failed)) {
      // (libwayland would say so on standard error itself)
    } else if (start_driver(driver, failed)) {
      return driver;
    }
    if (!why.empty()) why += "; ";
    why += std::string(var) + "=" + std::getenv(var) + ": " + failed;
  }
  if (why.empty()) why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return {};
}

// The X server closed the connection: said to the program, then the end
// (Xlib would end the process after this anyway).
int on_display_gone(Display*) {
  const char* d = std::getenv("DISPLAY");
  send_message(FromWindow::lost, std::string("the display ") + (d != nullptr ? d : "") + " closed the connection");
  std::_Exit(0);
}

struct Picture {
  int width = 0, height = 0;
  std::array<std::uint32_t, 16> argb{};
  std::vector<std::uint8_t> pixels;
};

struct View {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int tex_w = 0, tex_h = 0;
  bool shown = false;
  bool stale = true;  // the texture does not hold the picture
  std::string title;
  Picture picture;
  bool band = false;        // a rubber band is drawn
  int band_x0 = 0, band_y0 = 0, band_x1 = 0, band_y1 = 0;  // its corners, picture pixels
};

View win;

// The window and a texture at the size of the picture (the window 4:3).
bool ensure_window() {
  const Picture& pic = win.picture;
  if (win.window == nullptr) {
    const int w = pic.width, h = pic.width * 3 / 4;
    win.window = SDL_CreateWindow(win.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (win.window == nullptr) return false;
    win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
    if (win.renderer == nullptr) return false;
  }
  if (win.tex_w != pic.width || win.tex_h != pic.height) {
    if (win.texture != nullptr) SDL_DestroyTexture(win.texture);
    win.texture =
        SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pic.width, pic.height);
    if (win.texture == nullptr) return false;
    win.tex_w = pic.width;
    win.tex_h = pic.height;
    SDL_SetWindowSize(win.window, pic.width, pic.width * 3 / 4);
    win.stale = true;
  }
  return true;
}

void upload() {
  const Picture& pic = win.picture;
  void* mem = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(win.texture, nullptr, &mem, &pitch) != 0) return;
  for (int y = 0; y < pic.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(mem) + y * pitch);
    const std::uint8_t* src = pic.pixels.data() + static_cast<std::size_t>(y) * pic.width;
    for (int x = 0; x < pic.width; ++x) row[x] = pic.argb[src[x] & 15];
  }
  SDL_UnlockTexture(win.texture);
  win.stale = false;
}

// The largest 4:3 rectangle in the middle of the window.
SDL_Rect screen_rect() {
  int ww = 0, wh = 0;
  SDL_GetRendererOutputSize(win.renderer, &ww, &wh);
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
  if (!win.shown || win.texture == nullptr) return;
  if (win.stale) upload();
  SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
  SDL_RenderClear(win.renderer);
  SDL_Rect dst = screen_rect();
  SDL_RenderCopy(win.renderer, win.texture, nullptr, &dst);
  if (win.band && win.picture.width > 0 && win.picture.height > 0) {
    // The band's corners on the window, at the scale of the picture.
    const auto wx = [&](int x) { return dst.x + x * dst.w / win.picture.width; };
    const auto wy = [&](int y) { return dst.y + y * dst.h / win.picture.height; };
    const int x0 = wx(std::min(win.band_x0, win.band_x1)), x1 = wx(std::max(win.band_x0, win.band_x1));
    const int y0 = wy(std::min(win.band_y0, win.band_y1)), y1 = wy(std::max(win.band_y0, win.band_y1));
    SDL_Rect r{x0, y0, std::max(1, x1 - x0 + 1), std::max(1, y1 - y0 + 1)};
    SDL_SetRenderDrawColor(win.renderer, 255, 255, 255, 255);
    SDL_RenderDrawRect(win.renderer, &r);
  }
  SDL_RenderPresent(win.renderer);
}

// A window that cannot be made is a display that cannot show one.
[[noreturn]] void lost(const std::string& why) {
  send_message(FromWindow::lost, why);
  std::_Exit(0);
}

void show() {
  if (win.picture.width == 0) return;
  if (!ensure_window()) lost(std::string("the window cannot be made: ") + SDL_GetError());
  if (!win.shown) {
    SDL_ShowWindow(win.window);
    win.shown = true;
  }
  present();
}

void hide() {
  if (win.window != nullptr && win.shown) SDL_HideWindow(win.window);
  win.shown = false;
}

bool read_picture(const std::string& p) {
  if (p.size() < 8 + 48) return false;
  const auto w = static_cast<std::int32_t>(proto::get32(p, 0));
  const auto h = static_cast<std::int32_t>(proto::get32(p, 4));
  if (w <= 0 || h <= 0 || p.size() != 8 + 48 + static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return false;
  Picture& pic = win.picture;
  for (std::size_t i = 0; i < 16; ++i) {
    const auto c = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[8 + 3 * i + k])); };
    pic.argb[i] = 0xFF000000U | (c(0) << 16) | (c(1) << 8) | c(2);
  }
  pic.width = w;
  pic.height = h;
  pic.pixels.assign(p.begin() + 8 + 48, p.end());
  win.stale = true;
  return true;
}

void where() {
  std::string p;
  int x = 0, y = 0, w = 0, h = 0;
  if (win.shown && win.window != nullptr) {
    SDL_GetWindowPosition(win.window, &x, &y);
    SDL_GetWindowSize(win.window, &w, &h);
  }
  for (int v : {x, y, w, h}) proto::put32(p, static_cast<std::uint32_t>(v));
  send_message(FromWindow::place, p);
}

void act(const proto::Message& m) {
  switch (static_cast<ToWindow>(m.kind)) {
    case ToWindow::picture:
      if (read_picture(m.payload)) {
        if (win.window != nullptr && !ensure_window()) lost(std::string("the window cannot be made: ") + SDL_GetError());
        present();
      }
      break;
    case ToWindow::title:
      win.title = m.payload;
      if (win.window != nullptr) SDL_SetWindowTitle(win.window, win.title.c_str());
      break;
    case ToWindow::show:
      show();
      break;
    case ToWindow::hide:
      hide();
      break;
    case ToWindow::where:
      where();
      break;
    case ToWindow::band:
      win.band = m.payload.size() == 16;
      if (win.band) {
        win.band_x0 = static_cast<std::int32_t>(proto::get32(m.payload, 0));
        win.band_y0 = static_cast<std::int32_t>(proto::get32(m.payload, 4));
        win.band_x1 = static_cast<std::int32_t>(proto::get32(m.payload, 8));
        win.band_y1 = static_cast<std::int32_t>(proto::get32(m.payload, 12));
      }
      present();
      break;
    default:
      break;  // a kind of a later program
  }
}

// Reads what the program sent and acts on each whole message; the end of
// the socket (the program closed it or ended) ends this process.
void take_messages(std::string& in) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::recv(sock, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) std::_Exit(0);
    in.append(buf, static_cast<std::size_t>(n));
  }
  proto::Message m;
  for (;;) {
    const proto::Taken t = proto::take(in, m);
    if (t == proto::Taken::none) return;
    if (t == proto::Taken::broken) std::_Exit(1);
    act(m);
  }
}

// Whether the keys, text and pointer events SDL makes of the X event just
// seen come from the keyboard and the pointer: SDL queues the raw event (a
// system window-manager event) just before the events it makes of it. An
// event another client sent carries send_event.
bool synthetic_input(const SDL_Event& e) {
  const SDL_SysWMmsg* m = e.syswm.msg;
  if (m == nullptr || m->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = m->msg.x11.event;
  const bool input = x.type == KeyPress || x.type == KeyRelease || x.type == ButtonPress ||
                     x.type == ButtonRelease || x.type == MotionNotify;
  return input && x.xany.send_event != 0;
}

// A point of the window in picture pixels (outside the picture where the
// window shows the black bars beside it).
std::pair<int, int> picture_point(int x, int y) {
  const SDL_Rect r = screen_rect();
  if (r.w <= 0 || r.h <= 0) return {-1, -1};
  const auto floor_div = [](long a, long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); };
  return {floor_div(static_cast<long>(x - r.x) * win.picture.width, r.w),
          floor_div(static_cast<long>(y - r.y) * win.picture.height, r.h)};
}

void send_pointer(proto::PointerEvent ev, int button, int x, int y) {
  const auto [px, py] = picture_point(x, y);
  std::string p;
  for (int v : {static_cast<int>(ev), button, px, py}) proto::put32(p, static_cast<std::uint32_t>(v));
  send_message(FromWindow::pointer, p);
}

void take_events() {
  std::string typed;
  bool refuse = false;  // the input events now queued are another client's
  // The last motion, sent once for all the motions SDL queued.
  std::optional<std::pair<int, int>> moved;
  const auto send_typed = [&typed, &moved] {
    if (moved) send_pointer(proto::PointerEvent::motion, 0, moved->first, moved->second);
    moved.reset();
    if (!typed.empty()) send_message(FromWindow::keys, typed);
    typed.clear();
  };
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_SYSWMEVENT:
        refuse = synthetic_input(e);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            hide();
            send_typed();
            send_message(FromWindow::closed);
            break;
          case SDL_WINDOWEVENT_LEAVE:
            send_typed();
            send_pointer(proto::PointerEvent::leave, 0, -1, -1);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            present();
            break;
          default:
            break;
        }
        break;
      case SDL_TEXTINPUT:
        if (!refuse) typed += e.text.text;
        break;
      case SDL_KEYDOWN:
        if (refuse) break;
        switch (e.key.keysym.sym) {
          case SDLK_RETURN:
          case SDLK_KP_ENTER: typed += '\n'; break;
          case SDLK_BACKSPACE: typed += '\x7f'; break;
          case SDLK_LEFT: typed += proto::arrow_left; break;
          case SDLK_RIGHT: typed += proto::arrow_right; break;
          case SDLK_UP: typed += proto::arrow_up; break;
          case SDLK_DOWN: typed += proto::arrow_down; break;
          default: break;
        }
        break;
      case SDL_MOUSEMOTION:
        if (!refuse) moved = std::pair{e.motion.x, e.motion.y};
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (refuse) break;
        // In order with the motions and keys before it.
        send_typed();
        send_pointer(e.type == SDL_MOUSEBUTTONDOWN ? proto::PointerEvent::press : proto::PointerEvent::release,
                     e.button.button, e.button.x, e.button.y);
        break;
      case SDL_QUIT:
        // Not the last window closed (that is no end here): the display
        // connection failed (SDL's Wayland driver says so this way).
        lost("the display closed the connection");
      default:
        break;
    }
  }
  send_typed();
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing the environment names is loaded, and the program's files stay
  // its own (a pipe it writes sees its end when the program closes it).
  for (const char* v : proto::library_settings) ::unsetenv(v);
  // The window is of the program that started it (its class, its
  // application id), not of this process, unless the user says otherwise.
  if (argc > 1) {
    ::setenv("SDL_VIDEO_X11_WMCLASS", argv[1], 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", argv[1], 0);
  }
  ::close_range(proto::socket_fd + 1, ~0U, 0);
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  struct stat st;
  if (::fstat(sock, &st) != 0 || !S_ISSOCK(st.st_mode)) return 2;  // not started by the viewer

  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  std::string why;
  const std::string driver = start_video(why);
  if (driver.empty()) {
    send_message(FromWindow::failed, why);
    std::_Exit(0);
  }
  if (driver == "x11") XSetIOErrorHandler(on_display_gone);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_StartTextInput();
  send_message(FromWindow::ready, driver);

  std::string in;
  for (;;) {
    struct pollfd p{sock, POLLIN, 0};
    const int r = ::poll(&p, 1, 10);
    if (r > 0) take_messages(in);
    take_events();
  }
}
