// The console: text lines out, answers in. Every wait for an answer goes
// through read_line, which first lets the screen be seen (the window is
// kept live, the PNG written or the sixel image drawn) and ends the program
// in order at the end of input or on SIGINT/SIGTERM, so no prompt can spin
// on a closed input. Keys typed into the screen window are a second source
// of the same answer. The reports a terminal sends on its own (the reply
// to the screen's device-attributes query, when it comes late) are taken
// out of the input wherever they come (reports.hpp).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/format.hpp"

namespace platform::console {

// What the pointer may do during a read (read_pointed): nothing; read
// and zoom the plot below which the read waits; pick the x range of the
// integral by two clicks.
enum class Pointing { none, plot, range };

// What the pointer or a key at the screen did over the plot.
struct Gesture {
  enum class Kind {
    zoom,   // a band dragged: its ranges
    back,   // the right button or Backspace: the ranges before the last zoom
    pan,    // an arrow key: a tenth of the range along x (dx) or y (dy)
    scale,  // + (in, 1) or - (out, -1) around the centre
    pick,   // a click in the frame while a range is picked
  };
  Kind kind = Kind::zoom;
  float xlo = 0.0F, xhi = 0.0F, ylo = 0.0F, yhi = 0.0F;  // zoom: the band, data values
  std::int32_t dx = 0, dy = 0;  // pan: -1, 0 or 1
  std::int32_t in = 0;          // scale: 1 in, -1 out
  float x = 0.0F;               // pick: the x clicked, data value
  std::int32_t curve = 0;       // pick: the curve nearest the click (1-based), 0 none
};

// The keys of the window that are gestures while a plot is read and the
// answer line is empty, as the window sends them among the typed keys.
inline constexpr char key_left = '\x1c', key_right = '\x1d', key_up = '\x1e', key_down = '\x1f';

// Writes s and a line end. The caller's text holds its own leading blank.
void line(std::string_view s);
// Writes each text as one line.
void lines(std::initializer_list<std::string_view> texts);
// Writes s and leaves the cursor on the line (a format ending in "\").
void partial(std::string_view s);

// What is asked: a file name gets file-name completion when the console is
// a terminal.
enum class Ask { plain, file_name };

// Reads one line (without its line end). End of input or a signal ends the
// program in order (throws platform::Stop).
std::string read_line(Ask ask = Ask::plain);
// Fixed-width text answer (A20, A40, A2, A1): the first w characters,
// blank padded.
std::string read_text(int w, Ask ask = Ask::plain);
// Yes/no answer: only "n"/"N" is no.
bool read_yes();
// Waits for Enter; the line is ignored.
void wait_enter();

// A read in which the pointer may act (what: plot or range). The reply is
// the line typed, or, for a read below the plot, the gesture that came
// first: a band dragged, the right button; and the window's keys Backspace,
// the arrows, + and - while the answer line typed in the window is empty.
// For the integral's range (range), two clicks in the frame answer the
// read as the line "ik x1 x2", echoed as if typed: ik is the number typed
// first in the answer line, else the curve nearest the first click; the
// x values are written in a form that reads back to the floats written
// (1PE13.6). At a terminal that draws the screen, its mouse mode is on
// during such a read only (and off again at every end of it). Nothing
// here happens without a pointer or a key at the screen: piped answers
// read as with read_line.
struct Reply {
  std::string line;
  std::optional<Gesture> gesture;
};
Reply read_pointed(Pointing what);

// Writes the terminal's mouse mode off when it is on (the end of the
// program; also every end of a pointed read).
void end_terminal_modes();

// Rewrites the line just above the open line (a status line below the
// screen's picture in the terminal) with text, the cursor kept where it is.
void status_line(std::string_view text);

// Free-format answer that must be readable. A read error gives a message on
// standard error that names what was expected (what, e.g. "ifee, lay (two
// integers)") and what was typed. Piped or redirected answers then end the
// program with exit status 1, so a broken answer file does not run on out
// of step. At a terminal the targets keep the values they had and false
// comes back: the caller asks its question again. True when read.
bool read_values(std::string_view what, std::initializer_list<Target> targets);
// The same, with optional values after the required ones, taken from the
// rest of the line that gave the last required value (read_list): an
// answer without them reads as before; those left out keep their values.
bool read_values(std::string_view what, std::initializer_list<Target> targets,
                 std::initializer_list<Target> optional);
// Free-format answer whose read error goes back to the caller: false on an
// error. End of input still ends the program. pointing: what the pointer
// may do meanwhile (read_pointed below; a range's clicks answer as typed).
bool try_read_values(std::initializer_list<Target> targets, Pointing pointing = Pointing::none);
// The same, with optional values after the required ones, as read_values
// takes them.
bool try_read_values(std::initializer_list<Target> targets, std::initializer_list<Target> optional);

// True when the answers come from a terminal (standard input is one), so
// that a typo can be asked again and a question shown where it is seen.
bool at_terminal();

// What an end of the answers would leave unfinished from now on, in words
// that follow "they end" ("inside the questions of the curve of ...", "in
// the switch menu"); empty where an end is a normal end (the banner, the
// questions between files, the question below the plot). Piped answers
// that end while it is set make the run's status 1: the end is recorded
// as an input that could not be read, with the last question asked. At a
// terminal an end of input is the user's own and is a normal end.
void set_unfinished(std::string_view what);

// The screen the console waits with, when a program attaches one (the
// screen viewer does, at the start of VANTO and GLYFO): before a wait it is
// let be seen, while it is live it is kept live every few milliseconds, and
// the keys typed into it join the answer being read. When it stops being
// seen as it was during a wait (pump says so: its window closed or lost),
// it is let be seen again at once, the line being edited kept. Without
// one, a wait reads standard input only.
// The terminal's mouse reports a screen wants.
enum class TerminalMouse { none, cells, pixels };

struct ScreenHooks {
  void (*on_wait)(std::string_view open_line) = nullptr;  // open_line: the prompt written
  bool (*live)() = nullptr;
  bool (*pump)() = nullptr;  // true: no longer seen as at the start of the wait
  std::string (*take_typed)() = nullptr;
  bool (*shows_screen)() = nullptr;  // the screen is seen during a wait (a window, sixel)
  // What the pointer may do in the read that begins (none at its end).
  void (*pointing)(Pointing p) = nullptr;
  // The next gesture of the pointer, if one was made.
  std::optional<Gesture> (*take_gesture)() = nullptr;
  // The screen is a picture in the terminal that wants the terminal's
  // mouse reports while the pointer may act: in cells, or in pixels where
  // the terminal gives them (xterm's SGR-pixel mode, 1016).
  TerminalMouse (*terminal_pointer)() = nullptr;
  // A mouse report of the terminal (ESC [ < b ; x ; y M or m), taken out
  // of the console input.
  void (*mouse_report)(std::string_view report) = nullptr;
};
void attach_screen(const ScreenHooks& hooks);

// The question of the next read as the screen shows it (the lines drawn
// below a finished plot). When the answers are typed at a terminal and the
// screen is not seen, the lines are written on the console before the
// read, as a question of the console; and during the read as soon as the
// screen stops being seen (its window closed or lost).
void question_on_screen(std::initializer_list<std::string_view> lines);

// (The tests' seam of the answers is in platform/testing.hpp.)

}  // namespace platform::console
