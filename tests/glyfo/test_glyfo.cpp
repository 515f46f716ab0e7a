// GLYFO: the packed small font, and whole sessions of the program on each
// kind of adapter (the built program run with piped Enter presses).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fontfile/fontfile.hpp"
#include "glyfo/glyfo.hpp"
#include "platform/video_detail.hpp"

namespace fs = std::filesystem;
using fontfile::pixel_offset;

namespace {

// Row r (1..8) of glyph i of the packed table, read straight from its layout.
int packed_row(int i, int r) {
  const int k = (r + 1) / 2;
  const std::int32_t word = glyfo::packed_small_font[static_cast<std::size_t>((i - 1) + 84 * (k - 1))];
  return r % 2 == 1 ? (word >> 8) & 0xFF : word & 0xFF;
}

std::string packed_glyph(int i) {
  std::string s;
  char buf[4];
  for (int r = 1; r <= 8; ++r) {
    std::snprintf(buf, sizeof buf, "%02X", packed_row(i, r));
    s += (r > 1 ? " " : "") + std::string(buf);
  }
  return s;
}

int glyph_index(char c) { return c == ' ' ? 1 : static_cast<unsigned char>(c) - 38; }

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Session {
  int status = -1;
  std::string out, err;
  fs::path dir;
};

// Runs the built glyfo in a fresh directory with the adapter and input given.
Session run_glyfo(const std::string& adapter, const std::string& input, const std::string& tag) {
  Session r;
  r.dir = fs::temp_directory_path() / ("glyfo-" + std::to_string(getpid()) + "-" + tag);
  fs::remove_all(r.dir);
  fs::create_directories(r.dir);
  std::ofstream(r.dir / "in.txt") << input;
  const std::string cmd = "cd '" + r.dir.string() + "' && VANTO_SCREEN=none VANTO_ADAPTER=" + adapter +
                          " '" BUILD_BIN_DIR "/glyfo' < in.txt > out.txt 2> err.txt";
  int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = slurp(r.dir / "out.txt");
  r.err = slurp(r.dir / "err.txt");
  return r;
}

std::string transcript(int rows1, int rows2) {
  std::ostringstream s;
  s << " number of textrows: " << std::string(rows1 < 10 ? 3 : 2, ' ') << rows1 << "  PRESS ENTER\n\n"
    << " number of textrows: " << std::string(rows2 < 10 ? 3 : 2, ' ') << rows2 << "  PRESS ENTER\n\n"
    << "Stop - Program terminated.\n";
  return s.str();
}

fontfile::Font load_font(const fs::path& p) {
  fontfile::Font f;
  std::string why;
  EXPECT_EQ(fontfile::load(p.string(), f, why), fontfile::Status::ok) << why;
  return f;
}

int big_row_ink(const fontfile::Font& f, int r) {
  int n = 0;
  for (int i = 1; i <= 84; ++i)
    for (int j = 1; j <= 8; ++j) n += f.big[pixel_offset(i, j, r)] != 0;
  return n;
}

// The font file rows of glyph i against a console font glyph of the adapter.
void expect_glyph_from_console(const fontfile::Font& f, bool big, int i, char c, int cell, int rows) {
  const auto& cf = platform::video::detail::console_font(cell);
  const int g = cf.glyph_of[static_cast<unsigned char>(c)];
  for (int r = 1; r <= rows; ++r) {
    for (int j = 1; j <= 8; ++j) {
      const int want = r <= cell ? (cf.bits[static_cast<std::size_t>(g * cell + r - 1)] >> (8 - j)) & 1 : 0;
      const std::uint8_t got = big ? f.big[pixel_offset(i, j, r)] : f.small[pixel_offset(i, j, r)];
      EXPECT_EQ(got, want) << c << " row " << r << " column " << j;
    }
  }
}

void expect_small_is_table(const fontfile::Font& f) {
  for (int i = 1; i <= 84; ++i)
    for (int r = 1; r <= 8; ++r)
      for (int j = 1; j <= 8; ++j)
        ASSERT_EQ(f.small[pixel_offset(i, j, r)], (packed_row(i, r) >> (8 - j)) & 1) << i << " " << r << " " << j;
}

void expect_common_file_facts(const Session& r) {
  fs::path p = r.dir / "ZEVA.FON";
  ASSERT_TRUE(fs::exists(p));
  EXPECT_EQ(fs::file_size(p), 16042U);
  fontfile::Font f = load_font(p);
  for (int j = 1; j <= 8; ++j) {
    for (int row = 1; row <= 15; ++row) EXPECT_EQ(f.big[pixel_offset(1, j, row)], 0);
    for (int row = 1; row <= 8; ++row) EXPECT_EQ(f.small[pixel_offset(1, j, row)], 0);
  }
  EXPECT_EQ(f.widths[0], f.widths[7]);
  EXPECT_GT(f.widths[7], 0);
  // W(i) is the rightmost set column of the big glyph.
  for (int i = 2; i <= 84; ++i) {
    int w = 0;
    for (int j = 1; j <= 8; ++j)
      for (int row = 1; row <= 15; ++row)
        if (f.big[pixel_offset(i, j, row)] != 0) w = std::max(w, j);
    EXPECT_EQ(f.widths[static_cast<std::size_t>(i - 1)], w) << i;
  }
}

}  // namespace

TEST(Glyfo, PackedTableHasTheTellingRows) {
  struct Telling {
    char c;
    const char* rows;
  };
  const Telling cases[] = {
      {' ', "00 00 00 00 00 00 00 00"}, {'(', "18 30 60 60 60 30 18 00"},
      {')', "60 30 18 18 18 30 60 00"}, {'*', "00 66 3C FF 3C 66 00 00"},
      {'0', "7C C6 CE DE F6 E6 7C 00"}, {'A', "30 78 CC CC FC CC CC 00"},
      {'a', "00 00 78 0C 7C CC 76 00"},
  };
  for (const Telling& t : cases) EXPECT_EQ(packed_glyph(glyph_index(t.c)), t.rows) << t.c;
  for (std::int32_t w : glyfo::packed_small_font) EXPECT_EQ(w & ~0xFFFF, 0);
  // Every glyph but the blank has ink, and no two glyphs are alike.
  for (int i = 2; i <= 84; ++i) {
    EXPECT_NE(packed_glyph(i), packed_glyph(1)) << i;
    for (int k = 2; k < i; ++k) EXPECT_NE(packed_glyph(i), packed_glyph(k)) << i << " " << k;
  }
}

TEST(Glyfo, UnpackingPutsBit15InColumnOneOfTheUpperRow) {
  std::array<std::int32_t, glyfo::packed_words> t{};
  t[1] = 0x8001;            // glyph 2, k = 1: row 1 column 1, row 2 column 8
  t[2 + 84 * 3] = 0x0100;   // glyph 3, k = 4: row 7 column 8
  fontfile::Font f;
  f.small.fill(7);
  glyfo::unpack_small(t, f);
  int ink = 0;
  for (std::uint8_t b : f.small) ink += b;
  EXPECT_EQ(ink, 3);
  EXPECT_EQ(f.small[pixel_offset(2, 1, 1)], 1);
  EXPECT_EQ(f.small[pixel_offset(2, 8, 2)], 1);
  EXPECT_EQ(f.small[pixel_offset(3, 8, 7)], 1);
}

TEST(Glyfo, CharacterStringStartsWithTheBlank) {
  std::string s = glyfo::charstring();
  ASSERT_EQ(s.size(), 84U);
  EXPECT_EQ(s[0], ' ');
  EXPECT_EQ(s[1], '(');
  EXPECT_EQ(s[26], 'A');
  EXPECT_EQ(s[83], 'z');
}

TEST(GlyfoSession, VgaCapturesSixteenRowCells) {
  Session r = run_glyfo("vga", "\n\n\n\n\n", "vga");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, transcript(30, 60));
  EXPECT_EQ(r.err, "");
  expect_common_file_facts(r);
  fontfile::Font f = load_font(r.dir / "ZEVA.FON");
  EXPECT_GT(big_row_ink(f, 15) + big_row_ink(f, 14), 0);  // descenders reach the lower rows
  for (char c : std::string("(0Agjz")) {
    expect_glyph_from_console(f, true, glyph_index(c), c, 16, 15);
    expect_glyph_from_console(f, false, glyph_index(c), c, 8, 8);
  }
}

TEST(GlyfoSession, EgaLeavesRowFifteenEmpty) {
  for (const char* adapter : {"ega", "ega-mono", "olivetti-ega"}) {
    SCOPED_TRACE(adapter);
    Session r = run_glyfo(adapter, "\n\n\n\n\n", adapter);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, transcript(25, 43));
    expect_common_file_facts(r);
    fontfile::Font f = load_font(r.dir / "ZEVA.FON");
    EXPECT_EQ(big_row_ink(f, 15), 0);
    EXPECT_GT(big_row_ink(f, 14) + big_row_ink(f, 13), 0);
    for (char c : std::string("(0Agjz")) expect_glyph_from_console(f, true, glyph_index(c), c, 14, 15);
  }
}

TEST(GlyfoSession, CgaAndHerculesTakeTheSmallFontFromTheTable) {
  struct Case {
    const char* adapter;
    int rows1, rows2, cell;
  };
  for (const Case& c : {Case{"cga", 0, 25, 8}, Case{"hercules", 24, 24, 14}}) {
    SCOPED_TRACE(c.adapter);
    Session r = run_glyfo(c.adapter, "\n\n\n\n\n", c.adapter);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, transcript(c.rows1, c.rows2));
    expect_common_file_facts(r);
    fontfile::Font f = load_font(r.dir / "ZEVA.FON");
    expect_small_is_table(f);
    expect_glyph_from_console(f, true, glyph_index('A'), 'A', c.cell, 15);
  }
}

TEST(GlyfoSession, NoGraphicsAdapterStopLineAndStatusOne) {
  Session r = run_glyfo("none", "\n\n\n\n\n", "none");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            " CANNOT SET GRAPHICS MODE\n"
            " FOR HERCULES USE MSHERC.COM BEFORE\n"
            " TYPE MSHERC BEFORE USING GLYFO\n"
            "Stop - Program terminated.\n");
  EXPECT_FALSE(fs::exists(r.dir / "ZEVA.FON"));
}

TEST(GlyfoSession, FontFileThatCannotBeWritten) {
  fs::path dir = fs::temp_directory_path() / ("glyfo-" + std::to_string(getpid()) + "-nofile");
  fs::remove_all(dir);
  fs::create_directories(dir / "ZEVA.FON");  // a directory where the file should go
  const std::string cmd = "cd '" + dir.string() +
                          "' && printf '\\n\\n\\n\\n\\n' | VANTO_SCREEN=none VANTO_ADAPTER=vga '" BUILD_BIN_DIR
                          "/glyfo' > out.txt 2> err.txt";
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  EXPECT_EQ(slurp(dir / "err.txt"), "glyfo: ZEVA.FON: Is a directory\n");
  EXPECT_EQ(slurp(dir / "out.txt"), "");
}

TEST(GlyfoSession, EndOfInputEndsInOrder) {
  Session r = run_glyfo("vga", "\n", "eof");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            " number of textrows:   30  PRESS ENTER\n\n"
            " number of textrows:   60  PRESS ENTER\n\n"
            "Stop - Program terminated.\n");
}

TEST(GlyfoSession, WithoutDisplayTheScreenGoesToAPngAnnouncedOnce) {
  fs::path dir = fs::temp_directory_path() / ("glyfo-" + std::to_string(getpid()) + "-png");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string cmd = "cd '" + dir.string() +
                          "' && printf '\\n\\n\\n\\n\\n' | env -u DISPLAY -u WAYLAND_DISPLAY -u VANTO_SCREEN "
                          "VANTO_ADAPTER=ega '" BUILD_BIN_DIR "/glyfo' > out.txt 2> err.txt";
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0);
  EXPECT_EQ(slurp(dir / "err.txt"),
            "glyfo: no display: the graphics screen is written to vanto-screen.png at every prompt "
            "(VANTO_SCREEN=window, png:PATH or none chooses)\n");
  const std::string png = slurp(dir / "vanto-screen.png");
  ASSERT_GT(png.size(), 8U);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_FALSE(fs::exists(dir / "vanto-screen.png.tmp"));
}
