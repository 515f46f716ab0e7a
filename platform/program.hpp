// How a program ends. Deep in the dialogue an end is thrown as Stop and
// caught by run_program, which finishes what is open (the plot file, the
// screen) before the process exits with the status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Thrown to end the program; status is the exit status.
struct Stop {
  int status = 0;
  bool say_stop = true;  // write "Stop - Program terminated." first
};

// Normal end: writes "Stop - Program terminated." and exits with status 0.
[[noreturn]] void stop_normal();
// Normal end after a message of the program's own that nothing can be drawn
// (no font file, no graphics mode): the "Stop" line, then exit status 1.
[[noreturn]] void stop_unable();
// Error end: writes message on standard error and exits with status 1.
[[noreturn]] void stop_error(std::string_view message);
// The message of an error end, on standard error ("vanto: message"),
// without the end: for an answer that is asked again.
void say_error(std::string_view message);
// End by a signal (SIGINT 130, SIGTERM 143, SIGHUP 129, SIGPIPE 141); no
// "Stop" line.
[[noreturn]] void stop_signal(int signo);

// Installs the SIGINT/SIGTERM/SIGHUP handlers; a signal is noticed at the
// next wait for console input (or by signal_pending in a long loop).
// SIGPIPE and SIGXFSZ end nothing: the write that met them fails (EPIPE,
// EFBIG) and that output is reported; a closed standard output is taken as
// SIGPIPE at its flush (flush_console).
void install_signal_handlers();
// The signal received and not yet acted on, or 0.
int signal_pending();

// An output of the run that could not be written (the plot file, the
// printer stream, the screen PNG, the console output).
struct FailedOutput {
  std::string what;  // e.g. plot file "COM1"
  std::string why;   // the reason, e.g. No space left on device
};

// The outputs that failed during the run, each once, in the order they
// first failed. Written by output_failed; read by run_program, which then
// ends with status 1 and one line on standard error naming them.
struct OutputFailures {
  std::vector<FailedOutput> failed;
};
extern OutputFailures output_failures;

// Records that what could not be written, and why; a later failure of the
// same output keeps the first reason.
void output_failed(std::string what, std::string why);
// An input of the run that could not be read: with piped answers, a file
// named in them that cannot be opened, and the answers themselves when
// they end in the middle of something (a curve's questions, the menu).
// At a terminal the user sees what happened and answers again, so nothing
// is recorded there.
struct FailedInput {
  std::string what;  // e.g. file "spectrum.dat", the answers
  std::string why;   // the reason, e.g. No such file or directory
};

// The inputs that failed during the run, each once, in the order they
// first failed. Written by input_failed; read by run_program, which then
// ends with status 1 and one line on standard error naming them.
struct InputFailures {
  std::vector<FailedInput> failed;
};
extern InputFailures input_failures;

// Records that what could not be read, and why; a later failure of the
// same input keeps the first reason.
void input_failed(std::string what, std::string why);

// Flushes standard output; a write error since the last flush is recorded
// as the console output's failure. A closed output pipe is not: it ends
// the program at the next wait as SIGPIPE does, with its status (141).
void flush_console();

// The directory of the running program (where it finds the files that come
// with it: its page writer, its window program, its font file); empty when
// it cannot be told.
std::string program_dir();

// Runs body and returns the exit status. On every end (normal, error,
// signal, end of input) finish runs first, exactly once; it closes what
// is open. Then the "Stop" line is written for a normal end. A signal
// received and not yet acted on, or an output that failed, sets the status
// (128 + the signal, else 1) unless it is already set by a signal or an
// error; the failed outputs are named on one line of standard error. So
// does an input that failed: a line of its own names the failed inputs.
// Memory that runs out (std::bad_alloc) ends the run with a line that says
// so and status 1, what is open finished as on every end.
int run_program(void (*body)(), void (*finish)());

}  // namespace platform
