#include "vanto/store/store.hpp"
#include "vanto/store/testing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vanto::store;

Curve histogram(std::int32_t bins, float base) {
  Curve c;
  c.n = bins;
  c.np = bins + 1;
  for (std::int32_t i = 1; i <= c.np; ++i) {
    c.x[i] = base + static_cast<float>(i);
    c.y[i] = 10.0F * base + static_cast<float>(i);
    c.dy[i] = 0.5F * static_cast<float>(i);
  }
  return c;
}

TEST(CurveStore, KeepsOrderAndReadsBackWholeRecords) {
  reset();
  create();
  append(histogram(3, 0.0F), InputKind::histogram);
  append(histogram(2, 100.0F), InputKind::points);
  ASSERT_EQ(count(), 2);

  Curve back;
  auto modin = static_cast<InputKind>(-9);
  back.x[5] = 777.0F;  // beyond np: left alone
  EXPECT_TRUE(read(1, back, modin));
  EXPECT_EQ(modin, InputKind::histogram);
  EXPECT_EQ(back.np, 4);
  EXPECT_FLOAT_EQ(back.x[4], 4.0F);
  EXPECT_FLOAT_EQ(back.y[4], 4.0F);  // np values of y and dy are kept too
  EXPECT_FLOAT_EQ(back.dy[4], 2.0F);
  EXPECT_FLOAT_EQ(back.x[5], 777.0F);

  EXPECT_TRUE(read(2, back, modin));
  EXPECT_EQ(modin, InputKind::points);
  EXPECT_EQ(back.np, 3);
  EXPECT_FLOAT_EQ(back.x[1], 101.0F);
  EXPECT_FLOAT_EQ(back.y[3], 1003.0F);

  EXPECT_FALSE(read(3, back, modin));  // no such curve: a read fault
  EXPECT_FALSE(read(0, back, modin));

  // Any stored input kind reads back, also 0 (switch 2 takes any value).
  set_modin(2, static_cast<InputKind>(0));
  EXPECT_TRUE(read(2, back, modin));
  EXPECT_EQ(static_cast<std::int32_t>(modin), 0);

  rewind();
  EXPECT_EQ(count(), 0);
  append(histogram(1, 5.0F), InputKind::histogram);
  EXPECT_TRUE(read(1, back, modin));
  EXPECT_FLOAT_EQ(back.x[1], 6.0F);  // the new plot overwrote the old curves
}

// What a drawing keeps with a curve lasts until the curve changes: a change
// of its input kind or a new plot leaves nothing kept; the other curves
// keep theirs.
TEST(CurveStore, KeptLogarithmsGoWithTheirCurve) {
  reset();
  create();
  EXPECT_EQ(kept_logs(1), nullptr);
  append(histogram(3, 0.0F), InputKind::histogram);
  append(histogram(2, 100.0F), InputKind::histogram);
  for (std::int32_t k = 1; k <= 2; ++k) {
    ASSERT_NE(kept_logs(k), nullptr);
    EXPECT_TRUE(kept_logs(k)->x.empty() && kept_logs(k)->y.empty());
    kept_logs(k)->x.assign(5, 1.0F);
    kept_logs(k)->y.assign(5, 2.0F);
  }
  EXPECT_EQ(kept_logs(3), nullptr);
  EXPECT_EQ(kept_logs(0), nullptr);
  set_modin(2, InputKind::points);
  EXPECT_TRUE(kept_logs(2)->x.empty() && kept_logs(2)->y.empty());
  EXPECT_EQ(kept_logs(1)->x.size(), 5U);  // curve 1 unchanged
  append(histogram(1, 5.0F), InputKind::histogram);
  EXPECT_EQ(kept_logs(1)->y.size(), 5U);
  EXPECT_TRUE(kept_logs(3)->y.empty());
  rewind();
  append(histogram(3, 0.0F), InputKind::histogram);
  EXPECT_TRUE(kept_logs(1)->x.empty() && kept_logs(1)->y.empty());
}

TEST(CurveStore, FullSizeCurveAndSettingTexts) {
  reset();
  create();
  Curve big = histogram(maxpoints(), 0.0F);
  append(big, InputKind::histogram);
  Curve back;
  InputKind modin = InputKind::points;
  EXPECT_TRUE(read(1, back, modin));
  EXPECT_EQ(back.np, maxx());
  EXPECT_FLOAT_EQ(back.x[maxx()], static_cast<float>(maxx()));
  EXPECT_EQ(settings.xtext, "CHANNEL             ");
  EXPECT_EQ(settings.plotfile.size(), 40u);
}

// Each stored curve keeps its laws: the reader's while it is read as the
// kind the reader gave, histogram over the bins or lin-lin when switch 2
// makes it the other kind, and the reader's again when it is switched
// back. Its tabulation evaluates by them.
TEST(CurveStore, LawsFollowTheInputKind) {
  reset();
  create();
  // Points 1, 2, 4, 8 with y = x^2 above x = 2, as a tape gives them:
  // a histogram range, then log-log.
  Curve tape;
  tape.n = tape.np = 4;
  const float xs[] = {1.0F, 2.0F, 4.0F, 8.0F}, ys[] = {9.0F, 4.0F, 16.0F, 64.0F};
  for (std::size_t i = 0; i < 4; ++i) {
    tape.x[i + 1] = xs[i];
    tape.y[i + 1] = ys[i];
  }
  const std::vector<LawRange> ranges = {{2, Law::histogram}, {4, Law::loglog}};
  append(tape, InputKind::points, ReadLaws{InputKind::points, ranges});
  append(histogram(3, 0.0F), InputKind::histogram);
  // A curve with uncertainty bars goes in as histogram input whatever it
  // was read as.
  append(tape, InputKind::histogram, ReadLaws{InputKind::points, ranges});

  const auto laws = [](std::int32_t k) {
    const auto t = tabulation(k);
    return t ? std::vector<LawRange>(t->laws.begin(), t->laws.end()) : std::vector<LawRange>{};
  };
  EXPECT_EQ(laws(1), ranges);
  EXPECT_EQ(laws(2), (std::vector<LawRange>{{4, Law::histogram}}));
  EXPECT_EQ(laws(3), (std::vector<LawRange>{{4, Law::histogram}}));
  EXPECT_DOUBLE_EQ(*value(*tabulation(1), 6.0), 36.0);  // log-log: x^2
  EXPECT_DOUBLE_EQ(*value(*tabulation(1), 1.5), 9.0);   // the histogram range
  EXPECT_DOUBLE_EQ(integral(*tabulation(1), 0.0, 8.0), 9.0 + (512.0 - 8.0) / 3.0);
  EXPECT_DOUBLE_EQ(*value(*tabulation(3), 6.0), 16.0);  // as its bins
  EXPECT_DOUBLE_EQ(integral(*tabulation(2), 0.0, 4.0), 1.0 + 2.0 + 3.0);  // bins of y = 1, 2, 3

  struct Switch {
    std::int32_t k, modin;
    std::vector<LawRange> laws;
  };
  for (const Switch& s : {Switch{1, 1, {{4, Law::histogram}}}, Switch{1, 2, ranges},
                          Switch{1, 1, {{4, Law::histogram}}}, Switch{1, 3, ranges},  // any kind but 1: points
                          Switch{2, 2, {{4, Law::linlin}}}, Switch{2, 0, {{4, Law::linlin}}},
                          Switch{2, 1, {{4, Law::histogram}}}, Switch{3, 2, ranges},
                          Switch{3, 1, {{4, Law::histogram}}}}) {
    set_modin(s.k, static_cast<InputKind>(s.modin));
    EXPECT_EQ(laws(s.k), s.laws) << "curve " << s.k << " modin " << s.modin;
  }
  EXPECT_FALSE(tabulation(0));
  EXPECT_FALSE(tabulation(4));
  rewind();
  EXPECT_FALSE(tabulation(1));
  reset();
}

// The curves of a plot taken out whole and put back (the plot before a
// ratio plot): the store in between holds other curves, and afterwards
// the kept ones again with their kinds, values and laws, and only those.
TEST(CurveStore, CurvesTakenOutAndPutBack) {
  reset();
  create();
  Curve tape;
  tape.n = tape.np = 3;
  for (std::int32_t i = 1; i <= 3; ++i) {
    tape.x[i] = static_cast<float>(i * i);
    tape.y[i] = 5.0F - static_cast<float>(i);
    tape.dy[i] = 0.1F * static_cast<float>(i);
  }
  const std::vector<LawRange> ranges = {{2, Law::loglog}, {3, Law::linlog}};
  append(histogram(3, 0.0F), InputKind::histogram);
  append(tape, InputKind::points, ReadLaws{InputKind::points, ranges});

  KeptCurves kept = take_curves();
  EXPECT_EQ(count(), 0);
  append(histogram(1, 50.0F), InputKind::points);
  ASSERT_EQ(count(), 1);

  put_back(std::move(kept));
  ASSERT_EQ(count(), 2);
  Curve back;
  InputKind modin = InputKind::histogram;
  ASSERT_TRUE(read(2, back, modin));
  EXPECT_EQ(modin, InputKind::points);
  EXPECT_EQ(back.np, 3);
  for (std::int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(back.x[i], tape.x[i]);
    EXPECT_EQ(back.y[i], tape.y[i]);
    EXPECT_EQ(back.dy[i], tape.dy[i]);
  }
  const auto t = tabulation(2);
  EXPECT_EQ(std::vector<LawRange>(t->laws.begin(), t->laws.end()), ranges);
  ASSERT_TRUE(read(1, back, modin));
  EXPECT_EQ(modin, InputKind::histogram);
  EXPECT_FLOAT_EQ(back.x[1], 1.0F);
  // Switch 2 after the return still follows the reader's laws.
  set_modin(2, InputKind::histogram);
  set_modin(2, InputKind::points);
  const auto again = tabulation(2);
  EXPECT_EQ(std::vector<LawRange>(again->laws.begin(), again->laws.end()), ranges);
  reset();
}

// VANTO_MAX_POINTS as the program reads it: a whole number from 2 to
// 10,000,000 is the limit; anything else gives 5000 and says why.
TEST(MaxPoints, EnvironmentValues) {
  struct Case {
    const char* value;  // nullptr: not set
    std::int32_t points;
    bool refused;
  };
  for (const Case& k : {Case{nullptr, 5000, false}, Case{"", 5000, false}, Case{"20000", 20000, false},
                        Case{"2", 2, false}, Case{"10000000", 10000000, false},
                        Case{"050000", 50000, false}, Case{"1", 5000, true}, Case{"0", 5000, true},
                        Case{"-5", 5000, true}, Case{"10000001", 5000, true},
                        Case{"99999999999999999999", 5000, true}, Case{"abc", 5000, true},
                        Case{"5e4", 5000, true}, Case{" 6000", 5000, true}, Case{"6000 ", 5000, true},
                        Case{"+6000", 5000, true}}) {
    const MaxPoints m = parse_maxpoints(k.value);
    const std::string label = k.value == nullptr ? "(unset)" : k.value;
    EXPECT_EQ(m.points, k.points) << label;
    EXPECT_EQ(!m.refused.empty(), k.refused) << label;
  }
  EXPECT_EQ(parse_maxpoints("abc").refused,
            "VANTO_MAX_POINTS=abc is not a number of points from 2 to 10000000; using 5000");
  EXPECT_EQ(parse_maxpoints(std::string(50, '7').c_str()).refused,
            "VANTO_MAX_POINTS=" + std::string(40, '7') +
                "... is not a number of points from 2 to 10000000; using 5000");
}

// A raised limit: the work arrays and every curve made afterwards have
// room for maxpoints() bins, and the store keeps such a curve whole.
TEST(MaxPoints, RaisedLimitGivesRoomForAWholeCurve) {
  ASSERT_EQ(maxpoints(), default_maxpoints);  // the tests run without VANTO_MAX_POINTS
  detail::set_maxpoints(44441);
  EXPECT_EQ(maxpoints(), 44441);
  EXPECT_EQ(maxx(), 44442);
  EXPECT_EQ(work.x.size(), 44443u);
  EXPECT_EQ(work.dy.size(), 44443u);
  reset();
  create();
  append(histogram(44441, 0.0F), InputKind::histogram);
  Curve back;
  EXPECT_EQ(back.y.size(), 44443u);
  InputKind modin = InputKind::points;
  EXPECT_TRUE(read(1, back, modin));
  EXPECT_EQ(modin, InputKind::histogram);
  EXPECT_EQ(back.np, 44442);
  EXPECT_FLOAT_EQ(back.x[44442], 44442.0F);
  EXPECT_FLOAT_EQ(back.y[44442], 44442.0F);

  // Back to the default: a curve made earlier with more room reads back
  // what it holds; a curve of the default room read back gets the room
  // of the stored curve.
  detail::set_maxpoints(default_maxpoints);
  EXPECT_EQ(work.x.size(), 5002u);
  Curve small;
  EXPECT_TRUE(read(1, small, modin));
  EXPECT_EQ(small.np, 44442);
  EXPECT_FLOAT_EQ(small.x[44442], 44442.0F);
  reset();
}

}  // namespace
