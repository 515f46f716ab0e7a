// The fold table of FO as the console shows it and as its CSV file holds
// it, on a store set up by hand: a spectrum without uncertainties, a cross
// section in another energy unit (converted), one in no known unit (as it
// stands) and one apart from the spectrum; and the name of the CSV file.
#include "vanto/tools/compare.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/format.hpp"
#include "tests/common/scratch.hpp"

namespace {

namespace store = vanto::store;
using store::EnergyUnit;
using store::InputKind;

void put(InputKind kind, const std::vector<float>& x, const std::vector<float>& y) {
  store::Curve c;
  for (std::size_t i = 0; i < x.size(); ++i) {
    c.x[i + 1] = x[i];
    c.y[i + 1] = i < y.size() ? y[i] : 0.0F;
  }
  c.np = static_cast<std::int32_t>(x.size());
  store::append(c, kind);
}

TEST(FoldTableName, BesideACsvPlotFile) {
  struct Case {
    const char* plotfile;
    const char* table;
  };
  const Case cases[] = {
      {"run.csv", "run-fold.csv"},       {"RUN.CSV                 ", "RUN-fold.CSV"},
      {"out/a.b.csv", "out/a.b-fold.csv"}, {"COM1", ""},
      {"plot.pdf", ""},                  {"csv", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vanto::tools::fold_table_name(c.plotfile), c.table) << c.plotfile;
}

TEST(FoldTable, ConsoleLinesAndCsv) {
  const std::filesystem::path dir = test_scratch::scratch("vanto-tools", "fold");
  std::filesystem::create_directories(dir);
  store::reset();
  store::create();
  // Spectrum: bins [1, 2], [2, 4] of 3 and 1 (MeV, as the axis is titled).
  put(InputKind::histogram, {1, 2, 4}, {3, 1});
  put(InputKind::points, {5e5F, 5e6F}, {1, 10});  // sigma = 2 x/MeV, in eV
  put(InputKind::points, {0, 10}, {2, 2});         // 2, of a group table's unit 7
  put(InputKind::points, {20, 30}, {1, 1});        // apart from the spectrum
  auto& s = store::settings;
  s.curves = {{1, 1.0F, 0, platform::fmt::text_field("SPECTRUM", 20), "", EnergyUnit::none},
              {2, 1.0F, 0, platform::fmt::text_field("IN EV", 20), "TAPE", EnergyUnit::eV},
              {2, 1.0F, 0, platform::fmt::text_field("CODE 7", 20), "", static_cast<EnergyUnit>(7)},
              {2, 1.0F, 0, platform::fmt::text_field("APART", 20), "", EnergyUnit::MeV}};
  s.ncurves = 4;
  s.xtext = platform::fmt::text_field("ENERGY/MeV  ---->", 20);
  s.plotfile = (dir / "t.csv").string();
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);

  ::testing::internal::CaptureStdout();
  vanto::tools::fold(s);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // R = 3 * 3 + 1 * 12 = 21, Phi = 5, <sigma> = 4.2; R = 2 * 5 = 10, <sigma> = 2.
  for (const char* line : {
           " fold of curve  1, the spectrum: SPECTRUM\n",
           " over the common x range of the spectrum and each curve\n",
           " x in MeV (as the x axis is titled); R = integral of phi*sigma dx, <sigma> = R / integral of phi dx\n",
           "   2 IN EV                 2.1000E+01          4.2000E+00          1.0000E+00  4.0000E+00\n",
           "   3 CODE 7                1.0000E+01          2.0000E+00          1.0000E+00  4.0000E+00\n",
           "   4 APART                no x range in common with the spectrum\n",
           " curve  2: x taken from eV into MeV, the unit of the spectrum\n",
           " curve  3: x in unit code 7, the spectrum in MeV: folded as the numbers stand\n",
       }) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "in\n" << out;
  }
  EXPECT_EQ(out.find("curve  4:"), std::string::npos) << "one unit: nothing said";

  std::ifstream in(dir / "t-fold.csv", std::ios::binary);
  const std::string csv{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (const char* record : {"# x axis,ENERGY/MeV\r\n", "# x unit,MeV\r\n", "# limits\r\n",
                             "# spectrum,1,SPECTRUM,,0\r\n", "# 2,IN EV,TAPE,eV,9.99999997e-07\r\n",
                             "curve,R,R_sd,Phi,sigma,sigma_sd,x_from,x_to\r\n", "2,21,,5,4.19999981,,1,4\r\n",
                             "3,10,,5,2,,1,4\r\n", "4,,,,,,,\r\n"}) {
    EXPECT_NE(csv.find(record), std::string::npos) << record << "in\n" << csv;
  }

  // Switch 13's limits, either way round.
  s.x1 = 3.0F;
  s.x2 = 1.5F;
  ::testing::internal::CaptureStdout();
  vanto::tools::fold(s);
  const std::string limited = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(limited.find(" between x1=  3.0000E+00 and x2=  1.5000E+00 (switch 13)\n"), std::string::npos)
      << limited;
  // sigma = 2 x over [1.5, 3]: 3 * (4 - 2.25) + 1 * (9 - 4) = 10.25.
  EXPECT_NE(limited.find("   2 IN EV                 1.0250E+01"), std::string::npos) << limited;
  store::reset();
  std::filesystem::remove_all(dir.parent_path());
}

}  // namespace
