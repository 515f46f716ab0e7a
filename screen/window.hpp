// The screen window of the viewer: an SDL2 window on a display that answers
// (X11 or Wayland). Every SDL call of the programs is in window.cpp, made
// through one table of the few SDL functions used, which is filled from
// libSDL2-2.0.so.0 when the first window is wanted. Used by viewer.cpp only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// False when the program was built without SDL2.
bool available();

// Loads the SDL2 library and its functions (once; a failure is kept).
// False, with why (the loader's message), when it cannot be loaded.
bool load(std::string& why);

// Starts SDL's video on the display of DISPLAY or WAYLAND_DISPLAY. False,
// with why, when no display is named, none answers, the program was built
// without SDL2, or SDL would show no window there (an offscreen or dummy
// driver), or SDL2 cannot be loaded.
bool start(std::string& why);

// Shows pic under title (creating the window at the picture's size, 4:3, on
// first use) and paints it when it changed or repaint is asked. False, with
// why, when the window cannot be made.
bool show(const Picture& pic, std::string_view title, bool repaint, std::string& why);
void hide();
bool shown();

// What happened at the window since the last call: the user closed it;
// repaint: it was uncovered or resized; typed: the keys typed into it, as
// the bytes of the text, '\n' for Enter and '\x7f' for Backspace.
struct Events {
  bool closed = false;
  bool repaint = false;
  std::string typed;
};
Events poll_events();

// Where the drawing area is on the display, while the window is shown.
std::optional<viewer::Place> place();

// Closes the window and SDL's video.
void stop();

}  // namespace screen::window
