// Text files: line ends, the last line, NUL bytes, one step back; lines
// longer than the bound come cut and keep memory bounded; a failed fstat
// is reported as such; the file is not inherited by a command run
// meanwhile.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/format.hpp"
#include "platform/textfile.hpp"
#include "tests/common/scratch.hpp"

// A seam for a failing fstat (as fmt's POSIX mock does): while
// fail_fstat_with is set, fstat fails with that error; otherwise it asks
// the kernel as the C library does.
namespace {
int fail_fstat_with = 0;
}  // namespace

extern "C" int fstat(int fd, struct stat* st) noexcept {
  if (fail_fstat_with != 0) {
    errno = fail_fstat_with;
    return -1;
  }
  return fstatat(fd, "", st, AT_EMPTY_PATH);
}

namespace {

using platform::max_line;
using platform::TextFile;

std::string write_file(const std::string& name, const std::string& bytes) {
  const auto p = test_scratch::scratch("textfile", name);
  std::ofstream(p, std::ios::binary) << bytes;
  return p.string();
}

struct Read {
  std::string line;
  bool cut;
  bool operator==(const Read&) const = default;
};

std::vector<Read> all(TextFile& f) {
  std::vector<Read> out;
  while (auto l = f.next_line()) out.push_back({*l, f.cut()});
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class LineEnds : public ::testing::TestWithParam<Case> {};

TEST_P(LineEnds, LinesAsWritten) {
  const Case& k = GetParam();
  TextFile f;
  ASSERT_TRUE(f.open(write_file("ends.txt", k.bytes))) << f.reason();
  std::vector<Read> want;
  for (const auto& l : k.lines) want.push_back({l, false});
  EXPECT_EQ(all(f), want);
  EXPECT_FALSE(f.next_line()) << "again at the end";
  f.rewind();
  EXPECT_EQ(all(f), want) << "after rewind";
}

INSTANTIATE_TEST_SUITE_P(
    TextFile, LineEnds,
    ::testing::Values(Case{"lf", "ab\ncd\n", {"ab", "cd"}},
                      Case{"crlf", "ab\r\ncd\r\n", {"ab", "cd"}},
                      Case{"no_last_end", "ab\ncd", {"ab", "cd"}},
                      Case{"cr_on_the_last_line_without_lf", "ab\r\ncd\r", {"ab", "cd"}},
                      Case{"only_a_cr", "\r", {""}},
                      Case{"cr_inside_kept", "a\rb\r\n", {"a\rb"}},
                      Case{"one_cr_stripped", "ab\r\r\n", {"ab\r"}},
                      Case{"empty_lines", "\n\r\n\nx\n", {"", "", "", "x"}},
                      Case{"empty_file", "", {}},
                      Case{"nul_kept", std::string("a\0b\n\0", 5),
                           {std::string("a\0b", 3), std::string("\0", 1)}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TextFile, BackspaceReadsTheLastLineAgain) {
  TextFile f;
  ASSERT_TRUE(f.open(write_file("back.txt", "one\r\ntwo\nthree")));
  EXPECT_EQ(*f.next_line(), "one");
  EXPECT_EQ(*f.next_line(), "two");
  f.backspace();
  EXPECT_EQ(*f.next_line(), "two");
  EXPECT_EQ(*f.next_line(), "three");
  f.backspace();
  EXPECT_EQ(*f.next_line(), "three");
  EXPECT_FALSE(f.next_line());
}

// Many lines, read ahead in blocks: every line comes whole, also one that
// straddles the end of a block, and a step back lands on its start.
TEST(TextFile, LinesAcrossReadBlocksAndStepsBack) {
  std::string bytes;
  std::vector<std::string> expect;
  for (int i = 0; i < 30000; ++i) {
    std::string l = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 89), 'y');
    expect.push_back(l);
    bytes += l + (i % 3 == 0 ? "\r\n" : "\n");
  }
  ASSERT_GT(bytes.size(), std::size_t{1} << 20);
  TextFile f;
  ASSERT_TRUE(f.open(write_file("many.txt", bytes)));
  for (std::size_t i = 0; i < expect.size(); ++i) {
    auto l = f.next_line();
    ASSERT_TRUE(l) << i;
    ASSERT_EQ(*l, expect[i]) << i;
    if (i % 7 == 0) {
      f.backspace();
      ASSERT_EQ(*f.next_line(), expect[i]) << "again " << i;
    }
  }
  EXPECT_FALSE(f.next_line());
}

// Lines at and around the bound, each followed by a short line that must
// come whole: a line of max_line bytes (with LF or CR LF) is whole, one
// byte more is cut to max_line bytes.
TEST(TextFile, LinesOverTheBoundComeCut) {
  struct Long {
    const char* name;
    std::size_t length;  // bytes before the line end
    const char* end;
    bool cut;
  };
  const Long cases[] = {
      {"at the bound", max_line, "\n", false},
      {"at the bound, CR LF", max_line, "\r\n", false},
      {"one over", max_line + 1, "\n", true},
      {"one over, CR LF", max_line + 1, "\r\n", true},
      {"three times over", 3 * max_line + 7, "\r\n", true},
      {"over, last line without an end", 2 * max_line, "", true},
  };
  for (const Long& c : cases) {
    std::string body(c.length, 'x');
    for (std::size_t i = 0; i < body.size(); i += 4096) body[i] = static_cast<char>('a' + i % 23);
    std::string bytes = "first\n" + body + c.end;
    if (*c.end != '\0') bytes += "next\r\n";
    TextFile f;
    ASSERT_TRUE(f.open(write_file("long.txt", bytes)));
    std::vector<Read> want = {{"first", false}, {body.substr(0, max_line), c.cut}};
    if (*c.end != '\0') want.push_back({"next", false});
    const std::vector<Read> got = all(f);
    ASSERT_EQ(got.size(), want.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].line.size(), want[i].line.size()) << c.name << ", line " << i;
      EXPECT_TRUE(got[i] == want[i]) << c.name << ", line " << i;
    }
    // One step back onto the long line gives it again, cut as before.
    f.rewind();
    f.next_line();
    f.next_line();
    f.backspace();
    const auto again = f.next_line();
    ASSERT_TRUE(again) << c.name;
    EXPECT_EQ(again->size(), max_line) << c.name;
    EXPECT_EQ(f.cut(), c.cut) << c.name;
  }
}

// A free-format read takes a cut line as unreadable and goes on with the
// next line; its message text stays within the bound.
TEST(TextFile, FreeFormatReadOfACutLineIsAnError) {
  std::string numbers;
  while (numbers.size() <= max_line) numbers += "1.5 2.5 ";
  TextFile f;
  ASSERT_TRUE(f.open(write_file("numbers.txt", numbers + "\n3 4\n")));
  float a = 0.0F, b = 0.0F;
  const platform::ListRead r = platform::read_list(f, {&a, &b});
  EXPECT_EQ(r.status, platform::ReadStatus::error);
  EXPECT_NE(r.bad_item.find("more than 1048576 bytes"), std::string::npos) << r.bad_item;
  EXPECT_EQ(a, 0.0F);
  EXPECT_LE(r.text.size(), max_line);
  const platform::ListRead next = platform::read_list(f, {&a, &b});
  EXPECT_EQ(next.status, platform::ReadStatus::ok);
  EXPECT_EQ(a, 3.0F);
  EXPECT_EQ(b, 4.0F);
}

// Many blank lines before a value: the read joins them, its text keeps at
// most max_line bytes.
TEST(TextFile, TextOfAReadOverManyBlankLinesIsBounded) {
  const std::string blank(1000, ' ');
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += blank + "\n";
  TextFile f;
  ASSERT_TRUE(f.open(write_file("blank.txt", bytes + "7\n")));
  float a = 0.0F;
  const platform::ListRead r = platform::read_list(f, {&a});
  EXPECT_EQ(r.status, platform::ReadStatus::ok);
  EXPECT_EQ(a, 7.0F);
  EXPECT_EQ(r.text.size(), max_line);
}

// Peak memory of a child that reads a 64 MiB file without a line end,
// line by line, as a reader does: it grows by about the bound, far less
// than the file.
TEST(TextFile, MemoryStaysBoundedOnAFileWithoutLineEnds) {
  const std::size_t size = 64 * max_line;
  const auto path = test_scratch::scratch("textfile", "no-line-end.txt");
  {
    std::ofstream out(path, std::ios::binary);
    const std::string chunk(max_line, '7');
    for (std::size_t i = 0; i < size / max_line; ++i) out << chunk;
  }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    TextFile f;
    std::size_t lines = 0, bytes = 0;
    if (f.open(path.string())) {
      while (auto l = f.next_line()) {
        ++lines;
        bytes += l->size();
      }
    }
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    const long grown_kib = after.ru_maxrss - before.ru_maxrss;
    const std::string report = std::to_string(lines) + " " + std::to_string(bytes) + " " +
                               std::to_string(grown_kib) + "\n";
    (void)!write(fds[1], report.data(), report.size());
    _exit(0);
  }
  close(fds[1]);
  char buf[128] = {};
  const ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_GT(n, 0);
  std::size_t lines = 0, bytes = 0;
  long grown_kib = 0;
  ASSERT_EQ(std::sscanf(buf, "%zu %zu %ld", &lines, &bytes, &grown_kib), 3) << buf;
  EXPECT_EQ(lines, 1U);
  EXPECT_EQ(bytes, max_line);
  EXPECT_LT(grown_kib, 16L * 1024) << "peak memory grew by " << grown_kib << " KiB";
  std::filesystem::remove(path);
}

TEST(TextFile, FailedFstatIsReportedNotGuessed) {
  const std::string path = write_file("plain.txt", "x\n");
  TextFile f;
  fail_fstat_with = EIO;
  const bool opened = f.open(path);
  fail_fstat_with = 0;
  EXPECT_FALSE(opened);
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(f.reason(), std::strerror(EIO));
  // The seam lets the ordinary path through.
  EXPECT_TRUE(f.open(path)) << f.reason();
}

TEST(TextFile, DirectoryAndMissingFileGiveTheirReasons) {
  TextFile f;
  EXPECT_FALSE(f.open(test_scratch::scratch("textfile", "dir").parent_path().string()));
  EXPECT_EQ(f.reason(), "is a directory");
  EXPECT_FALSE(f.open("/nonexistent/dir/file.txt"));
  EXPECT_EQ(f.reason(), std::strerror(ENOENT));
  EXPECT_FALSE(f.open("/dev/null"));
  EXPECT_EQ(f.reason(), "is not a regular file");
}

// A command run while the file is open does not inherit it: the command
// lists its own descriptors, and none of them is the file.
TEST(TextFile, ACommandRunMeanwhileDoesNotInheritTheFile) {
  const std::string path = write_file("inherited.txt", "x\n");
  TextFile f;
  ASSERT_TRUE(f.open(path));
  std::FILE* p = popen("ls -l /proc/self/fd/ 2>&1", "r");
  ASSERT_NE(p, nullptr);
  std::string listing;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) listing += buf;
  pclose(p);
  EXPECT_NE(listing.find("->"), std::string::npos) << listing;  // the listing shows targets
  EXPECT_EQ(listing.find(path), std::string::npos) << listing;
}

}  // namespace
