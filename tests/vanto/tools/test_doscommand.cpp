// The command escape: each line runs whole, as typed, and a command gets
// none of the files the program holds open.
#include "vanto/tools/doscommand.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/framing.hpp"
#include "platform/program.hpp"
#include "platform/testing.hpp"
#include "tests/common/scratch.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/readers/records.hpp"

namespace fs = std::filesystem;
namespace fr = platform::framing;

namespace {

fs::path scratch_dir(const std::string& name) {
  fs::path dir = test_scratch::scratch("doscommand", name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return fs::canonical(dir);
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const fs::path& p) {
  std::vector<std::string> lines;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The command escape with the given typed lines; returns what it wrote.
std::string escape_with(const std::string& typed) {
  platform::console::detail::set_input_text(typed);
  testing::internal::CaptureStdout();
  vanto::tools::doscommand();
  platform::console::detail::reset_input();
  return testing::internal::GetCapturedStdout();
}

const std::string prompt = " DOS-command, terminate by: # (asc 35)\n dos>";

// A command line that lists what the shell's descriptors are open on,
// one path a line, into the file list.
std::string listing_into(const fs::path& list) {
  return "for f in /proc/$$/fd/*; do readlink \"$f\"; done > '" + list.string() + "'";
}

}  // namespace

TEST(CommandEscape, ALineRunsWholeAsTyped) {
  const fs::path dir = scratch_dir("whole");
  // "rm -r <parent>/scratch" whose first 72 characters end just after the
  // parent's slash.
  const std::string fill(72 - std::string("rm -r ").size() - dir.string().size() - 2, 'p');
  ASSERT_GT(fill.size(), 8U);
  const fs::path parent = dir / fill;
  fs::create_directories(parent / "scratch");
  std::ofstream(parent / "keep") << "kept\n";
  const std::string rm = "rm -r " + (parent / "scratch").string();
  ASSERT_EQ(rm.substr(0, 72), "rm -r " + parent.string() + "/");

  const std::string text(150, 'x');
  const std::string printf_long = "printf '%s' '" + text + "y' > '" + (dir / "out.txt").string() + "'";
  const std::string nul_line = "touch '" + (dir / "nul").string() + std::string(1, '\0') + "byte'";
  const std::string out = escape_with("\n" + rm + "   \n" + printf_long + "\n" + nul_line + "\n#touch '" +
                                      (dir / "never").string() + "'\ntouch '" + (dir / "after").string() + "'\n");

  EXPECT_FALSE(fs::exists(parent / "scratch"));
  EXPECT_EQ(slurp(parent / "keep"), "kept\n");
  EXPECT_EQ(slurp(dir / "out.txt"), text + "y");
  EXPECT_FALSE(fs::exists(dir / "nul"));
  EXPECT_FALSE(fs::exists(dir / "never"));
  EXPECT_FALSE(fs::exists(dir / "after"));  // the escape ended at "#"
  EXPECT_EQ(out, prompt + prompt + prompt + prompt + " the command holds a NUL byte and is not run\n" + prompt);
}

TEST(CommandEscape, CommandsInheritNoFileTheProgramHoldsOpen) {
  const fs::path dir = scratch_dir("inherit");
  // Each file the program keeps open while the dialogue waits: the plot
  // file, an ENDF tape read by path, an unformatted file read (the library
  // as reopened, the font file), one being written (by GLYFO).
  const fs::path plot = dir / "plot.hpg";
  testing::internal::CaptureStdout();
  ASSERT_TRUE(vanto::devices::hpopen(plot.string()));
  testing::internal::GetCapturedStdout();

  const fs::path tape_path = fs::canonical(TEST_DATA_DIR "/endf/jeff33_H1_sandy.endf");
  vanto::readers::detail::Tape tape;
  ASSERT_TRUE(tape.open(tape_path.string()));

  const fs::path unformatted = dir / "library.bin";
  fr::SeqFile read, written, replacement;
  ASSERT_EQ(fr::create(written, unformatted.string()), fr::Status::ok);
  ASSERT_EQ(fr::close(written), fr::Status::ok);
  ASSERT_EQ(fr::open_read(read, unformatted.string()), fr::Status::ok);
  const fs::path font = dir / "ZEVA.FON";
  ASSERT_EQ(fr::create(written, font.string()), fr::Status::ok);
  ASSERT_EQ(fr::create_replacement(replacement, unformatted.string()), fr::Status::ok);
  const fs::path temp = fs::canonical(replacement.replacement.temp);

  const fs::path list = dir / "fds.txt";
  vanto::tools::runcommand(listing_into(list));
  const std::vector<std::string> open_in_command = lines_of(list);
  // The listing sees the descriptors it has: its own output file.
  EXPECT_NE(std::find(open_in_command.begin(), open_in_command.end(), list.string()), open_in_command.end());
  // The plot file is written beside its name until it is closed.
  const fs::path plot_temp = fs::canonical(vanto::devices::plotfile.out.temp);
  for (const fs::path& p : {plot, plot_temp, tape_path, unformatted, font, temp}) {
    EXPECT_EQ(std::find(open_in_command.begin(), open_in_command.end(), p.string()), open_in_command.end())
        << p << " is open in the command";
  }

  testing::internal::CaptureStdout();
  vanto::devices::hpclose();
  testing::internal::GetCapturedStdout();
  fr::close(read);
  fr::close(written);
  fr::close(replacement);
}

// A scripted session of the built program: at switch 16 of the menu,
// while the input file is open, a command finds no descriptor on a file
// of the session (input file, plot file, printer stream) nor on the font
// file.
TEST(CommandEscape, ASessionGivesNoFileToACommand) {
  // The session's own directory holds only what the program reads and
  // writes; its answers and transcript lie beside it.
  const fs::path top = scratch_dir("session");
  const fs::path dir = top / "work";
  fs::create_directories(dir);
  fs::copy_file(TEST_DATA_DIR "/columns/xysig.dat", dir / "xysig.dat");
  std::ofstream(top / "answers.txt") << "xysig.dat\n0 1\n1 1.0\n2\n1 0\nHP\nn\nEP\nCH\n16\n"
                                     << listing_into(dir / "fds.txt") << "\n#\n17\nOK\nn\n";
  const std::string cmd = "cd '" + dir.string() + "' && VANTO_SCREEN=none '" BUILD_BIN_DIR
                          "/vanto' < ../answers.txt > ../out.txt 2> ../err.txt";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0) << slurp(top / "err.txt");
  ASSERT_TRUE(fs::exists(dir / "COM1"));
  ASSERT_TRUE(fs::exists(dir / "LPT1"));
  const std::vector<std::string> open_in_command = lines_of(dir / "fds.txt");
  ASSERT_FALSE(open_in_command.empty());
  for (const std::string& target : open_in_command) {
    if (target == (dir / "fds.txt").string()) continue;
    EXPECT_NE(target.rfind(dir.string() + "/", 0), 0U) << target << " is open in the command";
    EXPECT_EQ(target.find("ZEVA.FON"), std::string::npos) << target << " is open in the command";
  }
}
