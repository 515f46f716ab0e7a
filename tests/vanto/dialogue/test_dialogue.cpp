// A whole run of the dialogue on scripted answers: the plot loop writes
// the settings from what the passes and the menu hand back, and reset_run
// puts every lasting record of the run back to its program-start state.
#include "vanto/dialogue/entry.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/testing.hpp"
#include "platform/video.hpp"
#include "tests/common/scratch.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/devices/state.hpp"
#include "screen/pointer.hpp"
#include "vanto/dialogue/plotloop.hpp"
#include "vanto/dialogue/testing.hpp"
#include "vanto/layout/ranges.hpp"
#include "vanto/page/page.hpp"
#include "vanto/store/store.hpp"

namespace {

namespace fs = std::filesystem;
namespace devices = vanto::devices;
using vanto::store::settings;

std::string plottest_text(const fs::path& p) {
  const auto bytes = test_scratch::file_bytes(p);
  return std::string(bytes.begin(), bytes.end());
}

class DialogueRun : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = test_scratch::scratch("vanto-dialogue", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    fs::copy_file(fs::path(TEST_DATA_DIR) / "columns" / "xysig.dat", dir_ / "xysig.dat",
                  fs::copy_options::overwrite_existing);
    fs::current_path(dir_);
    ::setenv("SOURCE_DATE_EPOCH", "637416000", 1);  // the plot file's date
    vanto::dialogue::detail::reset_run();
  }
  void TearDown() override {
    vanto::dialogue::detail::reset_run();
    platform::video::setvideomode(platform::video::Mode::text_default);
    fs::current_path(old_);
    fs::remove_all(dir_.parent_path());  // the directory of this test process
  }
  // Runs the program on the answers; its exit status.
  int run(const std::string& answers) {
    platform::console::detail::set_input_text(answers);
    ::testing::internal::CaptureStdout();
    const int status = vanto::dialogue::main_program();
    out_ = ::testing::internal::GetCapturedStdout();
    platform::console::detail::reset_input();
    return status;
  }
  fs::path old_, dir_;
  std::string out_;
};

// One plot of a column file, log-log; the menu sets a y range and tick
// lengths of a grid; then the plot file with short ticks, then the end.
const char* const answers =
    "xysig.dat\n0 4\n1 1.0\n2\n1 0\n"  // file, ifee lay, iun fakt, ifmt, iskip ichenn
    "CH\n8\n0 0\n15\n13 0.5\n17\n"     // menu: automatic y range, strix 13
    "HP\ny\n"                          // plot file with short ticks
    "OK\nn\n";

TEST_F(DialogueRun, ThePlotLoopKeepsWhatThePassesAndTheMenuDecided) {
  ASSERT_EQ(run(answers), 0) << out_;
  EXPECT_NE(out_.find("Stop - Program terminated."), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "COM1"));
  EXPECT_EQ(settings.ncurves, 1);
  EXPECT_EQ(settings.lay, 4);  // the lay asked for, whatever a page drew with
  // The titles as drawn, the automatic y range settled by the redraw.
  EXPECT_EQ(settings.xtext.substr(12, 5), "---->");
  EXPECT_GT(settings.limits.ymax, settings.limits.ymin);
  // The grid rule of the screen pass made strix 13 a grid line; the short
  // ticks were the plot file's only.
  EXPECT_EQ(settings.ticks.strix, 25.0F);
  EXPECT_EQ(settings.ticks.striy, 0.5F);
  EXPECT_TRUE(devices::fonts.loaded);
  EXPECT_FALSE(devices::hpisopen());
}

// The most negative number is a number the answers may give: where its
// magnitude is taken (iun, switch 2's modin, switch 3's modpl) it is held
// at the largest, no symbol of that number is drawn, and the run ends as
// usual (the negation itself has no int32: undefined, and a modpl left
// negative reached the symbol table as one).
TEST_F(DialogueRun, TheMostNegativeNumberTakesTheLargestMagnitude) {
  ASSERT_EQ(run("xysig.dat\n0 1\n-2147483648 1.0\n2\n1 0\n"  // iun: dy the square roots of y
                "CH\n3\n1\n-2147483648\n0.3\n"              // switch 3, curve 1: modpl, height
                "2\n-2147483648\n17\n"                         // switch 2: modin, then the plot
                "OK\nn\n"),
            0)
      << out_;
  EXPECT_NE(out_.find("Stop - Program terminated."), std::string::npos);
  ASSERT_EQ(settings.ncurves, 1);
  EXPECT_EQ(settings.curves[0].modpl, INT32_MAX);
  EXPECT_EQ(settings.curves[0].iun, 1);  // switch 2's negative modin switched the bars on
  vanto::store::InputKind modin = vanto::store::InputKind::histogram;
  ASSERT_TRUE(vanto::store::read(1, vanto::store::work, modin));
  EXPECT_EQ(static_cast<std::int32_t>(modin), INT32_MAX);
}

TEST_F(DialogueRun, ResetRunPutsEveryRecordBack) {
  ASSERT_EQ(run(answers), 0) << out_;
  ASSERT_TRUE(vanto::store::exists());
  vanto::dialogue::detail::reset_run();
  const vanto::store::Settings fresh;
  EXPECT_FALSE(vanto::store::exists());
  EXPECT_EQ(vanto::store::count(), 0);
  EXPECT_EQ(settings.ncurves, 0);
  EXPECT_EQ(settings.xtext, fresh.xtext);
  EXPECT_EQ(settings.ticks.strix, fresh.ticks.strix);
  EXPECT_EQ(vanto::store::work.np, 0);
  const vanto::page::PageBlock page;
  EXPECT_EQ(vanto::page::block.xlo, page.xlo);
  EXPECT_EQ(vanto::page::block.xhi, page.xhi);
  EXPECT_EQ(vanto::page::block.xorg, page.xorg);
  EXPECT_EQ(vanto::page::block.laypg, page.laypg);
  EXPECT_EQ(devices::state.pen, 1);
  EXPECT_FALSE(devices::state.pixpen_down);
  EXPECT_EQ(devices::state.lastpos.x, 0.0F);
  EXPECT_FALSE(devices::fonts.loaded);
  EXPECT_EQ(devices::plotfile.out.file, nullptr);
  // And a second run gives the same plot file as the first.
  const auto first = test_scratch::file_bytes(dir_ / "COM1");
  ASSERT_EQ(run(answers), 0) << out_;
  EXPECT_EQ(test_scratch::file_bytes(dir_ / "COM1"), first);
}

// A curve of a tape goes to the store with the tape's law ranges (H-1
// capture: log-log to point 30, then lin-lin); switch 2 making it histogram
// input gives it the histogram's law, and making it points again the
// tape's. A curve with uncertainty bars is stored as histogram input, and
// its tape's laws come back with switch 2 as well.
TEST_F(DialogueRun, TapeLawsGoToTheStoreAndFollowSwitchTwo) {
  using vanto::store::Law;
  using vanto::store::LawRange;
  fs::copy_file(fs::path(TEST_DATA_DIR) / "endf" / "jeff33_H1_sandy.endf", dir_ / "h1.endf",
                fs::copy_options::overwrite_existing);
  const std::vector<LawRange> tape = {{30, Law::loglog}, {96, Law::linlin}};
  const std::vector<LawRange> bins = {{96, Law::histogram}};
  const auto stored = [] {
    const auto t = vanto::store::tabulation(1);
    return t ? std::vector<LawRange>(t->laws.begin(), t->laws.end()) : std::vector<LawRange>{};
  };
  struct Case {
    const char* iun;   // iun, fakt
    const char* menu;  // the menu's answers after the first plot
    std::vector<LawRange> laws;
  };
  for (const Case& k : {Case{"0 1.0", "OK\n", tape}, Case{"0 1.0", "CH\n2\n1\n17\nOK\n", bins},
                        Case{"0 1.0", "CH\n2\n1\n17\nCH\n2\n2\n17\nOK\n", tape},
                        Case{"1 1.0", "OK\n", bins}, Case{"1 1.0", "CH\n2\n2\n17\nOK\n", tape}}) {
    vanto::dialogue::detail::reset_run();
    ASSERT_EQ(run(std::string("h1.endf\n0 4\n") + k.iun + "\n3\n125 102\n" + k.menu + "9999 0\nn\n"), 0)
        << k.menu << out_;
    ASSERT_EQ(vanto::store::count(), 1) << k.menu;
    EXPECT_EQ(stored(), k.laws) << k.iun << " " << k.menu;
  }
}

// The plot loop owns the plot file: opened for HP, it is ended and closed
// before the menu comes (after CH, or after EPS once the screen is
// printed), so that a shell command of the menu finds it whole; the menu
// neither opens nor closes it, and the next pass is a screen pass.
TEST_F(DialogueRun, ThePlotFileIsWholeWhenTheMenuComes) {
  ::setenv("VANTO_PRINTER", (dir_ / "printer.prn").c_str(), 1);
  const std::string end = std::string("sp0;\r\n ") + devices::etx + ".z\r\n";
  for (const std::string answer : {"CH", "EPS"}) {
    vanto::dialogue::detail::reset_run();
    fs::remove(dir_ / "COM1");
    fs::remove(dir_ / "seen.plt");
    ASSERT_EQ(run("xysig.dat\n0 1\n1 1.0\n2\n1 0\n"  // one curve, lin-lin
                  "HP\nn\n" +                        // the plot file, drawn
                  answer + "\n16\ncp COM1 seen.plt\n#\n17\n"  // the menu copies it
                  "OK\nn\n"),
              0)
        << answer << out_;
    const std::string seen = plottest_text(dir_ / "seen.plt");
    ASSERT_GE(seen.size(), end.size()) << answer;
    EXPECT_EQ(seen.substr(seen.size() - end.size()), end) << answer;
    EXPECT_EQ(seen, plottest_text(dir_ / "COM1")) << answer << ": the plot file changed after the menu";
    EXPECT_EQ(seen.find(" i300;", 1), std::string::npos) << answer << ": one header, one pass";
    EXPECT_FALSE(devices::hpisopen());
  }
  EXPECT_TRUE(fs::exists(dir_ / "printer.prn"));
  ::unsetenv("VANTO_PRINTER");
}

// The curve text of a file name: the name as typed when it fits the 20
// characters of the text, else its last component.
TEST_F(DialogueRun, CurveTextOfALongFileNameIsItsLastComponent) {
  struct Name {
    const char* typed;
    const char* text;
  };
  const Name names[] = {
      {"xysig.dat", "xysig.dat"},
      {"d/xysig.dat", "d/xysig.dat"},
      {"./a/b/c/d/e/xysig.dat", "xysig.dat"},  // 21 characters
      {"a_rather_long_directory/xysig.dat", "xysig.dat"},
      {"a_rather_long_directory/../xysig.dat", "xysig.dat"},
  };
  fs::create_directories(dir_ / "d");
  fs::create_directories(dir_ / "a" / "b" / "c" / "d" / "e");
  fs::create_directories(dir_ / "a_rather_long_directory");
  for (const char* to : {"d/xysig.dat", "a/b/c/d/e/xysig.dat", "a_rather_long_directory/xysig.dat"}) {
    fs::copy_file(dir_ / "xysig.dat", dir_ / to, fs::copy_options::overwrite_existing);
  }
  for (const Name& n : names) {
    vanto::dialogue::detail::reset_run();
    ASSERT_EQ(run(std::string(n.typed) + "\n0 1\n0 1.0\n2\n1 0\nOK\nn\n"), 0) << n.typed << out_;
    ASSERT_EQ(settings.ncurves, 1) << n.typed;
    EXPECT_EQ(settings.curves[0].text, platform::fmt::text_field(n.text, 20)) << n.typed;
  }
}

// The plot the screen's pointer is handed is the plot drawn: through its
// axes the frame centimetres that the page mapping gives a value (data ->
// axis units -> frame) read back as that value, on the logarithmic axes of
// lay 4 and on the linear ones of lay 1; its curve is the one stored (the
// file's points as bins, times fakt 2), with the factor it was drawn with.
TEST_F(DialogueRun, ThePlotHandedToThePointerInvertsThePageMapping) {
  for (const char* lay : {"4", "1"}) {
    ASSERT_EQ(run(std::string("xysig.dat\n0 ") + lay + "\n0 2.0\n2\n1 0\nOK\nn\n"), 0) << out_;
    const vanto::page::PageBlock& pb = vanto::page::block;
    const screen::pointer::PlotView v = vanto::dialogue::plot_view({3.0F}, vanto::store::work);
    EXPECT_EQ(v.x.log, std::string(lay) == "4") << lay;
    EXPECT_EQ(v.x.title, "CHANNEL");
    const vanto::layout::Transform t = vanto::layout::transform(pb);
    for (const float x : {1.0F, 1.7F, 2.5F, 4.0F}) {
      const double f = vanto::page::framex(pb, t.x(x));
      EXPECT_NEAR(screen::pointer::value_at(v.x, f), x, 2e-6 * x) << "lay " << lay << ", x " << x;
    }
    for (const float y : {3.0F, 11.0F, 40.0F}) {
      const double f = vanto::page::framey(pb, t.y(y));
      EXPECT_NEAR(screen::pointer::value_at(v.y, f), y, 2e-6 * y) << "lay " << lay << ", y " << y;
    }
    ASSERT_EQ(v.curves.size(), 1U);
    EXPECT_TRUE(v.curves[0].histogram);
    EXPECT_EQ(v.curves[0].x, (std::vector<float>{0.5F, 1.5F, 3.0F, 5.0F}));
    EXPECT_EQ(v.curves[0].y, (std::vector<float>{60.0F, 120.0F, 30.0F}));
    vanto::dialogue::detail::reset_run();
  }
}

// RA and FO below the plot. Two curves of the H-1 tape, capture and then
// elastic scattering added, log-log; each run ends with its plot file of
// the plot shown last, and with the settings and curves of that plot.
class Comparisons : public DialogueRun {
 protected:
  void SetUp() override {
    DialogueRun::SetUp();
    fs::copy_file(fs::path(TEST_DATA_DIR) / "endf" / "jeff33_H1_sandy.endf", dir_ / "h1.endf",
                  fs::copy_options::overwrite_existing);
  }
  // The two curves plotted, then the answers below the plot.
  int plot_then(const std::string& below) {
    vanto::dialogue::detail::reset_run();
    fs::remove(dir_ / "COM1");
    return run("h1.endf\n0 4\n0 1.0\n3\n125 102\nOK\n9999 0\n\n\n"
               "h1.endf\n0 1.0\n3\n125 2\n" + below);
  }
  // What a plot is: its settings and its stored curves, as text.
  static std::string plot_state() {
    std::string out;
    const auto& s = settings;
    out += std::to_string(s.lay) + " " + std::to_string(s.ifee) + "|" + s.com + "|" + s.xtext + "|" + s.ytext;
    for (const float v : {s.limits.xmin, s.limits.xmax, s.limits.ymin, s.limits.ymax, s.x1, s.x2,
                          s.ticks.strix, s.ticks.striy, s.symbol_height}) {
      out += " " + std::to_string(v);
    }
    out += " " + std::to_string(s.ncurves) + " " + std::to_string(s.ikold) + "\n";
    for (const auto& e : s.curves) {
      out += std::to_string(e.modpl) + " " + std::to_string(e.fakt) + " " + std::to_string(e.iun) + " " + e.text +
             "|" + e.com + "|" + std::to_string(static_cast<int>(e.xunit)) + "\n";
    }
    for (std::int32_t k = 1; k <= vanto::store::count(); ++k) {
      vanto::store::Curve c;
      vanto::store::InputKind modin = vanto::store::InputKind::points;
      vanto::store::read(k, c, modin);
      out += std::to_string(static_cast<int>(modin)) + ":";
      for (std::int32_t i = 1; i <= c.np; ++i) out += " " + std::to_string(c.x[i]) + "," + std::to_string(c.y[i]);
      const auto t = vanto::store::tabulation(k);
      for (const auto& r : t->laws) {
        out += " " + std::to_string(r.nbt) + "/" + std::to_string(static_cast<int>(r.law));
      }
      out += "\n";
    }
    return out;
  }
};

// RA draws the ratio plot in place of the plot; RA again, or OK, brings the
// plot before back as it was: the same plot file, settings and curves as
// without the ratio plot. FO leaves the plot as it is.
TEST_F(Comparisons, TheRatioPlotGivesThePlotBeforeBackWhole) {
  ASSERT_EQ(plot_then("HP\nn\nOK\n9999 0\nn\n"), 0) << out_;
  const std::string plain = plottest_text(dir_ / "COM1");
  const std::string state = plot_state();
  ASSERT_EQ(settings.ncurves, 2);
  for (const char* between : {"RA\nRA\n", "RA\nOK\n", "ra 2\nCH\n8\n0.5 2\n17\nRA\n", "FO\n",
                              "RA\nHP\nn\nRA\n"}) {
    ASSERT_EQ(plot_then(std::string(between) + "HP\nn\nOK\n9999 0\nn\n"), 0) << between << out_;
    EXPECT_EQ(plottest_text(dir_ / "COM1"), plain) << between;
    EXPECT_EQ(plot_state(), state) << between;
  }
}

// The ratio plot: elastic over capture (RA) or capture over elastic (RA 2),
// as the session leaves it when it ends there: one curve, the y axis
// linear and titled RATIO, the x axis log as before, the comment line
// naming the reference; its values the ratio of the two sections.
TEST_F(Comparisons, TheRatioPlotOfTwoCurves) {
  struct Case {
    const char* answer;
    const char* com;
    const char* text;
    double at_thermal;  // sigma_2 / sigma_102 at 0.0253 eV, or its inverse
  };
  const Case cases[] = {{"RA", "TO MAT= 125 MT=102", "MAT= 125 MT=  2", 20.436 / 0.33201},
                        {"RA 2", "TO MAT= 125 MT=  2", "MAT= 125 MT=102", 0.33201 / 20.436},
                        {"ra ,", "TO MAT= 125 MT=102", "MAT= 125 MT=  2", 20.436 / 0.33201}};
  for (const Case& c : cases) {
    ASSERT_EQ(plot_then(std::string(c.answer) + "\nEN\n"), 0) << c.answer << out_;
    EXPECT_NE(out_.find(" ratio plot: every curve divided by curve"), std::string::npos) << out_;
    EXPECT_EQ(settings.ncurves, 1) << c.answer;
    EXPECT_EQ(settings.lay, 2) << c.answer;
    EXPECT_EQ(settings.ifee, 0);
    EXPECT_EQ(settings.ytext.substr(0, 5), "RATIO");
    EXPECT_EQ(settings.com, platform::fmt::text_field(c.com, 20)) << c.answer;
    EXPECT_EQ(settings.curves[0].text, platform::fmt::text_field(c.text, 20)) << c.answer;
    ASSERT_EQ(vanto::store::count(), 1);
    const auto ratio = vanto::store::value(*vanto::store::tabulation(1), 0.0253);
    ASSERT_TRUE(ratio) << c.answer;
    EXPECT_NEAR(*ratio, c.at_thermal, 2e-3 * c.at_thermal) << c.answer;
  }
}

// A number after RA that names no curve, or is no number, is said and the
// question comes again; a mixed-case answer is no answer (the menu).
TEST_F(Comparisons, RefusedNumbersAfterRA) {
  for (const char* refused : {"RA 3", "RA 0", "RA -1", "RA x", "RAX"}) {
    ASSERT_EQ(plot_then(std::string(refused) + "\nOK\n9999 0\nn\n"), 0) << refused << out_;
    EXPECT_NE(out_.find(" RA divides by curve 1; RA and a number by that curve, from 1 to  2"), std::string::npos)
        << refused << out_;
    EXPECT_EQ(settings.ncurves, 2) << refused;
  }
  ASSERT_EQ(plot_then("Ra\n17\nOK\n9999 0\nn\n"), 0) << out_;
  EXPECT_NE(out_.find(" change switches:"), std::string::npos);
}

}  // namespace
