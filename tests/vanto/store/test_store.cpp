#include "vanto/store/store.hpp"

#include <gtest/gtest.h>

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

TEST(CurveStore, FullSizeCurveAndSettingTexts) {
  reset();
  create();
  Curve big = histogram(maxpoints, 0.0F);
  append(big, InputKind::histogram);
  Curve back;
  InputKind modin = InputKind::points;
  EXPECT_TRUE(read(1, back, modin));
  EXPECT_EQ(back.np, maxx);
  EXPECT_FLOAT_EQ(back.x[maxx], static_cast<float>(maxx));
  EXPECT_EQ(settings.xtext, "CHANNEL             ");
  EXPECT_EQ(settings.plotfile.size(), 40u);
}

}  // namespace
