// Outputs replaced whole: the old file stays until commit, a failure keeps
// it, nothing is left beside it, links and other writers cannot get in the
// way, and what is no regular file is written directly.
#include <gtest/gtest.h>

#include "tests/common/scratch.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/replace.hpp"

namespace rp = platform::replace;
namespace fs = std::filesystem;
using test_scratch::file_bytes;
using test_scratch::put_bytes;
using Bytes = test_scratch::Bytes;

namespace {

// A fresh directory for one test.
fs::path dir_for(const std::string& test) {
  const fs::path d = test_scratch::scratch("replace", test);
  // Leftovers of an earlier run must go first: the tests compare the complete listing of this
  // directory, so one stale name would fail them.
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The names in d, sorted.
std::vector<std::string> names_in(const fs::path& d) {
  std::vector<std::string> n;
  for (const auto& e : fs::directory_iterator(d)) n.push_back(e.path().filename().string());
  std::sort(n.begin(), n.end());
  return n;
}

// With an item size of 1, fwrite returns the number of bytes taken, so a short write gives false.
// On a buffered stream true only means the buffer took the bytes; a full disk may still show up
// later, at the flush.
bool write_text(rp::Output& o, const std::string& s) {
  return std::fwrite(s.data(), 1, s.size(), o.file) == s.size();
}

// The mask keeps the permission, set-id and sticky bits and drops the file type. A file that
// cannot be read by stat gives 0, which matches none of the modes expected below.
mode_t mode_of(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(Replace, TheOldFileStaysUntilCommitThenTheNewOneIsWhole) {
  const fs::path d = dir_for("commit");
  const fs::path p = d / "plot.hpg";
  put_bytes(p, bytes_of("old plot\n"));
  rp::Output o;
  std::string why;
  ASSERT_TRUE(rp::open(o, p.string(), why)) << why;
  EXPECT_TRUE(rp::replaces(o));
  ASSERT_TRUE(write_text(o, "new plot, longer than the old one\n"));
  // Without the flush the new text could still sit in the stdio buffer, and the unchanged old file
  // would prove nothing about where the bytes go.
  ASSERT_EQ(std::fflush(o.file), 0);
  // Beside it, under a name that says what it is, until commit.
  EXPECT_EQ(file_bytes(p), bytes_of("old plot\n"));
  const std::vector<std::string> during = names_in(d);
  ASSERT_EQ(during.size(), 2U);
  // rfind with position 0 tests only the start of the string. The dot sorts before the letter p,
  // so the temporary name comes first in the sorted listing.
  EXPECT_EQ(during[0].rfind(".plot.hpg.vanto-", 0), 0U) << during[0];
  EXPECT_EQ(fs::path(o.temp).filename(), during[0]);
  ASSERT_TRUE(rp::commit(o, why)) << why;
  EXPECT_EQ(o.file, nullptr);
  EXPECT_EQ(file_bytes(p), bytes_of("new plot, longer than the old one\n"));
  EXPECT_EQ(names_in(d), std::vector<std::string>{"plot.hpg"});
}

TEST(Replace, AnAbandonedOutputLeavesTheOldFileAndNothingBesideIt) {
  const fs::path d = dir_for("abandon");
  // Both starts are tried: with an old file, which must survive, and with none, where abandon must
  // not leave an empty or half-written file under the name.
  for (bool existed : {true, false}) {
    SCOPED_TRACE(existed);
    const fs::path p = d / "COM1";
    // Clears the file that the first pass kept; on a name that does not exist, remove just returns
    // false.
    fs::remove(p);
    if (existed) put_bytes(p, bytes_of("a good plot"));
    rp::Output o;
    std::string why;
    ASSERT_TRUE(rp::open(o, p.string(), why)) << why;
    ASSERT_TRUE(write_text(o, "half a plot"));
    rp::abandon(o);
    EXPECT_EQ(o.file, nullptr);
    EXPECT_EQ(fs::exists(p), existed);
    if (existed) {
      EXPECT_EQ(file_bytes(p), bytes_of("a good plot"));
    }
    EXPECT_EQ(names_in(d).size(), existed ? 1U : 0U);
    rp::abandon(o);  // closed: nothing happens
  }
}

TEST(Replace, ANewFileGetsTheUmaskModeAReplacementTheOldMode) {
  const fs::path d = dir_for("mode");
  // The umask belongs to the whole process, so the old value is kept here and set back once both
  // files are committed.
  const mode_t mask = ::umask(027);
  const fs::path fresh = d / "new.pdf";
  const fs::path kept = d / "kept.pdf";
  put_bytes(kept, bytes_of("old"));
  // chmod ignores the umask, so the old file really has 0604. Under the umask 027 a newly created
  // file could get at most 0600 of that, so finding 0604 afterwards shows that the mode was
  // carried over explicitly.
  ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
  for (const fs::path& p : {fresh, kept}) {
    rp::Output o;
    std::string why;
    ASSERT_TRUE(rp::open(o, p.string(), why)) << why;
    ASSERT_TRUE(write_text(o, "new"));
    ASSERT_TRUE(rp::commit(o, why, rp::Sync::no)) << why;
  }
  ::umask(mask);
  EXPECT_EQ(mode_of(fresh), 0640U);  // 0666 less the umask 027, as fopen makes it
  EXPECT_EQ(mode_of(kept), 0604U);
  EXPECT_EQ(file_bytes(kept), bytes_of("new"));

  // Root replacing another user's file gives the new file that owner.
  if (::geteuid() == 0) {
    // Only root can give a file away, hence the check of the effective user. The replacement is
    // created by root, so owner 65534 afterwards must have been set on it on purpose.
    ASSERT_EQ(::chown(kept.c_str(), 65534, 65534), 0);
    rp::Output o;
    std::string why;
    ASSERT_TRUE(rp::open(o, kept.string(), why)) << why;
    ASSERT_TRUE(rp::commit(o, why)) << why;
    struct stat st;
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534U);
    EXPECT_EQ(st.st_mode & 07777, 0604U);
  }
}

TEST(Replace, LinksAreNeverFollowedIntoAFileNotNamed) {
  const fs::path d = dir_for("links");
  const fs::path victim = d / "victim.txt";
  put_bytes(victim, bytes_of("not to be touched"));
  const fs::path p = d / "vanto-screen.png";
  // Links planted at the names a replacement could be thought to use.
  for (const char* planted : {"vanto-screen.png.tmp", ".vanto-screen.png.vanto-XXXXXX",
                              ".vanto-screen.png.vanto-000000"}) {
    // Each link points at the victim, so opening any of these names without care would put picture
    // text into it, which the check after the loop would see.
    fs::create_symlink(victim, d / planted);
  }
  // Pass 0 creates the file and the 19 others replace it, so the text left at the end is "picture
  // 19".
  for (int pass = 0; pass < 20; ++pass) {
    rp::Output o;
    std::string why;
    ASSERT_TRUE(rp::open(o, p.string(), why)) << why;
    // The X's must have been filled in: the pattern taken literally is one of the planted links.
    EXPECT_NE(fs::path(o.temp).filename(), ".vanto-screen.png.vanto-XXXXXX");
    ASSERT_TRUE(write_text(o, "picture " + std::to_string(pass)));
    ASSERT_TRUE(rp::commit(o, why, rp::Sync::no)) << why;
  }
  EXPECT_EQ(file_bytes(victim), bytes_of("not to be touched"));
  EXPECT_EQ(file_bytes(p), bytes_of("picture 19"));
  EXPECT_FALSE(fs::is_symlink(p));

  // The name itself a link to a file: that file is replaced, the link stays.
  const fs::path real = d / "figures" / "fig1.hpg";
  fs::create_directories(real.parent_path());
  put_bytes(real, bytes_of("old figure"));
  const fs::path link = d / "fig1.hpg";
  fs::create_symlink(real, link);
  rp::Output o;
  std::string why;
  ASSERT_TRUE(rp::open(o, link.string(), why)) << why;
  // The temporary belongs beside the file the link leads to, not beside the link, since a rename
  // cannot cross file systems. canonical resolves links in the scratch path too, so that both
  // sides are compared in the same form.
  EXPECT_EQ(fs::path(o.temp).parent_path(), fs::canonical(real.parent_path()));
  ASSERT_TRUE(write_text(o, "new figure"));
  ASSERT_TRUE(rp::commit(o, why)) << why;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(file_bytes(real), bytes_of("new figure"));
  EXPECT_EQ(names_in(real.parent_path()), std::vector<std::string>{"fig1.hpg"});
}

TEST(Replace, TwoWritersOfOneNameLeaveOneOfTheirFilesWhole) {
  const fs::path d = dir_for("two");
  const fs::path p = d / "LPT1";
  // Different letters and lengths make any mixture visible: 70000 b's written over 100000 a's in
  // one shared file would leave a tail of a's.
  const std::string first(100000, 'a');
  const std::string second(70000, 'b');
  rp::Output a, b;
  std::string why;
  ASSERT_TRUE(rp::open(a, p.string(), why)) << why;
  ASSERT_TRUE(rp::open(b, p.string(), why)) << why;
  EXPECT_NE(a.temp, b.temp);
  // Interleaved as two sessions would write.
  for (std::size_t i = 0; i < first.size(); i += 10000) {
    ASSERT_TRUE(write_text(a, first.substr(i, 10000)));
    if (i < second.size()) {
      ASSERT_TRUE(write_text(b, second.substr(i, 10000)));
    }
  }
  // Committed in the reverse order of opening: the last commit decides what the name holds, and
  // the temporary of the writer still open does not disturb the first result.
  ASSERT_TRUE(rp::commit(b, why)) << why;
  EXPECT_EQ(file_bytes(p), bytes_of(second));
  ASSERT_TRUE(rp::commit(a, why)) << why;
  EXPECT_EQ(file_bytes(p), bytes_of(first));
  EXPECT_EQ(names_in(d), std::vector<std::string>{"LPT1"});
}

TEST(Replace, AFailedWriteKeepsTheOldFile) {
  // A file size limit stands for a full disk (EFBIG as ENOSPC). A write
  // to an unbuffered stream fails at once, and the writer abandons the
  // output; a buffered one fails at the flush of commit.
  const fs::path d = dir_for("full");
  const fs::path p = d / "plot.pdf";
  const Bytes old = bytes_of(std::string(5000, 'o'));
  put_bytes(p, old);
  struct rlimit before;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  for (const bool buffered : {false, true}) {
    SCOPED_TRACE(buffered);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with EFBIG instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit is lowered, so it can be raised again without privileges. At 3000 bytes
    // the 8000 byte text cannot fit, whichever way it is buffered.
    small.rlim_cur = 3000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    rp::Output o;
    std::string why;
    const bool opened = rp::open(o, p.string(), why);
    // At 65536 bytes the buffer takes the whole text, so fwrite succeeds and the error waits for
    // commit. It must live as long as the stream uses it; commit or abandon closes the stream
    // before the pass ends.
    std::vector<char> buffer(std::size_t{1} << 16);
    // setvbuf has to come before the first write to the stream.
    if (opened) std::setvbuf(o.file, buffered ? buffer.data() : nullptr, buffered ? _IOFBF : _IONBF, buffer.size());
    errno = 0;
    const bool written = opened && write_text(o, std::string(8000, 'n'));
    // Saved at once, because the calls that follow may change errno.
    const int write_errno = errno;
    bool committed = false;
    if (written) {
      committed = rp::commit(o, why);
    } else {
      rp::abandon(o);
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    // Checked only now, with the limit and the signal handler restored: a failed ASSERT returns
    // from the test and would otherwise leave both in force for the tests after it.
    ASSERT_TRUE(opened);
    EXPECT_EQ(written, buffered);
    if (written) {
      EXPECT_EQ(why, "File too large");
    } else {
      EXPECT_EQ(write_errno, EFBIG);
    }
    EXPECT_FALSE(committed);
    EXPECT_EQ(o.file, nullptr);
    EXPECT_EQ(file_bytes(p), old);
    EXPECT_EQ(names_in(d), std::vector<std::string>{"plot.pdf"});
  }
}

TEST(Replace, ADeviceOrAFifoIsWrittenDirectlyAndStaysWhatItIs) {
  // /dev/full: written directly, the failure said at commit.
  rp::Output o;
  std::string why;
  ASSERT_TRUE(rp::open(o, "/dev/full", why)) << why;
  EXPECT_FALSE(rp::replaces(o));
  EXPECT_TRUE(o.temp.empty());
  // These six bytes fit in the stream's buffer, so the write succeeds and the device's refusal
  // appears only when commit flushes.
  ASSERT_TRUE(write_text(o, "a plot"));
  EXPECT_FALSE(rp::commit(o, why));
  EXPECT_EQ(why, "No space left on device");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  const fs::path d = dir_for("fifo");
  const fs::path fifo = d / "plotter";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  // Opening a FIFO normally waits for the other end, so the reader needs its own thread. It reads
  // until end of file, which comes when commit closes the writing end.
  std::thread reader([&] {
    std::FILE* f = std::fopen(fifo.c_str(), "rb");
    if (f == nullptr) return;
    for (int c; (c = std::fgetc(f)) != EOF;) got += static_cast<char>(c);
    std::fclose(f);
  });
  ASSERT_TRUE(rp::open(o, fifo.string(), why)) << why;
  EXPECT_FALSE(rp::replaces(o));
  ASSERT_TRUE(write_text(o, " i300;\r\n"));
  EXPECT_TRUE(rp::commit(o, why)) << why;
  // The join comes before got is looked at, as the reader thread fills it without a lock.
  reader.join();
  EXPECT_EQ(got, " i300;\r\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(names_in(d), std::vector<std::string>{"plotter"});

  // What must be read back cannot be a FIFO.
  EXPECT_FALSE(rp::open(o, fifo.string(), why, rp::Use::readback));
  EXPECT_EQ(why, "not a regular file");
}

TEST(Replace, RefusedNamesLeaveNothingBehind) {
  const fs::path d = dir_for("refused");
  fs::create_directories(d / "a-directory");
  put_bytes(d / "regular", bytes_of("x"));
  struct Case {
    std::string name;
    const char* why;
  };
  // The trailing slash makes a name mean a directory even where none exists. The last name is one
  // byte over NAME_MAX and must be refused itself, although a temporary name for it would be cut
  // to fit.
  const std::vector<Case> cases = {
      {"", "No such file or directory"},
      {(d / "a-directory").string(), "Is a directory"},
      {(d / "new-directory/").string(), "Is a directory"},
      {(d / "no-such-dir" / "plot.hpg").string(), "No such file or directory"},
      {(d / "regular" / "plot.hpg").string(), "Not a directory"},
      {(d / std::string(NAME_MAX + 1, 'n')).string(), "File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rp::Output o;
    std::string why;
    EXPECT_FALSE(rp::open(o, c.name, why));
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(o.file, nullptr);
  }
  EXPECT_EQ(names_in(d), (std::vector<std::string>{"a-directory", "regular"}));
}

TEST(Replace, ADirectoryThatMayNotBeWrittenRefusesAndKeepsTheFile) {
  // Root may write anywhere: the check runs as nobody in a child process.
  const fs::path d = dir_for("readonly");
  const fs::path locked = d / "locked";
  fs::create_directories(locked);
  put_bytes(locked / "plot.hpg", bytes_of("kept"));
  // The child running as user 65534 has to pass through this directory to reach the locked one.
  fs::permissions(d, fs::perms(0755));
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(locked.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown((locked / "plot.hpg").c_str(), 65534, 65534), 0);
  }
  // Mode 0555 forbids new entries in the directory, so no temporary can be made there. Writing
  // over the file in place would work, and the test requires that open does not fall back to it.
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);  // the file itself may be written
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child leaves through _exit on each path, so it neither runs the remaining tests nor
  // flushes output buffers copied from the parent.
  if (pid == 0) {
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    rp::Output o;
    std::string why;
    const bool opened = rp::open(o, (locked / "plot.hpg").string(), why);
    ::_exit(!opened && why == "Permission denied" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::chmod(locked.c_str(), 0755);
  // The exit status has a meaning only if the child ended by exiting, not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "not refused with Permission denied (3: could not become nobody)";
  EXPECT_EQ(file_bytes(locked / "plot.hpg"), bytes_of("kept"));
  EXPECT_EQ(names_in(locked), std::vector<std::string>{"plot.hpg"});
}

TEST(Replace, TheTemporaryNameFitsADirectoryEntry) {
  struct Case {
    std::string target;
    std::string want;
  };
  const std::string long_base(NAME_MAX, 'p');
  // A name of 2-byte characters is cut before a whole character.
  std::string wide;
  for (int i = 0; i < 127; ++i) wide += "\xc3\xa9";
  // The leading dot, ".vanto-" and six X's take 14 bytes, which leaves 241 of a NAME_MAX of 255
  // for the base. The wide name has 127 characters in 254 bytes; a cut at 241 would split one, so
  // 240 bytes, or 120 characters, remain.
  const std::vector<Case> cases = {
      {"COM1", ".COM1.vanto-XXXXXX"},
      {"figs/chapter3/fig1.pdf", "figs/chapter3/.fig1.pdf.vanto-XXXXXX"},
      {"/tmp/x", "/tmp/.x.vanto-XXXXXX"},
      {"d/" + long_base, "d/." + long_base.substr(0, NAME_MAX - 14) + ".vanto-XXXXXX"},
      {wide, "." + wide.substr(0, 240) + ".vanto-XXXXXX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string got = rp::temp_pattern(c.target);
    EXPECT_EQ(got, c.want);
    // The limit holds for one directory entry, not for the path, so only the last component is
    // measured.
    EXPECT_LE(fs::path(got).filename().string().size(), static_cast<std::size_t>(NAME_MAX));
  }
}
