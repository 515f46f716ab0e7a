// The harness's working directory: made with its font file, and removed
// when the test program ends (a ctest run starts the program once a test,
// so a directory left behind is one a test in the temporary directory).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/vanto/curves/plotharness.hpp"

namespace {

namespace fs = std::filesystem;

TEST(Workdir, HoldsTheFontFile) { EXPECT_TRUE(fs::exists(plotharness::workdir() / "ZEVA.FON")); }

TEST(Workdir, IsRemovedWhenTheProgramEnds) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // This program again, as a program of its own that makes the directory.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::unsetenv("VANTO_KEEP_WORKDIR");
    ::execl("/proc/self/exe", "test_curves", "--gtest_filter=Workdir.HoldsTheFontFile",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / ("vanto-curves-" + std::to_string(pid))));
}

}  // namespace
