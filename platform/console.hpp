// The console: text lines out, answers in. Every wait for an answer goes
// through read_line, which first lets the screen be seen (the window is
// kept live, the PNG written or the sixel image drawn) and ends the program
// in order at the end of input or on SIGINT/SIGTERM, so no prompt can spin
// on a closed input. Keys typed into the screen window are a second source
// of the same answer. The reports a terminal sends on its own (the reply
// to the screen's device-attributes query, when it comes late) are taken
// out of the input wherever they come (reports.hpp).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/format.hpp"

namespace platform::console {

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
// error. End of input still ends the program.
bool try_read_values(std::initializer_list<Target> targets);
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
struct ScreenHooks {
  void (*on_wait)(std::string_view open_line) = nullptr;  // open_line: the prompt written
  bool (*live)() = nullptr;
  bool (*pump)() = nullptr;  // true: no longer seen as at the start of the wait
  std::string (*take_typed)() = nullptr;
  bool (*shows_screen)() = nullptr;  // the screen is seen during a wait (a window, sixel)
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
