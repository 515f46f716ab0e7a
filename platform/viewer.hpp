// Seeing the emulated screen (VANTO_SCREEN): a real window ("window"), a
// PNG file written at every wait for console input ("png:PATH"), or
// nothing ("none"). Unset: a window when a display can be opened, else
// png:vanto-screen.png in the current directory, announced once on
// standard error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::viewer {

// Before each wait for console input: shows the screen (updates the window
// or writes the PNG) when a graphics mode is on.
void on_wait();
// True while a window is shown that must be kept live during a wait.
bool live();
// Keeps the window live; called every few milliseconds during a wait.
void pump();

// Called by the adapter when a mode is set: the default text mode hides the
// window at once; a graphics mode lets the next wait show it again (also
// after the user closed it).
void mode_changed();

// How the screen is seen: the value of VANTO_SCREEN ("window", "png:PATH",
// "none") as if it were set, in place of the environment. For tests and
// tools; call before the first wait. False for a value that is none of these.
bool select(std::string_view setting);

// Writes the present screen as an indexed-colour PNG (replacing path
// atomically). False, with why, when there is no graphics mode or the file
// cannot be written.
bool write_png(const std::string& path, std::string& why);

// Where the window's drawing area is on the display, while it is shown.
struct Place {
  int x = 0, y = 0, w = 0, h = 0;
};
std::optional<Place> window_place();

// Closes the window and the display connection (at the end of a program or
// a test); a later wait opens them again.
void shutdown();

}  // namespace platform::viewer
