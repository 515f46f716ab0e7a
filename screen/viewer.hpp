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

#include "platform/console.hpp"
#include "screen/pointer.hpp"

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

// The plot on the screen, for the pointer: handed over by the program
// after each screen pass. A mode change forgets it (the picture is no
// longer that plot).
void set_plot(pointer::PlotView view);

// The pointer over the plot, for the console's reads: what it may do in
// the read that begins (Pointing::none at its end). While it may act, the
// window's title (in the terminal the line below the picture) shows the
// readout of the point under the pointer in the frame; a left-button drag
// draws a rubber band over the window's picture (never into the
// framebuffer) and, released, is a zoom to the band; a click without a
// drag is nothing below the plot, and a pick of x in a range; the right
// button is a step back.
void pointing(platform::console::Pointing p);
// The next gesture made, for the read.
std::optional<platform::console::Gesture> take_gesture();
// The terminal's mouse reports wanted while the pointer may act: none
// unless the screen is drawn in the terminal (sixel) with a plot; in
// pixels where the terminal gives them (asked once), else in cells.
platform::console::TerminalMouse terminal_pointer();
// A mouse report of the terminal (SGR form), over the sixel picture.
void mouse_report(std::string_view report);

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
