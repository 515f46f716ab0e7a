// The table of the plotted values as the plot-file pass of a .csv name: a
// file that cannot be opened or written is said as every plot file is,
// its name in the printable form.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/program.hpp"
#include "platform/testing.hpp"
#include "tests/vanto/devices/plot_capture.hpp"
#include "tests/vanto/plot/pageharness.hpp"
#include "vanto/plot/table.hpp"

namespace {

using namespace pageharness;
namespace fs = std::filesystem;

Plot points() {
  Plot p;
  p.xmin = 1.0F;
  p.xmax = 3.0F;
  p.curves.push_back({curve({1, 2, 3}, {5, 7, 6}), 2, 2, 1.0F, 0, "C1"});
  return p;
}

// The console's lines and the failed output of a table under name.
struct Said {
  std::string console;
  std::string what, why;
};
Said table_under(const std::string& name) {
  vanto::store::Settings s = stored(points());
  s.plotfile = name;
  vanto::store::Curve work;
  platform::detail::reset_output_failures();
  ::testing::internal::CaptureStdout();
  vanto::plot::write_table(s, work);
  Said said{::testing::internal::GetCapturedStdout(), "", ""};
  if (platform::output_failures.failed.size() == 1) {
    said.what = platform::output_failures.failed[0].what;
    said.why = platform::output_failures.failed[0].why;
  }
  platform::detail::reset_output_failures();
  return said;
}

TEST(TableFile, ANameThatCannotBeOpenedOrWrittenIsSaidInItsPrintableForm) {
  plottest::ScratchDir dir;
  const std::string hostile = "\x1b]2;HI\x07\x9b" "2J.csv";
  const std::string shown = "?]2;HI??2J.csv";
  // In a directory that is not there: it cannot be opened.
  const std::string missing = (dir.path / "none" / hostile).string();
  const std::string missing_shown = (dir.path / "none" / shown).string();
  Said said = table_under(missing);
  EXPECT_EQ(said.console, " cannot open the plot file \"" + missing_shown + "\": No such file or directory\n");
  EXPECT_EQ(said.what, "plot file \"" + missing_shown + "\"");
  EXPECT_EQ(said.why, "No such file or directory");
  // On a full device: it cannot be written.
  const fs::path full = dir.path / hostile;
  fs::create_symlink("/dev/full", full);
  said = table_under(full.string());
  const std::string full_shown = (dir.path / shown).string();
  EXPECT_NE(said.console.find(" write error on the plot file " + full_shown +
                              ": No space left on device; the plot file is incomplete\n"),
            std::string::npos)
      << said.console;
  EXPECT_EQ(said.what, "plot file \"" + full_shown + "\"");
  for (const char c : said.console) {
    EXPECT_FALSE(static_cast<unsigned char>(c) < 32 && c != '\n') << said.console;
    EXPECT_FALSE(static_cast<unsigned char>(c) >= 0x7F) << said.console;
  }
}

}  // namespace
