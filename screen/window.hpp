// The screen window of the viewer: the window process vanto-screen
// (windowprocess/main.cpp), started on the first window wanted and driven
// through a socket (windowprotocol.hpp). Its end, whatever the cause (the
// display gone, the process killed), is seen here as the window lost; the
// program goes on. Used by viewer.cpp only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video.hpp"
#include "screen/viewer.hpp"

namespace screen {
namespace video = platform::video;
}

namespace screen::window {

// What the window shows: one colour index a pixel, rows from the top, each
// colour index in its palette colour; version changes with the contents.
struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::span<const std::uint8_t> pixels;
  std::array<video::Rgb, 16> palette{};
  std::uint64_t version = 0;
};

// False when the program was built without the window.
bool available();

// Why start failed.
enum class Fault {
  none,
  no_display,  // the process ran, and no display named answers (or shows no window)
  no_program,  // the window process is missing or could not run (a library it needs)
};

// Starts the window process on the display of DISPLAY or WAYLAND_DISPLAY
// and waits until it says whether a display answers. False, with why and
// the fault, when it cannot (built without the window included).
bool start(std::string& why, Fault& fault);

// Shows pic under title (the window is made at the picture's size, 4:3, on
// first use); the window process paints it again itself when uncovered.
// False, with why, when the window is lost.
bool show(const Picture& pic, std::string_view title, std::string& why);
void hide();
bool shown();

// What happened at the window since the last call: the user closed it;
// typed: the keys typed into it, as the bytes of the text, '\n' for Enter
// and '\x7f' for Backspace; lost: the window process ended (why says how),
// and with it the window.
// pointer: what the pointer did over the window, in order, in picture
// pixels.
struct PointerEvent {
  enum class Kind { motion, press, release, leave };
  Kind kind = Kind::motion;
  std::int32_t button = 0;  // 1 left, 2 middle, 3 right; 0 for a motion
  std::int32_t x = 0, y = 0;
};
struct Events {
  bool closed = false;
  bool lost = false;
  std::string why;
  std::string typed;
  std::vector<PointerEvent> pointer;
};
Events poll_events();

// Where the drawing area is on the display, while the window is shown
// (asked of the window process, which answers at once).
std::optional<viewer::Place> place();

// The rubber band over the picture between two corners (picture pixels),
// or none; drawn by the window over the picture.
struct Rect {
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
void band(std::optional<Rect> r);

// Ends the window process and with it the window.
void stop();

}  // namespace screen::window
