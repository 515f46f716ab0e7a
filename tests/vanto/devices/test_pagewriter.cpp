// The name's choice of the writer, the resolution, ink and size of pages, a page
// asked for where the page writer module is not to be found (this test
// program has none beside it), and the module of the build ending with a
// process that ends in the middle of a page.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/program.hpp"
#include "tests/vanto/devices/plot_capture.hpp"
#include "platform/testing.hpp"
#include "vanto/devices/hpgl.hpp"

// The leak check of a sanitizer build, when there is one.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

using namespace vanto::devices;

TEST(PageFormat, TheNamesEndingChoosesInAnyCase) {
  const struct {
    const char* name;
    PageFormat format;
  } cases[] = {
      {"plot.pdf", PageFormat::pdf},     {"PLOT.PDF", PageFormat::pdf}, {"a.Pdf  ", PageFormat::pdf},
      {"dir/x.svg", PageFormat::svg},    {"x.SvG", PageFormat::svg},    {"x.png", PageFormat::png},
      {"X.PNG", PageFormat::png},        {"COM1", PageFormat::hpgl},    {"plot.hpgl", PageFormat::hpgl},
      {".pdf", PageFormat::hpgl},        {"pdf", PageFormat::hpgl},     {"plot.pdf.bak", PageFormat::hpgl},
      {"plotpdf", PageFormat::hpgl},     {"x.pd f", PageFormat::hpgl},  {"", PageFormat::hpgl},
  };
  for (const auto& c : cases) EXPECT_EQ(format_of(c.name), c.format) << '"' << c.name << '"';
}

TEST(PngDpi, WholeNumbersFrom30To1200AreTakenOthersRefused) {
  const struct {
    const char* value;
    std::int32_t dpi;
    bool refused;
  } cases[] = {
      {nullptr, 150, false}, {"", 150, false},     {"30", 30, false},     {"1200", 1200, false},
      {"300", 300, false},   {"29", 150, true},    {"1201", 150, true},   {"0", 150, true},
      {"-150", 150, true},   {"150dpi", 150, true}, {" 150", 150, true},  {"1.5e2", 150, true},
      {"99999999999999999999", 150, true},
  };
  for (const auto& c : cases) {
    const Dpi d = parse_dpi(c.value);
    const std::string shown = c.value ? c.value : "(unset)";
    EXPECT_EQ(d.dpi, c.dpi) << shown;
    EXPECT_EQ(!d.refused.empty(), c.refused) << shown;
    if (c.refused) {
      EXPECT_NE(d.refused.find("VANTO_DPI=" + shown), std::string::npos) << d.refused;
    }
  }
}

TEST(PageLook, TheWordsOfVantoInkAndVantoPageAreTakenOthersRefused) {
  // The same value given to both: a word of one is refused by the other.
  const struct {
    const char* value;
    Ink ink;
    bool ink_refused;
    PageSize size;
    bool size_refused;
  } cases[] = {
      {nullptr, Ink::colour, false, PageSize::a4, false}, {"", Ink::colour, false, PageSize::a4, false},
      {"mono", Ink::mono, false, PageSize::a4, true},     {"colour", Ink::colour, false, PageSize::a4, true},
      {"color", Ink::colour, false, PageSize::a4, true},  {"fit", Ink::colour, true, PageSize::fit, false},
      {"a4", Ink::colour, true, PageSize::a4, false},     {"Mono", Ink::colour, true, PageSize::a4, true},
      {"FIT", Ink::colour, true, PageSize::a4, true},     {" fit", Ink::colour, true, PageSize::a4, true},
      {"mono ", Ink::colour, true, PageSize::a4, true},   {"A4", Ink::colour, true, PageSize::a4, true},
  };
  for (const auto& c : cases) {
    const std::string shown = c.value ? c.value : "(unset)";
    const InkChoice ink = parse_ink(c.value);
    const SizeChoice size = parse_page_size(c.value);
    EXPECT_EQ(ink.ink, c.ink) << shown;
    EXPECT_EQ(size.size, c.size) << shown;
    EXPECT_EQ(ink.refused, c.ink_refused ? "VANTO_INK=" + shown + " is neither colour nor mono; using colour" : "")
        << shown;
    EXPECT_EQ(size.refused, c.size_refused ? "VANTO_PAGE=" + shown + " is neither a4 nor fit; using a4" : "")
        << shown;
  }
  // A long value is shown cut.
  const std::string longer(60, 'x');
  EXPECT_EQ(parse_ink(longer.c_str()).refused,
            "VANTO_INK=" + std::string(40, 'x') + "... is neither colour nor mono; using colour");
  // Control bytes of a value reach standard error as '?'.
  const char* hostile = "\x1b]2;HI\x07\x9b" "2J";
  EXPECT_EQ(parse_ink(hostile).refused, "VANTO_INK=?]2;HI??2J is neither colour nor mono; using colour");
  EXPECT_EQ(parse_page_size(hostile).refused, "VANTO_PAGE=?]2;HI??2J is neither a4 nor fit; using a4");
  EXPECT_EQ(parse_dpi(hostile).refused,
            "VANTO_DPI=?]2;HI??2J is not a resolution from 30 to 1200 dots per inch; using 150");
}

TEST(PageWriter, AMissingModuleFailsTheOpenWithItsReasonAndMakesNoFile) {
  plottest::ScratchDir dir;
  platform::detail::reset_output_failures();
  const std::string name = (dir.path / "plot.pdf").string();
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(hpopen(name));
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(hpisopen());
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_NE(console.find(" cannot open the plot file \"" + name + "\": the page writer vanto-cairo.so is missing"),
            std::string::npos)
      << console;
  ASSERT_EQ(platform::output_failures.failed.size(), 1U);
  EXPECT_EQ(platform::output_failures.failed[0].what, "plot file \"" + name + "\"");
  EXPECT_NE(platform::output_failures.failed[0].why.find("vanto-cairo.so"), std::string::npos);
  platform::detail::reset_output_failures();
  // An HP-GL file opens as before.
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(hpopen((dir.path / "COM1").string()));
  hpclose();
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(platform::output_failures.failed.empty());
}

// A process may end while a page is open (an end in the middle of a pass):
// the module's clean-up at the end must not abort it, whichever format the
// page has, a label drawn (so that cairo holds a font) or not.
TEST(PageWriter, AProcessThatEndsWithAPageOpenEndsWithItsOwnStatus) {
  const std::string module = std::string(BUILD_BIN_DIR) + "/" + page_writer_module;
  for (const PageFormat format : {PageFormat::pdf, PageFormat::svg, PageFormat::png}) {
    for (const bool labelled : {false, true}) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // A sanitizer build checks for leaks here, once, and not at the
        // end: an end in the middle of a page leaves cairo's and
        // fontconfig's caches, and the status is what is looked at.
        if (__lsan_do_leak_check != nullptr) __lsan_do_leak_check();
        void* lib = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) std::_Exit(10);
        using Entry = const PlotWriter* (*)();
        auto entry = reinterpret_cast<Entry>(::dlsym(lib, page_writer_entry));
        const PlotWriter* w = entry != nullptr ? entry() : nullptr;
        if (w == nullptr) std::_Exit(11);
        PageSetup setup;
        setup.format = format;
        setup.sink = [](const unsigned char*, std::size_t) { return true; };
        char why[200] = "";
        void* page = w->open(setup, why, sizeof why);
        if (page == nullptr) std::_Exit(12);
        w->select(page, 1);
        w->lift(page, 100, 100);
        w->pen(page, true);
        w->move(page, 900, 700);
        if (labelled) w->label(page, 300, 300, {1.0F, 1.5F}, Direction::horizontal, "Ended", 5);
        std::exit(3);  // the page still open
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3)
          << "format " << static_cast<int>(format) << (labelled ? ", labelled" : "") << ": "
          << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                  : "status " + std::to_string(WEXITSTATUS(status)));
    }
  }
}

}  // namespace
