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

TEST(Tape, MissingFileDoesNotOpen) {
  Tape tape;
  EXPECT_FALSE(tape.open("/nonexistent/dir/tape.endf"));
  EXPECT_FALSE(tape.next());
}

}  // namespace
