#include "platform/program.hpp"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

extern "C" char* program_invocation_short_name;  // glibc: the program's name

namespace platform {

namespace {

volatile std::sig_atomic_t pending_signal = 0;

extern "C" void on_signal(int signo) { pending_signal = signo; }

}  // namespace

void stop_normal() { throw Stop{0, true}; }

void stop_error(std::string_view message) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %.*s\n", program_invocation_short_name, static_cast<int>(message.size()),
               message.data());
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
    std::fflush(stdout);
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
  if (end.say_stop && end.status == 0) std::fputs("Stop - Program terminated.\n", stdout);
  std::fflush(stdout);
  return end.status;
}

}  // namespace platform
