// ENDF reader: the mat, mt dialogue on the real tapes of tests/data and on
// small tapes made here, with the edge cases of the section search, the
// interpolation law, the Emin dialogue and broken sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/format.hpp"
#include "platform/textfile.hpp"
#include "endf_session.hpp"
#include "session.hpp"
#include "vanto/readers/endf.hpp"
#include "vanto/readers/readers.hpp"
#include "vanto/store/store.hpp"

namespace {

using readers_test::data_path;
using readers_test::run_with;
using readers_test::TempFile;
using vanto::readers::EndfResult;
using vanto::readers::Outcome;
namespace fmt = platform::fmt;

using readers_test::endf_session;
using readers_test::EndfRun;
using readers_test::has_line;
using readers_test::integer;
using readers_test::real;
using readers_test::record;

// ---------------------------------------------------------------------------
// Real tapes: the section found, NP, first and last pair, the law.

struct RealCase {
  const char* name;
  const char* file;
  const char* answers;
  const char* material;  // ZSYMAM (ENDF-6), or the first six characters of the fourth record
  std::int32_t np_line;  // NP as the file gives it
  std::int32_t nr;
  std::int32_t m;        // pairs read
  std::int32_t modin;    // 1 histogram (INT 1), 2 points
  float x1, y1, xm, ym;  // first and last pair read (eV, b)
  const char* skipped;   // the skip report, or "" when NP <= 5000
};

class EndfRealFiles : public ::testing::TestWithParam<RealCase> {};

TEST_P(EndfRealFiles, SectionFoundAndRead) {
  const RealCase& k = GetParam();
  const EndfRun run = endf_session(data_path(k.file), k.answers);
  ASSERT_FALSE(run.t.stopped) << run.t.out;
  ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
  EXPECT_EQ(run.r.material, k.material);
  EXPECT_TRUE(has_line(run.t.out, "  NP=" + fmt::I(6, k.np_line) + "    INTERVALS:" + fmt::I(6, k.nr)))
      << run.t.out;
  EXPECT_TRUE(has_line(run.t.out, " number of values read in: " + fmt::I(5, k.m))) << run.t.out;
  if (*k.skipped != 0) {
    EXPECT_TRUE(has_line(run.t.out, k.skipped)) << run.t.out;
  }
  EXPECT_EQ(readers_test::code(run.r.info.modin), k.modin);
  EXPECT_EQ(run.r.info.modpl, k.modin);
  EXPECT_EQ(run.c.np, k.m);
  EXPECT_EQ(run.c.n, k.modin == 1 ? k.m - 1 : k.m);
  EXPECT_FLOAT_EQ(run.c.x[1], k.x1);
  EXPECT_FLOAT_EQ(run.c.y[1], k.y1);
  EXPECT_FLOAT_EQ(run.c.x[static_cast<std::size_t>(k.m)], k.xm);
  EXPECT_FLOAT_EQ(run.c.y[static_cast<std::size_t>(k.m)], k.ym);
  EXPECT_EQ(run.xunit, vanto::store::EnergyUnit::eV);  // first curve
  // The last INT is 1 or 2 on all of these: no warning.
  EXPECT_EQ(run.t.out.find("not histogram or linear"), std::string::npos) << run.t.out;
}

INSTANTIATE_TEST_SUITE_P(
    Tapes, EndfRealFiles,
    ::testing::Values(
        // 80 columns, no newline at the end; NR 2 with laws 5 then 2: linear.
        RealCase{"H1_total", "endf/jeff33_H1_sandy.endf", "125,1\n", "  1-H -  1 ", 96, 2, 96, 2, 1.0E-5F,
                 37.13628F, 2.0E7F, 0.4827735F, ""},
        RealCase{"H1_capture", "endf/jeff33_H1_sandy.endf", "125 102\n", "  1-H -  1 ", 96, 2, 96, 2,
                 1.0E-5F, 16.69994F, 2.0E7F, 2.722354E-5F, ""},
        // 75 columns; MT28 is one histogram region of 11 points.
        RealCase{"Cd110_histogram", "endf/endfb81_n-048_Cd_110.endf", "4837 28\n", " 48-Cd-110 ", 11, 1,
                 11, 1, 8998004.0F, 0.0F, 2.0E7F, 0.0166F, ""},
        RealCase{"Cd110_elastic", "endf/endfb81_n-048_Cd_110.endf", "4837 2\n", " 48-Cd-110 ", 64, 1, 64,
                 2, 1.0E-5F, 0.0F, 2.0E7F, 1.848977F, ""},
        // 11,415 points: Emin below the first energy, between the first
        // energies of lines 10 and 11, above the last energy.
        RealCase{"V51_emin_below", "endf/endfb81_n-023_V_051_mf3.endf", "2328 2\n0.0\n", " 23-V - 51 ",
                 11415, 1, 5000, 2, 1.0E-5F, 0.0F, 838678.0F, 3.5215F,
                 " skipped over     0 values, remaining np=11415"},
        RealCase{"V51_emin_between", "endf/endfb81_n-023_V_051_mf3.endf", "2328 2\n212000.\n",
                 " 23-V - 51 ", 11415, 1, 5000, 2, 213010.0F, 7.5448F, 843931.0F, 4.6562F,
                 " skipped over    30 values, remaining np=11385"},
        RealCase{"V51_emin_above", "endf/endfb81_n-023_V_051_mf3.endf", "2328 2\n3.0E7\n", " 23-V - 51 ",
                 11415, 1, 3, 2, 1.95E7F, 0.91433F, 2.0E7F, 0.92079F,
                 " skipped over 11412 values, remaining np=    3"},
        // The 14-material tape: "-0" fields on its first line, numbers
        // like "9.22340+ 4". A material near the end:
        RealCase{"t404_1296_capture", "endf/njoy_t404_endfb4_14mat.endf", "1296 102\n", " baw-3", 333,
                 4, 333, 2, 1.0E-5F, 375.7F, 2.0E7F, 0.0029204F, ""},
        // The material after one that lacks the MT: its own section.
        RealCase{"t404_1296_n2n", "endf/njoy_t404_endfb4_14mat.endf", "1296 16\n", " baw-3", 15, 1, 15,
                 2, 6.37E6F, 0.0F, 2.0E7F, 0.56F, ""},
        RealCase{"t404_first", "endf/njoy_t404_endfb4_14mat.endf", "1043 1\n", " ga-81", 113, 1, 113,
                 2, 1.0E-5F, 0.0F, 2.0E7F, 5.68207F, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// Golden transcripts of whole dialogues.
TEST(EndfGolden, H1Total) {
  const EndfRun run = endf_session(data_path("endf/jeff33_H1_sandy.endf"), "125,1\n");
  EXPECT_EQ(run.t.out,
            " endf-format\n"
            " terminate plotting reactions by MAT=9999,mt=99\n"
            " give mat,mt\n"
            " found: MAT= 125\n"
            " found: MT=   1\n"
            "\n"
            " MAT=  125 MT=    1  AWR from endf:   9.9917E-01\n"
            "\n"
            "  NP=    96    INTERVALS:     2\n"
            "\n"
            " number of values read in:    96\n"
            " 1.000000E-05 3.713628E+01 2.000000E+07 4.827735E-01\n");
}

TEST(EndfGolden, V51EminBetweenLines) {
  const EndfRun run =
      endf_session(data_path("endf/endfb81_n-023_V_051_mf3.endf"), "2328 2\n212000.\n");
  EXPECT_EQ(run.t.out,
            " endf-format\n"
            " terminate plotting reactions by MAT=9999,mt=99\n"
            " give mat,mt\n"
            " found: MAT=2328\n"
            " found: MT=   2\n"
            " LRP=1, no MF 2 here: MF 3 is only background (pointwise tapes give the sum)\n"
            "\n"
            " MAT= 2328 MT=    2  AWR from endf:   5.0506E+01\n"
            "\n"
            "  NP= 11415    INTERVALS:     1\n"
            "\n"
            " NP= 11415, give left energy boundary for plot (eV)\n"
            "\n"
            " skipped over    30 values, remaining np=11385\n"
            "\n"
            " number of values read in:  5000\n"
            " 2.130100E+05 7.544800E+00 8.439310E+05 4.656200E+00\n");
}

// Laws 5 then 3: reported, Enter awaited, read as points.
TEST(EndfGolden, T404LawThreeIsReported) {
  const EndfRun run = endf_session(data_path("endf/njoy_t404_endfb4_14mat.endf"), "1294 102\n\n");
  ASSERT_EQ(run.r.outcome, Outcome::curve);
  EXPECT_EQ(run.t.out,
            " endf-format\n"
            " terminate plotting reactions by MAT=9999,mt=99\n"
            " give mat,mt\n"
            " found: MAT=1294\n"
            " found: MT= 102\n"
            "\n"
            " not histogram or linear interpolation law\n"
            " int=   3\n"
            "\n"
            " MAT= 1294 MT=  102  AWR from endf:   1.3375E+02\n"
            "\n"
            "  NP=   381    INTERVALS:     2\n"
            "\n"
            " number of values read in:   381\n"
            " 1.000000E-05 8.680070E+07 2.000000E+07 2.000000E-03\n");
  EXPECT_EQ(run.r.info.modin, vanto::store::InputKind::points);
  EXPECT_EQ(run.c.n, 381);
}

// The text file alone (no path) reads the same: sections found, and
// sections not on the file.
TEST(EndfReal, TextFileFormReadsTheSame) {
  struct Case {
    const char* file;
    const char* answers;
    Outcome outcome;
  };
  for (const Case& k : {Case{"endf/njoy_t404_endfb4_14mat.endf", "1296 16\n", Outcome::curve},
                        Case{"endf/njoy_t404_endfb4_14mat.endf", "1269 2\n\n", Outcome::curve},
                        Case{"endf/njoy_t404_endfb4_14mat.endf", "1294 16\n9999 0\n", Outcome::end_of_file},
                        Case{"endf/njoy_t404_endfb4_14mat.endf", "404 1\n9999 0\n", Outcome::end_of_file},
                        Case{"endf/jeff33_H1_sandy.endf", "125 151\n9999 0\n", Outcome::end_of_file}}) {
    const std::string path = data_path(k.file);
    const EndfRun a = endf_session(path, k.answers, 1, 99, true);
    const EndfRun b = endf_session(path, k.answers, 1, 99, false);
    EXPECT_EQ(a.t.out, b.t.out) << k.answers;
    ASSERT_EQ(a.r.outcome, k.outcome) << k.answers;
    ASSERT_EQ(b.r.outcome, k.outcome) << k.answers;
    if (k.outcome != Outcome::curve) continue;
    ASSERT_EQ(a.c.np, b.c.np) << k.answers;
    EXPECT_GT(b.c.np, 1) << k.answers;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(b.c.np); ++i) {
      EXPECT_EQ(a.c.x[i], b.c.x[i]);
      EXPECT_EQ(a.c.y[i], b.c.y[i]);
    }
  }
}

const std::string endf_prompt =
    " endf-format\n terminate plotting reactions by MAT=9999,mt=99\n give mat,mt\n";

// A section the material lacks is not on the file, though another
// material or another MF of the same material has that MT; said in one
// line, then the prompt again. Both forms of the tape.
TEST(EndfReal, SectionNotInTheMaterialIsNotOnTheFile) {
  struct Case {
    const char* file;
    const char* answers;
    std::string out;
  };
  const std::string t404 = "endf/njoy_t404_endfb4_14mat.endf";
  for (const Case& k : std::vector<Case>{
           // MT 18 is in 1296 (AWR 230.04), not in H-1 (1269).
           {t404.c_str(), "1269 18\n9999 0\n",
            " found: MAT=1269\n section MT= 18 of MAT=1269 is not on the file\n"},
           {t404.c_str(), "1294 16\n9999 0\n",
            " found: MAT=1294\n section MT= 16 of MAT=1294 is not on the file\n"},
           // MAT 404 is the tape's first record only.
           {t404.c_str(), "404 1\n9999 0\n",
            " found: MAT= 404\n section MT=  1 of MAT= 404 is not on the file\n"},
           // No material 1300 on the tape.
           {t404.c_str(), "1300 1\n9999 0\n", " section MT=  1 of MAT=1300 is not on the file\n"},
           // MT 151 of H-1 is in MF 2 only.
           {"endf/jeff33_H1_sandy.endf", "125 151\n9999 0\n",
            " found: MAT= 125\n section MT=151 of MAT= 125 is not on the file\n"}}) {
    for (const bool by_path : {true, false}) {
      const EndfRun run = endf_session(data_path(k.file), k.answers, 1, 99, by_path);
      EXPECT_EQ(run.r.outcome, Outcome::end_of_file) << k.answers << by_path;
      EXPECT_EQ(run.t.out, endf_prompt + k.out + endf_prompt) << k.answers << by_path;
    }
  }
}

// The prompt that comes again takes the next answer: H-1's own elastic
// section, with its AWR.
TEST(EndfReal, AfterASectionNotOnTheFileTheNextIsRead) {
  const EndfRun run =
      endf_session(data_path("endf/njoy_t404_endfb4_14mat.endf"), "1269 18\n1269 2\n\n");
  ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
  EXPECT_EQ(run.r.mat, 1269);
  EXPECT_EQ(run.r.mt, 2);
  EXPECT_TRUE(has_line(run.t.out, " MAT= 1269 MT=    2  AWR from endf:   9.9917E-01")) << run.t.out;
  EXPECT_EQ(run.c.np, 134);
  EXPECT_FLOAT_EQ(run.c.y[1], 20.449F);
  EXPECT_FLOAT_EQ(run.c.y[134], 0.4823F);
}

TEST(EndfReal, SectionCarriesNoUncertaintiesOfAnEarlierCurve) {
  const std::string path = data_path("endf/jeff33_H1_sandy.endf");
  platform::TextFile f;
  ASSERT_TRUE(f.open(path));
  vanto::store::Curve c;
  std::fill(c.dy.begin(), c.dy.end(), 7.0F);  // what an earlier curve left in the shared work arrays
  vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::none;
  EndfResult r;
  run_with("125 2\n", [&] { r = vanto::readers::read_endf(f, path, 1, xunit, c); });
  ASSERT_EQ(r.outcome, Outcome::curve);
  ASSERT_GT(c.np, 1);
  for (std::int32_t i = 1; i <= c.np; ++i) EXPECT_EQ(c.dy[static_cast<std::size_t>(i)], 0.0F) << i;
}

// ---------------------------------------------------------------------------
// Small tapes made here.

struct Section {
  std::int32_t mt;
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;  // NBT, INT
  std::vector<std::pair<float, float>> pairs;
  std::int32_t mf = 3;
};

// MF 1 / MT 451 of a material with the given text records. ENDF-6
// (nfor 6): HEAD, three CONT records (NFOR in the second), then the text.
// Older tapes (nfor 0, as ENDF/B-IV writes it): HEAD, one CONT, the text.
std::string header(std::int32_t mat, const std::vector<std::string>& text, std::int32_t nfor) {
  const auto nwd = static_cast<std::int32_t>(text.size());
  std::string s;
  s += record(real(26056.0F) + real(55.45F) + integer(0) + integer(0) + integer(0) + integer(3), mat, 1, 451);
  if (nfor == 6) {
    s += record(real(0.0F) + real(0.0F) + integer(0) + integer(0) + integer(0) + integer(6), mat, 1, 451);
    s += record(real(1.0F) + real(2.0E7F) + integer(1) + integer(0) + integer(10) + integer(7), mat, 1, 451);
    s += record(real(0.0F) + real(0.0F) + integer(0) + integer(0) + integer(nwd) + integer(1), mat, 1, 451);
  } else {
    s += record(real(0.0F) + real(0.0F) + integer(1) + integer(0) + integer(nwd) + integer(nfor), mat, 1, 451);
  }
  for (const std::string& line : text) s += record(line, mat, 1, 451);
  return s;
}

// The text of the test materials: the name (ZSYMAM, columns 1-11), then a
// second line whose first six characters differ from the name's.
const std::vector<std::string> fe56_text = {" 26-FE- 56 ASYM       EVAL-MAR90 made for the tests",
                                            "-second text record"};

std::string material(std::int32_t mat, const std::vector<Section>& sections,
                     const std::vector<std::string>& text = fe56_text, std::int32_t nfor = 6) {
  std::string s = header(mat, text, nfor);
  s += record("", mat, 1, 0) + record("", mat, 0, 0);
  for (const Section& sec : sections) {
    const auto nr = static_cast<std::int32_t>(sec.ranges.size());
    const auto np = static_cast<std::int32_t>(sec.pairs.size());
    const std::int32_t mf = sec.mf;
    s += record(real(26056.0F) + real(55.45F) + integer(0) + integer(0) + integer(0) + integer(0), mat, mf, sec.mt);
    s += record(real(0.0F) + real(0.0F) + integer(0) + integer(0) + integer(nr) + integer(np), mat, mf, sec.mt);
    std::string line;
    for (std::size_t i = 0; i < sec.ranges.size(); ++i) {
      line += integer(sec.ranges[i].first) + integer(sec.ranges[i].second);
      if (i % 3 == 2 || i + 1 == sec.ranges.size()) {
        s += record(line, mat, mf, sec.mt);
        line.clear();
      }
    }
    for (std::size_t i = 0; i < sec.pairs.size(); ++i) {
      line += real(sec.pairs[i].first) + real(sec.pairs[i].second);
      if (i % 3 == 2 || i + 1 == sec.pairs.size()) {
        s += record(line, mat, mf, sec.mt);
        line.clear();
      }
    }
    s += record("", mat, mf, 0);
  }
  s += record("", mat, 0, 0) + record("", 0, 0, 0);
  return s;
}

std::string tape(const std::string& materials) {
  return record(" small tape made by the tests", 1, 0, 0) + materials + record("", -1, 0, 0);
}

// Points with energy i (eV) and value 10 + i, i = 1 .. np.
std::vector<std::pair<float, float>> ramp(int np) {
  std::vector<std::pair<float, float>> p;
  for (int i = 1; i <= np; ++i) p.emplace_back(static_cast<float>(i), 10.0F + static_cast<float>(i));
  return p;
}

EndfRun on_tape(const std::string& bytes, const std::string& answers, std::int32_t icurve = 1,
                std::int32_t xunit = 99) {
  TempFile file("tape.endf");
  file.write(bytes);
  return endf_session(file.path(), answers, icurve, xunit);
}

struct EdgeCase {
  const char* name;
  std::vector<Section> sections;
  const char* answers;
  std::int32_t modin, n, np;
  float x1, xlast;      // x(1), x(np)
  const char* line;     // a line the transcript must hold ("" none)
};

class EndfEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EndfEdges, Table) {
  const EdgeCase& k = GetParam();
  const EndfRun run = on_tape(tape(material(2600, k.sections)), k.answers);
  ASSERT_FALSE(run.t.stopped) << run.t.out;
  ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
  EXPECT_EQ(readers_test::code(run.r.info.modin), k.modin);
  EXPECT_EQ(run.c.n, k.n);
  EXPECT_EQ(run.c.np, k.np);
  EXPECT_FLOAT_EQ(run.c.x[1], k.x1);
  EXPECT_FLOAT_EQ(run.c.x[static_cast<std::size_t>(k.np)], k.xlast);
  EXPECT_EQ(run.r.material, " 26-FE- 56 ");
  if (*k.line != 0) {
    EXPECT_TRUE(has_line(run.t.out, k.line)) << run.t.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallTapes, EndfEdges,
    ::testing::Values(
        // NR 2, laws 1 then 2: the last law decides (points).
        EdgeCase{"last_law_decides", {{1, {{2, 1}, {4, 2}}, ramp(4)}}, "2600 1\n", 2, 4, 4, 1.0F,
                 4.0F, "  NP=     4    INTERVALS:     2"},
        // INT 1 with 4 points: 3 bins, np 4.
        EdgeCase{"histogram_4_points", {{1, {{4, 1}}, ramp(4)}}, "2600 1\n", 1, 3, 4, 1.0F, 4.0F, ""},
        // NP 5000: no Emin question.
        EdgeCase{"np_5000_no_question", {{1, {{5000, 2}}, ramp(5000)}}, "2600 1\n", 2, 5000, 5000,
                 1.0F, 5000.0F, " number of values read in:  5000"},
        EdgeCase{"np_6000_emin_below", {{1, {{6000, 2}}, ramp(6000)}}, "2600 1\n0.5\n", 2, 5000, 5000,
                 1.0F, 5000.0F, " skipped over     0 values, remaining np= 6000"},
        // Lines 10 and 11 begin with 28 and 31 eV.
        EdgeCase{"np_6000_emin_lines_10_11", {{1, {{6000, 2}}, ramp(6000)}}, "2600 1\n29.0\n", 2, 5000,
                 5000, 31.0F, 5030.0F, " skipped over    30 values, remaining np= 5970"},
        // A first energy equal to Emin is skipped too.
        EdgeCase{"np_6000_emin_equal", {{1, {{6000, 2}}, ramp(6000)}}, "2600 1\n31.0\n", 2, 5000, 5000,
                 34.0F, 5033.0F, " skipped over    33 values, remaining np= 5967"},
        // Above the last energy: the section's last line is kept.
        EdgeCase{"np_6000_emin_above", {{1, {{6000, 2}}, ramp(6000)}}, "2600 1\n1.0E9\n", 2, 3, 3,
                 5998.0F, 6000.0F, " skipped over  5997 values, remaining np=    3"},
        // 6001 points: the last line holds one pair.
        EdgeCase{"np_6001_emin_above", {{1, {{6001, 2}}, ramp(6001)}}, "2600 1\n1.0E9\n", 2, 1, 1,
                 6001.0F, 6001.0F, " skipped over  6000 values, remaining np=    1"},
        // The second section of the material.
        EdgeCase{"second_section", {{1, {{2, 2}}, ramp(2)}, {102, {{3, 1}}, ramp(3)}}, "2600,102\n", 1,
                 2, 3, 1.0F, 3.0F, " found: MT= 102"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Every interpolation range of the TAB1 record goes with the curve,
// renumbered to the pairs read when the Emin dialogue or the point limit
// cut the section.

using vanto::store::Law;
using vanto::store::LawRange;

std::vector<LawRange> laws(const EndfRun& run) { return run.r.info.laws; }

struct LawsCase {
  const char* name;
  std::int32_t limit;  // VANTO_MAX_POINTS
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;  // NBT, INT on the tape
  std::int32_t np;
  const char* answers;
  std::vector<LawRange> kept;
  float x1;  // the first energy read
};

class EndfLaws : public ::testing::TestWithParam<LawsCase> {};

TEST_P(EndfLaws, RangesRenumberedToThePairsRead) {
  const LawsCase& k = GetParam();
  readers_test::ScopedMaxPoints limit(k.limit);
  const std::string t = tape(material(2600, {{1, k.ranges, ramp(k.np)}}));
  for (const bool by_path : {true, false}) {
    TempFile file("tape.endf");
    file.write(t);
    const EndfRun run = endf_session(file.path(), k.answers, 1, 99, by_path);
    ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out.substr(0, 800);
    EXPECT_EQ(laws(run), k.kept) << by_path;
    EXPECT_EQ(run.c.x[1], k.x1) << by_path;
    EXPECT_EQ(run.t.out.find("not histogram or linear") != std::string::npos,
              k.ranges.back().second > 2)
        << by_path;  // the last law alone is reported, as before
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallTapes, EndfLaws,
    ::testing::Values(
        // Five ranges over two lines of NBT, INT pairs: all kept.
        LawsCase{"five_ranges_two_lines", 5000, {{2, 1}, {3, 2}, {5, 3}, {7, 4}, {9, 5}}, 9, "2600 1\n\n",
                 {{2, Law::histogram}, {3, Law::linlin}, {5, Law::linlog}, {7, Law::loglin}, {9, Law::loglog}},
                 1.0F},
        // Emin 29 skips 30 pairs: the histogram of points 1-10 and the
        // lin-lin of 10-31 hold no pair read; the log-log range ends at
        // point 40 - 30.
        LawsCase{"emin_drops_ranges", 5000, {{10, 1}, {31, 2}, {40, 5}, {6000, 2}}, 6000, "2600 1\n29.0\n",
                 {{10, Law::loglog}, {5000, Law::linlin}}, 31.0F},
        // The point limit (20 pairs of 30): the log-lin range beyond it
        // goes, the lin-log one ends at the last pair read.
        LawsCase{"limit_cuts_ranges", 20, {{5, 1}, {25, 3}, {30, 4}}, 30, "2600 1\n\n0.5\n",
                 {{5, Law::histogram}, {20, Law::linlog}}, 1.0F},
        // Both: 6 pairs skipped (Emin 4), 10 read (the limit): points 7 .. 16.
        LawsCase{"emin_and_limit", 10, {{8, 5}, {12, 3}, {30, 2}}, 30, "2600 1\n4.0\n",
                 {{2, Law::loglog}, {6, Law::linlog}, {10, Law::linlin}}, 7.0F},
        // An INT no law has is read as lin-lin.
        LawsCase{"unknown_int", 5000, {{3, 6}, {5, 2}}, 5, "2600 1\n", {{3, Law::linlin}, {5, Law::linlin}},
                 1.0F}),
    [](const auto& p) { return std::string(p.param.name); });

// The tapes' own ranges.
TEST(EndfLawsReal, TapesKeepTheirRanges) {
  struct Case {
    const char* file;
    const char* answers;
    std::vector<LawRange> kept;
  };
  for (const Case& k : std::vector<Case>{
           {"endf/jeff33_H1_sandy.endf", "125 1\n", {{30, Law::loglog}, {96, Law::linlin}}},
           {"endf/njoy_t404_endfb4_14mat.endf", "1294 102\n\n", {{346, Law::loglog}, {381, Law::linlog}}},
           {"endf/endfb81_n-048_Cd_110.endf", "4837 28\n", {{11, Law::histogram}}},
           {"endf/endfb81_n-023_V_051_mf3.endf", "2328 2\n212000.\n", {{5000, Law::linlin}}}}) {
    const EndfRun run = endf_session(data_path(k.file), k.answers);
    ASSERT_EQ(run.r.outcome, Outcome::curve) << k.answers << run.t.out;
    EXPECT_EQ(laws(run), k.kept) << k.answers;
  }
}

// H-1 capture is 1/v to a few parts in a million below 0.1 eV, and its tape
// gives it log-log there, which is exact for 1/v: between the tape's points
// the value by the law and the integral are those of sigma(E1) sqrt(E1 / E),
// as a straight line between the points is not.
TEST(EndfLawsReal, HydrogenCaptureIsOneOverVBetweenItsPoints) {
  const EndfRun run = endf_session(data_path("endf/jeff33_H1_sandy.endf"), "125 102\n");
  ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
  const auto np = static_cast<std::size_t>(run.c.np);
  const std::vector<LawRange> kept = laws(run);
  const vanto::store::Tabulation t{std::span<const float>(run.c.x).subspan(1, np),
                                   std::span<const float>(run.c.y).subspan(1, np), kept};
  const double e1 = run.c.x[1], s1 = run.c.y[1];
  const auto one_over_v = [&](double e) { return s1 * std::sqrt(e1 / e); };
  for (std::size_t i = 1; i <= 12; ++i) {  // the panels up to 0.1 eV
    const double a = run.c.x[i], b = run.c.x[i + 1];
    const double mid = std::sqrt(a * b);
    ASSERT_LE(b, 0.1001);
    EXPECT_NEAR(*vanto::store::value(t, mid) / one_over_v(mid), 1.0, 2.0E-6) << mid;
    EXPECT_GT(std::abs(0.5 * (run.c.y[i] + run.c.y[i + 1]) / one_over_v(mid) - 1.0), 1.0E-2) << mid;
  }
  // The integral of 1/v from 1e-5 to 0.1 eV: 2 sigma(E1) sqrt(E1) (sqrt(b) - sqrt(a)).
  const double b = run.c.x[13];
  const double want = 2.0 * s1 * std::sqrt(e1) * (std::sqrt(b) - std::sqrt(e1));
  EXPECT_NEAR(vanto::store::integral(t, 0.0, b) / want, 1.0, 2.0E-6);
}

// An MT that only a later material has is not on the file; asked for
// with that material, it is read.
TEST(EndfSearch, MtLackingInTheMaterialIsNotTakenFromALaterOne) {
  const std::string t = tape(material(2600, {{1, {{2, 2}}, ramp(2)}}) +
                             material(2700, {{1, {{3, 2}}, ramp(3)}, {16, {{4, 1}}, ramp(4)}},
                                      {" 27-CO- 59 LATER"}));
  const EndfRun run = on_tape(t, "2600 16\n2700 16\n");
  ASSERT_EQ(run.r.outcome, Outcome::curve);
  EXPECT_TRUE(has_line(run.t.out, " section MT= 16 of MAT=2600 is not on the file")) << run.t.out;
  EXPECT_EQ(run.r.mat, 2700);
  EXPECT_EQ(run.r.material, " 27-CO- 59 ");
  EXPECT_EQ(run.c.np, 4);
  EXPECT_EQ(run.r.info.modin, vanto::store::InputKind::histogram);
  EXPECT_TRUE(has_line(run.t.out, " MAT= 2700 MT=   16  AWR from endf:   5.5450E+01"));
}

// Only MF 3 holds cross sections: sections of another MF with the MT
// asked for are passed over.
TEST(EndfSearch, OnlyMf3SectionsAreTaken) {
  const std::string t = tape(material(
      2600, {{1, {{2, 2}}, ramp(2), 2}, {151, {{5, 2}}, ramp(5), 2}, {1, {{3, 1}}, ramp(3)}}));
  for (const bool by_path : {true, false}) {
    TempFile file("tape.endf");
    file.write(t);
    const EndfRun run = endf_session(file.path(), "2600 1\n", 1, 99, by_path);
    ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
    EXPECT_EQ(run.c.np, 3) << by_path;  // the MF 3 section: histogram of 3 points
    EXPECT_EQ(run.r.info.modin, vanto::store::InputKind::histogram) << by_path;

    const EndfRun none = endf_session(file.path(), "2600 151\n9999 0\n", 1, 99, by_path);
    EXPECT_EQ(none.r.outcome, Outcome::end_of_file) << by_path;
    EXPECT_TRUE(has_line(none.t.out, " section MT=151 of MAT=2600 is not on the file")) << none.t.out;
  }
}

TEST(EndfSearch, NotOnTheFileIsSaidThenAskedAgain) {
  const std::string t = tape(material(2600, {{1, {{2, 2}}, ramp(2)}}));
  struct Case {
    const char* answers;
    std::string out;
  };
  for (const Case& k :
       {Case{"2500 1\n9999 99\n", " section MT=  1 of MAT=2500 is not on the file\n"},
        Case{"2600 7\n9999 99\n", " found: MAT=2600\n section MT=  7 of MAT=2600 is not on the file\n"},
        // MAT 1 is the tape's first record, not a material.
        Case{"1 1\n9999 99\n", " found: MAT=   1\n section MT=  1 of MAT=   1 is not on the file\n"},
        // The end records: MAT 0 and -1.
        Case{"0 1\n9999 99\n", " found: MAT=   0\n section MT=  1 of MAT=   0 is not on the file\n"},
        Case{"-1 1\n9999 99\n", " found: MAT=  -1\n section MT=  1 of MAT=  -1 is not on the file\n"}}) {
    for (const bool by_path : {true, false}) {
      TempFile file("tape.endf");
      file.write(t);
      const EndfRun run = endf_session(file.path(), k.answers, 1, 99, by_path);
      EXPECT_EQ(run.r.outcome, Outcome::end_of_file) << k.answers;
      EXPECT_EQ(run.t.out, endf_prompt + k.out + endf_prompt) << k.answers << by_path;
    }
  }
}

TEST(EndfSearch, UnreadableAnswerGoesToTheFilePrompt) {
  const EndfRun run = on_tape(tape(material(2600, {{1, {{2, 2}}, ramp(2)}})), "2600 x\n");
  EXPECT_FALSE(run.t.stopped);
  EXPECT_EQ(run.r.outcome, Outcome::file_prompt);
}

TEST(EndfSearch, Mat9999EndsTheFile) {
  const EndfRun run = on_tape(tape(material(2600, {{1, {{2, 2}}, ramp(2)}})), "9999,99\n");
  EXPECT_EQ(run.r.outcome, Outcome::end_of_file);
  EXPECT_EQ(run.r.mat, 9999);
}

// The unit of the plot: eV for a first curve, else the plot's unit.
TEST(EndfUnits, EnergiesFollowThePlotUnit) {
  const std::string t = tape(material(2600, {{1, {{2, 2}}, {{2.0E6F, 1.0F}, {4.0E6F, 2.0F}}}}));
  struct Case {
    std::int32_t icurve, xunit_in, xunit_out;
    float x1;
  };
  for (const Case& k : {Case{1, 1, 0, 2.0E6F}, Case{2, 1, 1, 2.0F}, Case{2, 2, 2, 2000.0F},
                        Case{2, 99, 99, 2.0E6F}, Case{2, 0, 0, 2.0E6F}}) {
    const EndfRun run = on_tape(t, "2600 1\n", k.icurve, k.xunit_in);
    ASSERT_EQ(run.r.outcome, Outcome::curve);
    EXPECT_EQ(readers_test::code(run.xunit), k.xunit_out) << k.icurve << " " << k.xunit_in;
    EXPECT_FLOAT_EQ(run.c.x[1], k.x1) << k.icurve << " " << k.xunit_in;
    // The free-format line shows the energies as read, in eV.
    EXPECT_TRUE(has_line(run.t.out, " 2.000000E+06 1.000000E+00 4.000000E+06 2.000000E+00"));
  }
}

// Broken sections: one line, then the mat, mt prompt again.
TEST(EndfBroken, EndOfFileOrUnreadableFieldInsideTheSection) {
  const std::string whole = tape(material(2600, {{1, {{2, 1}, {7, 2}}, ramp(7)}}));
  // Cut the tape after the given record of the section (HEAD is record 1).
  auto cut_after = [&](int records_of_section) {
    const std::size_t head = whole.find("2600 3  1");
    std::size_t at = whole.rfind('\n', head) + 1;
    for (int i = 0; i < records_of_section; ++i) at = whole.find('\n', at) + 1;
    return whole.substr(0, at);
  };
  const std::string eof_line = " end of file inside section MT=  1 of MAT=2600: no curve read";
  for (int keep : {1, 2, 3, 4}) {  // in TAB1, in the ranges, in the pairs
    const EndfRun run = on_tape(cut_after(keep), "2600 1\n9999 0\n");
    EXPECT_EQ(run.r.outcome, Outcome::end_of_file) << keep;
    EXPECT_TRUE(has_line(run.t.out, eof_line)) << keep << run.t.out;
  }
  std::string bad = whole;
  bad.replace(bad.find(real(5.0F)), 11, "  5.0x+00  ");
  const EndfRun run = on_tape(bad, "2600 1\n9999 0\n");
  EXPECT_EQ(run.r.outcome, Outcome::end_of_file);
  EXPECT_NE(run.t.out.find(" unreadable record in section MT=  1 of MAT=2600: "), std::string::npos)
      << run.t.out;
}

// NR or NP below zero in the TAB1 record: reported with the record, no
// curve, the prompt again.
TEST(EndfBroken, NegativeCountsAreReportedWithTheRecord) {
  const std::string whole = tape(material(2600, {{1, {{2, 1}, {7, 2}}, ramp(7)}}));
  const std::size_t head = whole.find("2600 3  1");
  const std::size_t tab1 = whole.find('\n', head) + 1;  // the TAB1 record
  struct Case {
    std::int32_t nr, np;
  };
  for (const Case& k : {Case{-1, 7}, Case{2, -7}, Case{-2, -1}}) {
    std::string t = whole;
    t.replace(tab1 + 44, 22, integer(k.nr) + integer(k.np));  // columns 45-66
    const std::string record = t.substr(tab1, t.find('\n', tab1) - tab1);
    for (const bool by_path : {true, false}) {
      TempFile file("tape.endf");
      file.write(t);
      const EndfRun run = endf_session(file.path(), "2600 1\n9999 0\n", 1, 99, by_path);
      EXPECT_EQ(run.r.outcome, Outcome::end_of_file) << k.nr << " " << k.np;
      EXPECT_EQ(run.t.out, endf_prompt + " found: MAT=2600\n found: MT=   1\n\n"
                               " negative NR or NP in section MT=  1 of MAT=2600: " + record + "\n" +
                               endf_prompt)
          << k.nr << " " << k.np << " " << by_path;
    }
  }
}

TEST(EndfBroken, EndOfFileWhileSkippingBelowEmin) {
  std::string t = tape(material(2600, {{1, {{6000, 2}}, ramp(6000)}}));
  t = t.substr(0, t.find(real(4000.0F)));  // the pairs end near 4000 eV
  const EndfRun run = on_tape(t, "2600 1\n1.0E9\n9999 0\n");
  EXPECT_EQ(run.r.outcome, Outcome::end_of_file);
  EXPECT_TRUE(has_line(run.t.out, " end of file inside section MT=  1 of MAT=2600: no curve read"));
}

// Number forms of real tapes, CR LF line ends, 75 columns and no line end
// after the last record.
TEST(EndfFields, FortranNumberFormsAreRead) {
  const std::string t =
      " tape of odd number forms                                            1 0  0\r\n"
      " 2.605600+4 5.545000+1          0          0          0          02600 1451\r\n"
      " 0.000000+0 0.000000+0          0          0          0          62600 1451\r\n"
      " 1.000000+0 2.000000+7          1          0         10          72600 1451\r\n"
      " 0.000000+0 0.000000+0          0          0          1          12600 1451\r\n"
      " ODDNUM                                                           2600 1451\r\n"
      " 2.605600+4 5.5450+ 1           0          0          0          02600 3  1\r\n"
      " 0.0    + 0 0.000000+0          0         -0          1          52600 3  1\r\n"
      "          5          2                                            2600 3  1\r\n"
      " 1.234567+6 2.00300+ 3     1.0D+3 60000000.0 1.0E-5      -1.5e+02 2600 3  1\r\n"
      " 2.5E+7             -0                                            2600 3  1\r\n"
      "                                                                  2600 3  0\r\n"
      "                                                                     0 0  0";
  const EndfRun run = on_tape(t, "2600 1\n");
  ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
  EXPECT_EQ(run.r.material, " ODDNUM    ");
  EXPECT_TRUE(has_line(run.t.out, " MAT= 2600 MT=    1  AWR from endf:   5.5450E+01")) << run.t.out;
  const std::vector<std::pair<float, float>> expect = {
      {1.234567E6F, 2003.0F}, {1000.0F, 6.0E7F}, {1.0E-5F, -150.0F}, {2.5E7F, 0.0F}};
  ASSERT_EQ(run.c.np, 5);
  for (std::size_t i = 0; i < expect.size(); ++i) {
    EXPECT_FLOAT_EQ(run.c.x[i + 1], expect[i].first) << i;
    EXPECT_FLOAT_EQ(run.c.y[i + 1], expect[i].second) << i;
  }
}

// ---------------------------------------------------------------------------
// The material text: ZSYMAM of the fifth record on ENDF-6 tapes (NFOR 6),
// the first six characters of the fourth record on older ones.

TEST(EndfMaterialText, FromTheRecordTheFormatNames) {
  struct Case {
    std::int32_t nfor;
    const char* text;
  };
  for (const Case& k : {Case{6, " 26-FE- 56 "}, Case{0, "-secon"}, Case{5, "-secon"}}) {
    const std::string t = tape(material(2600, {{1, {{2, 2}}, ramp(2)}}, fe56_text, k.nfor));
    for (const bool by_path : {true, false}) {
      TempFile file("tape.endf");
      file.write(t);
      const EndfRun run = endf_session(file.path(), "2600 1\n", 1, 99, by_path);
      ASSERT_EQ(run.r.outcome, Outcome::curve) << k.nfor << run.t.out;
      EXPECT_EQ(run.r.material, k.text) << k.nfor << " " << by_path;
      EXPECT_EQ(run.c.np, 2);
    }
  }
}

// ---------------------------------------------------------------------------
// 0,0 at the mat, mt prompt: the listing of the tape, then the prompt again.

using vanto::readers::detail::list_materials;
using vanto::readers::detail::listing_lines;
using vanto::readers::detail::TapeMaterial;

// Records of mat with MF 1 left out: a material that begins with its
// sections.
std::string without_header(const std::string& materials, std::int32_t mat) {
  std::string out;
  for (std::size_t at = 0; at < materials.size();) {
    const std::size_t end = materials.find('\n', at) + 1;
    const std::string line = materials.substr(at, end - at);
    if (line.substr(66, 6) != fmt::I(4, mat) + " 1") out += line;
    at = end;
  }
  return out;
}

// Five materials: ENDF-6 with eight MF 3 sections among sections of MF 2
// and MF 4 with the same MTs; an older one; one without MF 1; one without
// MF 3; one whose TAB1 record has an unreadable NP.
std::string listing_tape() {
  std::string broken = material(5000, {{1, {{2, 2}}, ramp(2)}, {2, {{3, 2}}, ramp(3)}});
  const std::size_t tab1 = broken.find('\n', broken.find("5000 3  1")) + 1;
  broken.replace(tab1 + 55, 11, "      1x   ");  // NP, columns 56-66
  return tape(material(2600, {{2, {{1, 2}}, ramp(1), 2},
                              {1, {{7, 2}}, ramp(7)},
                              {2, {{6, 2}}, ramp(6)},
                              {4, {{5, 2}}, ramp(5)},
                              {16, {{4, 1}}, ramp(4)},
                              {17, {{3, 2}}, ramp(3)},
                              {51, {{2, 2}}, ramp(2)},
                              {52, {{2, 2}}, ramp(2)},
                              {102, {{1, 2}}, ramp(12)},
                              {2, {{2, 2}}, ramp(2), 4}}) +
              material(1269, {{2, {{3, 2}}, ramp(3)}}, {" 1- h-  1  lasl", "la-4574"}, 0) +
              without_header(material(3000, {{1, {{4, 2}}, ramp(4)}}), 3000) +
              material(4000, {{151, {{2, 2}}, ramp(2), 2}}, {" 40-ZR- 90 "}) + broken);
}

const std::vector<std::string> listing_tape_lines = {
    " MAT 2600   26-FE- 56      8 sections in MF 3 (MT: NP)",
    "     1:      7    2:      6    4:      5   16:      4   17:      3   51:      2",
    "    52:      2  102:     12",
    " MAT 1269   1- h-  1       1 section in MF 3 (MT: NP)",
    "     2:      3",
    " MAT 3000                  1 section in MF 3 (MT: NP)",
    "     1:      4",
    " MAT 4000   40-ZR- 90     no sections in MF 3",
    " MAT 5000   26-FE- 56      2 sections in MF 3 (MT: NP)",
    "     1:      ?    2:      3",
    " 5 materials on the file",
    ""};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST(EndfListing, EveryMaterialWithItsMf3Sections) {
  const std::string t = listing_tape();
  for (const bool by_path : {true, false}) {
    TempFile file("tape.endf");
    file.write(t);
    const EndfRun run = endf_session(file.path(), "0,0\n9999 0\n", 1, 99, by_path);
    EXPECT_EQ(run.r.outcome, Outcome::end_of_file);
    EXPECT_EQ(run.t.out, endf_prompt + joined(listing_tape_lines) + endf_prompt) << by_path;
  }
}

// After the listing the tape is read again from its start: the next
// answer finds its section, on both forms of the tape; the listing can be
// asked for again after a section was read.
TEST(EndfListing, NextAnswerReadsFromTheStart) {
  const std::string t = listing_tape();
  for (const bool by_path : {true, false}) {
    TempFile file("tape.endf");
    file.write(t);
    const EndfRun first = endf_session(file.path(), "0 0\n2600 102\n", 1, 99, by_path);
    ASSERT_EQ(first.r.outcome, Outcome::curve) << first.t.out;
    EXPECT_EQ(first.c.np, 12);
    EXPECT_EQ(first.r.material, " 26-FE- 56 ");

    platform::TextFile f;
    ASSERT_TRUE(f.open(file.path()));
    vanto::store::Curve c;
    vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::none;
    EndfResult a, b;
    const auto t2 = run_with("1269 2\n0 0\n9999 0\n", [&] {
      a = by_path ? vanto::readers::read_endf(f, file.path(), 1, xunit, c)
                  : vanto::readers::read_endf(f, 1, xunit, c);
      b = by_path ? vanto::readers::read_endf(f, file.path(), 1, xunit, c)
                  : vanto::readers::read_endf(f, 1, xunit, c);
    });
    ASSERT_EQ(a.outcome, Outcome::curve);
    EXPECT_EQ(a.material, "la-457");  // older tape: the fourth record
    EXPECT_EQ(b.outcome, Outcome::end_of_file);
    EXPECT_TRUE(t2.out.ends_with(endf_prompt + joined(listing_tape_lines) + endf_prompt)) << t2.out;
  }
}

// Only 0,0 lists: MAT 0 with an MT is a material not on the file, as before.
TEST(EndfListing, OnlyZeroZeroLists) {
  const EndfRun run = on_tape(listing_tape(), "0 1\n9999 0\n");
  EXPECT_EQ(run.t.out.find("materials on the file"), std::string::npos) << run.t.out;
  EXPECT_TRUE(has_line(run.t.out, " section MT=  1 of MAT=   0 is not on the file")) << run.t.out;
}

// The sections of MF 3 of a tape as a plain scan of its lines finds them:
// MAT, MT and the NP of the line after the section's first line.
struct Mf3Section {
  std::int32_t mat, mt, np;
  bool operator==(const Mf3Section&) const = default;
};
std::vector<Mf3Section> scan_mf3(const std::string& path) {
  platform::TextFile f;
  EXPECT_TRUE(f.open(path));
  std::vector<Mf3Section> out;
  std::string before;
  bool want_np = false;
  while (auto line = f.next_line()) {
    if (!line->empty() && line->back() == '\r') line->pop_back();
    line->resize(std::max<std::size_t>(line->size(), 75), ' ');
    if (want_np) {
      out.back().np = *platform::parse_int_field(line->substr(55, 11));
      want_np = false;
    }
    const std::string mfmt = line->substr(66, 9);
    const std::int32_t mf = *platform::parse_int_field(line->substr(70, 2));
    const std::int32_t mt = *platform::parse_int_field(line->substr(72, 3));
    if (mf == 3 && mt != 0 && mfmt != before) {
      out.push_back({*platform::parse_int_field(line->substr(66, 4)), mt, 0});
      want_np = true;
    }
    before = mfmt;
  }
  return out;
}

struct ListingCase {
  const char* file;
  std::size_t materials;
  std::vector<std::pair<std::int32_t, std::string>> names;  // some MATs and their names
};

class EndfListingReal : public ::testing::TestWithParam<ListingCase> {};

TEST_P(EndfListingReal, MatchesAScanOfTheLines) {
  const ListingCase& k = GetParam();
  const std::string path = data_path(k.file);
  platform::TextFile f;
  ASSERT_TRUE(f.open(path));
  vanto::readers::detail::TextRecords text(f);
  vanto::readers::detail::Tape buffered;
  ASSERT_TRUE(buffered.open(path));
  const std::vector<TapeMaterial> a = list_materials(buffered);
  const std::vector<TapeMaterial> b = list_materials(text);
  ASSERT_EQ(a.size(), k.materials);

  std::vector<Mf3Section> listed;
  for (const TapeMaterial& m : a) {
    for (const auto& sec : m.sections) listed.push_back({m.mat, sec.mt, sec.np.value_or(-1)});
  }
  EXPECT_EQ(listed, scan_mf3(path));
  for (const auto& [mat_named, name] : k.names) {
    const auto mat = mat_named;  // (a structured binding is not captured by every compiler)
    const auto it = std::find_if(a.begin(), a.end(), [mat](const TapeMaterial& m) { return m.mat == mat; });
    ASSERT_NE(it, a.end()) << mat;
    EXPECT_EQ(it->name, name) << mat;
  }

  const std::vector<std::string> lines = listing_lines(a);
  EXPECT_EQ(lines, listing_lines(b));  // both forms of the tape
  for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;
}

INSTANTIATE_TEST_SUITE_P(
    Tapes, EndfListingReal,
    ::testing::Values(
        ListingCase{"endf/njoy_t404_endfb4_14mat.endf", 14,
                    {{1043, " 92-u -234 "}, {1269, "  1- h-  1 "}, {1296, " 90-th-232 "}}},
        ListingCase{"endf/endfb81_n-023_V_051_mf3.endf", 1, {{2328, " 23-V - 51 "}}},
        ListingCase{"endf/endfb81_n-048_Cd_110.endf", 1, {{4837, " 48-Cd-110 "}}},
        ListingCase{"endf/jeff33_H1_sandy.endf", 1, {{125, "  1-H -  1 "}}}),
    [](const auto& p) {
      std::string n = std::filesystem::path(p.param.file).stem().string();
      for (char& ch : n) {
        if (ch == '-') ch = '_';
      }
      return n;
    });

// ---------------------------------------------------------------------------
// The limit in force (VANTO_MAX_POINTS) sets how many pairs are read.

TEST(EndfLimit, V51ElasticIsReadWholeWithARaisedLimit) {
  readers_test::ScopedMaxPoints limit(20000);
  const EndfRun run = endf_session(data_path("endf/endfb81_n-023_V_051_mf3.endf"), "2328 2\n");
  ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
  EXPECT_EQ(run.t.out,
            " endf-format\n"
            " terminate plotting reactions by MAT=9999,mt=99\n"
            " give mat,mt\n"
            " found: MAT=2328\n"
            " found: MT=   2\n"
            " LRP=1, no MF 2 here: MF 3 is only background (pointwise tapes give the sum)\n"
            "\n"
            " MAT= 2328 MT=    2  AWR from endf:   5.0506E+01\n"
            "\n"
            "  NP= 11415    INTERVALS:     1\n"
            "\n"
            " number of values read in: 11415\n"
            " 1.000000E-05 0.000000E+00 2.000000E+07 9.207900E-01\n");
  EXPECT_EQ(run.c.np, 11415);
  EXPECT_EQ(run.c.n, 11415);
  EXPECT_FLOAT_EQ(run.c.x[11415], 2.0E7F);
}

struct LimitCase {
  const char* name;
  std::int32_t limit, np;
  const char* answers;
  std::int32_t m;           // pairs read
  std::vector<std::string> lines;  // lines the transcript holds
  bool asks_emin;
};

class EndfLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(EndfLimits, PairsReadAndTheirCounts) {
  const LimitCase& k = GetParam();
  readers_test::ScopedMaxPoints limit(k.limit);
  const std::string t = tape(material(2600, {{1, {{k.np, 2}}, ramp(k.np)}}));
  for (const bool by_path : {true, false}) {
    TempFile file("tape.endf");
    file.write(t);
    const EndfRun run = endf_session(file.path(), k.answers, 1, 99, by_path);
    ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out.substr(0, 600);
    EXPECT_EQ(run.c.np, k.m);
    EXPECT_EQ(run.c.n, k.m);
    for (const std::string& line : k.lines) EXPECT_TRUE(has_line(run.t.out, line)) << line << run.t.out;
    EXPECT_EQ(run.t.out.find("give left energy boundary") != std::string::npos, k.asks_emin);
    // The last pair read is the section's last when nothing was cut.
    if (k.m == k.np) {
      EXPECT_EQ(run.c.x[static_cast<std::size_t>(k.m)],
                *platform::parse_real_field(real(static_cast<float>(k.np))));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallTapes, EndfLimits,
    ::testing::Values(
        LimitCase{"pointwise_44441_whole", 50000, 44441, "2600 1\n", 44441,
                  {"  NP= 44441    INTERVALS:     1", " number of values read in: 44441"}, false},
        LimitCase{"np_at_the_limit", 44441, 44441, "2600 1\n", 44441,
                  {" number of values read in: 44441"}, false},
        LimitCase{"np_above_a_raised_limit", 5500, 6000, "2600 1\n0.5\n", 5500,
                  {" NP=  6000, give left energy boundary for plot (eV)",
                   " skipped over     0 values, remaining np= 6000", " number of values read in:  5500"},
                  true},
        LimitCase{"counts_wider_than_their_fields", 200000, 100001, "2600 1\n", 100001,
                  {"  NP=100001    INTERVALS:     1", " number of values read in: 100001"}, false},
        LimitCase{"skip_counts_wider_than_their_fields", 100000, 200000, "2600 1\n1.0E9\n", 2,
                  {" NP=200000, give left energy boundary for plot (eV)",
                   " skipped over 199998 values, remaining np=    2", " number of values read in:     2"},
                  true}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// The tape as it is at each answer: a file cut, grown or replaced while the
// prompt waits is read again from its start, and said so once.

// The records of a Tape whose file is changed at its n-th rewind (the
// reader rewinds the tape for each prompt, and the listing once more).
class ChangedAtRewind final : public vanto::readers::detail::Records {
 public:
  ChangedAtRewind(vanto::readers::detail::Tape& t, int rewind, std::function<void()> change)
      : t_(t), rewind_(rewind), change_(std::move(change)) {}
  std::optional<std::string_view> next() override { return t_.next(); }
  std::optional<std::string_view> next_where(std::size_t first, std::size_t width,
                                             const vanto::readers::detail::FieldTest& test) override {
    return t_.next_where(first, width, test);
  }
  void backspace() override { t_.backspace(); }
  void rewind() override {
    if (++rewinds_ == rewind_) change_();
    t_.rewind();
  }
  vanto::readers::detail::Tape* random_access() override { return t_.random_access(); }

 private:
  vanto::readers::detail::Tape& t_;
  int rewind_, rewinds_ = 0;
  std::function<void()> change_;
};

const std::string changed_line = " the file has changed: it is read again from its start";

std::size_t count_of(const std::string& out, const std::string& line) {
  std::size_t n = 0;
  for (std::size_t at = ("\n" + out).find("\n" + line + "\n"); at != std::string::npos;
       at = ("\n" + out).find("\n" + line + "\n", at + 1)) {
    ++n;
  }
  return n;
}

TEST(EndfTapeChanged, CutGrownOrReplacedBetweenAnswers) {
  namespace fs = std::filesystem;
  const std::string iron = material(2600, {{1, {{2, 2}}, ramp(2)}});
  const std::string cobalt = material(2700, {{1, {{3, 2}}, ramp(3)}, {16, {{4, 1}}, ramp(4)}},
                                      {" 27-CO- 59 LATER"});
  struct Case {
    const char* name;
    std::string before;                                // the tape at the first prompt
    std::function<void(const std::string&)> change;    // made before the second prompt
    int rewind;                                        // at this rewind of the tape
    const char* answers;
    std::vector<std::string> lines;                    // in this order in the transcript
    Outcome outcome;
    std::int32_t np;                                   // of the curve read, if one
  };
  const std::vector<Case> cases = {
      {"a_material_appended", tape(iron),
       [&](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << tape(iron + cobalt); },
       2, "2700 16\n2700 16\n",
       {" section MT= 16 of MAT=2700 is not on the file", changed_line, " found: MAT=2700", " found: MT=  16"},
       Outcome::curve, 4},
      {"cut_after_the_first_material", tape(iron + cobalt),
       [&](const std::string& p) {
         fs::resize_file(p, tape(iron + cobalt).find(" 27-CO- 59") - 2 * 76);  // inside the second header
       },
       3, "0 0\n2700 1\n2600 1\n",  // the listing rewinds once more
       {" MAT 2700   27-CO- 59      2 sections in MF 3 (MT: NP)", " 2 materials on the file", changed_line, " section MT=  1 of MAT=2700 is not on the file", " found: MT=   1"},
       Outcome::curve, 2},
      {"replaced_by_another_tape", tape(iron),
       [&](const std::string& p) {
         std::ofstream(p + ".new", std::ios::binary) << tape(cobalt);
         fs::rename(p + ".new", p);
       },
       2, "2700 1\n2700 1\n",
       {" section MT=  1 of MAT=2700 is not on the file", changed_line, " found: MAT=2700", " found: MT=   1"},
       Outcome::curve, 3},
      {"unchanged", tape(iron + cobalt), [](const std::string&) {}, 2, "2700 5\n2700 16\n",
       {" section MT=  5 of MAT=2700 is not on the file", " found: MT=  16"}, Outcome::curve, 4},
  };
  for (const Case& k : cases) {
    TempFile file("tape.endf");
    file.write(k.before);
    vanto::readers::detail::Tape t;
    ASSERT_TRUE(t.open(file.path())) << k.name;
    ChangedAtRewind records(t, k.rewind, [&] { k.change(file.path()); });
    EndfRun run;
    run.t = run_with(k.answers, [&] { run.r = vanto::readers::detail::read_endf(records, 1, run.xunit, run.c); });
    ASSERT_EQ(run.r.outcome, k.outcome) << k.name << "\n" << run.t.out;
    EXPECT_EQ(run.c.np, k.np) << k.name;
    std::size_t at = 0;
    for (const std::string& line : k.lines) {
      const std::size_t found = ("\n" + run.t.out).find("\n" + line + "\n", at);
      ASSERT_NE(found, std::string::npos) << k.name << ": no " << line << " after " << at << "\n" << run.t.out;
      at = found + 1;
    }
    EXPECT_EQ(count_of(run.t.out, changed_line), std::string(k.name) == "unchanged" ? 0U : 1U)
        << k.name << "\n" << run.t.out;
  }
}

}  // namespace
