// The font file: size, block structure, round trip and format errors.
#include <gtest/gtest.h>

#include "tests/common/scratch.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fontfile/fontfile.hpp"
#include "tests/fontfile/save_font.hpp"

namespace fs = std::filesystem;
using Bytes = test_scratch::Bytes;

namespace {

// Prefixes this suite's scratch directory; a name used twice within one run is the same file, so a
// later write replaces the earlier contents.
fs::path scratch(const std::string& name) { return test_scratch::scratch("fontfile", name); }
using test_scratch::file_bytes;
using test_scratch::put_bytes;

// A font whose every byte tells where it came from: glyph, column and row
// each leave a trace, and the widths run over the whole 32-bit range.
fontfile::Font sample_font() {
  fontfile::Font f;
  for (int i = 1; i <= fontfile::glyphs; ++i) {
    // Glyph 84 gets 84 % 9 - 70000 = -69997 and glyph 83 gets 0x01020306, so a negative width and
    // one with four different bytes take part in the round trip; the other widths are 0 to 8.
    f.widths[static_cast<std::size_t>(i - 1)] = (i % 9) + (i == 84 ? -70000 : 0) + (i == 83 ? 0x01020304 : 0);
    for (int j = 1; j <= fontfile::columns; ++j) {
      for (int r = 1; r <= fontfile::big_rows; ++r) {
        // Pixels are 0 or 1. This pattern and the small font's use different factors and moduli,
        // so a mix-up of the two fonts would not compare equal.
        f.big[fontfile::pixel_offset(i, j, r)] = static_cast<std::uint8_t>((i * 7 + j * 3 + r) % 5 == 0);
      }
      for (int r = 1; r <= fontfile::small_rows; ++r) {
        f.small[fontfile::pixel_offset(i, j, r)] = static_cast<std::uint8_t>((i + 2 * j + 5 * r) % 3 == 0);
      }
    }
  }
  return f;
}

// The blocks of a framed file: for each record the list of its length bytes.
std::vector<std::vector<int>> block_structure(const Bytes& b) {
  std::vector<std::vector<int>> records;
  // Offset 0 holds the file's first byte, 0x4B, which belongs to no record.
  std::size_t at = 1;
  std::vector<int> rec;
  while (at < b.size() && b[at] != 0x82) {
    int lead = b[at];
    // 0x81 stands for 128 data bytes with more of the record to follow; a smaller value is the
    // data count of the record's last block, so a final full block has 128 (0x80).
    std::size_t n = lead == 0x81 ? 128 : static_cast<std::size_t>(lead);
    rec.push_back(lead);
    // The trailing byte lies after the lead and n data bytes. at() throws on a block that runs
    // past the end, which fails the test instead of reading beyond the buffer.
    EXPECT_EQ(b.at(at + n + 1), lead) << "trailing length byte at " << at + n + 1;
    at += n + 2;
    if (lead != 0x81) {
      records.push_back(rec);
      rec.clear();
    }
  }
  // The walk must stop on the 0x82 in the file's very last byte: neither short of it nor past it.
  EXPECT_EQ(at, b.size() - 1);
  return records;
}

}  // namespace

TEST(FontFile, PixelOffsetsRunGlyphFastestThenColumnThenRow) {
  EXPECT_EQ(fontfile::pixel_offset(1, 1, 1), 0U);
  EXPECT_EQ(fontfile::pixel_offset(2, 1, 1), 1U);
  EXPECT_EQ(fontfile::pixel_offset(1, 2, 1), 84U);
  // One row is 84 glyphs x 8 columns = 672 entries.
  EXPECT_EQ(fontfile::pixel_offset(1, 1, 2), 672U);
  EXPECT_EQ(fontfile::pixel_offset(84, 8, 15), fontfile::big_bytes - 1);
  EXPECT_EQ(fontfile::pixel_offset(84, 8, 8), fontfile::small_bytes - 1);
}

TEST(FontFile, WidthsAreLittleEndian32BitIntegers) {
  std::array<std::int32_t, fontfile::glyphs> w{};
  w[0] = 5;
  w[1] = -2;
  w[83] = 0x01020304;
  auto b = fontfile::encode_widths(w);
  EXPECT_EQ((Bytes{b[0], b[1], b[2], b[3]}), (Bytes{5, 0, 0, 0}));
  EXPECT_EQ((Bytes{b[4], b[5], b[6], b[7]}), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  // Glyph 84's width starts at byte 4 x 83 = 332.
  EXPECT_EQ((Bytes{b[332], b[333], b[334], b[335]}), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(fontfile::decode_widths(b), w);
}

TEST(FontFile, SizeAndBlockStructure) {
  fs::path p = scratch("ZEVA.FON");
  std::string msg;
  ASSERT_EQ(fontfile_tests::save(p.string(), sample_font(), msg), fontfile::Status::ok) << msg;
  Bytes b = file_bytes(p);
  // Two length bytes per block: 336 + 3 x 2 = 342, 10080 + 79 x 2 = 10238 and 5376 + 42 x 2 =
  // 5460, plus the first and last byte, give 16042.
  ASSERT_EQ(b.size(), 16042U);
  EXPECT_EQ(b.front(), 0x4B);
  EXPECT_EQ(b.back(), 0x82);
  std::vector<std::vector<int>> recs = block_structure(b);
  ASSERT_EQ(recs.size(), 3U);
  EXPECT_EQ(recs[0], (std::vector<int>{0x81, 0x81, 80}));
  std::vector<int> r2(78, 0x81);
  r2.push_back(96);
  EXPECT_EQ(recs[1], r2);
  // 5376 is exactly 42 x 128, so the last block is full and is marked 128, not 0x81.
  std::vector<int> r3(41, 0x81);
  r3.push_back(128);
  EXPECT_EQ(recs[2], r3);
}

TEST(FontFile, RoundTrip) {
  fs::path p = scratch("round.fon");
  const fontfile::Font f = sample_font();
  std::string msg;
  ASSERT_EQ(fontfile_tests::save(p.string(), f, msg), fontfile::Status::ok) << msg;
  fontfile::Font g;
  ASSERT_EQ(fontfile::load(p.string(), g, msg), fontfile::Status::ok) << msg;
  EXPECT_EQ(g.widths, f.widths);
  EXPECT_EQ(g.big, f.big);
  EXPECT_EQ(g.small, f.small);
}

// One way to spoil a good file, and a part of the error text that load must then give. With cut
// set, value is not used.
struct Damage {
  const char* what;
  std::size_t at;       // byte changed (or the new length of the file)
  std::uint8_t value;
  bool cut;             // cut the file at `at` instead
  const char* message;
};

TEST(FontFile, FormatErrors) {
  fs::path good = scratch("good.fon");
  std::string msg;
  ASSERT_EQ(fontfile_tests::save(good.string(), sample_font(), msg), fontfile::Status::ok);
  const Bytes original = file_bytes(good);
  // Record 1's blocks start at offsets 1, 131 and 261, so 130 is the first trailing byte. The cut
  // at 10581 = 1 + 342 + 10238 keeps records 1 and 2 whole and nothing of record 3.
  const Damage cases[] = {
      {"first byte", 0, 0x4A, false, "first byte 0x4A is not 0x4B"},
      {"trailing length of record 1's first block", 130, 0x80, false,
       "trailing length byte 0x80 differs from 0x81 (record 1)"},
      {"trailing length of record 3's last block", 16040, 0x7F, false,
       "trailing length byte 0x7F differs from 0x80 (record 3)"},
      {"record 1 one byte short", 261, 80, false, ""},  // handled below
      {"file cut after record 2", 16042 - 5460 - 1, 0, true, "file ends"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    Bytes b = original;
    if (d.cut) {
      b.resize(d.at);
    } else {
      b[d.at] = d.value;
    }
    if (std::string(d.what) == "record 1 one byte short") {
      // Record 1 rewritten with 335 bytes: its last block holds 79.
      b.erase(b.begin() + 262);  // drop one data byte of the last block
      // Both length bytes must agree on 79, or the length mismatch would be reported instead of
      // the short record. The erase moved the trailing byte from 342 to 341; 128 + 128 + 79 = 335.
      b[261] = 79;
      b[261 + 79 + 1] = 79;
    }
    fs::path p = scratch("damaged.fon");
    put_bytes(p, b);
    fontfile::Font g;
    std::string why;
    EXPECT_EQ(fontfile::load(p.string(), g, why), fontfile::Status::error);
    // rfind from position 0 matches at the start alone: the message must begin with the path.
    EXPECT_EQ(why.rfind(p.string() + ": ", 0), 0U) << why;
    if (std::string(d.what) == "record 1 one byte short") {
      EXPECT_NE(why.find("record holds 335 bytes, 336 were asked for (record 1)"), std::string::npos) << why;
    } else {
      EXPECT_NE(why.find(d.message), std::string::npos) << why;
    }
  }
}

TEST(FontFile, EmptyFileHasNoRecordOne) {
  fs::path p = scratch("empty.fon");
  // The end mark directly after the first byte means no record at all, a different error from a
  // record that is there but holds no data.
  put_bytes(p, Bytes{0x4B, 0x82});
  fontfile::Font g;
  std::string why;
  EXPECT_EQ(fontfile::load(p.string(), g, why), fontfile::Status::error);
  EXPECT_EQ(why, p.string() + ": file ends before record 1");
  put_bytes(p, Bytes{0x4B, 0x00, 0x00, 0x82});  // an empty record 1
  EXPECT_EQ(fontfile::load(p.string(), g, why), fontfile::Status::error);
  EXPECT_NE(why.find("record holds 0 bytes, 336 were asked for"), std::string::npos) << why;
}
