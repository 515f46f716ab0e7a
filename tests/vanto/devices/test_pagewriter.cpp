// The name's choice of the writer, the resolution of PNG pages, and a page
// asked for where the page writer module is not to be found (this test
// program has none beside it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/program.hpp"
#include "tests/vanto/devices/plot_capture.hpp"
#include "platform/testing.hpp"
#include "vanto/devices/hpgl.hpp"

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

}  // namespace
