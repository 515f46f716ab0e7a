// The messages between the viewer (window.cpp) and the window process
// (vanto-screen, windowprocess/main.cpp), over one stream socket, the
// process's descriptor 3.
//
// A message is a header of two 32-bit words, its kind and the size of its
// payload in bytes, then the payload. Numbers are in the machine's own
// byte order (both ends are of one build on one machine). Either end skips
// a message of a kind it does not know, so that new kinds can be added at
// one end before the other uses them.
//
// Viewer to window:
//   picture  width, height (int32 each), 16 palette colours (r, g, b bytes),
//            then width x height colour indices, rows from the top. The
//            window keeps it and paints it again whenever it is uncovered.
//   title    the window's title, UTF-8.
//   show     shows the window (made at the last picture's size on first use).
//   hide     hides it.
//   where    asks where the drawing area is (answered by place).
//   band     the rubber band over the picture: x0, y0, x1, y1 (int32 each),
//            picture pixels of two opposite corners; no payload: none. It
//            is drawn over the picture by the window, never into it.
// Window to viewer:
//   ready    the display answered; payload: SDL's driver name.
//   failed   no window on any display named; payload: why.
//   keys     keys typed into the window: the bytes of the text, '\n' for
//            Enter, '\x7f' for Backspace.
//   closed   the user closed the window (it is hidden; show shows it again).
//   place    x, y, width, height (int32 each) of the drawing area on the
//            display; width 0 while it is not shown.
//   lost     the display is gone; payload: why. The process ends.
//   pointer  what the pointer did over the window: the event (a
//            PointerEvent), the button (1 left, 2 middle, 3 right; 0 for
//            a motion), x, y (int32 each) in picture pixels, which lie
//            outside the picture where the pointer is beside it.
//   Among the keys, the arrow keys come as the bytes 0x1C (left), 0x1D
//   (right), 0x1E (up) and 0x1F (down), which no text holds.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace screen::windowprotocol {

enum class ToWindow : std::uint32_t { picture = 1, title = 2, show = 3, hide = 4, where = 5, band = 6 };
enum class FromWindow : std::uint32_t {
  ready = 1,
  failed = 2,
  keys = 3,
  closed = 4,
  place = 5,
  lost = 6,
  pointer = 7
};
enum class PointerEvent : std::uint32_t { motion = 1, press = 2, release = 3, leave = 4 };
// The bytes of the arrow keys among the keys.
constexpr char arrow_left = '\x1c', arrow_right = '\x1d', arrow_up = '\x1e', arrow_down = '\x1f';

constexpr std::size_t header_size = 8;
// A larger message is no message of the protocol (the largest picture is
// 1024 x 768 indices).
constexpr std::uint32_t max_payload = 16U << 20;
// The window process's end of the socket.
constexpr int socket_fd = 3;
// The window process's file name, beside the program or in ../lib/vanto.
constexpr const char* program_name = "vanto-screen";
// Settings of SDL that name a library for it to load. The viewer starts
// the window process without them and the process clears them again, so
// that no setting of the environment chooses code that runs there.
constexpr const char* library_settings[] = {"SDL_DYNAMIC_API", "SDL_VIDEO_GL_DRIVER", "SDL_VIDEO_EGL_DRIVER",
                                            "SDL_VULKAN_LIBRARY"};

inline void put32(std::string& out, std::uint32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  out.append(b, 4);
}

inline std::uint32_t get32(std::string_view in, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, in.data() + at, 4);
  return v;
}

// Appends one message to out.
template <typename Kind>
void append(std::string& out, Kind kind, std::string_view payload = {}) {
  put32(out, static_cast<std::uint32_t>(kind));
  put32(out, static_cast<std::uint32_t>(payload.size()));
  out.append(payload);
}

struct Message {
  std::uint32_t kind = 0;
  std::string payload;
};

enum class Taken { none, message, broken };

// Takes the first whole message out of in: none while it is not all there,
// broken for a header no message has.
inline Taken take(std::string& in, Message& m) {
  if (in.size() < header_size) return Taken::none;
  const std::uint32_t size = get32(in, 4);
  if (size > max_payload) return Taken::broken;
  if (in.size() < header_size + size) return Taken::none;
  m.kind = get32(in, 0);
  m.payload.assign(in, header_size, size);
  in.erase(0, header_size + size);
  return Taken::message;
}

}  // namespace screen::windowprotocol
