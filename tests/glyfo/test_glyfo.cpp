// GLYFO: the packed small font, and whole sessions of the program on each
// kind of adapter (the built program run with piped Enter presses).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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
#include "tests/fontfile/save_font.hpp"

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

fs::path fresh_dir(const std::string& tag) {
  fs::path dir = fs::temp_directory_path() / ("glyfo-" + std::to_string(getpid()) + "-" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs the built glyfo in dir with the adapter and input given; limits
// (shell commands such as "ulimit -f 8") apply to it.
Session run_glyfo_in(const fs::path& dir, const std::string& adapter, const std::string& input,
                     const std::string& limits = "") {
  Session r;
  r.dir = dir;
  std::ofstream(r.dir / "in.txt") << input;
  const std::string cmd = "cd '" + r.dir.string() + "' && " + (limits.empty() ? "" : limits + "; ") +
                          "VANTO_SCREEN=none VANTO_ADAPTER=" + adapter +
                          " '" BUILD_BIN_DIR "/glyfo' < in.txt > out.txt 2> err.txt";
  int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = slurp(r.dir / "out.txt");
  r.err = slurp(r.dir / "err.txt");
  return r;
}

// Runs the built glyfo in a fresh directory with the adapter and input given.
Session run_glyfo(const std::string& adapter, const std::string& input, const std::string& tag) {
  return run_glyfo_in(fresh_dir(tag), adapter, input);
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
            "(VANTO_SCREEN=window, png:PATH, sixel or none chooses)\n");
  const std::string png = slurp(dir / "vanto-screen.png");
  ASSERT_GT(png.size(), 8U);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_FALSE(fs::exists(dir / "vanto-screen.png.tmp"));
}

// --- A good ZEVA.FON stays until the new one is complete.

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const fs::path& p) {
  const std::string s = slurp(p);
  return Bytes(s.begin(), s.end());
}

// A good font file that no capture gives (so a replaced file shows): glyph
// i a bar of width i mod 7 + 1.
Bytes put_old_font(const fs::path& dir) {
  fontfile::Font f;
  for (int i = 1; i <= 84; ++i) {
    const int w = i % 7 + 1;
    f.widths[static_cast<std::size_t>(i - 1)] = w;
    for (int j = 1; j <= w; ++j) {
      for (int r = 1; r <= 15; ++r) f.big[pixel_offset(i, j, r)] = r % 3 == 0 ? 1 : 0;
      for (int r = 1; r <= 8; ++r) f.small[pixel_offset(i, j, r)] = r % 2 == 0 ? 1 : 0;
    }
  }
  std::string why;
  EXPECT_EQ(fontfile_tests::save((dir / "ZEVA.FON").string(), f, why), fontfile::Status::ok) << why;
  Bytes b = bytes_of(dir / "ZEVA.FON");
  EXPECT_EQ(b.size(), 16042U);
  return b;
}

// What a run left in dir besides ZEVA.FON and the files the test gave it.
std::vector<std::string> leftovers(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n != "ZEVA.FON" && n != "in.txt" && n != "out.txt" && n != "err.txt") names.push_back(n);
  }
  return names;
}

// glyfo running on the VGA adapter with its input and output on pipes, so
// that the test answers (or signals) as the prompts come.
struct Live {
  pid_t pid = -1;
  int in = -1;        // the program's standard input
  int out = -1;       // its standard output
  std::string seen;   // what it wrote so far
};

Live start_live(const fs::path& dir) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  Live l;
  l.pid = fork();
  if (l.pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("VANTO_SCREEN", "none", 1);
    setenv("VANTO_ADAPTER", "vga", 1);
    execl(BUILD_BIN_DIR "/glyfo", "glyfo", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  l.in = in[1];
  l.out = out[0];
  return l;
}

// Reads the program's output until text has appeared count times; false
// when the output ends first.
bool read_until(Live& l, const std::string& text, int count) {
  auto times = [&] {
    int n = 0;
    for (auto at = l.seen.find(text); at != std::string::npos; at = l.seen.find(text, at + 1)) ++n;
    return n;
  };
  char buf[512];
  while (times() < count) {
    const ssize_t n = read(l.out, buf, sizeof buf);
    if (n <= 0) return false;
    l.seen.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

// Waits for the program's end (its input stays open, so only what it was
// sent ends it), closes the pipes and returns the exit status (-1: not a
// normal exit).
int end_live(Live& l) {
  int st = 0;
  const bool ended = waitpid(l.pid, &st, 0) == l.pid;
  close(l.in);
  close(l.out);
  return ended && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace

TEST(GlyfoKeepsTheOldFile, EndOfInputBeforeTheFileIsComplete) {
  // No answer at all (as from /dev/null), and one: the end comes at the
  // first prompt, and at the second, when the big font is written.
  for (const char* input : {"", "\n"}) {
    SCOPED_TRACE(testing::Message() << "input of " << std::string(input).size() << " lines");
    const fs::path dir = fresh_dir("keep-eof");
    const Bytes old = put_old_font(dir);
    Session r = run_glyfo_in(dir, "vga", input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.size() - 27), "Stop - Program terminated.\n");
    EXPECT_EQ(bytes_of(dir / "ZEVA.FON"), old);
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
  }
}

TEST(GlyfoKeepsTheOldFile, SignalPartWay) {
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    const fs::path dir = fresh_dir("keep-signal");
    const Bytes old = put_old_font(dir);
    Live l = start_live(dir);
    ASSERT_GT(l.pid, 0);
    ASSERT_TRUE(read_until(l, "PRESS ENTER", 1)) << l.seen;
    ASSERT_EQ(write(l.in, "\n", 1), 1);
    // At the second prompt the big font is written: the new file is there,
    // beside the old one.
    ASSERT_TRUE(read_until(l, "PRESS ENTER", 2)) << l.seen;
    const std::vector<std::string> part = leftovers(dir);
    ASSERT_EQ(part.size(), 1U);
    EXPECT_EQ(part[0].rfind(".ZEVA.FON.vanto-", 0), 0U) << part[0];
    ASSERT_EQ(kill(l.pid, signo), 0);
    EXPECT_EQ(end_live(l), 128 + signo);
    EXPECT_EQ(bytes_of(dir / "ZEVA.FON"), old);
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
  }
}

TEST(GlyfoKeepsTheOldFile, DiskFullPartWay) {
  // A file size limit of 4096 bytes stands for a full disk: the new file
  // cannot get past it, the old one (16042 bytes) is not written to.
  const fs::path dir = fresh_dir("keep-full");
  const Bytes old = put_old_font(dir);
  Session r = run_glyfo_in(dir, "vga", "\n\n\n\n\n\n", "ulimit -f 8; trap '' XFSZ");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "glyfo: ZEVA.FON: File too large\n");
  EXPECT_EQ(bytes_of(dir / "ZEVA.FON"), old);
  EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

TEST(GlyfoKeepsTheOldFile, ACompleteRunReplacesIt) {
  const Session fresh = run_glyfo("vga", "\n\n\n\n\n", "replace-fresh");
  const fs::path dir = fresh_dir("replace");
  const Bytes old = put_old_font(dir);
  Session r = run_glyfo_in(dir, "vga", "\n\n\n\n\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, transcript(30, 60));
  const Bytes now = bytes_of(dir / "ZEVA.FON");
  EXPECT_NE(now, old);
  EXPECT_EQ(now, bytes_of(fresh.dir / "ZEVA.FON"));
  EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
  // Readable as a file that glyfo creates anew is (not only by its owner).
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(static_cast<mode_t>(fs::status(dir / "ZEVA.FON").permissions()), 0666 & ~mask);
}
