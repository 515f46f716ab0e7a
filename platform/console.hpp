// The console: text lines out, answers in. Every wait for an answer goes
// through read_line, which first lets the screen be seen (the window is
// kept live, the PNG written or the sixel image drawn) and ends the program
// in order at the end of input or on SIGINT/SIGTERM, so no prompt can spin
// on a closed input. Keys typed into the screen window are a second source
// of the same answer.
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
// Free-format answer whose read error goes back to the caller: false on an
// error. End of input still ends the program.
bool try_read_values(std::initializer_list<Target> targets);

// True when the answers come from a terminal (standard input is one), so
// that a typo can be asked again and a question shown where it is seen.
bool at_terminal();

// The screen the console waits with, when a program attaches one (the
// screen viewer does, at the start of VANTO and GLYFO): before a wait it is
// let be seen, while it is live it is kept live every few milliseconds, and
// the keys typed into it join the answer being read. Without one, a wait
// reads standard input only.
struct ScreenHooks {
  void (*on_wait)(std::string_view open_line) = nullptr;  // open_line: the prompt written
  bool (*live)() = nullptr;
  void (*pump)() = nullptr;
  std::string (*take_typed)() = nullptr;
};
void attach_screen(const ScreenHooks& hooks);

// (The tests' seam of the answers is in platform/testing.hpp.)

}  // namespace platform::console
