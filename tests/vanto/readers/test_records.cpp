// Records of a tape: line ends, a missing last line end, one step back,
// rewind, records longer than the buffer; the same records from a
// TextFile.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session.hpp"
#include "vanto/readers/records.hpp"

namespace {

using readers_test::TempFile;
using vanto::readers::detail::Records;
using vanto::readers::detail::Tape;
using vanto::readers::detail::TextRecords;

std::vector<std::string> all(Records& r) {
  std::vector<std::string> out;
  while (auto rec = r.next()) out.emplace_back(*rec);
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> records;
};

class RecordsTable : public ::testing::TestWithParam<Case> {};

TEST_P(RecordsTable, TapeAndTextFileGiveTheSameRecords) {
  const Case& k = GetParam();
  TempFile file("t.txt");
  file.write(k.bytes);

  Tape tape;
  ASSERT_TRUE(tape.open(file.path()));
  EXPECT_EQ(all(tape), k.records);
  tape.rewind();
  EXPECT_EQ(all(tape), k.records) << "after rewind";

  platform::TextFile f;
  ASSERT_TRUE(f.open(file.path()));
  TextRecords text(f);
  EXPECT_EQ(all(text), k.records);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, RecordsTable,
    ::testing::Values(Case{"lf", "ab\ncd\n", {"ab", "cd"}},
                      Case{"crlf", "ab\r\ncd\r\n", {"ab", "cd"}},
                      Case{"no_last_end", "ab\ncd", {"ab", "cd"}},
                      Case{"crlf_no_last_end", "ab\r\ncd\r", {"ab", "cd"}},
                      Case{"empty_lines", "\n\nx\n", {"", "", "x"}},
                      Case{"empty_file", "", {}},
                      Case{"nul_kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Tape, BackspaceReadsTheLastRecordAgain) {
  TempFile file("t.txt");
  file.write("one\ntwo\nthree");
  Tape tape;
  ASSERT_TRUE(tape.open(file.path()));
  EXPECT_EQ(*tape.next(), "one");
  EXPECT_EQ(*tape.next(), "two");
  tape.backspace();
  EXPECT_EQ(*tape.next(), "two");
  EXPECT_EQ(*tape.next(), "three");
  tape.backspace();
  EXPECT_EQ(*tape.next(), "three");
  EXPECT_FALSE(tape.next());
}

// Records across many buffer refills: every record comes whole, and a step
// back right after a refill still lands on the record's start.
TEST(Tape, RecordsAcrossBufferBoundaries) {
  std::string bytes;
  std::vector<std::string> expect;
  for (int i = 0; i < 40000; ++i) {
    std::string r = "record " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
    expect.push_back(r);
    bytes += r + (i % 2 != 0 ? "\r\n" : "\n");
  }
  ASSERT_GT(bytes.size(), 3 * Tape::buffer_size);
  TempFile file("t.txt");
  file.write(bytes);
  Tape tape;
  ASSERT_TRUE(tape.open(file.path()));
  for (std::size_t i = 0; i < expect.size(); ++i) {
    auto r = tape.next();
    ASSERT_TRUE(r) << i;
    ASSERT_EQ(*r, expect[i]) << i;
    if (i % 7 == 0) {
      tape.backspace();
      ASSERT_EQ(*tape.next(), expect[i]) << "again " << i;
    }
  }
  EXPECT_FALSE(tape.next());
}

TEST(Tape, RecordLongerThanTheBufferKeepsItsFirstPart) {
  const std::string longrec(Tape::buffer_size + 1000, 'L');
  TempFile file("t.txt");
  file.write("a\n" + longrec + "\nb\n");
  Tape tape;
  ASSERT_TRUE(tape.open(file.path()));
  EXPECT_EQ(*tape.next(), "a");
  auto r = tape.next();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->size(), Tape::buffer_size);
  EXPECT_EQ(*r, longrec.substr(0, Tape::buffer_size));
  tape.backspace();
  EXPECT_EQ(tape.next()->size(), Tape::buffer_size);
  EXPECT_EQ(*tape.next(), "b");
  EXPECT_FALSE(tape.next());
}

// Through a TextFile a record longer than the longest line kept keeps its
// first part too: the fixed columns a reader looks at are all there.
TEST(TextRecords, RecordLongerThanTheLongestLineKeepsItsFirstPart) {
  const std::string longrec = "MAT 1269" + std::string(3 * platform::max_line, 'L');
  TempFile file("t.txt");
  file.write(longrec + "\r\nb\n");
  platform::TextFile f;
  ASSERT_TRUE(f.open(file.path()));
  TextRecords text(f);
  auto r = text.next();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->size(), platform::max_line);
  EXPECT_EQ(r->substr(0, 8), "MAT 1269");
  EXPECT_EQ(*text.next(), "b");
  EXPECT_FALSE(text.next());
}

TEST(Tape, MissingFileDoesNotOpen) {
  Tape tape;
  EXPECT_FALSE(tape.open("/nonexistent/dir/tape.endf"));
  EXPECT_FALSE(tape.next());
}

}  // namespace

namespace {

// The search for a field runs inside the buffer; records that straddle
// the buffer's end, runs of equal fields and a step back after a hit must
// come out as a record-by-record search gives them.
TEST(TapeSearch, SameHitsAsRecordByRecord) {
  std::string bytes;
  const int count = 12000;
  for (int i = 0; i < count; ++i) {
    // MAT-like field in columns 3-6: runs of 50 equal values; lengths vary
    // so that records straddle the buffer's end at many places.
    const int mat = 1000 + i / 50;
    bytes += "r " + std::to_string(mat) + std::string(static_cast<std::size_t>(20 + i % 61), '.') +
             std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
  }
  bytes += "r 9999 last record, no line end";
  TempFile file("t.txt");
  file.write(bytes);
  Tape tape;
  ASSERT_TRUE(tape.open(file.path()));
  platform::TextFile f;
  ASSERT_TRUE(f.open(file.path()));
  TextRecords text(f);

  for (const int target : {1000, 1001, 1100, 1239, 9999, 4242}) {
    auto is_target = [target](std::string_view fld) { return fld == std::to_string(target); };
    tape.rewind();
    text.rewind();
    const auto a = tape.next_where(3, 4, is_target);
    const std::string hit = a ? std::string(*a) : "none";
    const auto b = text.next_where(3, 4, is_target);
    EXPECT_EQ(hit, b ? std::string(*b) : "none") << target;
    if (target == 4242) {
      EXPECT_EQ(hit, "none");
      continue;
    }
    ASSERT_TRUE(a) << target;
    tape.backspace();
    EXPECT_EQ(std::string(*tape.next()), hit) << target;
    // The search goes on after the hit: the next record of another field.
    const auto again = tape.next_where(3, 4, [](std::string_view) { return true; });
    ASSERT_TRUE(again || target == 9999);
  }
}

// The test is asked once per run of equal fields.
TEST(TapeSearch, TestAskedOnlyWhenTheFieldChanges) {
  TempFile file("t.txt");
  file.write("aa1\naa1\naa1\naa2\naa2\naa1\n");
  Tape tape;
  ASSERT_TRUE(tape.open(file.path()));
  std::vector<std::string> asked;
  const auto hit = tape.next_where(3, 1, [&](std::string_view fld) {
    asked.emplace_back(fld);
    return false;
  });
  EXPECT_FALSE(hit);
  EXPECT_EQ(asked, (std::vector<std::string>{"1", "2", "1"}));
}

}  // namespace
