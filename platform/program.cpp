#include "platform/program.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.hpp"
#include "platform/testing.hpp"

extern "C" char* program_invocation_short_name;  // glibc: the program's name

namespace platform {

namespace {

volatile std::sig_atomic_t pending_signal = 0;

extern "C" void on_signal(int signo) { pending_signal = signo; }

// SIGPIPE and SIGXFSZ: the write fails instead (EPIPE, EFBIG) and the
// output that failed is reported.
extern "C" void on_write_signal(int) {}

// The reader of standard output is gone (a pipe whose reader quit), also
// when the error was first seen by another flush than ours.
bool console_reader_gone(int err) {
  if (err == EPIPE) return true;
  pollfd p{STDOUT_FILENO, POLLOUT, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLERR) != 0;
}

// The line of an end for want of memory.
void say_out_of_memory() {
  std::fprintf(stderr, "%s: out of memory; the run ends here\n", program_invocation_short_name);
}

// One line on standard error naming the outputs that failed.
void report_output_failures() {
  if (output_failures.failed.empty()) return;
  std::string text;
  for (const FailedOutput& f : output_failures.failed) {
    if (!text.empty()) text += ", ";
    text += f.what + " (" + f.why + ")";
  }
  std::fprintf(stderr, "%s: not all output was written: %s\n", program_invocation_short_name, text.c_str());
}

// One line on standard error naming the inputs that failed: the first
// few, and how many more (a misspelt name in an answer file makes every
// later answer a name that cannot be opened).
void report_input_failures() {
  constexpr std::size_t named = 3;
  const std::vector<FailedInput>& failed = input_failures.failed;
  if (failed.empty()) return;
  std::string text;
  for (std::size_t i = 0; i < failed.size() && i < named; ++i) {
    if (!text.empty()) text += ", ";
    text += failed[i].what + " (" + failed[i].why + ")";
  }
  if (failed.size() > named) text += " and " + std::to_string(failed.size() - named) + " more";
  std::fprintf(stderr, "%s: not all input could be read: %s\n", program_invocation_short_name, text.c_str());
}

}  // namespace

OutputFailures output_failures;
InputFailures input_failures;

void input_failed(std::string what, std::string why) {
  for (const FailedInput& f : input_failures.failed) {
    if (f.what == what) return;
  }
  input_failures.failed.push_back({std::move(what), std::move(why)});
}

void detail::reset_input_failures() { input_failures = InputFailures{}; }

void output_failed(std::string what, std::string why) {
  for (const FailedOutput& f : output_failures.failed) {
    if (f.what == what) return;
  }
  output_failures.failed.push_back({std::move(what), std::move(why)});
}

void detail::reset_output_failures() { output_failures = OutputFailures{}; }

void flush_console() {
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return;
  // The error is taken once; a later one is seen with its own reason.
  const int err = errno != 0 ? errno : EIO;
  std::clearerr(stdout);
  // A closed output pipe ends the program as SIGPIPE would (status 141),
  // at the next wait for input.
  if (console_reader_gone(err)) {
    pending_signal = SIGPIPE;
    return;
  }
  if (pending_signal != SIGPIPE) output_failed("console output", std::strerror(err));
}

void stop_normal() { throw Stop{0, true}; }

void stop_unable() { throw Stop{1, true}; }

void say_error(std::string_view message) {
  flush_console();
  std::fprintf(stderr, "%s: %.*s\n", program_invocation_short_name, static_cast<int>(message.size()),
               message.data());
}

void stop_error(std::string_view message) {
  say_error(message);
  throw Stop{1, false};
}

void stop_signal(int signo) { throw Stop{128 + signo, false}; }

void install_signal_handlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a wait for input returns at once
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // A hangup (the terminal closed) ends the program in order too, so the
  // plot file being written is finished.
  sigaction(SIGHUP, &sa, nullptr);
  // A write to a pipe whose reader quit, or past the file size limit
  // (ulimit -f), fails with EPIPE or EFBIG and is reported as that output's
  // failure; the console output's closed pipe ends the program (see
  // flush_console). A handler, not SIG_IGN: a command run from the menu
  // starts with the default actions.
  sa.sa_handler = on_write_signal;
  sigaction(SIGPIPE, &sa, nullptr);
  sigaction(SIGXFSZ, &sa, nullptr);
}

int signal_pending() { return pending_signal; }

std::string program_dir() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "";
  const std::string path(buf.data(), static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

int run_program(void (*body)(), void (*finish)()) {
  install_signal_handlers();
  Stop end{0, true};
  try {
    body();
  } catch (const Stop& s) {
    end = s;
  } catch (const std::bad_alloc&) {
    flush_console();
    say_out_of_memory();
    end = Stop{1, false};
  } catch (const std::exception& e) {
    flush_console();
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, e.what());
    end = Stop{1, false};
  }
  try {
    finish();
  } catch (const Stop& s) {
    // A failure while finishing (e.g. a write error reported) keeps the
    // first end but may raise the status.
    if (end.status == 0) end.status = s.status;
  } catch (const std::bad_alloc&) {
    say_out_of_memory();
    if (end.status == 0) end.status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, e.what());
    if (end.status == 0) end.status = 1;
  }
  // A signal that came after the last wait for input still ends the
  // program as a signal does; a closed output pipe may show only at the
  // last flush.
  auto take_signal = [&end] {
    if (int s = signal_pending(); s != 0 && end.status < 128) end = Stop{128 + s, false};
  };
  take_signal();
  console::end_terminal_modes();
  if (end.say_stop) std::fputs("Stop - Program terminated.\n", stdout);
  flush_console();
  take_signal();
  const bool failed = !output_failures.failed.empty() || !input_failures.failed.empty();
  if (failed && end.status == 0) end.status = 1;
  report_input_failures();
  report_output_failures();
  return end.status;
}

}  // namespace platform
