#include "platform/program.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "platform/testing.hpp"

extern "C" char* program_invocation_short_name;  // glibc: the program's name

namespace platform {

namespace {

volatile std::sig_atomic_t pending_signal = 0;

extern "C" void on_signal(int signo) { pending_signal = signo; }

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

}  // namespace

OutputFailures output_failures;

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
  if (err != EPIPE && pending_signal != SIGPIPE) output_failed("console output", std::strerror(err));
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
  // So does an output pipe that was closed (the pager quit): the write
  // fails, and the next wait for input ends the program.
  sigaction(SIGPIPE, &sa, nullptr);
}

int signal_pending() { return pending_signal; }

int run_program(void (*body)(), void (*finish)()) {
  install_signal_handlers();
  Stop end{0, true};
  try {
    body();
  } catch (const Stop& s) {
    end = s;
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
  if (end.say_stop) std::fputs("Stop - Program terminated.\n", stdout);
  flush_console();
  take_signal();
  if (!output_failures.failed.empty() && end.status == 0) end.status = 1;
  report_output_failures();
  return end.status;
}

}  // namespace platform
