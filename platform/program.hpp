// How a program ends. Deep in the dialogue an end is thrown as Stop and
// caught by run_program, which finishes what is open (the plot file, the
// screen) before the process exits with the status.
#pragma once

#include <string_view>

namespace platform {

// Thrown to end the program; status is the exit status.
struct Stop {
  int status = 0;
  bool say_stop = true;  // write "Stop - Program terminated." first
};

// Normal end, also after a fatal message of the program's own: writes
// "Stop - Program terminated." and exits with status 0.
[[noreturn]] void stop_normal();
// Error end: writes message on standard error and exits with status 1.
[[noreturn]] void stop_error(std::string_view message);
// End by a signal (SIGINT 130, SIGTERM 143, SIGHUP 129, SIGPIPE 141); no
// "Stop" line.
[[noreturn]] void stop_signal(int signo);

// Installs the SIGINT/SIGTERM/SIGHUP/SIGPIPE handlers; a signal is noticed at the next
// wait for console input (or by signal_pending in a long loop).
void install_signal_handlers();
// The signal received and not yet acted on, or 0.
int signal_pending();

// Runs body and returns the exit status. On every end (normal, error,
// signal, end of input) finish runs first, exactly once; it closes what
// is open. Then the "Stop" line is written for a normal end.
int run_program(void (*body)(), void (*finish)());

}  // namespace platform
