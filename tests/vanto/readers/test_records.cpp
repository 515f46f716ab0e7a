// Records of a tape: line ends, a missing last line end, one step back,
// rewind, records longer than the buffer; the same records from a
// TextFile; the same records and search hits from a file read at offsets
// and from one read as a stream (a FIFO); reads at an offset; a file cut
// short or grown while it is read; a file changed, cut, grown or replaced
// between two searches.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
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

namespace {

// A FIFO fed with bytes by a thread of its own, for a Tape that must read
// the stream (a FIFO has no offsets).
class Fifo {
 public:
  explicit Fifo(std::string bytes) : file_("fifo") {
    std::filesystem::remove(file_.path());
    if (::mkfifo(file_.path().c_str(), 0600) != 0) return;
    writer_ = std::thread([this, b = std::move(bytes)] {
      std::ofstream out(file_.path(), std::ios::binary);  // waits for the reader
      out.write(b.data(), static_cast<std::streamsize>(b.size()));
    });
  }
  ~Fifo() {
    if (writer_.joinable()) writer_.join();
  }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;
  const std::string& path() const { return file_.path(); }

 private:
  TempFile file_;
  std::thread writer_;
};

// What a tape gives: every record, and the hits of a search for a field
// that changes (columns 2-3) with a step back after each hit, as "hit|again".
struct Seen {
  std::vector<std::string> records;
  std::vector<std::string> hits;
  bool operator==(const Seen&) const = default;
};

Seen records_of(Tape& tape) {
  Seen s;
  s.records = all(tape);
  return s;
}

Seen hits_of(Tape& tape) {
  Seen s;
  while (auto hit = tape.next_where(2, 2, [](std::string_view f) { return f != "--"; })) {
    std::string h(*hit);
    tape.backspace();
    const auto again = tape.next();
    h += "|" + (again ? std::string(*again) : std::string("none"));
    s.hits.push_back(h);
  }
  return s;
}

struct EdgeCase {
  const char* name;
  std::string bytes;
};

const std::string long_record(Tape::buffer_size + 300, 'L');

class FileAndStream : public ::testing::TestWithParam<EdgeCase> {};

// The file read at offsets, the stream and the record-by-record search
// agree record for record and hit for hit.
TEST_P(FileAndStream, SameRecordsAndHits) {
  const EdgeCase& k = GetParam();
  TempFile file("t.txt");
  file.write(k.bytes);

  Tape by_offset;
  ASSERT_TRUE(by_offset.open(file.path()));
  ASSERT_NE(by_offset.random_access(), nullptr);
  const Seen file_records = records_of(by_offset);
  by_offset.rewind();
  const Seen file_hits = hits_of(by_offset);

  Seen streamed_records, streamed_hits, one_by_one;
  {
    Fifo fifo(k.bytes);
    Tape streamed;
    ASSERT_TRUE(streamed.open(fifo.path()));
    EXPECT_EQ(streamed.random_access(), nullptr);
    streamed_records = records_of(streamed);
  }
  {
    Fifo fifo(k.bytes);
    Tape streamed;
    ASSERT_TRUE(streamed.open(fifo.path()));
    streamed_hits = hits_of(streamed);
  }
  {
    // The base search: record by record through next().
    platform::TextFile f;
    ASSERT_TRUE(f.open(file.path()));
    Tape tape;
    ASSERT_TRUE(tape.open(file.path()));
    while (auto hit = tape.Records::next_where(2, 2, [](std::string_view fld) { return fld != "--"; })) {
      std::string h(*hit);
      tape.backspace();
      h += "|" + std::string(*tape.next());
      one_by_one.hits.push_back(h);
    }
  }
  EXPECT_EQ(file_records, streamed_records);
  EXPECT_EQ(file_hits, streamed_hits);
  EXPECT_EQ(file_hits, one_by_one);
  EXPECT_FALSE(file_hits.hits.empty() && !file_records.records.empty()) << "no hit to compare";
}

// Records of 63, 64 and 65 bytes with their line ends put the line ends on,
// before and after the 64-byte steps of the search in the buffer.
std::string block_edges() {
  std::string b;
  for (int i = 0; i < 40; ++i) {
    const std::size_t n = 62 + static_cast<std::size_t>(i % 4);
    b += "a" + std::to_string(10 + i) + std::string(n - 3, '.') + (i % 5 == 0 ? "\r\n" : "\n");
  }
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, FileAndStream,
    ::testing::Values(
        EdgeCase{"last_line_without_end", "a11 one\na22 two\na33 the last, no line end"},
        EdgeCase{"last_line_crlf_without_lf", "a11 one\r\na22 two\r"},
        EdgeCase{"cr_inside_kept", "a1\r1 x\r\na2\r2\n"},
        EdgeCase{"empty_file", ""},
        EdgeCase{"only_line_ends", "\n\r\n\n"},
        EdgeCase{"over_long_record", "a11\n" + long_record + "\na22 after\n"},
        EdgeCase{"over_long_record_with_cr", "a11\n" + long_record + "\r\na22\n"},
        EdgeCase{"over_long_last_record", "a11\na22" + long_record},
        EdgeCase{"record_of_the_buffer_size", "a11\n" + std::string(Tape::buffer_size, 'B') + "\na22\n"},
        EdgeCase{"runs_of_equal_fields", "a11 x\na11 y\na--\na22\na22\na11\n"},
        EdgeCase{"line_ends_at_block_edges", block_edges()},
        EdgeCase{"nul_bytes", std::string("a1\0 x\na22\0\n", 11)}),
    [](const auto& p) { return std::string(p.param.name); });

// A tape cut short while it is read ends at the cut: every record it gives
// is one of the file's, the last what the cut left of its record (a last
// record without its line end), and none comes after. A tape grown while
// it is read goes on into the new records.
TEST(Tape, FileCutShortOrGrownWhileReadIsReadAsItIs) {
  std::string bytes;
  std::vector<std::string> expect;
  for (int i = 0; i < 60000; ++i) {
    expect.push_back("r" + std::to_string(1000 + i / 100) + " record " + std::to_string(i));
    bytes += expect.back() + "\n";
  }
  const std::size_t cut = 20000;
  const std::size_t whole = bytes.rfind('\n', cut - 1) + 1;  // the records before the cut one
  const std::string left = bytes.substr(whole, cut - whole);  // what is left of the cut one
  for (const bool search : {false, true}) {
    TempFile file("cut.txt");
    file.write(bytes);
    Tape tape;
    ASSERT_TRUE(tape.open(file.path()));
    ASSERT_EQ(std::string(*tape.next()), expect[0]);
    std::filesystem::resize_file(file.path(), cut);
    if (search) {
      // A field found nowhere: the search runs into the cut.
      EXPECT_FALSE(tape.next_where(2, 4, [](std::string_view f) { return f == "9999"; }));
    } else {
      std::size_t count = 1;
      std::string last;
      while (auto r = tape.next()) {
        last = std::string(*r);
        if (last != left) {
          ASSERT_LT(count, expect.size());
          EXPECT_EQ(last, expect[count]) << count;
        }
        ++count;
      }
      EXPECT_EQ(last, left);
      EXPECT_EQ(count, static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole), '\n')) + 1);
    }
    EXPECT_FALSE(tape.next());
  }
  {
    TempFile file("grown.txt");
    file.write("a1\na2\n");
    Tape tape;
    ASSERT_TRUE(tape.open(file.path()));
    EXPECT_EQ(std::string(*tape.next()), "a1");
    std::ofstream(file.path(), std::ios::binary | std::ios::app) << std::string(Tape::buffer_size, 'x') << "\na3\n";
    EXPECT_EQ(std::string(*tape.next()), "a2");
    EXPECT_EQ(tape.next()->size(), Tape::buffer_size);
    EXPECT_EQ(std::string(*tape.next()), "a3");
    EXPECT_FALSE(tape.next());
  }
}

// Reads at an offset: the next record after a seek, back and forth and
// past the bytes held; the offsets tell and last_start give; the bytes of
// a view; a step back after a seek.
TEST(Tape, SeekTellAndView) {
  std::string bytes;
  std::vector<std::int64_t> starts;
  for (int i = 0; i < 30000; ++i) {
    starts.push_back(static_cast<std::int64_t>(bytes.size()));
    bytes += "rec " + std::to_string(i) + (i % 2 == 0 ? "\n" : "\r\n");
  }
  TempFile file("t.txt");
  file.write(bytes);
  Tape tape;
  ASSERT_TRUE(tape.open(file.path()));
  EXPECT_EQ(tape.tell(), 0);
  for (const int i : {5, 4, 29999, 12000, 12001, 12003, 100, 20000, 0}) {
    tape.seek(starts[static_cast<std::size_t>(i)], i % 3 == 0 ? 0 : 200);
    const auto r = tape.next();
    ASSERT_TRUE(r) << i;
    EXPECT_EQ(std::string(*r), "rec " + std::to_string(i));
    EXPECT_EQ(tape.last_start(), starts[static_cast<std::size_t>(i)]);
    if (i + 1 < static_cast<int>(starts.size())) {
      EXPECT_EQ(tape.tell(), starts[static_cast<std::size_t>(i) + 1]);
    }
    tape.backspace();
    EXPECT_EQ(std::string(*tape.next()), "rec " + std::to_string(i)) << "after a step back";
  }
  // Seeking into a record gives the rest of it.
  tape.seek(starts[7] + 2);
  EXPECT_EQ(std::string(*tape.next()), "c 7");
  // A view of bytes held, of bytes still to read, and at the end.
  const std::string_view v = tape.view(starts[1000], 300);
  EXPECT_EQ(v, std::string_view(bytes).substr(static_cast<std::size_t>(starts[1000]), 300));
  EXPECT_EQ(std::string(*tape.next()), "rec 1000");
  const auto size = static_cast<std::int64_t>(bytes.size());
  EXPECT_EQ(tape.view(size - 5, 100), std::string_view(bytes).substr(bytes.size() - 5));
  EXPECT_TRUE(tape.view(size + 10, 100).empty());
  EXPECT_FALSE(tape.next());
}

// Between two searches the file is taken as it is: a file that is the same
// is kept; one changed (cut, grown, replaced by another file, its time
// changed) is opened again and read from its start; a path that is gone
// leaves the open file in use.
TEST(Tape, FileChangedBetweenSearchesIsOpenedAgain) {
  namespace fs = std::filesystem;
  TempFile file("t.txt");
  file.write("a1\na2\na3\n");
  Tape tape;
  ASSERT_TRUE(tape.open(file.path()));
  EXPECT_EQ(std::string(*tape.next()), "a1");
  EXPECT_FALSE(tape.reopen_if_changed()) << "the same file";
  EXPECT_EQ(std::string(*tape.next()), "a2") << "the place is kept";

  std::ofstream(file.path(), std::ios::binary | std::ios::app) << "a4\n";
  EXPECT_TRUE(tape.reopen_if_changed()) << "grown";
  EXPECT_EQ(all(tape), (std::vector<std::string>{"a1", "a2", "a3", "a4"}));
  EXPECT_FALSE(tape.reopen_if_changed());

  fs::resize_file(file.path(), 3);
  EXPECT_TRUE(tape.reopen_if_changed()) << "cut";
  EXPECT_EQ(all(tape), (std::vector<std::string>{"a1"}));

  // Another file put in its place (renamed over it, as an editor saves).
  const std::string other = file.path() + ".new";
  std::ofstream(other, std::ios::binary) << "b1\nb2\n";
  fs::rename(other, file.path());
  EXPECT_TRUE(tape.reopen_if_changed()) << "replaced";
  EXPECT_EQ(all(tape), (std::vector<std::string>{"b1", "b2"}));

  // The same size, written again: its modification time tells.
  std::ofstream(file.path(), std::ios::binary) << "c1\nc2\n";
  fs::last_write_time(file.path(), fs::last_write_time(file.path()) + std::chrono::seconds(5));
  EXPECT_TRUE(tape.reopen_if_changed()) << "written again";
  EXPECT_EQ(all(tape), (std::vector<std::string>{"c1", "c2"}));

  fs::remove(file.path());
  EXPECT_FALSE(tape.reopen_if_changed()) << "gone";
  tape.rewind();
  EXPECT_EQ(all(tape), (std::vector<std::string>{"c1", "c2"})) << "the open file is read on";
}

}  // namespace
