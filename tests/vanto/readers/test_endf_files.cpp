// ENDF reader beyond the cross sections of MF 3: spectra (MF 5, tabulated
// and analytic), cross sections of final states (MF 10), a material held
// at several temperatures, sections that begin with free text or whose
// numbers do not read, and the note on MF 3 of a material whose resonances
// are parameters. On the real tapes of tests/data and on small tapes made
// here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "endf_session.hpp"
#include "platform/format.hpp"
#include "session.hpp"
#include "vanto/readers/endf.hpp"
#include "vanto/readers/readers.hpp"
#include "vanto/readers/spectra.hpp"
#include "vanto/store/interp.hpp"
#include "vanto/store/store.hpp"

namespace {

using readers_test::data_path;
using readers_test::endf_session;
using readers_test::EndfRun;
using readers_test::has_line;
using readers_test::integer;
using readers_test::real;
using readers_test::record;
using readers_test::TempFile;
using vanto::readers::Outcome;
namespace fmt = platform::fmt;

const std::string prompt = " endf-format\n terminate plotting reactions by MAT=9999,mt=99\n give mat,mt\n";

EndfRun on_tape(const std::string& bytes, const std::string& answers, bool by_path = true) {
  TempFile file("tape.endf");
  file.write(bytes);
  return endf_session(file.path(), answers, 1, 99, by_path);
}

// The curve read, as a tabulation by its laws.
vanto::store::Tabulation tabulation(const EndfRun& run) {
  const auto np = static_cast<std::size_t>(run.c.np);
  return {std::span<const float>(run.c.x).subspan(1, np), std::span<const float>(run.c.y).subspan(1, np),
          run.r.info.laws};
}

// The integral of x y(x) over a curve of lin-lin panels, exactly.
double first_moment(std::span<const float> x, std::span<const float> y) {
  double sum = 0.0;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    const double a = x[i], b = x[i + 1], ya = y[i], yb = y[i + 1];
    sum += (b - a) * (ya * (2.0 * a + b) + yb * (a + 2.0 * b)) / 6.0;
  }
  return sum;
}

// ---------------------------------------------------------------------------
// A plain reader of a section's numbers, for what the tests compare with.

struct TapeLine {
  std::string text;
  std::int32_t mat = 0, mf = 0, mt = 0;
};

std::vector<TapeLine> section_lines(const std::string& path, std::int32_t mat, std::int32_t mf, std::int32_t mt) {
  std::ifstream in(path);
  std::vector<TapeLine> out;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.resize(std::max<std::size_t>(line.size(), 80), ' ');
    TapeLine t{line, *platform::parse_int_field(line.substr(66, 4)), *platform::parse_int_field(line.substr(70, 2)),
               *platform::parse_int_field(line.substr(72, 3))};
    if (t.mat == mat && t.mf == mf && t.mt == mt) out.push_back(t);
  }
  return out;
}

// The numbers of a section in the order the lines give them: six a line,
// each field read as a real (integers too).
struct Numbers {
  std::vector<TapeLine> lines;
  std::size_t line = 0;
  float real(std::size_t j) const { return *platform::parse_real_field(lines[line].text.substr(11 * j, 11)); }
  std::int32_t count(std::size_t j) const { return *platform::parse_int_field(lines[line].text.substr(11 * j, 11)); }
};

// A TAB1 record at the present line and its table; the line after it next.
struct Tab1 {
  float c1 = 0, c2 = 0;
  std::int32_t l1 = 0, l2 = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  std::vector<float> x, y;
};
Tab1 tab1_at(Numbers& n) {
  Tab1 t{n.real(0), n.real(1), n.count(2), n.count(3), {}, {}, {}};
  const std::int32_t nr = n.count(4), np = n.count(5);
  ++n.line;
  for (std::int32_t k = 0; k < nr; ++k) {
    t.ranges.emplace_back(n.count(static_cast<std::size_t>(2 * (k % 3))),
                          n.count(static_cast<std::size_t>(2 * (k % 3) + 1)));
    if (k % 3 == 2 || k + 1 == nr) ++n.line;
  }
  for (std::int32_t k = 0; k < np; ++k) {
    t.x.push_back(n.real(static_cast<std::size_t>(2 * (k % 3))));
    t.y.push_back(n.real(static_cast<std::size_t>(2 * (k % 3) + 1)));
    if (k % 3 == 2 || k + 1 == np) ++n.line;
  }
  return t;
}

// ---------------------------------------------------------------------------
// MF 10: the V-51 tape's (n,x) section to Sc-48, a final state of its own.

TEST(EndfMf10, V51SectionIsTheTapes) {
  const std::string path = data_path("endf/endfb81_n-023_V_051_mf10.endf");
  Numbers n{section_lines(path, 2328, 10, 5)};
  ASSERT_FALSE(n.lines.empty());
  ++n.line;  // the HEAD record
  const Tab1 want = tab1_at(n);
  ASSERT_EQ(want.x.size(), 104U);
  for (const bool by_path : {true, false}) {
    for (const char* answers : {"2328 5 10\n", "2328,5,10,0\n"}) {
      const EndfRun run = endf_session(path, answers, 1, 99, by_path);
      ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
      EXPECT_TRUE(has_line(run.t.out, " final state LFS=  0 (1 of 1), product ZAP=  21048, QI= -2.0580E+06 eV"))
          << run.t.out;
      EXPECT_TRUE(has_line(run.t.out, "  NP=   104    INTERVALS:     1")) << run.t.out;
      EXPECT_EQ(run.r.mf, 10);
      EXPECT_EQ(run.r.pick, "LFS=    0");
      EXPECT_EQ(run.r.material, " 23-V - 51 ");
      ASSERT_EQ(run.c.np, 104);
      EXPECT_EQ(run.r.info.modin, vanto::store::InputKind::points);
      for (std::size_t i = 0; i < want.x.size(); ++i) {
        EXPECT_EQ(run.c.x[i + 1], want.x[i]) << i;
        EXPECT_EQ(run.c.y[i + 1], want.y[i]) << i;
      }
      EXPECT_EQ(run.r.info.laws, (std::vector<vanto::store::LawRange>{{104, vanto::store::Law::linlin}}));
    }
  }
  // A state the section lacks: said with those it has, then the prompt.
  const EndfRun none = endf_session(path, "2328 5 10 1\n9999 0\n");
  EXPECT_EQ(none.r.outcome, Outcome::end_of_file);
  EXPECT_EQ(none.t.out, prompt + " found: MAT=2328\n found: MT=   5\n"
                                 " no final state LFS=  1 in section MT=  5 of MAT=2328 in MF10: LFS 0\n\n" + prompt);
  // MF 3 has no MT 5 on this slice; MF 10 has no MT 102.
  const EndfRun mf3 = endf_session(path, "2328 5\n2328 102 10\n9999 0\n");
  EXPECT_TRUE(has_line(mf3.t.out, " section MT=  5 of MAT=2328 is not on the file")) << mf3.t.out;
  EXPECT_TRUE(has_line(mf3.t.out, " section MT=102 of MAT=2328 in MF10 is not on the file")) << mf3.t.out;
}

// ---------------------------------------------------------------------------
// Small tapes: an ENDF-6 material with its header (TEMP, LRP, the name)
// and sections of any file.

struct Table {
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;  // NBT, INT
  std::vector<std::pair<float, float>> pairs;
};

std::string table_records(const std::string& cont, const Table& t, std::int32_t mat, std::int32_t mf,
                          std::int32_t mt) {
  std::string s = record(cont + integer(static_cast<std::int32_t>(t.ranges.size())) +
                             integer(static_cast<std::int32_t>(t.pairs.size())),
                         mat, mf, mt);
  std::string line;
  for (std::size_t i = 0; i < t.ranges.size(); ++i) {
    line += integer(t.ranges[i].first) + integer(t.ranges[i].second);
    if (i % 3 == 2 || i + 1 == t.ranges.size()) {
      s += record(line, mat, mf, mt);
      line.clear();
    }
  }
  for (std::size_t i = 0; i < t.pairs.size(); ++i) {
    line += real(t.pairs[i].first) + real(t.pairs[i].second);
    if (i % 3 == 2 || i + 1 == t.pairs.size()) {
      s += record(line, mat, mf, mt);
      line.clear();
    }
  }
  return s;
}

// A TAB1 record's first four fields.
std::string cont4(float c1, float c2, std::int32_t l1, std::int32_t l2) {
  return real(c1) + real(c2) + integer(l1) + integer(l2);
}

std::string head(std::int32_t mat, std::int32_t mf, std::int32_t mt, std::int32_t n1 = 0) {
  return record(real(26056.0F) + real(55.45F) + integer(0) + integer(0) + integer(n1) + integer(0), mat, mf, mt);
}
std::string send(std::int32_t mat, std::int32_t mf) { return record("", mat, mf, 0); }

struct Header {
  float temperature = 0.0F;
  std::int32_t lrp = 0;
  std::string name = " 26-FE- 56 ";
};

// MF 1 / MT 451 without a directory (NXC 0), and its SEND and FEND records.
std::string header(std::int32_t mat, const Header& h) {
  std::string s;
  s += record(real(26056.0F) + real(55.45F) + integer(h.lrp) + integer(0) + integer(0) + integer(3), mat, 1, 451);
  s += record(real(0.0F) + real(0.0F) + integer(0) + integer(0) + integer(0) + integer(6), mat, 1, 451);
  s += record(real(1.0F) + real(2.0E7F) + integer(1) + integer(0) + integer(10) + integer(7), mat, 1, 451);
  s += record(real(h.temperature) + real(0.0F) + integer(0) + integer(0) + integer(1) + integer(0), mat, 1, 451);
  s += record(h.name, mat, 1, 451);
  return s + send(mat, 1) + record("", mat, 0, 0);
}

// Files of a material: each its sections' records, then FEND.
std::string material(std::int32_t mat, const Header& h, const std::vector<std::pair<std::int32_t, std::string>>& files) {
  std::string s = header(mat, h);
  for (const auto& [mf, body] : files) s += body + record("", mat, 0, 0);
  return s + record("", 0, 0, 0);
}

std::string tape(const std::string& materials) {
  return record(" small tape made by the tests", 1, 0, 0) + materials + record("", -1, 0, 0);
}

// An MF 3 section of two points.
std::string mf3(std::int32_t mat, std::int32_t mt, float y1, float y2) {
  return head(mat, 3, mt) + table_records(cont4(0, 0, 0, 0), {{{2, 2}}, {{1.0F, y1}, {2.0E7F, y2}}}, mat, 3, mt) +
         send(mat, 3);
}

// An MF 10 section: the final states, each LFS with its table.
std::string mf10(std::int32_t mat, std::int32_t mt, const std::vector<std::pair<std::int32_t, Table>>& states) {
  std::string s = head(mat, 10, mt, static_cast<std::int32_t>(states.size()));
  for (const auto& [lfs, t] : states) s += table_records(cont4(-1.0E6F, -1.5E6F, 25055, lfs), t, mat, 10, mt);
  return s + send(mat, 10);
}

// An MF 5 section of one partial distribution: p(E) = 1 from 1e-5 eV to
// 20 MeV, then the law's records.
std::string mf5(std::int32_t mat, std::int32_t mt, float u, std::int32_t lf, const std::string& law,
                std::int32_t nk = 1) {
  return head(mat, 5, mt, nk) + table_records(cont4(u, 0, 0, lf), {{{2, 2}}, {{1.0E-5F, 1.0F}, {2.0E7F, 1.0F}}}, mat, 5, mt) +
         law + send(mat, 5);
}

TEST(EndfMf10, FinalStatesPickedByLfs) {
  const Table ground{{{3, 2}}, {{1.0E6F, 0.0F}, {2.0E6F, 0.5F}, {2.0E7F, 0.25F}}};
  const Table first{{{2, 5}}, {{3.0E6F, 0.125F}, {2.0E7F, 0.0625F}}};
  const Table third{{{2, 1}, {4, 2}}, {{4.0E6F, 0.01F}, {5.0E6F, 0.02F}, {6.0E6F, 0.03F}, {2.0E7F, 0.04F}}};
  const std::string t = tape(material(2600, {}, {{3, mf3(2600, 102, 1.0F, 2.0F)},
                                                 {10, mf10(2600, 103, {{0, ground}, {1, first}, {3, third}})}}));
  struct Case {
    const char* answers;
    const Table* want;
    const char* state_line;
    const char* pick;
  };
  for (const Case& k : {Case{"2600 103 10\n", &ground, " final state LFS=  0 (1 of 3), product ZAP=  25055, QI= -1.5000E+06 eV", "LFS=    0"},
                        Case{"2600 103 10 1\n\n", &first, " final state LFS=  1 (2 of 3), product ZAP=  25055, QI= -1.5000E+06 eV", "LFS=    1"},
                        Case{"2600,103,10,3.\n", &third, " final state LFS=  3 (3 of 3), product ZAP=  25055, QI= -1.5000E+06 eV", "LFS=    3"}}) {
    for (const bool by_path : {true, false}) {
      const EndfRun run = on_tape(t, k.answers, by_path);
      ASSERT_EQ(run.r.outcome, Outcome::curve) << k.answers << run.t.out;
      EXPECT_TRUE(has_line(run.t.out, k.state_line)) << run.t.out;
      EXPECT_EQ(run.r.pick, k.pick);
      ASSERT_EQ(run.c.np, static_cast<std::int32_t>(k.want->pairs.size())) << k.answers;
      for (std::size_t i = 0; i < k.want->pairs.size(); ++i) {
        EXPECT_EQ(run.c.x[i + 1], *platform::parse_real_field(real(k.want->pairs[i].first))) << i;
        EXPECT_EQ(run.c.y[i + 1], *platform::parse_real_field(real(k.want->pairs[i].second))) << i;
      }
      std::vector<vanto::store::LawRange> laws;
      for (const auto& [nbt, code] : k.want->ranges) laws.push_back({nbt, vanto::store::law_of(code)});
      EXPECT_EQ(run.r.info.laws, laws) << k.answers;
    }
  }
  const EndfRun none = on_tape(t, "2600 103 10 2\n9999 0\n");
  EXPECT_TRUE(has_line(none.t.out, " no final state LFS=  2 in section MT=103 of MAT=2600 in MF10: LFS 0 1 3"))
      << none.t.out;
  // MF 3 stays what it was: the MF 3 section of MT 102, not MF 10's MT 103.
  const EndfRun cross = on_tape(t, "2600 103\n2600 102\n");
  EXPECT_TRUE(has_line(cross.t.out, " section MT=103 of MAT=2600 is not on the file")) << cross.t.out;
  EXPECT_EQ(cross.r.mf, 3);
  EXPECT_EQ(cross.r.pick, "");
  EXPECT_EQ(cross.c.np, 2);
}

// ---------------------------------------------------------------------------
// MF 5, LF 1: the Cd-110 tape's (n,2n) spectra at seven incident energies.

struct IncidentCase {
  const char* answers;
  std::size_t table;  // which of the section's incident energies is read
  const char* line;
};

TEST(EndfMf5, Cd110TabulatedSpectrumAtTheNearestIncidentEnergy) {
  const std::string path = data_path("endf/endfb81_n-048_Cd_110.endf");
  Numbers n{section_lines(path, 4837, 5, 16)};
  ASSERT_FALSE(n.lines.empty());
  ++n.line;      // HEAD
  tab1_at(n);    // p(E)
  const std::int32_t nr = n.count(4), ne = n.count(5);
  n.line += 1 + static_cast<std::size_t>((nr + 2) / 3);  // the TAB2 record and its ranges
  std::vector<Tab1> tables;
  for (std::int32_t i = 0; i < ne; ++i) tables.push_back(tab1_at(n));
  ASSERT_EQ(tables.size(), 7U);
  ASSERT_FLOAT_EQ(tables[2].c2, 1.2E7F);
  ASSERT_FLOAT_EQ(tables[3].c2, 1.4E7F);

  for (const IncidentCase& k : {IncidentCase{"4837 16 5\n", 0, " LF=1 tabulated spectrum at incident energy   9.9710E+06 eV (first of 7)"},
                                IncidentCase{"4837 16 5 1.24e7\n", 2, " LF=1 tabulated spectrum at incident energy   1.2000E+07 eV (nearest of 7)"},
                                IncidentCase{"4837 16 5 1.31e7\n", 3, " LF=1 tabulated spectrum at incident energy   1.4000E+07 eV (nearest of 7)"},
                                IncidentCase{"4837,16,5,1e9\n", 6, " LF=1 tabulated spectrum at incident energy   2.0000E+07 eV (nearest of 7)"}}) {
    const EndfRun run = endf_session(path, k.answers);
    ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
    EXPECT_TRUE(has_line(run.t.out, k.line)) << run.t.out;
    const Tab1& want = tables[k.table];
    ASSERT_EQ(run.c.np, static_cast<std::int32_t>(want.x.size()));
    for (std::size_t i = 0; i < want.x.size(); ++i) {
      EXPECT_EQ(run.c.x[i + 1], want.x[i]) << i;
      EXPECT_EQ(run.c.y[i + 1], want.y[i]) << i;
    }
    EXPECT_EQ(run.r.pick, fmt::PE(9, 3, want.c2));
    EXPECT_EQ(run.r.mf, 5);
    // A spectrum: its integral by its law is 1, and its mean energy that of
    // the tape's numbers (lin-lin, integrated here exactly).
    const vanto::store::Tabulation tab = tabulation(run);
    const double norm = vanto::store::integral(tab, want.x.front(), want.x.back());
    EXPECT_NEAR(norm, 1.0, 0.005) << k.answers;
    ASSERT_EQ(want.ranges, (std::vector<std::pair<std::int32_t, std::int32_t>>{{static_cast<std::int32_t>(want.x.size()), 2}}));
    const double mean = first_moment(std::span<const float>(run.c.x).subspan(1, want.x.size()),
                                     std::span<const float>(run.c.y).subspan(1, want.x.size())) /
                        norm;
    double m0 = 0.0, m1 = 0.0;
    for (std::size_t i = 0; i + 1 < want.x.size(); ++i) {
      const double a = want.x[i], b = want.x[i + 1], ya = want.y[i], yb = want.y[i + 1];
      m0 += 0.5 * (b - a) * (ya + yb);
      m1 += (b - a) * (ya * (2.0 * a + b) + yb * (a + 2.0 * b)) / 6.0;
    }
    EXPECT_NEAR(mean / (m1 / m0), 1.0, 1.0E-9) << k.answers;
  }
}

// ---------------------------------------------------------------------------
// MF 5, analytic laws: the 14-material tape's fission (LF 7) and
// evaporation (LF 9) spectra, and a Watt spectrum (LF 11) made here.

// theta(E) of an analytic section at its tabulated energy e (the first
// TAB1 record after that of p(E)).
float theta_at(const std::string& path, std::int32_t mat, std::int32_t mt, float e) {
  Numbers n{section_lines(path, mat, 5, mt)};
  ++n.line;
  tab1_at(n);
  const Tab1 th = tab1_at(n);
  const auto it = std::find_if(th.x.begin(), th.x.end(), [e](float x) { return std::abs(x - e) <= 1.0E-6F * e; });
  EXPECT_NE(it, th.x.end()) << e;
  return it == th.x.end() ? 0.0F : th.y[static_cast<std::size_t>(it - th.x.begin())];
}

struct AnalyticCase {
  std::int32_t mat, mt;
  float e;             // a tabulated incident energy
  double mean_per_theta;
};

TEST(EndfMf5, AnalyticSpectraIntegrateToOneWithTheMeanOfTheirFormula) {
  const std::string path = data_path("endf/njoy_t404_endfb4_14mat.endf");
  // U = -30 MeV (fission) and E - U of 20 MeV over theta near 1 MeV
  // (evaporation): the formula's means, 1.5 theta and 2 theta.
  for (const AnalyticCase& k : {AnalyticCase{1043, 18, 1.0E-5F, 1.5}, AnalyticCase{1043, 18, 2.0E7F, 1.5},
                                AnalyticCase{1296, 18, 1.2E6F, 1.5}, AnalyticCase{1050, 91, 2.0E7F, 2.0},
                                AnalyticCase{1296, 91, 2.0E7F, 2.0}}) {
    const std::string answers = std::to_string(k.mat) + " " + std::to_string(k.mt) + " 5 " + fmt::PE(12, 5, k.e) + "\n";
    const EndfRun run = endf_session(path, answers);
    ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
    const double theta = theta_at(path, k.mat, k.mt, k.e);
    EXPECT_TRUE(has_line(run.t.out, std::string(" LF=") + (k.mean_per_theta == 1.5 ? "7 Maxwellian" : "9 evaporation") +
                                        " spectrum at incident energy " + fmt::PE(12, 4, k.e) + " eV"))
        << run.t.out;
    const vanto::store::Tabulation tab = tabulation(run);
    ASSERT_GT(run.c.np, 500) << answers;  // fine enough to be drawn smooth
    EXPECT_LE(run.c.np, vanto::store::maxpoints());
    EXPECT_EQ(run.r.info.laws, vanto::store::one_law(run.c.np, vanto::store::Law::linlin));
    const double norm = vanto::store::integral(tab, 0.0, 1.0E9);
    EXPECT_NEAR(norm, 1.0, 1.0E-3) << answers;
    const auto np = static_cast<std::size_t>(run.c.np);
    const double mean = first_moment(std::span<const float>(run.c.x).subspan(1, np),
                                     std::span<const float>(run.c.y).subspan(1, np)) /
                        norm;
    EXPECT_NEAR(mean / (k.mean_per_theta * theta), 1.0, 2.0E-3) << answers;
    // Smooth on logarithmic axes: no step wider than 1/40 of a decade at
    // low energies, nor wider than theta / 15 anywhere.
    for (std::size_t i = 1; i < np; ++i) {
      const double a = run.c.x[i], b = run.c.x[i + 1];
      EXPECT_TRUE(b / a <= std::pow(10.0, 1.0 / 40.0) || b - a <= theta / 15.0) << a << " " << b;
      EXPECT_GT(b, a);
    }
    EXPECT_GT(run.c.y[1], 0.0F);  // no zero, which would keep a log y axis from the plot
    EXPECT_EQ(run.r.pick, fmt::PE(9, 3, k.e));
  }
}

// The normalisation when E - U is a few theta: the curve still integrates
// to 1 over 0 .. E - U, and ends there.
TEST(EndfMf5, RestrictionEnergyEndsTheSpectrum) {
  // Left out, the incident energy is the first tabulated one above U: at
  // the threshold (6.8184 MeV, U itself) no neutron is emitted.
  const EndfRun first = endf_session(data_path("endf/njoy_t404_endfb4_14mat.endf"), "1043 16 5\n");
  ASSERT_EQ(first.r.outcome, Outcome::curve) << first.t.out;
  EXPECT_TRUE(has_line(first.t.out, " LF=9 evaporation spectrum at incident energy   1.5000E+07 eV")) << first.t.out;

  const std::string path = data_path("endf/njoy_t404_endfb4_14mat.endf");
  // U-234 (n,2n): U 6.8184 MeV; at 8 MeV E - U is 1.18 MeV, about 2 theta.
  const EndfRun run = endf_session(path, "1043 16 5 8.0e6\n");
  ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
  const auto np = static_cast<std::size_t>(run.c.np);
  EXPECT_FLOAT_EQ(run.c.x[np], 8.0E6F - 6.8184E6F);
  EXPECT_NEAR(vanto::store::integral(tabulation(run), 0.0, 1.0E9), 1.0, 1.0E-3);
  EXPECT_TRUE(has_line(run.t.out, " LF=9 evaporation spectrum at incident energy   8.0000E+06 eV")) << run.t.out;
}

TEST(EndfMf5, WattSpectrumHasTheMeanOfItsFormula) {
  // a = 0.988 MeV, b = 2.249 /MeV, as U-235 fission is often given.
  const float a = 0.988E6F, b = 2.249E-6F;
  const std::string law = table_records(cont4(0, 0, 0, 0), {{{2, 2}}, {{1.0E-5F, a}, {2.0E7F, a}}}, 9228, 5, 18) +
                          table_records(cont4(0, 0, 0, 0), {{{2, 2}}, {{1.0E-5F, b}, {2.0E7F, b}}}, 9228, 5, 18);
  const std::string t = tape(material(9228, {}, {{5, mf5(9228, 18, -3.0E7F, 11, law)}}));
  const EndfRun run = on_tape(t, "9228 18 5 2e6\n");
  ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
  const auto np = static_cast<std::size_t>(run.c.np);
  const vanto::store::Tabulation tab = tabulation(run);
  const double norm = vanto::store::integral(tab, 0.0, 1.0E9);
  EXPECT_NEAR(norm, 1.0, 1.0E-3);
  const double ra = *platform::parse_real_field(real(a)), rb = *platform::parse_real_field(real(b));
  const double mean = first_moment(std::span<const float>(run.c.x).subspan(1, np),
                                   std::span<const float>(run.c.y).subspan(1, np)) /
                      norm;
  EXPECT_NEAR(mean / (1.5 * ra + ra * ra * rb / 4.0), 1.0, 2.0E-3);
  EXPECT_TRUE(has_line(run.t.out, " LF=11 Watt spectrum at incident energy   2.0000E+06 eV")) << run.t.out;
  EXPECT_TRUE(has_line(run.t.out, " a=  9.8800E+05 eV, b=  2.2490E-06 /eV, U= -3.0000E+07 eV")) << run.t.out;
}

// The closed-form normalisation against a plain sum of the shapes, over
// E - U of a fraction of theta to many.
TEST(EndfMf5, NormalisationOfEachLawAgainstASum) {
  using vanto::readers::detail::AnalyticSpectrum;
  using vanto::readers::detail::SpectrumLaw;
  for (const SpectrumLaw law : {SpectrumLaw::maxwellian, SpectrumLaw::evaporation, SpectrumLaw::watt}) {
    for (const double top_per_a : {0.01, 0.7, 3.0, 40.0}) {
      AnalyticSpectrum s{law, 2.0E6, 2.0E6 - top_per_a * 1.3E6, 1.3E6, 1.7E-6};
      const auto norm = vanto::readers::detail::spectrum_norm(s);
      ASSERT_TRUE(norm) << static_cast<int>(law) << " " << top_per_a;
      // The midpoint rule on 200000 panels.
      const double top = s.e - s.u;
      const int panels = 200000;
      double sum = 0.0;
      for (int i = 0; i < panels; ++i) {
        const double e = (i + 0.5) * top / panels;
        sum += vanto::readers::detail::spectrum_value(s, *norm, e) * top / panels;
      }
      EXPECT_NEAR(sum, 1.0, 1.0E-5) << static_cast<int>(law) << " " << top_per_a;
    }
  }
  // Nothing to normalise: E at or below U, theta not above 0.
  EXPECT_FALSE(vanto::readers::detail::spectrum_norm({SpectrumLaw::maxwellian, 1.0E6, 1.0E6, 1.0E6, 0.0}));
  EXPECT_FALSE(vanto::readers::detail::spectrum_norm({SpectrumLaw::evaporation, 1.0E6, 0.0, 0.0, 0.0}));
  EXPECT_FALSE(vanto::readers::detail::spectrum_norm({SpectrumLaw::watt, 1.0E6, 0.0, 1.0E6, 0.0}));
}

// Laws that are not read and a spectrum with nothing to normalise: one
// line, the prompt again.
TEST(EndfMf5, WhatIsNotReadIsSaid) {
  const std::string theta = table_records(cont4(0, 0, 0, 0), {{{2, 2}}, {{1.0E-5F, 1.0E6F}, {2.0E7F, 1.0E6F}}}, 2600, 5, 18);
  struct Case {
    std::string section;
    const char* line;
  };
  for (const Case& k : {Case{mf5(2600, 18, 0.0F, 12, theta), " LF= 12 in section MT= 18 of MAT=2600 in MF 5: of the laws only LF 1, 7, 9 and 11 are read"},
                        Case{mf5(2600, 18, 3.0E7F, 7, theta), " no spectrum at incident energy   1.0000E-05 eV: E - U or the law's parameters are not above 0"}}) {
    const EndfRun run = on_tape(tape(material(2600, {}, {{5, k.section}})), "2600 18 5\n9999 0\n");
    EXPECT_EQ(run.r.outcome, Outcome::end_of_file) << run.t.out;
    EXPECT_TRUE(has_line(run.t.out, k.line)) << run.t.out;
    EXPECT_TRUE(run.t.out.ends_with(std::string(k.line) + "\n\n" + prompt)) << run.t.out;
  }
  // Th-232's delayed neutrons on the ENDF/B-IV tape: six partial
  // distributions of the general evaporation law (LF 5).
  const EndfRun run = endf_session(data_path("endf/njoy_t404_endfb4_14mat.endf"), "1296 455 5\n9999 0\n");
  EXPECT_TRUE(has_line(run.t.out, " LF=  5 in section MT=455 of MAT=1296 in MF 5: of the laws only LF 1, 7, 9 and 11 are read"))
      << run.t.out;
}

// Two partial distributions, a tabulated one (p 0.25) and an evaporation
// spectrum (p 0.75): their sum, weighted, on the points of both.
TEST(EndfMf5, PartialDistributionsAreSummedByTheirWeights) {
  const std::int32_t mat = 2600, mt = 455;
  const auto weight = [](float p) { return Table{{{2, 2}}, {{1.0E-5F, p}, {2.0E7F, p}}}; };
  const Table triangle{{{3, 2}}, {{0.0F, 0.0F}, {1.0E6F, 1.0E-6F}, {2.0E6F, 0.0F}}};
  const float theta = 4.0E5F;
  std::string sec = head(mat, 5, mt, 2);
  sec += table_records(cont4(0, 0, 0, 1), weight(0.25F), mat, 5, mt);
  sec += record(cont4(0, 0, 0, 0) + integer(1) + integer(1), mat, 5, mt) + record(integer(1) + integer(2), mat, 5, mt);
  sec += table_records(cont4(0, 2.0E6F, 0, 0), triangle, mat, 5, mt);
  sec += table_records(cont4(-2.0E7F, 0, 0, 9), weight(0.75F), mat, 5, mt);
  sec += table_records(cont4(0, 0, 0, 0), {{{2, 2}}, {{1.0E-5F, theta}, {2.0E7F, theta}}}, mat, 5, mt);
  sec += send(mat, 5);
  const EndfRun run = on_tape(tape(material(mat, {}, {{5, sec}})), "2600 455 5 2e6\n");
  ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
  for (const char* line : {" NK=  2 partial distributions, summed with their p(E) at  2.0000E+06 eV:",
                           " partial distribution  1, p(E)=  2.5000E-01:",
                           " LF=1 tabulated spectrum at incident energy   2.0000E+06 eV (nearest of 1)",
                           " partial distribution  2, p(E)=  7.5000E-01:",
                           " LF=9 evaporation spectrum at incident energy   2.0000E+06 eV"}) {
    EXPECT_TRUE(has_line(run.t.out, line)) << line << "\n" << run.t.out;
  }
  using vanto::readers::detail::AnalyticSpectrum;
  using vanto::readers::detail::SpectrumLaw;
  const AnalyticSpectrum evap{SpectrumLaw::evaporation, 2.0E6, -2.0E7, *platform::parse_real_field(real(theta)), 0.0};
  const double norm = *vanto::readers::detail::spectrum_norm(evap);
  const auto np = static_cast<std::size_t>(run.c.np);
  ASSERT_GT(np, 100U);
  bool has_peak = false;
  for (std::size_t i = 1; i <= np; ++i) {
    const double x = run.c.x[i];
    const double tri = x <= 1.0E6 ? x * 1.0E-12 : x <= 2.0E6 ? (2.0E6 - x) * 1.0E-12 : 0.0;
    const double want = 0.25 * tri + 0.75 * vanto::readers::detail::spectrum_value(evap, norm, x);
    // (The computed spectrum is lin-lin between its own points: at the
    // tabulated ones it is off its formula by the chord's distance.)
    EXPECT_NEAR(run.c.y[i], want, 5.0E-4 * want + 1.0E-30) << x;
    has_peak = has_peak || x == 1.0E6;
    if (i > 1) {
      EXPECT_GT(run.c.x[i], run.c.x[i - 1]);
    }
  }
  EXPECT_TRUE(has_peak);  // the tabulated points are among the points of the sum
  EXPECT_NEAR(vanto::store::integral(tabulation(run), 0.0, 1.0E9), 1.0, 1.0E-3);
  EXPECT_EQ(run.r.info.laws, vanto::store::one_law(run.c.np, vanto::store::Law::linlin));
}

// ---------------------------------------------------------------------------
// The listing of MF 5 and MF 10 (0,0,5, 0,0,10; 0,0,0 all three files);
// 0,0 stays the listing of MF 3.

TEST(EndfListingFiles, SpectraAndFinalStates) {
  const Table two{{{2, 2}}, {{1.0E6F, 1.0F}, {2.0E7F, 2.0F}}};
  const auto theta = [&two](std::int32_t mt) { return table_records(cont4(0, 0, 0, 0), two, 2600, 5, mt); };
  const std::string t = tape(material(2600, {}, {{3, mf3(2600, 1, 1.0F, 2.0F) + mf3(2600, 102, 1.0F, 2.0F)},
                                                 {5, mf5(2600, 18, -3.0E7F, 7, theta(18)) + mf5(2600, 91, 1.0E5F, 9, theta(91))},
                                                 {10, mf10(2600, 5, {{0, two}, {2, two}}) + mf10(2600, 102, {{0, two}})}}) +
                             material(2700, {0.0F, 0, " 27-CO- 59 "}, {{3, mf3(2700, 2, 1.0F, 2.0F)}}));
  struct Case {
    const char* answers;
    std::vector<std::string> lines;
  };
  for (const Case& k : std::vector<Case>{
           {"0 0 3\n", {" MAT 2600   26-FE- 56      2 sections in MF 3 (MT: NP)",
                        "     1:      2  102:      2",
                        " MAT 2700   27-CO- 59      1 section in MF 3 (MT: NP)",
                        "     2:      2"}},
           {"0 0 5\n", {" MAT 2600   26-FE- 56      2 sections in MF 5 (MT: LF, NE)",
                        "    18:  7,    2   91:  9,    2",
                        " MAT 2700   27-CO- 59     no sections in MF 5"}},
           {"0,0,10\n", {" MAT 2600   26-FE- 56      2 sections in MF 10 (MT/LFS: NP)",
                         "     5/ 0:     2    5/ 2:     2  102/ 0:     2",
                         " MAT 2700   27-CO- 59     no sections in MF 10"}},
           {"0 0\n", {" MAT 2600   26-FE- 56      2 sections in MF 3 (MT: NP)",
                      "     1:      2  102:      2",
                      "                           2 sections in MF 5 (MT: LF, NE)",
                      "    18:  7,    2   91:  9,    2",
                      "                           2 sections in MF 10 (MT/LFS: NP)",
                      "     5/ 0:     2    5/ 2:     2  102/ 0:     2",
                      " MAT 2700   27-CO- 59      1 section in MF 3 (MT: NP)",
                      "     2:      2"}},
           {"0 0 0\n", {" MAT 2600   26-FE- 56      2 sections in MF 3 (MT: NP)",
                        "     1:      2  102:      2",
                        "                           2 sections in MF 5 (MT: LF, NE)",
                        "    18:  7,    2   91:  9,    2",
                        "                           2 sections in MF 10 (MT/LFS: NP)",
                        "     5/ 0:     2    5/ 2:     2  102/ 0:     2",
                        " MAT 2700   27-CO- 59      1 section in MF 3 (MT: NP)",
                        "     2:      2"}}}) {
    for (const bool by_path : {true, false}) {
      const EndfRun run = on_tape(t, std::string(k.answers) + "9999 0\n", by_path);
      std::string want = prompt;
      for (const std::string& l : k.lines) want += l + "\n";
      want += " 2 materials on the file\n\n" + prompt;
      EXPECT_EQ(run.t.out, want) << k.answers << by_path;
    }
  }
  // A dosimetry file's material of MF 10 alone: 0,0 shows what it has, and
  // so does the listing of MF 3 alone.
  const std::string dosimetry =
      tape(material(2631, {0.0F, 0, " 26-FE- 56 "}, {{10, mf10(2631, 103, {{0, two}}) + mf10(2631, 107, {{0, two}, {1, two}})}}));
  const EndfRun dos = on_tape(dosimetry, "0 0\n2631 107 10 1\n");
  EXPECT_EQ(dos.t.out.substr(0, dos.t.out.find(" 1 material on the file")),
            prompt + " MAT 2631   26-FE- 56      2 sections in MF 10 (MT/LFS: NP)\n"
                     "   103/ 0:     2  107/ 0:     2  107/ 1:     2\n");
  EXPECT_EQ(dos.r.outcome, Outcome::curve) << dos.t.out;
  const EndfRun dos3 = on_tape(dosimetry, "0 0 3\n2631 107 10 1\n");
  EXPECT_EQ(dos3.t.out.substr(0, dos3.t.out.find(" 1 material on the file")),
            prompt + " MAT 2631   26-FE- 56     no sections in MF 3\n"
                     "                           2 sections in MF 10 (MT/LFS: NP)\n"
                     "   103/ 0:     2  107/ 0:     2  107/ 1:     2\n");

  const EndfRun bad = on_tape(t, "0 0 4\n9999 0\n");
  EXPECT_EQ(bad.t.out, prompt + " MF=  4: the listing is of MF 3, 5, 10, or 0 for all three\n" + prompt);
  const EndfRun not_read = on_tape(t, "2600 18 4\n9999 0\n");
  EXPECT_EQ(not_read.t.out, prompt + " MF=  4 is not read: MF 3, 5 and 10 are\n" + prompt);
}

// The real tapes' spectra and final states as the listing shows them.
TEST(EndfListingFiles, RealTapes) {
  const EndfRun cd = endf_session(data_path("endf/endfb81_n-048_Cd_110.endf"), "0 0 5\n9999 0\n");
  EXPECT_EQ(cd.t.out, prompt + " MAT 4837   48-Cd-110      3 sections in MF 5 (MT: LF, NE)\n"
                               "    16:  1,    7   17:  1,    3   91:  1,   11\n"
                               " 1 material on the file\n\n" + prompt);
  const EndfRun v = endf_session(data_path("endf/endfb81_n-023_V_051_mf10.endf"), "0 0 10\n9999 0\n");
  EXPECT_EQ(v.t.out, prompt + " MAT 2328   23-V - 51      1 section in MF 10 (MT/LFS: NP)\n"
                              "     5/ 0:   104\n"
                              " 1 material on the file\n\n" + prompt);
  const EndfRun t404 = endf_session(data_path("endf/njoy_t404_endfb4_14mat.endf"), "0 0 5\n9999 0\n");
  EXPECT_TRUE(has_line(t404.t.out, " MAT 1296   90-th-232      5 sections in MF 5 (MT: LF, NE)")) << t404.t.out;
  EXPECT_TRUE(has_line(t404.t.out, "    16:  9,    5   17:  9,    4   18:  7,    3   91:  9,   19  455:  5,    2"))
      << t404.t.out;
  EXPECT_TRUE(has_line(t404.t.out, " MAT 1289    4-be-  9      4 sections in MF 5 (MT: LF, NE)")) << t404.t.out;
}

// ---------------------------------------------------------------------------
// A PENDF tape: one material at two temperatures, its text record blank.

std::string pendf() {
  const Header cold{293.6F, 2, ""}, hot{600.0F, 2, ""};
  return tape(material(2600, cold, {{3, mf3(2600, 1, 10.0F, 1.0F) + mf3(2600, 102, 3.0F, 0.5F)}}) +
              material(2600, hot, {{3, mf3(2600, 1, 20.0F, 2.0F) + mf3(2600, 102, 6.0F, 0.25F)}}) +
              material(2700, {293.6F, 2, ""}, {{3, mf3(2700, 1, 5.0F, 4.0F)}}));
}

struct TemperatureCase {
  const char* answers;
  const char* found;
  float y1;
  const char* material;
};

TEST(EndfTemperatures, PickedByTheNearestNamedOnFoundAndInTheComment) {
  const std::string t = pendf();
  for (const TemperatureCase& k : {TemperatureCase{"2600 1\n", " found: MAT=2600 at 293.6 K, 1 of 2 on the file", 10.0F, "293.6 K"},
                                   TemperatureCase{"2600 1 3 0 550\n", " found: MAT=2600 at 600.0 K, 2 of 2 on the file", 20.0F, "600.0 K"},
                                   TemperatureCase{"2600,102,,,446\n", " found: MAT=2600 at 293.6 K, 1 of 2 on the file", 3.0F, "293.6 K"},
                                   TemperatureCase{"2600,102,,,447\n", " found: MAT=2600 at 600.0 K, 2 of 2 on the file", 6.0F, "600.0 K"},
                                   TemperatureCase{"2600 102 3 0 1e4\n", " found: MAT=2600 at 600.0 K, 2 of 2 on the file", 6.0F, "600.0 K"},
                                   // One temperature only: the found line as ever.
                                   TemperatureCase{"2700 1 3 0 600\n", " found: MAT=2700", 5.0F, "293.6 K"}}) {
    for (const bool by_path : {true, false}) {
      const EndfRun run = on_tape(t, k.answers, by_path);
      ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
      EXPECT_TRUE(has_line(run.t.out, k.found)) << k.answers << run.t.out;
      EXPECT_FLOAT_EQ(run.c.y[1], k.y1) << k.answers;
      EXPECT_EQ(run.r.material, k.material) << k.answers;
      // LRP 2: a pointwise tape, no note on MF 3.
      EXPECT_EQ(run.t.out.find("background"), std::string::npos) << run.t.out;
    }
  }
  const EndfRun list = on_tape(t, "0 0\n9999 0\n");
  EXPECT_EQ(list.t.out, prompt + " MAT 2600                 293.6 K     2 sections in MF 3 (MT: NP)\n"
                                 "     1:      2  102:      2\n"
                                 " MAT 2600                 600.0 K     2 sections in MF 3 (MT: NP)\n"
                                 "     1:      2  102:      2\n"
                                 " MAT 2700                  1 section in MF 3 (MT: NP)\n"
                                 "     1:      2\n"
                                 " 3 materials on the file\n\n" + prompt);
  // The temperature answer after MF 10's final state: one form for both.
  const Table two{{{2, 2}}, {{1.0E6F, 1.0F}, {2.0E7F, 2.0F}}}, other{{{2, 2}}, {{1.0E6F, 7.0F}, {2.0E7F, 8.0F}}};
  const std::string t10 = tape(material(2600, {293.6F, 2, ""}, {{10, mf10(2600, 5, {{0, two}, {1, two}})}}) +
                               material(2600, {900.0F, 2, ""}, {{10, mf10(2600, 5, {{0, two}, {1, other}})}}));
  const EndfRun run = on_tape(t10, "2600 5 10 1 1000\n");
  ASSERT_EQ(run.r.outcome, Outcome::curve) << run.t.out;
  EXPECT_TRUE(has_line(run.t.out, " found: MAT=2600 at 900.0 K, 2 of 2 on the file")) << run.t.out;
  EXPECT_FLOAT_EQ(run.c.y[1], 7.0F);
  EXPECT_EQ(run.r.pick, "LFS=    1");
}

// ---------------------------------------------------------------------------
// Materials without MF 1, and the activation-file variant: sections that
// begin with free-text records.

// The records of a tape without those of MF 1 (and the FEND after them);
// with text, each section of MF 3 begins with those free-text records.
std::string cut_out(const std::string& t, const std::vector<std::string>& text = {}) {
  std::string out;
  std::string before;
  for (std::size_t at = 0; at < t.size();) {
    const std::size_t end = t.find('\n', at) + 1;
    const std::string line = t.substr(at, end - at);
    at = end;
    const std::int32_t mat = *platform::parse_int_field(line.substr(66, 4));
    const std::int32_t mf = *platform::parse_int_field(line.substr(70, 2));
    const std::int32_t mt = *platform::parse_int_field(line.substr(72, 3));
    if (mat > 0 && (mf == 1 || (mf == 0 && before.size() > 72 && before.substr(70, 2) == " 1"))) {
      before = line;
      continue;
    }
    if (mat > 0 && mf == 3 && mt > 0 && (before.size() < 75 || line.substr(66, 9) != before.substr(66, 9))) {
      for (const std::string& x : text) out += record(x, mat, mf, mt);
    }
    out += line;
    before = line;
  }
  return out;
}

TEST(EndfTolerant, SectionsWithoutHeaderOrWithFreeText) {
  const std::string whole = tape(material(2600, {}, {{3, mf3(2600, 1, 10.0F, 1.0F) + mf3(2600, 103, 0.25F, 0.125F)}}));
  const std::vector<std::string> activation = {" Fe-56(n,p)Mn-56       activation cross section",
                                               " from the activation library, processed 1998"};
  struct Case {
    const char* name;
    std::string tape;
    const char* answers;
    float y1;
    const char* text_line;  // "" none
  };
  for (const Case& k : {Case{"no_mf1_first_section", cut_out(whole), "2600 1\n", 10.0F, ""},
                        Case{"no_mf1_second_section", cut_out(whole), "2600 103\n", 0.25F, ""},
                        Case{"free_text_first_section", cut_out(whole, activation), "2600 1\n", 10.0F,
                             " 2 free-text records before the HEAD record passed over"},
                        Case{"free_text_second_section", cut_out(whole, activation), "2600 103\n", 0.25F,
                             " 2 free-text records before the HEAD record passed over"},
                        Case{"one_free_text_record", cut_out(whole, {activation[0]}), "2600 103\n", 0.25F,
                             " 1 free-text record before the HEAD record passed over"},
                        Case{"blank_free_text_record", cut_out(whole, {""}), "2600 103\n", 0.25F,
                             " 1 free-text record before the HEAD record passed over"}}) {
    for (const bool by_path : {true, false}) {
      const EndfRun run = on_tape(k.tape, k.answers, by_path);
      ASSERT_EQ(run.r.outcome, Outcome::curve) << k.name << run.t.out;
      EXPECT_TRUE(run.t.out.find("AWR from endf:   5.5450E+01") != std::string::npos) << k.name << run.t.out;
      EXPECT_TRUE(has_line(run.t.out, " number of values read in:     2")) << k.name << run.t.out;
      ASSERT_EQ(run.c.np, 2) << k.name;
      EXPECT_FLOAT_EQ(run.c.x[1], 1.0F) << k.name;
      EXPECT_FLOAT_EQ(run.c.y[1], k.y1) << k.name;
      EXPECT_FLOAT_EQ(run.c.x[2], 2.0E7F) << k.name;
      EXPECT_EQ(run.r.material, "") << k.name;
      if (*k.text_line != 0) {
        EXPECT_TRUE(has_line(run.t.out, k.text_line)) << k.name << run.t.out;
        // Said once, right after the found line.
        EXPECT_NE(run.t.out.find(" found: MT=" + fmt::I(4, std::string(k.answers) == "2600 1\n" ? 1 : 103) + "\n" +
                                 k.text_line + "\n\n MAT="),
                  std::string::npos)
            << k.name << run.t.out;
      } else {
        EXPECT_EQ(run.t.out.find("free-text"), std::string::npos) << k.name << run.t.out;
      }
    }
  }
  // The listing takes NP from the TAB1 record after the free text.
  const EndfRun list = on_tape(cut_out(whole, activation), "0 0\n9999 0\n");
  EXPECT_TRUE(has_line(list.t.out, "     1:      2  103:      2")) << list.t.out;
}

// A HEAD or TAB1 record whose numbers do not read is reported with the
// record, never read as zeros: in any of its six fields.
TEST(EndfTolerant, UnreadableHeadOrTab1IsReported) {
  const std::string whole = tape(material(2600, {}, {{3, mf3(2600, 1, 10.0F, 1.0F)}}));
  const std::size_t head_at = whole.find("2600 3  1") - 66;
  const std::size_t tab1_at = whole.find('\n', head_at) + 1;
  struct Case {
    std::size_t record;  // offset of the record spoilt
    std::size_t column;  // the field's first column
    const char* text;
  };
  for (const Case& k : {Case{head_at, 1, " 26-FE- 56 "}, Case{head_at, 23, "      x    "}, Case{head_at, 56, "         1a"},
                        Case{tab1_at, 1, "  Q-value  "}, Case{tab1_at, 34, "         L2"}}) {
    std::string t = whole;
    t.replace(k.record + k.column - 1, 11, std::string(k.text).substr(0, 11));
    const std::string rec = t.substr(k.record, t.find('\n', k.record) - k.record);
    for (const bool by_path : {true, false}) {
      const EndfRun run = on_tape(t, "2600 1\n9999 0\n", by_path);
      EXPECT_EQ(run.r.outcome, Outcome::end_of_file) << rec;
      EXPECT_TRUE(has_line(run.t.out, " unreadable record in section MT=  1 of MAT=2600: " + rec)) << run.t.out;
      EXPECT_EQ(run.t.out.find("AWR from endf:   0.0000E+00"), std::string::npos) << run.t.out;
    }
  }
}

// ---------------------------------------------------------------------------
// MF 3 of a material whose resonances are parameters in MF 2 (LRP 1): one
// line after found: with the resolved range, for the MTs the resonances
// add to; none on a pointwise tape (LRP 2) or for other MTs.

TEST(EndfBackground, SaidForTheResonanceReactionsOfLrp1Materials) {
  struct Case {
    const char* file;
    const char* answers;
    const char* line;  // "" none
  };
  for (const Case& k : {Case{"endf/endfb81_n-023_V_051_mf10.endf", "2328 102\n",
                             " 1.000E-05-2.000E+05 eV: MF 3 is only background (pointwise tapes give the sum)"},
                        Case{"endf/endfb81_n-048_Cd_110.endf", "4837 102\n",
                             " 1.000E-05-7.000E+03 eV: MF 3 is only background (pointwise tapes give the sum)"},
                        Case{"endf/endfb81_n-048_Cd_110.endf", "4837 1\n",
                             " 1.000E-05-7.000E+03 eV: MF 3 is only background (pointwise tapes give the sum)"},
                        Case{"endf/endfb81_n-023_V_051_mf3.endf", "2328 2\n0.0\n",
                             " LRP=1, no MF 2 here: MF 3 is only background (pointwise tapes give the sum)"},
                        Case{"endf/njoy_t404_endfb4_14mat.endf", "1296 18\n",
                             " 1.000E+01-3.940E+03 eV: MF 3 is only background (pointwise tapes give the sum)"},
                        // Threshold reactions: no resonances add to them.
                        Case{"endf/endfb81_n-048_Cd_110.endf", "4837 16\n", ""},
                        Case{"endf/endfb81_n-023_V_051_mf3.endf", "2328 107\n", ""},
                        // LRP 0 (B-10 of ENDF/B-IV), and H-1 of JEFF-3.3 with no resonances.
                        Case{"endf/njoy_t404_endfb4_14mat.endf", "1273 2\n", ""},
                        Case{"endf/jeff33_H1_sandy.endf", "125 2\n", ""}}) {
    for (const bool by_path : {true, false}) {
      const EndfRun run = endf_session(data_path(k.file), k.answers, 1, 99, by_path);
      ASSERT_EQ(run.r.outcome, Outcome::curve) << k.answers << run.t.out;
      if (*k.line != 0) {
        const std::string a = k.answers;
        const std::string mt = fmt::I(4, std::stoi(a.substr(a.find(' ') + 1)));
        EXPECT_NE(run.t.out.find(" found: MT=" + mt + "\n" + k.line + "\n\n"), std::string::npos)
            << k.answers << run.t.out;
      } else {
        EXPECT_EQ(run.t.out.find("background"), std::string::npos) << k.answers << run.t.out;
      }
    }
  }
  // Not said for MF 5 and MF 10 sections.
  const EndfRun mf10 = endf_session(data_path("endf/endfb81_n-023_V_051_mf10.endf"), "2328 5 10\n");
  EXPECT_EQ(mf10.t.out.find("background"), std::string::npos) << mf10.t.out;
}

}  // namespace
