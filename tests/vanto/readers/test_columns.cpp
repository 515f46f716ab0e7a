#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "session.hpp"
#include "platform/testing.hpp"
#include "vanto/readers/readers.hpp"

namespace {

using vanto::store::Curve;

struct Read {
  Curve c;
  vanto::readers::CurveInfo info;
  vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::eV;
  std::string console;
};

// Reads a column file made of `content` with the given answers.
Read read_file(const std::string& content, bool has_x, std::int32_t iun, const std::string& answers) {
  // One file per test process: ctest runs the tests in parallel.
  std::string path = ::testing::TempDir() + "columns-" + std::to_string(::getpid()) + ".dat";
  std::ofstream(path, std::ios::binary) << content;
  platform::TextFile f;
  EXPECT_TRUE(f.open(path));
  platform::console::detail::set_input_text(answers);
  Read r;
  ::testing::internal::CaptureStdout();
  r.info = vanto::readers::read_columns(f, has_x, iun, r.c, r.xunit);
  r.console = ::testing::internal::GetCapturedStdout();
  platform::console::detail::reset_input();
  return r;
}

std::vector<float> xs(const Curve& c) { return {c.x.begin() + 1, c.x.begin() + 1 + c.np}; }

TEST(ColumnReader, BoundaryRules) {
  struct Case {
    const char* content;
    bool has_x;
    const char* answers;
    std::vector<float> boundaries;
  };
  const Case cases[] = {
      {"5\n7\n9\n", false, "0\n", {0.5F, 1.5F, 2.5F, 3.5F}},          // y only: middles 1, 2, 3
      {"1 1\n2 1\n4 1\n", true, "0 1\n", {1.0F, 2.0F, 4.0F, 6.0F}},   // left boundaries
      {"1 1\n2 1\n4 1\n", true, "0 2\n", {0.0F, 1.0F, 2.0F, 4.0F}},   // right boundaries
      {"1 1\n2 1\n4 1\n", true, "0 0\n", {0.5F, 1.5F, 3.0F, 5.0F}},   // middles
      {"3 1\n", true, "0 0\n", {2.5F, 3.5F}},                         // one point: unit width
      {"3 1\n", true, "0 1\n", {3.0F, 4.0F}},
      {"3 1\n", true, "0 2\n", {2.0F, 3.0F}},
  };
  for (const auto& k : cases) {
    Read r = read_file(k.content, k.has_x, 0, k.answers);
    EXPECT_EQ(xs(r.c), k.boundaries) << k.content << " / " << k.answers;
    EXPECT_EQ(r.c.np, r.c.n + 1);
    EXPECT_EQ(r.info.modin, vanto::store::InputKind::histogram);
    EXPECT_EQ(r.info.modpl, 1);
    EXPECT_EQ(r.xunit, vanto::store::EnergyUnit::none);
  }
}

TEST(ColumnReader, ReportsPointsRightAlignedAndKeepsValues) {
  Read r = read_file("5\n7\n9\n", false, 0, "0\n");
  EXPECT_NE(r.console.find("\n      3 points read in\n"), std::string::npos) << r.console;
  EXPECT_EQ(r.console.find(" give iskip\n"), r.console.find("give iskip") - 1);
  EXPECT_EQ(r.console.find("ichenn"), std::string::npos);
  EXPECT_FLOAT_EQ(r.c.y[1], 5.0F);
  EXPECT_FLOAT_EQ(r.c.y[3], 9.0F);
  EXPECT_FLOAT_EQ(r.info.ymaxc, 9.0F);
}

TEST(ColumnReader, UncertaintiesReadOrTakenAsRoots) {
  Read sig = read_file("1 10 1.5\n2 20 2.5\n", true, 1, "0 1\n");
  EXPECT_FLOAT_EQ(sig.c.dy[1], 1.5F);
  EXPECT_FLOAT_EQ(sig.c.dy[2], 2.5F);
  Read roots = read_file("1 4\n2 -9\n", true, -1, "0 1\n");
  EXPECT_FLOAT_EQ(roots.c.dy[1], 2.0F);
  EXPECT_FLOAT_EQ(roots.c.dy[2], 3.0F);
  // Without uncertainties the third column is ignored.
  Read plain = read_file("1 10 99\n2 20 99\n", true, 0, "0 1\n");
  EXPECT_FLOAT_EQ(plain.c.dy[1], 0.0F);
  EXPECT_FLOAT_EQ(plain.c.y[2], 20.0F);
}

TEST(ColumnReader, SkipsCommentsAndContinuesShortLines) {
  Read r = read_file("c one\nc two\nc three\n1.0 3.0\n2.0\n4.0\n", true, 0, "3 1\n");
  ASSERT_EQ(r.c.n, 2);
  EXPECT_FLOAT_EQ(r.c.y[1], 3.0F);
  EXPECT_FLOAT_EQ(r.c.x[2], 2.0F);
  EXPECT_FLOAT_EQ(r.c.y[2], 4.0F);  // the point continued on the next line
}

TEST(ColumnReader, UnreadableLineCountsAsAPointWithTheValuesReadBeforeIt) {
  Read r = read_file("1 10\n2 abc\n3 30\n", true, 0, "0 1\n");
  ASSERT_EQ(r.c.n, 3);
  EXPECT_FLOAT_EQ(r.c.x[2], 2.0F);
  EXPECT_FLOAT_EQ(r.c.y[2], 0.0F);
  EXPECT_FLOAT_EQ(r.c.y[3], 30.0F);
  EXPECT_EQ(r.console.find("skipped"), std::string::npos) << r.console;
  // With nothing read before the fault the line holds no point: y alone,
  // x counts the points.
  Read y = read_file("5\nx\n9\n", false, 0, "0\n");
  ASSERT_EQ(y.c.n, 2);
  EXPECT_EQ(xs(y.c), (std::vector<float>{0.5F, 1.5F, 2.5F}));
  EXPECT_FLOAT_EQ(y.c.y[2], 9.0F);
  EXPECT_TRUE(y.console.ends_with("      2 points read in\n      1 line without a number skipped\n")) << y.console;
}

// A line whose first value is not a number (a header, a text line between
// blocks) is no point; it is counted on one line after the points.
TEST(ColumnReader, TextLinesAreSkippedAndCounted) {
  struct Case {
    const char* what;
    const char* content;
    const char* answers;
    std::vector<float> y;
    const char* report;
  };
  const Case cases[] = {
      {"a header", "Energy,Value,Error\n1,10,1\n2,20,2\n", "0 1\n", {10.0F, 20.0F},
       "      2 points read in\n      1 line without a number skipped\n"},
      {"a CSV header with CR LF", "E,F\r\n0.01,596000.00\r\n0.10,433000.00\r\n", "0 1\n",
       {596000.0F, 433000.0F}, "      2 points read in\n      1 line without a number skipped\n"},
      {"text between blocks, blank lines", "x y\n1 5\n\n# block 2\n\n2 7\nend\n", "0 1\n",
       {5.0F, 7.0F}, "      2 points read in\n      3 lines without a number skipped\n"},
      {"skipped by iskip: no count", "Energy Flux\n1 5\n2 7\n", "1 1\n", {5.0F, 7.0F},
       "      2 points read in\n"},
      {"y alone", "Counts\n5\n7\n", "0\n", {5.0F, 7.0F},
       "      2 points read in\n      1 line without a number skipped\n"},
  };
  for (const Case& k : cases) {
    const bool has_x = std::string(k.answers) != "0\n";
    Read r = read_file(k.content, has_x, 0, k.answers);
    ASSERT_EQ(r.c.n, static_cast<std::int32_t>(k.y.size())) << k.what;
    EXPECT_EQ((std::vector<float>{r.c.y.begin() + 1, r.c.y.begin() + 1 + r.c.n}), k.y) << k.what;
    EXPECT_TRUE(r.console.ends_with(k.report)) << k.what << "\n" << r.console;
  }
}

// The columns of x, y and dy and the dy kind (0 absolute, 1 relative, 2 per
// cent of |y|) may follow iskip, ichenn; left out, they are 1, 2, 3 and
// absolute. A y-only file takes the columns of y and dy after iskip.
TEST(ColumnReader, ColumnsAndKindOfDyByNumber) {
  const char* four = "E,F,G,H\n1,50,8,10\n2,-40,9,2.5\n4,70,3,0.5\n";
  struct Case {
    const char* what;
    const char* content;
    bool has_x;
    const char* answers;
    std::vector<float> x, y, dy;
  };
  const Case cases[] = {
      {"default columns", "1 50 8\n2 40 9\n", true, "0 1\n", {1, 2, 3}, {50, 40}, {8, 9}},
      {"x 1, y 2, dy 4 absolute", four, true, "0 1 1 2 4\n", {1, 2, 4, 6}, {50, -40, 70}, {10, 2.5F, 0.5F}},
      {"dy 4 in per cent", four, true, "0 1 1 2 4 2\n", {1, 2, 4, 6}, {50, -40, 70},
       {10.0F * 50.0F / 100.0F, 2.5F * 40.0F / 100.0F, 0.5F * 70.0F / 100.0F}},
      {"dy 3 relative", four, true, "0,1,1,2,3,1\n", {1, 2, 4, 6}, {50, -40, 70},
       {8.0F * 50.0F, 9.0F * 40.0F, 3.0F * 70.0F}},
      {"x in 3, y in 1, no dy", four, true, "0 1 3 1 0\n", {8, 9, 3, -3}, {1, 2, 4}, {0, 0, 0}},
      {"null values keep the defaults", four, true, "0 1,,,4,2\n", {1, 2, 4, 6}, {50, -40, 70},
       {10.0F * 50.0F / 100.0F, 2.5F * 40.0F / 100.0F, 0.5F * 70.0F / 100.0F}},
      {"y alone: y 2, dy 4 per cent", four, false, "0 2 4 2\n", {0.5F, 1.5F, 2.5F, 3.5F}, {50, -40, 70},
       {10.0F * 50.0F / 100.0F, 2.5F * 40.0F / 100.0F, 0.5F * 70.0F / 100.0F}},
      {"y alone: only y, as before", "5 1\n7 2\n", false, "0\n", {0.5F, 1.5F, 2.5F}, {5, 7}, {0, 0}},
  };
  for (const Case& k : cases) {
    Read r = read_file(k.content, k.has_x, 1, k.answers);
    ASSERT_EQ(r.c.n, static_cast<std::int32_t>(k.y.size())) << k.what;
    EXPECT_EQ(xs(r.c), k.x) << k.what;
    EXPECT_EQ((std::vector<float>{r.c.y.begin() + 1, r.c.y.begin() + 1 + r.c.n}), k.y) << k.what;
    EXPECT_EQ((std::vector<float>{r.c.dy.begin() + 1, r.c.dy.begin() + 1 + r.c.n}), k.dy) << k.what;
  }
  // Without uncertainties the dy column is not read, and the square roots
  // of iun < 0 stay roots whatever the kind.
  Read plain = read_file(four, true, 0, "0 1 1 2 4 2\n");
  EXPECT_FLOAT_EQ(plain.c.dy[1], 0.0F);
  Read roots = read_file(four, true, -1, "0 1 1 3 4 2\n");
  EXPECT_FLOAT_EQ(roots.c.dy[1], std::sqrt(8.0F));
}

// The columns come from the line of iskip, ichenn only: the next answer is
// never taken for them. Columns out of range, or a dy kind other than 0 to
// 2, get the question again; an unreadable column is an unreadable answer.
TEST(ColumnReader, ColumnAnswersAreOptionalAndChecked) {
  const char* file = "1 50 8 10\n2 40 9 20\n";
  Read split = read_file(file, true, 1, "0\n1\n");  // ichenn on the next line, no columns
  ASSERT_EQ(split.c.n, 2);
  EXPECT_FLOAT_EQ(split.c.dy[2], 9.0F);
  Read moved = read_file(file, true, 1, "0\n1 1 2 4\n");  // columns after a continued answer
  EXPECT_FLOAT_EQ(moved.c.dy[2], 20.0F);
  for (const char* bad : {"0 1 0 2 3\n", "0 1 1 1001 3\n", "0 1 1 2 -1\n", "0 1 1 2 3 3\n"}) {
    Read r = read_file(file, true, 1, std::string(bad) + "0 1 1 2 4\n");
    EXPECT_NE(r.console.find(" columns must be 1 to 1000 (dy: 0 for none), the dy kind 0, 1 or 2\n"),
              std::string::npos)
        << bad << r.console;
    EXPECT_NE(r.console.find(" give iskip, ichenn"), r.console.rfind(" give iskip, ichenn")) << bad;
    ASSERT_EQ(r.c.n, 2) << bad;
    EXPECT_FLOAT_EQ(r.c.dy[2], 20.0F) << bad;  // the second answer was taken
  }
}

TEST(ColumnReader, EmptyFileAndCap) {
  Read empty = read_file("c only a comment\n", true, 0, "1 0\n");
  EXPECT_EQ(empty.c.n, 0);
  EXPECT_NE(empty.console.find("      0 points read in"), std::string::npos);
  std::string many;
  for (int i = 1; i <= 5003; ++i) many += std::to_string(i) + "\n";
  Read cap = read_file(many, false, 0, "0\n");
  EXPECT_EQ(cap.c.n, 5000);
  EXPECT_EQ(cap.c.np, 5001);
  EXPECT_FLOAT_EQ(cap.c.x[5001], 5000.5F);
  EXPECT_NE(cap.console.find("   5000 points read in"), std::string::npos);
}

// The line cap is the limit in force: 6000 lines give 5000 points by
// default and all 6000 with VANTO_MAX_POINTS 6000 or above.
TEST(ColumnReader, CapIsTheLimitInForce) {
  std::string lines;
  for (int i = 1; i <= 6000; ++i) lines += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
  struct Case {
    std::int32_t limit, n;
    const char* message;
  };
  for (const Case& k : {Case{5000, 5000, "   5000 points read in\n"},
                        Case{5999, 5999, "   5999 points read in\n"},
                        Case{6000, 6000, "   6000 points read in\n"},
                        Case{20000, 6000, "   6000 points read in\n"}}) {
    readers_test::ScopedMaxPoints limit(k.limit);
    Read r = read_file(lines, true, 0, "0 1\n");
    ASSERT_EQ(r.c.n, k.n) << k.limit;
    EXPECT_EQ(r.c.np, k.n + 1) << k.limit;
    EXPECT_FLOAT_EQ(r.c.y[static_cast<std::size_t>(k.n)], 2.0F * static_cast<float>(k.n)) << k.limit;
    EXPECT_FLOAT_EQ(r.c.x[static_cast<std::size_t>(k.n) + 1], static_cast<float>(k.n) + 1.0F) << k.limit;
    EXPECT_TRUE(r.console.ends_with(k.message)) << r.console;
  }
}

// A count wider than the field of the message widens it.
TEST(ColumnReader, CountOfAMillionPointsIsWrittenWhole) {
  readers_test::ScopedMaxPoints limit(1000001);
  std::string lines;
  lines.reserve(1000001 * 2);
  for (int i = 0; i < 1000001; ++i) lines += "1\n";
  Read r = read_file(lines, false, 0, "0\n");
  ASSERT_EQ(r.c.n, 1000001);
  EXPECT_TRUE(r.console.ends_with(" 1000001 points read in\n")) << r.console;
}

TEST(ColumnReader, CrLfAndCommaSeparatedLines) {
  Read r = read_file("E,F\r\n0.01,596000.00\r\n0.10,433000.00\r\n", true, 0, "1 1\n");
  ASSERT_EQ(r.c.n, 2);
  EXPECT_FLOAT_EQ(r.c.y[1], 596000.0F);
  EXPECT_FLOAT_EQ(r.c.x[3], 0.19F);
}

}  // namespace

namespace {

// A data line longer than the longest line kept (values past the bound
// would be lost or cut in two) is one unreadable line: its point is 0.0,
// and the points after it are read as usual.
TEST(ColumnReader, LineOverTheBoundIsOneUnreadablePoint) {
  std::string longline;
  while (longline.size() <= platform::max_line) longline += "2 6 ";
  Read r = read_file("1 5\n" + longline + "\n3 7\r\n", true, 0, "0 1\n");
  ASSERT_EQ(r.c.n, 3);
  EXPECT_FLOAT_EQ(r.c.y[1], 5.0F);
  EXPECT_FLOAT_EQ(r.c.y[2], 0.0F);
  EXPECT_FLOAT_EQ(r.c.y[3], 7.0F);
  EXPECT_NE(r.console.find("      3 points read in"), std::string::npos);
}

}  // namespace
