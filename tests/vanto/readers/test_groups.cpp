// Group table reader: formats 1 and 4, the kinds of y values, units and
// the factor, uncertainties, the count limits, and the fatal read errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/textfile.hpp"
#include "session.hpp"
#include "vanto/readers/readers.hpp"
#include "vanto/store/store.hpp"
#include "vanto/tools/integral.hpp"

namespace {

using readers_test::run_with;
using readers_test::TempFile;
using vanto::readers::CurveInfo;

struct GroupRun {
  readers_test::Transcript t;
  std::string err;  // standard error (the message of a fatal end)
  CurveInfo info;
  vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::none;
  std::int32_t iun = 0;
  vanto::store::Curve c;
};

GroupRun groups(const std::string& file, std::int32_t ifmt, std::int32_t iun, std::int32_t icurve = 1,
                std::int32_t xunit = 99, const std::string& answers = "") {
  GroupRun g;
  g.xunit = readers_test::unit(xunit);
  g.iun = iun;
  TempFile tmp("groups.dat");
  tmp.write(file);
  platform::TextFile f;
  EXPECT_TRUE(f.open(tmp.path()));
  testing::internal::CaptureStderr();
  g.t = run_with(answers, [&] {
    g.info = vanto::readers::read_groups(f, "groups.dat", ifmt, icurve, g.xunit, g.iun, g.c);
  });
  g.err = testing::internal::GetCapturedStderr();
  return g;
}

// The most negative iun a reader is handed is taken as the largest, not
// negated (which has no 32-bit integer): no uncertainties, as for any iun
// but +-1.
TEST(GroupTable, MostNegativeIunIsHeldAtTheLargest) {
  const GroupRun g = groups("title\n1 1\n0 0 2 4.0\n1 5\n2 7\n", 1, INT32_MIN);
  EXPECT_EQ(g.iun, INT32_MAX);
  EXPECT_EQ(g.c.n, 2);
}

std::vector<float> xs(const GroupRun& g, std::int32_t count) {
  return {g.c.x.begin() + 1, g.c.x.begin() + 1 + count};
}
std::vector<float> ys(const GroupRun& g, std::int32_t count) {
  return {g.c.y.begin() + 1, g.c.y.begin() + 1 + count};
}

struct Case {
  const char* name;
  std::string file;
  std::int32_t ifmt, iun, icurve, xunit_in;
  std::int32_t xunit_out, iun_out, modin, n, np;
  std::vector<float> x, y, dy;  // x: np values; y, dy: n values (dy empty: not checked)
};

class GroupTable : public ::testing::TestWithParam<Case> {};

TEST_P(GroupTable, Reads) {
  const Case& k = GetParam();
  const std::string answers = k.ifmt == 4 ? "\n" : "";
  const GroupRun g = groups(k.file, k.ifmt, k.iun, k.icurve, k.xunit_in, answers);
  ASSERT_FALSE(g.t.stopped) << g.err;
  EXPECT_EQ(readers_test::code(g.xunit), k.xunit_out);
  EXPECT_EQ(g.iun, k.iun_out);
  EXPECT_EQ(readers_test::code(g.info.modin), k.modin);
  EXPECT_EQ(g.info.modpl, k.modin);
  EXPECT_EQ(g.c.n, k.n);
  EXPECT_EQ(g.c.np, k.np);
  const std::vector<float> x = xs(g, k.np), y = ys(g, k.n);
  ASSERT_EQ(x.size(), k.x.size());
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_FLOAT_EQ(x[i], k.x[i]) << "x " << i;
  for (std::size_t i = 0; i < y.size(); ++i) EXPECT_FLOAT_EQ(y[i], k.y[i]) << "y " << i;
  for (std::size_t i = 0; i < k.dy.size(); ++i) EXPECT_FLOAT_EQ(g.c.dy[i + 1], k.dy[i]) << "dy " << i;
}

const float ln2 = std::log(2.0F), ln15 = std::log(1.5F);

INSTANTIATE_TEST_SUITE_P(
    Formats, GroupTable,
    ::testing::Values(
        // kind 1, MeV, xlast 4, first curve: boundaries 1, 2, 4 MeV.
        Case{"kind1_mev_first", "title\n1 1\n0 0 2 4.0\n1 5\n2 7\n", 1, 0, 1, 99, 1, 0, 1, 2, 3,
             {1, 2, 4}, {5, 7}, {}},
        // The same after a first curve in eV: 1E6, 2E6, 4E6.
        Case{"kind1_mev_into_ev", "title\n1 1\n0 0 2 4.0\n1 5\n2 7\n", 1, 0, 2, 0, 0, 0, 1, 2, 3,
             {1.0E6F, 2.0E6F, 4.0E6F}, {5, 7}, {}},
        // The other pairs of units, into the unit of a plot's first curve.
        Case{"kind1_ev_into_mev", "title\n1 0\n0 0 2 4.0\n1 5\n2 7\n", 1, 0, 2, 1, 1, 0, 1, 2, 3,
             {1.0E-6F, 2.0E-6F, 4.0E-6F}, {5, 7}, {}},
        Case{"kind1_ev_into_kev", "title\n1 0\n0 0 2 4.0\n1 5\n2 7\n", 1, 0, 2, 2, 2, 0, 1, 2, 3,
             {1.0E-3F, 2.0E-3F, 4.0E-3F}, {5, 7}, {}},
        Case{"kind1_mev_into_kev", "title\n1 1\n0 0 2 4.0\n1 5\n2 7\n", 1, 0, 2, 2, 2, 0, 1, 2, 3,
             {1000, 2000, 4000}, {5, 7}, {}},
        Case{"kind1_kev_into_ev", "title\n1 2\n0 0 2 4.0\n1 5\n2 7\n", 1, 0, 2, 0, 0, 0, 1, 2, 3,
             {1000, 2000, 4000}, {5, 7}, {}},
        // A unit code that is none of them is kept for a first curve and
        // converts nothing into a plot in MeV.
        Case{"kind1_unit_7_first", "title\n1 7\n0 0 2 4.0\n1 5\n2 7\n", 1, 0, 1, 99, 7, 0, 1, 2, 3,
             {1, 2, 4}, {5, 7}, {}},
        Case{"kind1_unit_7_into_mev", "title\n1 7\n0 0 2 4.0\n1 5\n2 7\n", 1, 0, 2, 1, 1, 0, 1, 2, 3,
             {1, 2, 4}, {5, 7}, {}},
        // kind 2: per-interval values become densities; last boundary 4.
        Case{"kind2_density", "title\n2 0\n0 0 3\n0 4\n2 4\n3 4\n", 1, 0, 1, 99, 0, 0, 1, 3, 4,
             {0, 2, 3, 4}, {2, 4, 4}, {}},
        // kind 2 with uncertainties divided alike.
        Case{"kind2_dy", "t\n2 0\n0 0 2\n1 6 3\n3 6 3\n", 1, 1, 1, 99, 0, 1, 1, 2, 3, {1, 3, 5},
             {3, 3}, {1.5F, 1.5F}},
        // kind 3: per unit lethargy, times ln(b/a)/(b-a).
        Case{"kind3_lethargy", "t\n3 2\n0 0 2\n1 2\n2 6\n", 1, 0, 1, 99, 2, 0, 1, 2, 3, {1, 2, 3},
             {2 * ln2, 6 * ln15}, {}},
        // kind 0: points; with iun 1 histogram bounds n + 1.
        Case{"kind0_points", "t\n0 0\n0 0 3\n1 5\n2 7\n4 9\n", 1, 0, 1, 99, 0, 0, 2, 3, 3, {1, 2, 4},
             {5, 7, 9}, {}},
        Case{"kind0_iun1", "t\n0 0\n0 0 3\n1 5 1\n2 7 2\n4 9 3\n", 1, 1, 1, 99, 0, 1, 2, 3, 4,
             {1, 2, 4, 6}, {5, 7, 9}, {1, 2, 3}},
        // Negative iun: dy = sqrt|y|, iun becomes 1.
        Case{"iun_negative", "t\n1 0\n0 0 2 3\n1 4\n2 -9\n", 1, -1, 1, 99, 0, 1, 1, 2, 3, {1, 2, 3},
             {4, -9}, {2, 3}},
        // Another kind: boundaries extrapolated, values not divided.
        Case{"kind_other", "t\n7 0\n0 0 2\n1 8\n3 8\n", 1, 0, 1, 99, 0, 0, 1, 2, 3, {1, 3, 5}, {8, 8},
             {}},
        // An unknown ifmt reads as format 1.
        Case{"ifmt7_as_1", "title\n1 2\n0 0 1 3.0\n1 5\n", 7, 0, 1, 99, 2, 0, 1, 1, 2, {1, 3}, {5}, {}},
        // One group: unit width.
        Case{"one_group_unit_width", "t\n2 0\n0 0 1\n5 3\n", 1, 0, 1, 99, 0, 0, 1, 1, 2, {5, 6}, {3}, {}},
        // Format 4: x2 = 1000, ix3 = 1 (middles, points), ix4 = 1
        // (variances): keV, x scaled by 1000, dy = sqrt(variance).
        Case{"fmt4_middles_variance", "title\nsecond\n0 1000.0 1 1\n0 0 2\n1 5 4\n2 7 9\n", 4, 1, 1, 99, 2,
             1, 2, 2, 3, {1000, 2000, 3000}, {5, 7}, {2, 3}},
        // Format 4, ix3 = 0: left boundaries with xlast; keV into a MeV plot.
        Case{"fmt4_left_keV_into_MeV", "title\nsecond\n0 1.0 0 0\n0 0 2 300.0\n100 5 1\n200 7 2\n", 4,
             1, 2, 1, 1, 1, 1, 2, 3, {0.1F, 0.2F, 0.3F}, {5, 7}, {1, 2}},
        // Format 4, ix4 = -1 with iun 1: no uncertainties read, iun 0.
        Case{"fmt4_no_uncertainties", "title\nsecond\n0 1.0 0 -1\n0 0 2 3.0\n1 5\n2 7\n", 4, 1, 1, 99, 2,
             0, 1, 2, 3, {1, 2, 3}, {5, 7}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Groups, YmaxcIsTheLargestValueAsRead) {
  const GroupRun g = groups("t\n2 0\n0 0 3\n0 4\n2 9\n3 1\n", 1, 0);
  EXPECT_FLOAT_EQ(g.info.ymaxc, 9.0F);  // before the division by the width
}

TEST(Groups, Format4PromptThenEnter) {
  const GroupRun g = groups("title\nsecond\n0 1.0 0 -1\n0 0 1 2.0\n1 5\n", 4, 0, 1, 99, "\n");
  EXPECT_EQ(g.t.out,
            " \n"
            " ifmt=4 : special format :\n"
            "          2 lines text (first line given on plot)\n"
            "          3. line: ix1, x2, ix3, ix4,    with:\n"
            "          ix1: dummy, x2: scaling factor for x-values,\n"
            "          ix3=0 : x-values are left boundaries,\n"
            "          ix3=1 : x-values middle of energy interval\n"
            "          standard-deviation given (ix4=0), variance (ix4=1)\n"
            "          no uncertainties (ix4=-1)\n"
            " \n"
            " press enter\n");
}

TEST(Groups, MoreThan5000GroupsReadsTheFirst5000AndSaysSo) {
  std::string file = "t\n1 0\n0 0 5003 9999.0\n";
  for (int i = 1; i <= 5003; ++i) file += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
  const GroupRun g = groups(file, 1, 0);
  ASSERT_FALSE(g.t.stopped);
  EXPECT_EQ(g.t.out, "   5003 groups on the file, the first 5000 are read in\n");
  EXPECT_EQ(g.c.n, 5000);
  EXPECT_EQ(g.c.np, 5001);
  EXPECT_FLOAT_EQ(g.c.x[5000], 5000.0F);
  EXPECT_FLOAT_EQ(g.c.x[5001], 5001.0F);  // group 5001's x, not xlast
  EXPECT_FLOAT_EQ(g.c.y[5000], 10000.0F);
}

// The count limit is the one in force: with VANTO_MAX_POINTS 20000 a
// table of 6000 groups is read whole without a word; with 10000, a table
// of 10003 groups is cut, and the line gives both counts whole.
TEST(Groups, CountLimitIsTheOneInForce) {
  auto table = [](int n) {
    std::string file = "t\n1 0\n0 0 " + std::to_string(n) + " 99999.0\n";
    for (int i = 1; i <= n; ++i) file += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
    return file;
  };
  {
    readers_test::ScopedMaxPoints limit(20000);
    const GroupRun g = groups(table(6000), 1, 0);
    ASSERT_FALSE(g.t.stopped) << g.err;
    EXPECT_EQ(g.t.out, "");
    ASSERT_EQ(g.c.n, 6000);
    EXPECT_EQ(g.c.np, 6001);
    EXPECT_FLOAT_EQ(g.c.y[6000], 12000.0F);
    EXPECT_FLOAT_EQ(g.c.x[6001], 99999.0F);  // xlast: nothing was cut
  }
  {
    readers_test::ScopedMaxPoints limit(10000);
    const GroupRun g = groups(table(10003), 1, 0);
    ASSERT_FALSE(g.t.stopped) << g.err;
    EXPECT_EQ(g.t.out, "  10003 groups on the file, the first 10000 are read in\n");
    ASSERT_EQ(g.c.n, 10000);
    EXPECT_FLOAT_EQ(g.c.x[10001], 10001.0F);  // group 10001's x
  }
}

// 6000 groups of content 1 each: the 5000 kept end where group 5001
// begins, whatever the kind, and hold 5000 in all. Groups 1 .. 4999 are
// 1 wide from x = 10; group 5000 is 3 wide, so neither xlast nor the
// width of group 4999 gives its right edge.
TEST(Groups, CutTableEndsAtTheFirstGroupLeftOut) {
  struct Cut {
    const char* name;
    std::int32_t kind, iun;
    bool uniform;   // all groups 1 wide (group 5000 too)
    float x5001;    // left edge of group 5001
  };
  for (const Cut& k : {Cut{"kind 1, all 1 wide", 1, 0, true, 5010.0F},
                       Cut{"kind 1", 1, 0, false, 5012.0F}, Cut{"kind 2", 2, 0, false, 5012.0F},
                       Cut{"kind 2 with dy", 2, 1, false, 5012.0F}, Cut{"kind 3", 3, 0, false, 5012.0F},
                       Cut{"another kind", 7, 0, false, 5012.0F},
                       Cut{"kind 0 with dy", 0, 1, false, 5012.0F}}) {
    std::vector<double> edge(6002);  // edge[i]: left edge of group i
    for (int i = 1; i <= 6001; ++i) {
      edge[static_cast<std::size_t>(i)] = 9.0 + i + ((!k.uniform && i > 5000) ? 2.0 : 0.0);
    }
    std::string file = "6000 groups\n" + std::to_string(k.kind) + " 0\n0 0 6000";
    if (k.kind == 1) file += " " + std::to_string(edge[6001]);
    file += "\n";
    char line[80];
    for (std::size_t i = 1; i <= 6000; ++i) {
      const double w = edge[i + 1] - edge[i];
      // y as the kind gives it: content, content per lethargy, or density.
      const double y = k.kind == 2 ? 1.0 : k.kind == 3 ? 1.0 / std::log(edge[i + 1] / edge[i]) : 1.0 / w;
      std::snprintf(line, sizeof line, "%.1f %.9g%s\n", edge[i], y, k.iun > 0 ? " 0.5" : "");
      file += line;
    }
    const GroupRun g = groups(file, 1, k.iun);
    ASSERT_FALSE(g.t.stopped) << k.name << g.err;
    EXPECT_EQ(g.t.out, "   6000 groups on the file, the first 5000 are read in\n") << k.name;
    ASSERT_EQ(g.c.n, 5000) << k.name;
    ASSERT_EQ(g.c.np, 5001) << k.name;
    EXPECT_FLOAT_EQ(g.c.x[1], 10.0F) << k.name;
    EXPECT_FLOAT_EQ(g.c.x[5001], k.x5001) << k.name;
    // The histogram the curve is plotted as (kind 0 with uncertainties
    // becomes one in the dialogue).
    const auto r = vanto::tools::integrate(g.c, g.c.x[1], g.c.x[5001], 0, vanto::store::InputKind::histogram);
    EXPECT_NEAR(r.value, 5000.0F, 0.05F) << k.name;
  }
}

// A cut table needs the line of the first group left out: its x ends the
// last group kept.
TEST(Groups, CutTableWithoutTheNextGroupLineEndsTheProgram) {
  std::string file = "t\n2 0\n0 0 5001\n";
  for (int i = 1; i <= 5000; ++i) file += std::to_string(i) + " 1\n";
  const GroupRun g = groups(file, 1, 0);
  EXPECT_TRUE(g.t.stopped);
  EXPECT_EQ(g.t.status, 1);
  EXPECT_NE(g.err.find("group table groups.dat, line 5004: expected x of group 5001 (a real), found "
                       "the end of the file"),
            std::string::npos)
      << g.err;
}

// Zero or negative widths (and, per lethargy, boundaries <= 0) leave the
// value undivided, with one warning for the table.
TEST(Groups, UnsoundWidthsWarnOnce) {
  const GroupRun g2 = groups("t\n2 0\n0 0 4\n1 4\n1 4\n3 4\n2 4\n", 1, 0);
  EXPECT_EQ(g2.t.out, " warning: group     1 (and any like it) has no positive width or boundary, its value is not divided\n");
  EXPECT_EQ(ys(g2, 4), (std::vector<float>{4, 2, 4, 4}));  // widths 0, 2, -1, -1

  const GroupRun g3 = groups("t\n3 0\n0 0 2\n0 4\n2 4\n", 1, 0);
  EXPECT_EQ(g3.t.out, " warning: group     1 (and any like it) has no positive width or boundary, its value is not divided\n");
  EXPECT_FLOAT_EQ(g3.c.y[1], 4.0F);
  EXPECT_FLOAT_EQ(g3.c.y[2], 4.0F * std::log(2.0F) / 2.0F);
}

// Unreadable or missing header and value lines end the program with a
// message naming the file, the line and what was expected.
TEST(Groups, FatalReadErrors) {
  struct Fatal {
    std::string file;
    std::int32_t ifmt;
    std::string message;
  };
  for (const Fatal& k : std::vector<Fatal>{
           {"title\nx y\n", 1, "group table groups.dat, line 2: expected kind, unit (two integers), cannot read \"x\" in \"x y\""},
           {"title\n", 1, "group table groups.dat, line 2: expected kind, unit (two integers), found the end of the file"},
           {"title\n1 0\n0 0 3 4.0\n1 2\n2 3\n", 1, "group table groups.dat, line 6: expected x, y of group 3 (two reals), found the end of the file"},
           {"title\n1 0\n0 0 3 4.0\n1 2\n2 abc\n", 1, "group table groups.dat, line 5: expected x, y of group 2 (two reals), cannot read \"abc\" in \"2 abc\""},
           {"t\ns\n0 1.0 z 0\n", 4, "group table groups.dat, line 3: expected ix1, x2, ix3, ix4 (integer, real, integer, integer), cannot read \"z\" in \"0 1.0 z 0\""},
           {"t\n1 0\n", 1, "group table groups.dat, line 3: expected i1, i2, n, xlast (three integers, a real), found the end of the file"},
       }) {
    const GroupRun g = groups(k.file, k.ifmt, 0, 1, 99, "\n");
    EXPECT_TRUE(g.t.stopped) << k.file;
    EXPECT_EQ(g.t.status, 1) << k.file;
    EXPECT_NE(g.err.find(k.message), std::string::npos) << g.err;
  }
}

// A value line longer than the longest line kept is unreadable: the
// message names its line and says why; it quotes only its beginning.
TEST(Groups, ValueLineOverTheBoundIsUnreadable) {
  std::string longline;
  while (longline.size() <= platform::max_line) longline += "7 8 ";
  const GroupRun g = groups("title\n1 0\n0 0 2 3.0\n1 2\n" + longline + "\n", 1, 0, 1, 99, "\n");
  EXPECT_TRUE(g.t.stopped);
  EXPECT_EQ(g.t.status, 1);
  EXPECT_NE(g.err.find("group table groups.dat, line 5: expected x, y of group 2 (two reals), "
                       "cannot read \"a line of more than 1048576 bytes\" in \"7 8 7 8"),
            std::string::npos)
      << g.err.substr(0, 300);
  EXPECT_LT(g.err.size(), 400U);
}

// Without a file name the message still names the line.
TEST(Groups, FatalMessageWithoutAName) {
  TempFile tmp("g.dat");
  tmp.write("title\n1 0\n0 0 2 3.0\n1 2\n");
  platform::TextFile f;
  ASSERT_TRUE(f.open(tmp.path()));
  vanto::store::Curve c;
  vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::none;
  std::int32_t iun = 0;
  testing::internal::CaptureStderr();
  const auto t = run_with("", [&] { vanto::readers::read_groups(f, 1, 1, xunit, iun, c); });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(t.stopped);
  EXPECT_EQ(t.status, 1);
  EXPECT_NE(err.find("group table, line 5: expected x, y of group 2 (two reals), found the end of the file"),
            std::string::npos)
      << err;
}

}  // namespace
