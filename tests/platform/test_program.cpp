// How a run ends: the exit status, the "Stop" line, and the one line on
// standard error that names the outputs that could not be written.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/console.hpp"
#include "platform/program.hpp"
#include "platform/testing.hpp"

extern "C" char* program_invocation_short_name;

namespace {

const std::string stop_line = "Stop - Program terminated.\n";

std::string failures_line(const std::string& list) {
  return std::string(program_invocation_short_name) + ": not all output was written: " + list + "\n";
}

void plot_file_full() { platform::output_failed("plot file \"a.plt\"", "No space left on device"); }
void png_missing_dir() { platform::output_failed("screen PNG \"d/s.png\"", "No such file or directory"); }
void nothing() {}

struct EndCase {
  const char* label;
  void (*body)();
  void (*finish)();
  int status;
  std::string out, err;
};

TEST(RunProgram, StatusStopLineAndFailedOutputs) {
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
         platform::stop_error("cannot read the answer");
       },
       nothing, 1, "",
       std::string(program_invocation_short_name) + ": cannot read the answer\n" +
           failures_line("screen PNG \"d/s.png\" (No such file or directory)")},
      {"a signal's status comes first",
       [] {
         plot_file_full();
         platform::stop_signal(SIGTERM);
       },
       nothing, 143, "", failures_line("plot file \"a.plt\" (No space left on device)")},
      {"nothing drawn and an output failed", [] {
         png_missing_dir();
         platform::stop_unable();
       },
       nothing, 1, stop_line, failures_line("screen PNG \"d/s.png\" (No such file or directory)")},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.label);
    platform::detail::reset_output_failures();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = platform::run_program(c.body, c.finish);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
  }
  platform::detail::reset_output_failures();
}

TEST(RunProgram, ResetForgetsTheFailures) {
  plot_file_full();
  ASSERT_EQ(platform::output_failures.failed.size(), 1U);
  platform::detail::reset_output_failures();
  EXPECT_TRUE(platform::output_failures.failed.empty());
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(platform::run_program(nothing, nothing), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), stop_line);
}

}  // namespace
