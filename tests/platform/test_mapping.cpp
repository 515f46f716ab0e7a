// Mapped files: a regular file comes whole; what cannot be mapped (empty,
// a FIFO, a file whose size says nothing, as in /proc) is refused so that
// the caller reads it as a stream; a file cut short while mapped reads as
// zeros past the cut and says so, and a SIGBUS of any other mapping still
// ends the program.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/mapping.hpp"
#include "tests/common/scratch.hpp"

namespace {

using platform::MappedFile;

std::filesystem::path file_with(const std::string& name, const std::string& bytes) {
  const auto p = test_scratch::scratch("vanto-mapping", name);
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

// A file descriptor closed at the end of the scope.
struct Fd {
  int fd;
  explicit Fd(const std::filesystem::path& p) : fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

TEST(MappedFile, MapsARegularFileWhole) {
  const std::string bytes = std::string("first\r\n") + std::string(70000, 'x') + "\nlast";
  const Fd f(file_with("whole.txt", bytes));
  MappedFile m;
  ASSERT_TRUE(m.map(f.fd));
  ASSERT_EQ(m.size(), bytes.size());
  EXPECT_EQ(std::string(m.data(), m.size()), bytes);
  EXPECT_FALSE(m.cut_short());
  m.unmap();
  EXPECT_FALSE(m.is_mapped());
}

TEST(MappedFile, RefusesWhatIsNotToBeMapped) {
  struct Case {
    const char* name;
    std::filesystem::path path;
  };
  const auto fifo = test_scratch::scratch("vanto-mapping", "fifo");
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Case cases[] = {
      {"an empty file", file_with("empty.txt", "")},
      {"a file whose size is 0 though it has lines", "/proc/version"},
      {"a directory", fifo.parent_path()},
  };
  for (const Case& k : cases) {
    const Fd f(k.path);
    ASSERT_GE(f.fd, 0) << k.name;
    MappedFile m;
    EXPECT_FALSE(m.map(f.fd)) << k.name;
    EXPECT_FALSE(m.is_mapped()) << k.name;
  }
  // A FIFO (opened without waiting for a writer).
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  MappedFile m;
  EXPECT_FALSE(m.map(fd));
  ::close(fd);
}

// The file is cut to a few bytes while mapped: the pages past the cut read
// as zeros instead of raising SIGBUS, and the mapping says it was cut.
TEST(MappedFile, FileCutShortWhileMappedReadsAsZeros) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::string bytes(40 * page, 'r');
  const auto p = file_with("cut.txt", bytes);
  const Fd f(p);
  MappedFile m;
  ASSERT_TRUE(m.map(f.fd));
  EXPECT_EQ(m.data()[0], 'r');
  std::filesystem::resize_file(p, 100);
  const volatile char* d = m.data();
  EXPECT_EQ(d[50], 'r');          // before the cut
  EXPECT_FALSE(m.cut_short());    // the rest of the first page is the kernel's zeros, no fault
  EXPECT_EQ(d[5 * page + 7], 0);  // past the cut: the handler's zero pages
  EXPECT_TRUE(m.cut_short());
  EXPECT_EQ(d[39 * page], 0);
  m.unmap();
  // A second mapping of the same file (now short) starts uncut.
  MappedFile again;
  ASSERT_TRUE(again.map(f.fd));
  EXPECT_EQ(again.size(), 100U);
  EXPECT_FALSE(again.cut_short());
}

// The handler answers only for its own mappings: a file cut under a
// mapping of someone else still ends the program with SIGBUS.
TEST(MappedFileDeathTest, OtherMappingsStillFault) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const auto ours = file_with("ours.txt", std::string(4 * page, 'o'));
  const auto theirs = file_with("theirs.txt", std::string(4 * page, 't'));
  EXPECT_DEATH(
      {
        const Fd f(ours);
        MappedFile m;  // installs the handler
        if (!m.map(f.fd)) std::abort();
        const Fd g(theirs);
        auto* q = static_cast<volatile char*>(
            ::mmap(nullptr, 4 * page, PROT_READ, MAP_PRIVATE, g.fd, 0));
        std::filesystem::resize_file(theirs, 0);
        if (q[2 * page] == 't') std::_Exit(0);  // must not be reached
        std::_Exit(0);
      },
      "");
}

}  // namespace
