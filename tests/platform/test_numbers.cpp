// INT of a real, held in the 32-bit range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/numbers.hpp"

namespace {

TEST(IntOf, CutTowardZeroAndHeldAtTheEnds) {
  struct Case {
    double v;
    std::int32_t want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // A plain cast of a double outside the range is undefined in C++, so the ends matter:
  // 2147483647.5 is cut to INT32_MAX, 2147483648.0 is one too large and is held there, and NaN
  // gives 0.
  const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {-0.5, 0},
      {2147483647.5, INT32_MAX},
      {2147483648.0, INT32_MAX},
      {1.0e20, INT32_MAX},
      {inf, INT32_MAX},
      {-2147483648.0, INT32_MIN},
      {-2147483648.5, INT32_MIN},
      {-inf, INT32_MIN},
      {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::int_of(c.v), c.want) << c.v;
}

TEST(Magnitude, OfEveryNumberTheAnswersGive) {
  // INT32_MIN has no positive counterpart in 32 bits, as 2147483648 does not fit; its magnitude is
  // held at INT32_MAX.
  const std::int32_t cases[][2] = {{0, 0}, {7, 7}, {-7, 7}, {INT32_MAX, INT32_MAX}, {-INT32_MAX, INT32_MAX},
                                   {INT32_MIN, INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(platform::magnitude(c[0]), c[1]) << c[0];
}

TEST(WholeNumber, DigitsOnlyAndInRange) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> want;
  };
  // Both limits, 2 and 10000000, belong to the range. Leading zeros are allowed, signs and blanks
  // are not, and digits too many for 64 bits must be refused rather than wrap.
  const Case cases[] = {
      {"2", 2},           {"10000000", 10000000}, {"007", 7},          {"1", std::nullopt},
      {"10000001", std::nullopt}, {"", std::nullopt},  {"-5", std::nullopt}, {"+5", std::nullopt},
      {"5.0", std::nullopt},      {" 5", std::nullopt}, {"5x", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::whole_number(c.text, 2, 10000000), c.want) << c.text;
}

}  // namespace
