// The page: its sizes and the page mapping from axis units to the frame.
#include "vanto/page/page.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vanto::page;

TEST(Page, SizesOfThePageAndTheFrame) {
  EXPECT_EQ(width, 29.7F);
  EXPECT_EQ(height, 21.0F);
  EXPECT_EQ(frame_offset, 3.0F);
  block = PageBlock{};
  EXPECT_EQ(block.xoff, frame_offset);
  EXPECT_FLOAT_EQ(framewidth(block), 24.99F);  // 1.666 * 15
  // The frame and its offset fit on the page.
  EXPECT_LT(frame_offset + framewidth(block), width);
  EXPECT_LT(frame_offset + block.ylen, height);
}

TEST(Page, LayNamesTheLogarithmicAxes) {
  EXPECT_FALSE(logx(1));
  EXPECT_TRUE(logx(2));
  EXPECT_FALSE(logx(3));
  EXPECT_TRUE(logx(4));
  EXPECT_FALSE(logy(1));
  EXPECT_FALSE(logy(2));
  EXPECT_TRUE(logy(3));
  EXPECT_TRUE(logy(4));
}

// Linear: x 10 .. 12 with origin 9 and two axis units a data unit; log:
// y 1 .. 1000 with origin 0.1 and one decade in five axis units.
TEST(PageMapping, DisplayedRangeOverTheWholeFrame) {
  block = PageBlock{};
  block.laypg = 3;
  block.xorg = 9.0F;
  block.xstep = 0.5F;
  block.xlo = 10.0F;
  block.xhi = 12.0F;
  block.yorg = 0.1F;
  block.ystep = 0.2F;
  block.ylo = 1.0F;
  block.yhi = 1000.0F;
  EXPECT_NEAR(framex(block, 2.0F), 0.0F, 1e-5F);  // x 10
  EXPECT_NEAR(framex(block, 6.0F), framewidth(block), 1e-4F);  // x 12
  EXPECT_NEAR(framex(block, 4.0F), framewidth(block) / 2.0F, 1e-4F);
  EXPECT_NEAR(framey(block, 5.0F), 0.0F, 1e-5F);   // y 1: one decade above the origin
  EXPECT_NEAR(framey(block, 20.0F), 15.0F, 1e-4F);  // y 1000
  EXPECT_NEAR(framey(block, 10.0F), 5.0F, 1e-4F);   // y 10: a third of the way
  // Not clamped: positions beyond the range lie beyond the frame.
  EXPECT_LT(framex(block, 0.0F), 0.0F);
  EXPECT_GT(framey(block, 25.0F), 15.0F);
}

TEST(PageMapping, NoDivisionByZeroNorLogarithmOfANonPositiveRatio) {
  block = PageBlock{};
  block.laypg = 4;
  block.xorg = 0.0F;  // no logarithm of the origin: the coordinate passes
  block.xlo = 1.0F;
  block.xhi = 10.0F;
  block.yorg = 1.0F;
  block.ylo = -1.0F;  // a non-positive ratio: passes too
  block.yhi = 10.0F;
  EXPECT_EQ(framex(block, 3.0F), 3.0F);
  EXPECT_EQ(framey(block, 4.0F), 4.0F);
  block.laypg = 1;
  block.xlo = block.xhi = 2.0F;
  EXPECT_EQ(framex(block, 3.0F), 3.0F);
}

}  // namespace
