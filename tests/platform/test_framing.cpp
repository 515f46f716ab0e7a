// Unformatted sequential framing: bytes on disk, round trip, end and errors.
#include <gtest/gtest.h>

#include "tests/common/scratch.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "platform/framing.hpp"

namespace fr = platform::framing;
namespace fs = std::filesystem;
using Bytes = test_scratch::Bytes;

namespace {

fs::path scratch(const std::string& name) { return test_scratch::scratch("framing", name); }
using test_scratch::file_bytes;
using test_scratch::put_bytes;

// The bytes count up from the start value and wrap from 255 to 0, as the counter is a
// std::uint8_t: counting(300) holds 1 to 255 and then 0 to 44. A byte lost or moved by a few
// places therefore shows in a comparison.
Bytes counting(std::size_t n, std::uint8_t from = 1) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), from);
  return b;
}

}  // namespace

TEST(Framing, BytesOnDisk) {
  fs::path p = scratch("layout.dat");
  fr::SeqFile f;
  ASSERT_EQ(fr::create(f, p.string()), fr::Status::ok);
  // Two bytes more than one block holds, so this record has to be split into blocks of 128 and 2.
  Bytes a = counting(130);
  ASSERT_EQ(fr::write_record(f, a), fr::Status::ok);
  ASSERT_EQ(fr::write_record(f, Bytes{}), fr::Status::ok);
  ASSERT_EQ(fr::write_record(f, counting(128, 7)), fr::Status::ok);
  ASSERT_EQ(fr::close(f), fr::Status::ok);

  // 0x4B opens the file once. Each block stands between two copies of its length byte: 0x81 stands
  // for 128 bytes with more of the record to come, 0x00 to 0x80 give the length of a record's last
  // block. So 130 bytes become 0x81, 128 bytes, 0x81, then 0x02, 2 bytes, 0x02.
  Bytes want{0x4B, 0x81};
  want.insert(want.end(), a.begin(), a.begin() + 128);
  want.insert(want.end(), {0x81, 0x02, a[128], a[129], 0x02});  // last block of 2
  want.insert(want.end(), {0x00, 0x00});                        // empty record
  Bytes c = counting(128, 7);
  want.push_back(0x80);  // a multiple of 128 ends with a block of 128
  want.insert(want.end(), c.begin(), c.end());
  // 0x80 closes the block of 128, and 0x82 is the end mark that close puts after the last record.
  want.insert(want.end(), {0x80, 0x82});
  EXPECT_EQ(file_bytes(p), want);
}

TEST(Framing, RoundTripOfRecordsOfEveryBlockShape) {
  fs::path p = scratch("round.dat");
  // The lengths lie on and around the block limit of 128: 127 and 128 fit one block, 129 needs a
  // second of 1 byte, 256 is two full blocks, and 10080 is 78 full blocks and one of 96.
  const std::size_t lengths[] = {0, 1, 127, 128, 129, 256, 300, 10080};
  fr::SeqFile f;
  ASSERT_EQ(fr::create(f, p.string()), fr::Status::ok);
  // The start value is the length modulo 256, which gives neighbouring records different contents:
  // 256 starts at 0, 300 at 44 and 10080 at 96. A record read out of turn would not match.
  for (std::size_t n : lengths) ASSERT_EQ(fr::write_record(f, counting(n, static_cast<std::uint8_t>(n))), fr::Status::ok);
  // Read back without closing: rewind ends the file and starts at the top.
  ASSERT_EQ(fr::rewind(f), fr::Status::ok);
  // The first pass reads after a rewind from writing, the second after a rewind from the end of
  // reading; both must give the same records.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t n : lengths) {
      Bytes got;
      ASSERT_EQ(fr::read_record(f, got), fr::Status::ok) << n;
      EXPECT_EQ(got, counting(n, static_cast<std::uint8_t>(n)));
    }
    // The 9 is there to show that a read answering end leaves the caller's buffer as it was.
    Bytes none{9};
    EXPECT_EQ(fr::read_record(f, none), fr::Status::end);
    EXPECT_EQ(fr::read_record(f, none), fr::Status::end);  // the end stays the end
    EXPECT_EQ(none, Bytes{9});
    ASSERT_EQ(fr::rewind(f), fr::Status::ok);
  }
  ASSERT_EQ(fr::close(f), fr::Status::ok);
  EXPECT_EQ(file_bytes(p).back(), 0x82);
}

TEST(Framing, ReadingLessThanARecordSkipsItsRest) {
  fs::path p = scratch("part.dat");
  fr::SeqFile f;
  ASSERT_EQ(fr::create(f, p.string()), fr::Status::ok);
  // 300 bytes take three blocks (128, 128 and 44), so the short read below has to pass over the
  // rest of one block and two whole ones.
  fr::write_record(f, counting(300));
  fr::write_record(f, Bytes{42, 43});
  ASSERT_EQ(fr::close(f), fr::Status::ok);
  ASSERT_EQ(fr::open_read(f, p.string()), fr::Status::ok);
  // An array asks for exactly as many bytes as it has elements, whereas a Bytes takes the record
  // at whatever length it has.
  std::array<std::uint8_t, 3> head{};
  ASSERT_EQ(fr::read_record(f, head), fr::Status::ok);
  EXPECT_EQ(head, (std::array<std::uint8_t, 3>{1, 2, 3}));
  std::array<std::uint8_t, 2> next{};
  ASSERT_EQ(fr::read_record(f, next), fr::Status::ok);
  EXPECT_EQ(next, (std::array<std::uint8_t, 2>{42, 43}));
}

TEST(Framing, AskingForMoreThanTheRecordHoldsIsAnError) {
  fs::path p = scratch("short.dat");
  fr::SeqFile f;
  ASSERT_EQ(fr::create(f, p.string()), fr::Status::ok);
  fr::write_record(f, counting(200));
  fr::close(f);
  ASSERT_EQ(fr::open_read(f, p.string()), fr::Status::ok);
  // One byte more than the record has. The 200 bytes lie in blocks of 128 and 72, so the count in
  // the message must be the sum over the blocks.
  std::array<std::uint8_t, 201> want{};
  EXPECT_EQ(fr::read_record(f, want), fr::Status::error);
  EXPECT_NE(f.message.find("short.dat"), std::string::npos);
  EXPECT_NE(f.message.find("holds 200 bytes, 201 were asked for"), std::string::npos) << f.message;
  Bytes any;
  EXPECT_EQ(fr::read_record(f, any), fr::Status::error);  // stays in error
}

// A malformed file given byte by byte, with a part of the message that reading it must leave in
// the SeqFile.
struct Damage {
  const char* what;
  Bytes bytes;
  const char* message;
};

TEST(Framing, FormatErrors) {
  // Each case breaks one rule of the layout. For instance 0x90 is above 0x82, the highest byte
  // with a meaning as a length or mark; and a block marked 0x81 promises more of the record, so
  // 0x82 may not follow it.
  const Damage cases[] = {
      {"first byte", {0x4C, 0x01, 0x05, 0x01, 0x82}, "first byte 0x4C is not 0x4B"},
      {"trailing length", {0x4B, 0x02, 0x05, 0x06, 0x03, 0x82}, "trailing length byte 0x03 differs from 0x02"},
      {"length byte", {0x4B, 0x90, 0x05, 0x90, 0x82}, "block length byte 0x90 is not a length"},
      {"end inside record", [] { Bytes b{0x4B, 0x81}; Bytes d = counting(128); b.insert(b.end(), d.begin(), d.end()); b.insert(b.end(), {0x81, 0x82}); return b; }(),
       "end mark inside a record"},
      {"cut in a block", {0x4B, 0x05, 0x01, 0x02}, "file ends inside a record"},
      {"no end mark", {0x4B, 0x01, 0x07, 0x01}, "without its end mark"},
      {"empty file", {}, "file ends"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    fs::path p = scratch("damaged.dat");
    put_bytes(p, d.bytes);
    fr::SeqFile f;
    fr::Status s = fr::open_read(f, p.string());
    Bytes rec;
    // The error may come from open_read or from a later read; the test accepts either, as long as
    // the status and the message are right.
    if (s == fr::Status::ok) {
      s = fr::read_record(f, rec);
      if (s == fr::Status::ok) s = fr::read_record(f, rec);  // "no end mark": the second read
    }
    EXPECT_EQ(s, fr::Status::error);
    EXPECT_NE(f.message.find(d.message), std::string::npos) << f.message;
    // rfind with position 0 matches only at the start, so this checks that the message begins with
    // the path.
    EXPECT_EQ(f.message.rfind(p.string(), 0), 0U) << f.message;
  }
}

TEST(Framing, FilesThatCannotBeOpenedNameTheReason) {
  fr::SeqFile f;
  fs::path missing = scratch("no-such.dat");
  // Makes sure the file is absent; remove does not complain if there is nothing to remove.
  fs::remove(missing);
  EXPECT_EQ(fr::open_read(f, missing.string()), fr::Status::error);
  EXPECT_EQ(f.message, missing.string() + ": No such file or directory");
  fs::path nodir = scratch("no-dir") / "x.dat";
  EXPECT_EQ(fr::create(f, nodir.string()), fr::Status::error);
  EXPECT_EQ(f.message, nodir.string() + ": No such file or directory");
  // After a failed open the SeqFile can still be used without harm to the caller: a read answers
  // error, and close has nothing to report.
  Bytes any;
  EXPECT_EQ(fr::read_record(f, any), fr::Status::error);
  EXPECT_EQ(fr::close(f), fr::Status::ok);
}

TEST(Framing, WriteErrorIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fr::SeqFile f;
  ASSERT_EQ(fr::create(f, "/dev/full"), fr::Status::ok);  // buffered: the error shows at flush
  // The status is not looked at here, because a record of 136 bytes can still sit in the buffer.
  // The test relies on close to report the failed write.
  fr::write_record(f, counting(5000 % 256));
  fr::Status s = fr::close(f);
  EXPECT_EQ(s, fr::Status::error);
  EXPECT_EQ(f.message, "/dev/full: No space left on device");
}

namespace {

// Files in the directory of p whose names begin with p's name and a dot:
// the replacements left behind.
std::vector<std::string> replacements_beside(const fs::path& p) {
  std::vector<std::string> names;
  // For kept.dat this looks for names beginning with ".kept.dat.vanto-", in the same directory as
  // the file itself.
  const std::string prefix = "." + p.filename().string() + ".vanto-";
  for (const auto& e : fs::directory_iterator(p.parent_path())) {
    const std::string n = e.path().filename().string();
    if (n.rfind(prefix, 0) == 0) names.push_back(n);
  }
  return names;
}

// Serves both to set up the old file and to give the bytes that plain create would write. It uses
// EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns one.
Bytes file_of_one_record(const fs::path& p, const Bytes& rec) {
  fr::SeqFile f;
  EXPECT_EQ(fr::create(f, p.string()), fr::Status::ok);
  EXPECT_EQ(fr::write_record(f, rec), fr::Status::ok);
  EXPECT_EQ(fr::close(f), fr::Status::ok);
  return file_bytes(p);
}

}  // namespace

TEST(Framing, AReplacementTakesThePlaceOfTheFileOnlyAtCommit) {
  fs::path p = scratch("kept.dat");
  const Bytes old = file_of_one_record(p, counting(10));
  fr::SeqFile f;
  ASSERT_EQ(fr::create_replacement(f, p.string()), fr::Status::ok);
  // The SeqFile bears the name of the file to be replaced, not that of the temporary one.
  EXPECT_EQ(f.name, p.string());
  ASSERT_EQ(fr::write_record(f, counting(300, 5)), fr::Status::ok);
  // As with a plain file, rewind writes the end mark first, so the replacement can be checked in
  // full before it is committed.
  ASSERT_EQ(fr::rewind(f), fr::Status::ok);
  Bytes got;
  ASSERT_EQ(fr::read_record(f, got), fr::Status::ok);
  EXPECT_EQ(got, counting(300, 5));
  ASSERT_EQ(fr::read_end(f), fr::Status::ok);
  EXPECT_EQ(file_bytes(p), old);  // written and read back, not yet in place
  EXPECT_EQ(replacements_beside(p).size(), 1U);

  ASSERT_EQ(fr::commit(f), fr::Status::ok);
  EXPECT_EQ(replacements_beside(p), std::vector<std::string>{});
  // Still open: read again, now from the file in place.
  ASSERT_EQ(fr::rewind(f), fr::Status::ok);
  ASSERT_EQ(fr::read_record(f, got), fr::Status::ok);
  EXPECT_EQ(got, counting(300, 5));
  ASSERT_EQ(fr::close(f), fr::Status::ok);
  // A committed replacement must equal, byte for byte, a file written directly with the same
  // record.
  EXPECT_EQ(file_bytes(p), file_of_one_record(scratch("same.dat"), counting(300, 5)));
}

TEST(Framing, AReplacementNotCommittedIsRemoved) {
  // Closed while being written, and after it was ended and read back.
  for (bool rewound : {false, true}) {
    SCOPED_TRACE(rewound);
    fs::path p = scratch("abandoned.dat");
    const Bytes old = file_of_one_record(p, counting(10));
    fr::SeqFile f;
    ASSERT_EQ(fr::create_replacement(f, p.string()), fr::Status::ok);
    ASSERT_EQ(fr::write_record(f, counting(200)), fr::Status::ok);
    if (rewound) {
      ASSERT_EQ(fr::rewind(f), fr::Status::ok);
    }
    // Closing without commit is a regular way to give up: it answers ok, removes the temporary
    // file and leaves the old one untouched.
    EXPECT_EQ(fr::close(f), fr::Status::ok);
    EXPECT_EQ(file_bytes(p), old);
    EXPECT_EQ(replacements_beside(p), std::vector<std::string>{});
  }
}

TEST(Framing, AReplacementIsRefusedWhereCreateIsRefused) {
  fs::path dir = scratch("a-directory");
  fs::create_directories(dir);
  fs::path nodir = scratch("no-dir") / "x.dat";
  struct Case {
    fs::path path;
    const char* reason;
  };
  // The refusal must come at create_replacement, before anything is written, and with the reason
  // for the path the caller gave.
  for (const Case& c : {Case{dir, "Is a directory"}, Case{nodir, "No such file or directory"}}) {
    SCOPED_TRACE(c.path);
    fr::SeqFile f;
    EXPECT_EQ(fr::create_replacement(f, c.path.string()), fr::Status::error);
    EXPECT_EQ(f.message, c.path.string() + ": " + c.reason);
    EXPECT_EQ(f.file, nullptr);
    // A directory_iterator on a missing directory throws, so the search for leftovers is made only
    // where the parent exists.
    if (fs::exists(c.path.parent_path())) {
      EXPECT_EQ(replacements_beside(c.path), std::vector<std::string>{});
    }
  }
}

TEST(Framing, TheEndOfTheFile) {
  struct Case {
    const char* what;
    Bytes bytes;  // one record of 1 byte, then ...
    const char* message;  // nullptr: read_end is ok
  };
  // All four files begin with the same good record, 0x01 0x07 0x01, so the first read succeeds and
  // just the bytes after it decide what read_end answers.
  const Case cases[] = {
      {"the end mark", {0x4B, 0x01, 0x07, 0x01, 0x82}, nullptr},
      {"a further record", {0x4B, 0x01, 0x07, 0x01, 0x01, 0x08, 0x01, 0x82}, "a further record where the file should end"},
      {"bytes after the end mark", {0x4B, 0x01, 0x07, 0x01, 0x82, 0x00}, "bytes after the end mark"},
      {"no end mark", {0x4B, 0x01, 0x07, 0x01}, "without its end mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path p = scratch("end.dat");
    put_bytes(p, c.bytes);
    fr::SeqFile f;
    ASSERT_EQ(fr::open_read(f, p.string()), fr::Status::ok);
    Bytes rec;
    ASSERT_EQ(fr::read_record(f, rec), fr::Status::ok);
    if (c.message == nullptr) {
      EXPECT_EQ(fr::read_end(f), fr::Status::ok) << f.message;
    } else {
      EXPECT_EQ(fr::read_end(f), fr::Status::error);
      EXPECT_NE(f.message.find(c.message), std::string::npos) << f.message;
    }
  }
}
