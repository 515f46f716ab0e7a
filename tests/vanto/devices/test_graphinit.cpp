// Graphics start-up: the font search, the damaged font file, the mode of
// each adapter class, the Hercules ticks and the plot-file pass; the whole
// program's status when nothing can be drawn.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fontfile/fontfile.hpp"
#include "platform/program.hpp"
#include "platform/testing.hpp"
#include "platform/video.hpp"
#include "tests/fontfile/save_font.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/state.hpp"
#include "vanto/devices/testing.hpp"

namespace fs = std::filesystem;
namespace dev = vanto::devices;
namespace video = platform::video;

namespace {

// A font whose widths mark it: every width is `mark`.
fontfile::Font marked_font(std::int32_t mark) {
  // Every width is the same, so one width read back from the loaded font tells which file it came
  // from. The single pixels sit at different columns and rows in big and small, so mixing up the
  // two fonts, or columns and rows, would show.
  fontfile::Font f;
  f.widths.fill(mark);
  f.big[fontfile::pixel_offset(27, 2, 3)] = 1;
  f.small[fontfile::pixel_offset(27, 3, 2)] = 1;
  return f;
}

// ASSERT_EQ returns from save alone: after a failed write the test is marked as failed, but its
// remaining lines still run.
void save(const fs::path& p, const fontfile::Font& f) {
  std::string why;
  ASSERT_EQ(fontfile_tests::save(p.string(), f, why), fontfile::Status::ok) << why;
}

// Gives each test a directory tree of its own: work is the current directory, fonts the fallback
// that graphinit searches second. Both start without a font file, so a test saves just the files
// its case needs. The current directory belongs to the whole process, hence it is saved and put
// back.
class GraphInit : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    // The process number and the test name keep programs running at the same time apart;
    // remove_all then clears what an earlier process with the same number may have left.
    root_ = fs::temp_directory_path() / ("graphinit-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "fonts");
    fs::current_path(root_ / "work");
    // Start-up remembers things from one call to the next, such as the short ticks already given,
    // so each test begins with a reset.
    dev::reset();
    dev::detail::set_font_fallback_dir((root_ / "fonts").string());
    video::select_adapter(*video::parse_adapter("vga"));
  }
  void TearDown() override {
    // Step out of the tree before it is removed, so that the process is not left in a deleted
    // directory.
    fs::current_path(old_cwd_);
    dev::detail::set_font_fallback_dir("");
    fs::remove_all(root_);
  }
  // The fallback directory as the messages print it: set without a slash at its end, shown with
  // one.
  std::string fallback() const { return (root_ / "fonts").string() + "/"; }

  // Runs graphinit and returns the exit status it stopped with (-1: no
  // stop); short_ticks_ keeps what it answered.
  int run(dev::Pass pass) {
    // graphinit ends the program by throwing platform::Stop, which lets a test look at the status
    // without ending itself. After a stop short_ticks_ still holds the answer of the call before,
    // and without a stop say_stop_ is left as it was, so read each only after the outcome that
    // sets it.
    try {
      short_ticks_ = dev::graphinit(pass);
    } catch (const platform::Stop& s) {
      say_stop_ = s.say_stop;
      return s.status;
    }
    return -1;
  }

  fs::path old_cwd_, root_;
  // Taken from the stop: whether the line "Stop - Program terminated." is to follow the messages.
  // Only the whole-program test sees the line itself.
  bool say_stop_ = false;
  bool short_ticks_ = false;
};

}  // namespace

TEST_F(GraphInit, CurrentDirectoryComesFirst) {
  save(root_ / "work" / "ZEVA.FON", marked_font(5));
  save(root_ / "fonts" / "ZEVA.FON", marked_font(6));
  EXPECT_EQ(run(dev::Pass::screen), -1);
  EXPECT_TRUE(dev::fonts.loaded);
  // The mark is 5 in the current directory and 6 in the fallback, so a 5 here means the search
  // ended at the first.
  EXPECT_EQ(dev::fonts.font.widths[40], 5);
  EXPECT_EQ(dev::fonts.font.big[fontfile::pixel_offset(27, 2, 3)], 1);
  EXPECT_EQ(dev::fonts.font.small[fontfile::pixel_offset(27, 3, 2)], 1);
}

TEST_F(GraphInit, FallbackDirectoryAfterTheCurrentOne) {
  save(root_ / "fonts" / "ZEVA.FON", marked_font(6));
  EXPECT_EQ(run(dev::Pass::screen), -1);
  EXPECT_EQ(dev::fonts.font.widths[0], 6);
}

TEST_F(GraphInit, MissingFontFileMessageStopLineAndStatusOne) {
  ::testing::internal::CaptureStdout();
  int status = run(dev::Pass::screen);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(say_stop_);
  EXPECT_FALSE(dev::fonts.loaded);
  EXPECT_EQ(out,
            " The program tries to read ZEVA.FON created by the\n"
            " program GLYFO from the current directory or the \n"
            " directory " + fallback() + "\n"
            " the name of the fonts file is: ZEVA.FON\n"
            "\n"
            " The file ZEVA.FON is neither in the current directory\n"
            " nor in the directory " + fallback() + ", correct and start again\n");
  // A start-up that fails at the fonts must leave the adapter in text mode.
  EXPECT_EQ(video::getvideoconfig().mode, video::Mode::text_default);
}

TEST_F(GraphInit, DamagedRecordOneIsAnErrorStop) {
  // The length 4 is needed: built from the literal alone, the string would end at its first zero
  // byte and hold one byte. The stream is a temporary, closed at the end of the statement, so the
  // file is complete before graphinit reads it.
  std::ofstream(root_ / "work" / "ZEVA.FON", std::ios::binary) << std::string("\x4B\x00\x00\x82", 4);
  save(root_ / "fonts" / "ZEVA.FON", marked_font(6));  // not taken: the damaged one was found first
  ::testing::internal::CaptureStderr();
  int status = run(dev::Pass::screen);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(dev::fonts.loaded);
  // A damaged file is reported on stderr, with the place and the cure, whereas a missing one is
  // reported on stdout.
  EXPECT_NE(err.find("ZEVA.FON: byte 3: record holds 0 bytes, 336 were asked for (record 1); the font "
                     "file is damaged, make it again with GLYFO"),
            std::string::npos)
      << err;
}

TEST_F(GraphInit, CutRecordTwoIsAnErrorStop) {
  save(root_ / "work" / "ZEVA.FON", marked_font(5));
  // The cut leaves record 1, of 336 bytes, whole, so reading fails only in record 2. The byte
  // named in the message is the new length of the file, 5000.
  fs::resize_file(root_ / "work" / "ZEVA.FON", 5000);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(dev::Pass::screen), 1);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ZEVA.FON: byte 5000: file ends inside a record"), std::string::npos) << err;
  EXPECT_NE(err.find("(record 2)"), std::string::npos) << err;
}

TEST_F(GraphInit, FontsAreReadOnce) {
  save(root_ / "work" / "ZEVA.FON", marked_font(5));
  ASSERT_EQ(run(dev::Pass::screen), -1);
  // The fallback directory is empty too, so a second search would stop with status 1 instead of
  // giving -1.
  fs::remove(root_ / "work" / "ZEVA.FON");
  EXPECT_EQ(run(dev::Pass::screen), -1);  // a second plot: no search
  EXPECT_EQ(dev::fonts.font.widths[0], 5);
}

struct ModeCase {
  const char* adapter;
  video::Mode mode;
  std::int32_t w, h;
  bool short_ticks;
};

TEST_F(GraphInit, ModeOfEachAdapterClassWithThePageWindow) {
  save(root_ / "work" / "ZEVA.FON", marked_font(5));
  // Adapters of one class share a mode, and Hercules is the only row that expects short ticks.
  const ModeCase cases[] = {
      {"vga", video::Mode::vga_16color, 640, 480, false},
      {"mcga", video::Mode::vga_16color, 640, 480, false},
      {"olivetti-vga", video::Mode::vga_16color, 640, 480, false},
      {"ega", video::Mode::ega_16color, 640, 350, false},
      {"olivetti-ega", video::Mode::ega_16color, 640, 350, false},
      {"ega-mono", video::Mode::ega_mono, 640, 350, false},
      {"cga", video::Mode::cga_2color, 640, 200, false},
      {"olivetti-cga", video::Mode::olivetti, 640, 400, false},
      {"hercules", video::Mode::hercules, 720, 348, true},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.adapter);
    // Without the reset each round would carry on from the one before, and the Hercules row, which
    // comes last, would no longer be a first screen pass.
    dev::reset();
    video::select_adapter(*video::parse_adapter(c.adapter));
    ASSERT_EQ(run(dev::Pass::screen), -1);
    video::VideoConfig vc = video::getvideoconfig();
    EXPECT_EQ(vc.mode, c.mode);
    EXPECT_EQ(vc.numxpixels, c.w);
    EXPECT_EQ(vc.numypixels, c.h);
    EXPECT_EQ(short_ticks_, c.short_ticks);
    EXPECT_EQ(dev::fonts.ifont, 15);
    EXPECT_EQ(dev::fonts.text_height, 0.35F);
    EXPECT_EQ(video::detail::getcolor(), 1);
    // The page window: 29.7 x 21.0 cm over the whole screen, y upwards.
    video::moveto_w(0.0, 0.0);
    // Window y runs upwards and pixel rows downwards: on the VGA (0, 0) is pixel (0, 479) and
    // (29.7, 21.0) is pixel (639, 0).
    EXPECT_EQ(video::getcurrentposition().x, 0);
    EXPECT_EQ(video::getcurrentposition().y, c.h - 1);
    video::moveto_w(29.7F, 21.0F);
    EXPECT_EQ(video::getcurrentposition().x, c.w - 1);
    EXPECT_EQ(video::getcurrentposition().y, 0);
    // Draws from the top right corner along the top edge; the pixel halfway, 320 of 640 on the
    // VGA, must have the start-up colour 1.
    video::lineto_w(0.0, 21.0F);
    EXPECT_EQ(video::getpixel(c.w / 2, 0), 1);
  }
}

TEST_F(GraphInit, HerculesShortTicksOnlyOnTheFirstScreenPass) {
  save(root_ / "work" / "ZEVA.FON", marked_font(5));
  video::select_adapter(*video::parse_adapter("hercules"));
  // The plot-file pass must not use up the first screen pass: the ticks are still given by the
  // next call, and then not again until a reset.
  ASSERT_EQ(run(dev::Pass::plot_file), -1);  // a plot-file pass first: no screen, no short ticks
  EXPECT_FALSE(short_ticks_);
  ASSERT_EQ(run(dev::Pass::screen), -1);
  EXPECT_TRUE(short_ticks_);
  ASSERT_EQ(run(dev::Pass::screen), -1);  // later screens keep the ticks the menu gives
  EXPECT_FALSE(short_ticks_);
  dev::reset();  // a new run gives them again
  ASSERT_EQ(run(dev::Pass::screen), -1);
  EXPECT_TRUE(short_ticks_);
}

TEST_F(GraphInit, PlotFilePassLeavesTheScreen) {
  save(root_ / "work" / "ZEVA.FON", marked_font(5));
  ASSERT_EQ(run(dev::Pass::screen), -1);
  video::setcolor(4);
  video::setpixel(10, 10);
  // Read after the pixel is set, so that only something done by the plot-file pass could make it
  // differ. Colour 4 is neither the background nor the start-up colour 1, so a fresh set-up would
  // show as well.
  std::uint64_t version = video::framebuffer().version;
  ASSERT_EQ(run(dev::Pass::plot_file), -1);
  EXPECT_EQ(video::framebuffer().version, version);
  EXPECT_EQ(video::getpixel(10, 10), 4);
  EXPECT_EQ(video::detail::getcolor(), 4);
  ASSERT_EQ(run(dev::Pass::screen), -1);  // the next screen pass starts afresh
  EXPECT_EQ(video::getpixel(10, 10), 0);
}

TEST_F(GraphInit, NoGraphicsModeTwoLinesStopLineAndStatusOne) {
  // With a font in place the search succeeds, and the stop can come only from the mode.
  save(root_ / "work" / "ZEVA.FON", marked_font(5));
  video::select_adapter(*video::parse_adapter("none"));
  ::testing::internal::CaptureStdout();
  int status = run(dev::Pass::screen);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(say_stop_);
  EXPECT_EQ(out, " Error:  cannot set graphics mode\n  for HERCULES mode type first MSHERC\n");
}

namespace {

// The built program on piped answers, in dir; status and what it wrote.
struct ProgramRun {
  // Stays -1 when the shell itself did not end by an exit.
  int status = -1;
  std::string out, err;
};

ProgramRun run_program_in(const fs::path& program, const fs::path& dir, const std::string& env) {
  // Both cases run in the same directory, so the second one has to overwrite the data file of the
  // first.
  fs::copy_file(fs::path(TEST_DATA_DIR) / "columns" / "xysig.dat", dir / "xysig.dat",
                fs::copy_options::overwrite_existing);
  std::ofstream(dir / "in.txt") << "xysig.dat\n0 1\n1 1.0\n2\n1 0\nOK\nn\n";
  // The redirections apply after the cd, so the three text files are those in dir. The settings
  // before the program's name hold for this one command and leave the test's own environment
  // alone.
  const std::string cmd = "cd '" + dir.string() + "' && VANTO_SCREEN=none " + env + " '" + program.string() +
                          "' < in.txt > out.txt 2> err.txt";
  const int rc = std::system(cmd.c_str());
  ProgramRun r;
  // The shell passes on the program's exit status. A program killed by a signal gives 128 plus its
  // number, for example 139 for signal 11, and so is not taken for the expected 1.
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream out(dir / "out.txt"), err(dir / "err.txt");
  r.out.assign(std::istreambuf_iterator<char>(out), {});
  r.err.assign(std::istreambuf_iterator<char>(err), {});
  return r;
}

bool ends_with(const std::string& s, const std::string& tail) {
  // The sizes are compared first because the subtraction is unsigned and would wrap round for a
  // string shorter than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The whole program: without a font file anywhere (a copy of the program
// whose own font directory does not exist) and without a graphics mode,
// the messages and the Stop line come as before, and the status is 1.
TEST_F(GraphInit, WholeProgramEndsWithStatusOneWhenNothingCanBeDrawn) {
  const fs::path copy = root_ / "bin" / "vanto";
  fs::create_directories(copy.parent_path());
  fs::copy_file(fs::path(BUILD_BIN_DIR) / "vanto", copy);
  struct Case {
    const char* label;
    fs::path program;
    const char* env;
    std::string tail;
  };
  // The copy in root_/bin looks for its fonts in root_/share/vanto, which is never made.
  // weakly_canonical accepts such a path and still resolves links in the part that exists. The
  // second case runs the program where it was built, so that it finds its fonts and gets as far as
  // the mode.
  const Case cases[] = {
      {"no font file", copy, "VANTO_ADAPTER=vga",
       " The file ZEVA.FON is neither in the current directory\n nor in the directory " +
           fs::weakly_canonical(root_ / "share" / "vanto").string() + "/, correct and start again\n"},
      {"no graphics mode", fs::path(BUILD_BIN_DIR) / "vanto", "VANTO_ADAPTER=none",
       " Error:  cannot set graphics mode\n  for HERCULES mode type first MSHERC\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ProgramRun r = run_program_in(c.program, root_ / "work", c.env);
    EXPECT_EQ(r.status, 1);
    // Only the end is compared, since what the program prints while it takes the answers comes
    // before it.
    EXPECT_TRUE(ends_with(r.out, c.tail + "Stop - Program terminated.\n")) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

// A plain TEST, so the fixture's fallback directory is not in force. The expected path lies beside
// the directory of the programs: for /b/bin it is /b/fonts/, with the slash at the end.
TEST(GraphInitFallback, BuildTreeProgramsUseTheBuildFontDirectory) {
  dev::detail::set_font_fallback_dir("");
  EXPECT_EQ(dev::font_fallback_dir(), fs::path(BUILD_BIN_DIR).parent_path().string() + "/fonts/");
}
