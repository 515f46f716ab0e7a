// How a run ends: the exit status, the "Stop" line, and the lines on
// standard error that name the inputs that could not be read and the
// outputs that could not be written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>

#include "platform/console.hpp"
#include "platform/program.hpp"
#include "platform/testing.hpp"

// Set by glibc from the name the program was started with. The expected lines are built from it,
// so they hold whatever the test binary is called.
extern "C" char* program_invocation_short_name;

namespace {

const std::string stop_line = "Stop - Program terminated.\n";

// The whole line expected on standard error for failed outputs; list holds the entries as "name
// (reason)", separated by commas.
std::string failures_line(const std::string& list) {
  return std::string(program_invocation_short_name) + ": not all output was written: " + list + "\n";
}

std::string inputs_line(const std::string& list) {
  return std::string(program_invocation_short_name) + ": not all input could be read: " + list + "\n";
}

void file_missing(const char* name) { platform::input_failed(std::string("file \"") + name + "\"", "No such file or directory"); }

void plot_file_full() { platform::output_failed("plot file \"a.plt\"", "No space left on device"); }
void png_missing_dir() { platform::output_failed("screen PNG \"d/s.png\"", "No such file or directory"); }
void nothing() {}

// One run and what it must leave behind. The functions are plain pointers, as run_program is given
// them, so the lambdas in the table may not capture anything.
struct EndCase {
  const char* label;
  void (*body)();
  void (*finish)();
  int status;
  std::string out, err;
};

TEST(RunProgram, StatusStopLineAndFailedOutputs) {
  // The Stop line goes to standard output, and the failures to standard error. A failed input or
  // output turns status 0 into 1 but keeps the Stop line; stop_error and stop_signal leave that
  // line out.
  const EndCase cases[] = {
      {"clean run", [] { platform::console::line(" done"); }, nothing, 0, " done\n" + stop_line, ""},
      {"end of the dialogue", [] { platform::stop_normal(); }, nothing, 0, stop_line, ""},
      {"nothing could be drawn", [] { platform::stop_unable(); }, nothing, 1, stop_line, ""},
      {"a plot file not written", plot_file_full, nothing, 1, stop_line,
       failures_line("plot file \"a.plt\" (No space left on device)")},
      {"found while finishing", nothing, plot_file_full, 1, stop_line,
       failures_line("plot file \"a.plt\" (No space left on device)")},
      {"two outputs, one failing twice: the first reason kept",
       [] {
         plot_file_full();
         png_missing_dir();
         platform::output_failed("plot file \"a.plt\"", "Input/output error");
       },
       nothing, 1, stop_line,
       failures_line("plot file \"a.plt\" (No space left on device), screen PNG \"d/s.png\" (No such "
                     "file or directory)")},
      {"an error end keeps its message",
       [] {
         png_missing_dir();
         // The message of the error end comes first on standard error, with the line of failed
         // outputs after it.
         platform::stop_error("cannot read the answer");
       },
       nothing, 1, "",
       std::string(program_invocation_short_name) + ": cannot read the answer\n" +
           failures_line("screen PNG \"d/s.png\" (No such file or directory)")},
      {"a signal's status comes first",
       [] {
         plot_file_full();
         // 143 is 128 + 15, the number of SIGTERM, and it wins over the 1 that the failed output
         // alone would give.
         platform::stop_signal(SIGTERM);
       },
       nothing, 143, "", failures_line("plot file \"a.plt\" (No space left on device)")},
      {"nothing drawn and an output failed", [] {
         png_missing_dir();
         platform::stop_unable();
       },
       nothing, 1, stop_line, failures_line("screen PNG \"d/s.png\" (No such file or directory)")},
      {"a file that could not be read, twice: named once", [] {
         file_missing("spectum.dat");
         file_missing("spectum.dat");
       },
       nothing, 1, stop_line, inputs_line("file \"spectum.dat\" (No such file or directory)")},
      {"the answers ended in the menu, and an output failed: a line each", [] {
         // The output fails first here, yet the line about inputs is expected before the one about
         // outputs.
         plot_file_full();
         platform::input_failed("the answers", "they end in the switch menu");
       },
       nothing, 1, stop_line,
       inputs_line("the answers (they end in the switch menu)") +
           failures_line("plot file \"a.plt\" (No space left on device)")},
      {"many inputs: the first three named", [] {
         // Of five different names, three are written out and the others counted: "and 2 more".
         for (const char* name : {"a", "b", "c", "d", "e"}) file_missing(name);
       },
       nothing, 1, stop_line,
       inputs_line("file \"a\" (No such file or directory), file \"b\" (No such file or directory), "
                   "file \"c\" (No such file or directory) and 2 more")},
      {"a signal's status before an input's", [] {
         file_missing("x");
         platform::stop_signal(SIGINT);
       },
       nothing, 130, "", inputs_line("file \"x\" (No such file or directory)")},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The failures are kept in globals that outlive a run, so without these resets one case would
    // show up in the next.
    platform::detail::reset_output_failures();
    platform::detail::reset_input_failures();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // run_program returns the status even if the body ended in one of the stop calls, which is
    // what lets the cases share one process.
    const int status = platform::run_program(c.body, c.finish);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
  }
  // Leaves no failures behind for the tests that follow in this process.
  platform::detail::reset_output_failures();
  platform::detail::reset_input_failures();
}

TEST(RunProgram, ResetForgetsTheFailures) {
  plot_file_full();
  file_missing("x");
  ASSERT_EQ(platform::output_failures.failed.size(), 1U);
  ASSERT_EQ(platform::input_failures.failed.size(), 1U);
  platform::detail::reset_output_failures();
  platform::detail::reset_input_failures();
  EXPECT_TRUE(platform::output_failures.failed.empty());
  EXPECT_TRUE(platform::input_failures.failed.empty());
  ::testing::internal::CaptureStdout();
  // With the failures forgotten, an empty run must end with status 0 again.
  EXPECT_EQ(platform::run_program(nothing, nothing), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), stop_line);
}

TEST(RunProgram, MemoryThatRunsOutEndsTheRunWithALine) {
  platform::detail::reset_output_failures();
  // Static, so that the lambda below can set it without a capture and still convert to a function
  // pointer.
  static bool finished = false;
  // The initializer runs once per process; this assignment clears the flag if the test is
  // repeated.
  finished = false;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int status = platform::run_program([] { throw std::bad_alloc(); }, [] { finished = true; });
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            std::string(program_invocation_short_name) + ": out of memory; the run ends here\n");
  EXPECT_EQ(status, 1);
  // The finishing step must run even though the body was left by an exception.
  EXPECT_TRUE(finished);
}

// The exit status of body run by run_program in a child process, whose
// standard output is a pipe that is closed first when close_stdout.
int status_in_child(void (*body)(), bool close_stdout) {
  // Text still in the buffer would be copied by fork and could be written twice, by parent and
  // child.
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int fds[2];
    // The codes from 90 up mark a failed preparation; they differ from the statuses the test
    // expects, so one cannot pass for the other.
    if (::pipe(fds) != 0) ::_exit(90);
    if (::dup2(fds[1], STDOUT_FILENO) < 0) ::_exit(91);
    ::close(fds[1]);
    // With the read end closed, a write to standard output has no reader and fails with EPIPE or
    // raises SIGPIPE.
    if (close_stdout) {
      ::close(fds[0]);
    } else {
      ::fcntl(fds[0], F_SETFL, O_NONBLOCK);  // kept open, never read: 64 KiB fit
    }
    ::_exit(platform::run_program(body, [] {}));
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A death by signal is given as 1000 plus its number, which sets it apart from an exit status:
  // killed by SIGPIPE gives 1013, while an exit with 128 + 13 gives 141.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Writes into a pipe whose reader quit; the write fails with EPIPE.
void write_to_a_closed_pipe() {
  int fds[2];
  if (::pipe(fds) != 0) std::_Exit(92);
  ::close(fds[0]);
  errno = 0;
  // EPIPE can be seen here only if SIGPIPE does not end the process, so this line also checks how
  // run_program has set that signal.
  const bool failed = ::write(fds[1], "x", 1) < 0 && errno == EPIPE;
  ::close(fds[1]);
  if (!failed) std::_Exit(93);
  platform::output_failed("plot file \"p\"", "Broken pipe");
}

// Writes past a file size limit; the write fails with EFBIG.
void write_past_the_size_limit() {
  // An array and not a pointer to a literal, because mkstemp writes the chosen name over the six
  // X.
  char name[] = "/tmp/vanto-fsize-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) std::_Exit(94);
  ::unlink(name);
  // The limit of 100 bytes holds for the whole process, so this body belongs in a child of its
  // own.
  struct rlimit small{100, RLIM_INFINITY};
  if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(95);
  const std::string bytes(200, 'x');
  errno = 0;
  // The first write of 200 bytes is cut to the 100 that fit; the second finds no room and fails.
  // SIGXFSZ, which comes with that failure, would end the process by default.
  const bool failed = ::write(fd, bytes.data(), bytes.size()) == 100 &&
                      ::write(fd, bytes.data(), bytes.size()) < 0 && errno == EFBIG;
  ::close(fd);
  if (!failed) std::_Exit(96);
  platform::output_failed("plot file \"q\"", "File too large");
}

TEST(RunProgram, AClosedPipeOrAFullFileFailsTheOutputAndOnlyTheConsoleEndsTheRun) {
  // The plot file's pipe or size limit: that output failed, the run ends
  // in order (status 1), not by the signal.
  EXPECT_EQ(status_in_child(write_to_a_closed_pipe, false), 1);
  EXPECT_EQ(status_in_child(write_past_the_size_limit, false), 1);
  // The console's reader quit: the run ends as SIGPIPE ends it.
  EXPECT_EQ(status_in_child([] { platform::console::line(" a line nobody reads"); }, true), 141);
  // The counterpart with the reader still there: the same kind of line goes through and the run
  // ends with 0.
  EXPECT_EQ(status_in_child([] { platform::console::line(" a line read"); }, false), 0);
}

}  // namespace
