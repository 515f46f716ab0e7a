// The HP-GL plot file: header with its dated label, the pen, move and lift
// lines, the end lines, opening by name and the failures of open and write.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/clock.hpp"
#include "tests/vanto/devices/plot_capture.hpp"
#include "platform/format.hpp"
#include "platform/program.hpp"
#include "vanto/devices/hpgl.hpp"
#include "platform/testing.hpp"
#include "vanto/devices/testing.hpp"

namespace {

using namespace vanto::devices;
using plottest::crlf;
using plottest::read_file;
using plottest::ScratchDir;

const std::string etx(1, '\003');

std::string header(const std::string& date) {
  return crlf({" i300;;17:n;19:sp1;", " sc 0,2970,0,2100;", " pu 0,0;", " sp2;", " pa 2287     8;",
               " sr  .43,  .86;di 1.00,  .00;", " lbZEQ 7.32 orven," + date, " " + etx, " pu 0,0;",
               " pa    8  2000;", " sr  .43,  .86;di 1.00,  .00;", " " + etx, " pu 0,0;"});
}

const std::string end_lines = crlf({"sp0;", " " + etx + ".z"});

class PlotFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("SOURCE_DATE_EPOCH", plottest::march_14_1990, 1); }
  void TearDown() override {
    hpclose();
    ::unsetenv("SOURCE_DATE_EPOCH");
  }
  ScratchDir dir;
  std::string path(const char* name) const { return (dir.path / name).string(); }
};

TEST_F(PlotFileTest, HeaderAndEndAreExactWithCrLf) {
  const std::string p = path("page.plt");
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(hpopen(p));
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(hpisopen());
  hpclose();
  EXPECT_FALSE(hpisopen());
  EXPECT_EQ(read_file(p), header(" 3-14-1990") + end_lines);
  // The console names the plot file in a field of 40 characters.
  EXPECT_EQ(console, " plot-file name:" + p + std::string(40 - p.size(), ' ') + "\n");
}

// A pass of many lines, some as they are (hpline), one longer than the
// block a file on disk is written in: every line in its place, none lost
// at a block's end, and everything in the file at the close and whenever
// it is flushed.
TEST_F(PlotFileTest, ManyLinesKeepTheirOrderAcrossTheFileBlocks) {
  const std::string p = path("many.plt");
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(hpopen(p));
  ::testing::internal::GetCapturedStdout();
  std::string want = header(" 3-14-1990");
  for (std::int32_t i = 0; i < 9000; ++i) {
    hpmove(i % 2971, i % 2101);
    want += " pa  " + platform::fmt::I(6, i % 2971) + platform::fmt::I(6, i % 2101) + ";\r\n";
    if (i % 997 == 0) {
      const std::string text(i == 5982 ? 70000 : 1 + i % 50, static_cast<char>('A' + i % 26));
      detail::hpline(text);
      want += text + "\r\n";
    }
    if (i == 4000) {
      detail::hpflush();
      // The new file, beside its name until it is closed.
      EXPECT_EQ(read_file(plotfile.out.temp), want);
      EXPECT_FALSE(std::filesystem::exists(p));
    }
  }
  hpclose();
  EXPECT_EQ(read_file(p), want + end_lines);
}

TEST_F(PlotFileTest, OneDigitMonthAndDayHaveALeadingBlank) {
  ::setenv("SOURCE_DATE_EPOCH", "668390340", 1);  // 7 March 1991, 23:59 UTC
  const std::string p = path("d.plt");
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(hpopen(p));
  ::testing::internal::GetCapturedStdout();
  hpclose();
  EXPECT_EQ(read_file(p), header(" 3- 7-1991") + end_lines);
}

TEST_F(PlotFileTest, LineWritersFieldWidths) {
  struct Case {
    void (*write)();
    std::string line;
  };
  const Case cases[] = {
      {[] { hpmove(299, 300); }, " pa     299   300;"},
      {[] { hplift(299, 300); }, " pu   299, 300;"},
      {[] { hpmove(2798, 1800); }, " pa    2798  1800;"},
      {[] { hplift(2798, 8); }, " pu  2798,   8;"},
      {[] { hppen(false); }, " pu;"},
      {[] { hppen(true); }, " pd;"},
      {[] { hpselect(3); }, " SP3;"},
      {[] { hppoint(); }, " PD;\r\n CI5;PU;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plottest::plot_lines(c.write), c.line + "\r\n") << c.line;
  }
}

// Labels: size and direction, the lift, the text with ETX, the lift; a
// vertical label puts the direction back; a number label keeps it.
TEST_F(PlotFileTest, LabelAndNumberLabelLines) {
  EXPECT_EQ(plottest::plot_lines([] { hplabel(1099, 50, 0.42F, Direction::horizontal, "CHANNEL"); }),
            plottest::crlf({" SR 0.84, 2.10;DI 1.00, 0.00;", " pu  1099,  50;", " LBCHANNEL\003;",
                            " pu  1099,  50;"}));
  EXPECT_EQ(plottest::plot_lines([] { hplabel(20, 850, 0.35F, Direction::vertical, "F(E)"); }),
            plottest::crlf({" SR 0.70, 1.75;DI 0.00, 1.00;", " pu    20, 850;", " LBF(E)\003;",
                            " pu    20, 850;", " DI1.0,0.0;"}));
  EXPECT_EQ(plottest::plot_lines([] { hpnumber(257, 200, 0.42F, "0. "); }),
            plottest::crlf({" pu   257, 200;", " SR 0.84, 2.10;", " LB0. \003;", " pu   257, 200;"}));
}

TEST_F(PlotFileTest, NameIsUsedWithoutTrailingBlanks) {
  const std::string p = path("blanks.plt");
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(hpopen(p + "      "));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(plotfile.name, p);
  hpclose();
  EXPECT_TRUE(std::filesystem::exists(p));
  EXPECT_FALSE(std::filesystem::exists(p + " "));
}

TEST_F(PlotFileTest, Com1IsAFileInTheCurrentDirectory) {
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);
  ::testing::internal::CaptureStdout();
  const bool ok = hpopen("COM1" + std::string(36, ' '));
  const std::string console = ::testing::internal::GetCapturedStdout();
  hpclose();
  std::filesystem::current_path(here);
  ASSERT_TRUE(ok);
  EXPECT_EQ(console, " plot-file name:COM1" + std::string(36, ' ') + "\n");
  EXPECT_EQ(read_file(dir.path / "COM1"), header(" 3-14-1990") + end_lines);
}

TEST_F(PlotFileTest, FailedOpenSaysWhichFileAndWhyAndReturnsFalse) {
  const std::string bad = path("no-such-dir/p.plt");
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(hpopen(bad));
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(hpisopen());
  EXPECT_NE(console.find(bad), std::string::npos) << console;
  EXPECT_NE(console.find("No such file or directory"), std::string::npos) << console;
  EXPECT_EQ(console.rfind(" ", 0), 0U);  // a console line begins with a blank
  // Nothing else changed: a good name opens afterwards.
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(hpopen(path("good.plt")));
  ::testing::internal::GetCapturedStdout();
}

TEST_F(PlotFileTest, EmptyNameIsRefused) {
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(hpopen(std::string(40, ' ')));
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("no name"), std::string::npos) << console;
}

TEST_F(PlotFileTest, SecondOpenWritesASecondHeaderIntoTheSameFile) {
  const std::string p = path("twice.plt");
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(hpopen(p));
  hpmove(1, 2);
  ASSERT_TRUE(hpopen(p));
  ::testing::internal::GetCapturedStdout();
  hpclose();
  EXPECT_EQ(read_file(p), header(" 3-14-1990") + crlf({" pa       1     2;"}) +
                              header(" 3-14-1990") + end_lines);
}

TEST_F(PlotFileTest, WriteErrorIsReportedWhenClosed) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(hpopen("/dev/full"));
  for (int i = 0; i < 2000; ++i) hpmove(i, i);
  const std::string before = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(before.find("write error"), std::string::npos);
  ::testing::internal::CaptureStdout();
  hpclose();
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(hpisopen());
  EXPECT_NE(console.find("write error on the plot file /dev/full"), std::string::npos) << console;
  EXPECT_NE(console.find("No space left on device"), std::string::npos) << console;
}

// A plot file on disk takes the old file's place only when it is closed
// whole: a write error, or a reset (the program's end without a close),
// leaves the old file and nothing beside it.
TEST_F(PlotFileTest, TheOldFileStaysUntilTheNewOneIsClosedWhole) {
  const std::string p = path("kept.plt");
  const std::string old = "an older plot\r\n";
  std::ofstream(p, std::ios::binary) << old;
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(hpopen(p));
  hpmove(1, 2);
  detail::hpflush();
  EXPECT_EQ(read_file(p), old);
  hpreset();
  EXPECT_EQ(read_file(p), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);

  // The size limit stands for a full disk; the end lines do not fit.
  struct rlimit before;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_TRUE(hpopen(p));
  struct rlimit small = before;
  small.rlim_cur = 100;
  ::setrlimit(RLIMIT_FSIZE, &small);
  hpclose();
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, handler);
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find(" write error on the plot file " + p + ": File too large; " + p + " is left as it was\n"),
            std::string::npos) << console;
  EXPECT_EQ(read_file(p), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
  platform::detail::reset_output_failures();
}

TEST_F(PlotFileTest, CloseWithoutOpenFileDoesNothing) {
  ::testing::internal::CaptureStdout();
  hpclose();
  detail::hpline(" pu;");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(Clock, SourceDateEpochGivesItsUtcDate) {
  struct Case {
    const char* epoch;
    std::int32_t month, day, year;
    const char* iso;  // as the table of plotted values writes it
  };
  const Case cases[] = {
      {"0", 1, 1, 1970, "1970-01-01"},
      {"637416000", 3, 14, 1990, "1990-03-14"},
      {"668390340", 3, 7, 1991, "1991-03-07"},
      {"1798759800", 12, 31, 2026, "2026-12-31"},
      {"-86400", 12, 31, 1969, "1969-12-31"},
  };
  for (const Case& c : cases) {
    ::setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
    const platform::clock::Date d = platform::clock::today();
    EXPECT_EQ(d.month, c.month) << c.epoch;
    EXPECT_EQ(d.day, c.day) << c.epoch;
    EXPECT_EQ(d.year, c.year) << c.epoch;
    EXPECT_EQ(platform::clock::iso(d), c.iso) << c.epoch;
  }
  ::unsetenv("SOURCE_DATE_EPOCH");
}

TEST(Clock, MalformedSourceDateEpochIsIgnored) {
  std::int64_t s = 0;
  for (const char* bad : {"", "12x", "abc", "99999999999999999999999"}) {
    ::setenv("SOURCE_DATE_EPOCH", bad, 1);
    EXPECT_FALSE(platform::clock::detail::source_date_epoch(s)) << bad;
  }
  ::unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_FALSE(platform::clock::detail::source_date_epoch(s));
  const platform::clock::Date d = platform::clock::today();  // the local date
  EXPECT_GE(d.year, 2020);
  EXPECT_GE(d.month, 1);
  EXPECT_LE(d.month, 12);
}

}  // namespace
