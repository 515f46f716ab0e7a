// Seeing the emulated screen (VANTO_SCREEN): a real window ("window"), a
// PNG file written at a wait for console input when the picture changed
// ("png:PATH"), a sixel image drawn into the terminal ("sixel"), or
// nothing ("none"). Unset: a
// window when a display answers; else sixel when standard input and output
// are a terminal that reports sixel graphics; else png:vanto-screen.png in
// the current directory, announced once on standard error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace screen::viewer {

// The program's name in the window title ("VANTO", "GLYFO"); by default
// the name it was started by, in capitals.
void set_program_name(std::string_view name);

// Lets the console wait with the screen (on_wait, live, pump, take_typed,
// shows_screen)
// and the adapter tell it of mode changes: the programs call it at start,
// with their name for the window title. A process that never calls it
// (most tests) has no screen to be seen.
void attach(std::string_view program_name);

// Before each wait for console input: shows the screen when a graphics mode
// is on (updates the window, writes the PNG, or draws the sixel image when
// the picture changed; the PNG also when its file is gone). open_line is the console text written since the
// last line end (the prompt); a sixel image is drawn above it.
void on_wait(std::string_view open_line = {});
// True while a window is shown that must be kept live during a wait.
bool live();
// True when the screen is seen while the program waits: in the window (not
// closed by the user, not lost) or as sixel images in the terminal; false
// for the PNG, none and a closed window. Settles how the screen is seen, as the
// first wait in a graphics mode does.
bool shows_screen();
// Keeps the window live; called every few milliseconds during a wait.
// True when the screen is no longer seen as it was at the start of the
// wait (the user closed the window, or it was lost): the wait then lets it
// be seen again (on_wait), which says where it goes now.
bool pump();
// The keys typed into the window (and at the terminal while it was asked
// what it can draw) since the last call, for the answer being read: the
// bytes of the text, '\n' for Enter, '\x7f' for Backspace.
std::string take_typed();

// Called by the adapter before a mode is set (the window keeps the last
// picture of a graphics mode), and after: the default text mode leaves
// that picture in the window, titled that the dialogue is in the
// terminal; a graphics mode lets the next wait show the new screen (also
// after the user closed the window).
void before_mode_change();
void mode_changed();

// How the screen is seen: the value of VANTO_SCREEN ("window", "png:PATH",
// "sixel", "none") as if it were set, in place of the environment. For
// tests and tools; call before the first wait. False for a value that is
// none of these.
bool select(std::string_view setting);

// The present screen as one sixel image; empty when no graphics mode is on.
std::string sixel_image();

// Where the window's drawing area is on the display, while it is shown
// (the tests ask for it: screen/testing.hpp).
struct Place {
  int x = 0, y = 0, w = 0, h = 0;
};

}  // namespace screen::viewer
