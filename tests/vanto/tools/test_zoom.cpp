// The ranges a gesture over the plot asks for, and their console line:
// numbers that read back as the limits set, in the form switches 7 and 8
// take them.
#include "vanto/tools/zoom.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <string>

#include "platform/console.hpp"
#include "platform/format.hpp"

namespace {

using vanto::store::Limits;
using Gesture = platform::console::Gesture;
using Kind = Gesture::Kind;

Gesture pan(std::int32_t dx, std::int32_t dy) {
  Gesture g;
  g.kind = Kind::pan;
  g.dx = dx;
  g.dy = dy;
  return g;
}

Gesture scale(std::int32_t in) {
  Gesture g;
  g.kind = Kind::scale;
  g.in = in;
  return g;
}

TEST(Zoom, TheLimitsAGestureAsksFor) {
  // x over 1E2 .. 1E4 (two decades), y over -2 .. 6.
  const Limits now{100.0F, 10000.0F, -2.0F, 6.0F};
  struct Case {
    const char* what;
    std::int32_t lay;
    Gesture g;
    Limits want;
  };
  Gesture band;
  band.kind = Kind::zoom;
  band.xlo = 150.0F;
  band.xhi = 300.0F;
  band.ylo = 1.0F;
  band.yhi = 2.5F;
  const Case cases[] = {
      {"a band", 2, band, {150.0F, 300.0F, 1.0F, 2.5F}},
      // A tenth of the range: 0.2 decades on the log axis, 0.8 on the other.
      {"right, x log", 2, pan(1, 0), {158.489F, 15848.9F, -2.0F, 6.0F}},
      {"left, x linear", 1, pan(-1, 0), {-890.0F, 9010.0F, -2.0F, 6.0F}},
      {"up, y linear", 2, pan(0, 1), {100.0F, 10000.0F, -1.2F, 6.8F}},
      {"down", 1, pan(0, -1), {100.0F, 10000.0F, -2.8F, 5.2F}},
      // Half the range about the centre (1E3 in decades), and twice.
      {"in, x log", 2, scale(1), {316.228F, 3162.28F, 0.0F, 4.0F}},
      {"out, x log", 2, scale(-1), {10.0F, 1.0E5F, -6.0F, 10.0F}},
      {"in, both linear", 1, scale(1), {2575.0F, 7525.0F, 0.0F, 4.0F}},
  };
  for (const Case& c : cases) {
    const auto got = vanto::tools::gesture_limits(now, c.lay, c.g);
    ASSERT_TRUE(got) << c.what;
    EXPECT_NEAR(got->xmin, c.want.xmin, 1e-4F * std::fabs(c.want.xmin) + 1e-6F) << c.what;
    EXPECT_NEAR(got->xmax, c.want.xmax, 1e-4F * std::fabs(c.want.xmax)) << c.what;
    EXPECT_NEAR(got->ymin, c.want.ymin, 1e-5F) << c.what;
    EXPECT_NEAR(got->ymax, c.want.ymax, 1e-5F) << c.what;
  }
  // A log axis whose limits are not positive moves as a linear one.
  const auto lin = vanto::tools::gesture_limits({0.0F, 10.0F, 1.0F, 2.0F}, 4, pan(1, 0));
  ASSERT_TRUE(lin);
  EXPECT_NEAR(lin->xmin, 1.0F, 1e-6F);
  // Nothing to set: back, a pick, a band of no width.
  Gesture back;
  back.kind = Kind::back;
  EXPECT_FALSE(vanto::tools::gesture_limits(now, 1, back));
  Gesture flat = band;
  flat.yhi = flat.ylo;
  EXPECT_FALSE(vanto::tools::gesture_limits(now, 1, flat));
}

// One answer line.
class Answer final : public platform::LineSource {
 public:
  explicit Answer(std::string text) : text_(std::move(text)) {}
  std::optional<std::string> next_line() override {
    if (done_) return std::nullopt;
    done_ = true;
    return text_;
  }

 private:
  std::string text_;
  bool done_ = false;
};

TEST(Zoom, TheLineReadsBackAsTheLimitsSet) {
  // Limits of more digits than the line holds, and negative ones.
  const Limits asked{123456.789F, 234567.891F, -0.00123456789F, 98.7654321F};
  const vanto::tools::TypedLimits t = vanto::tools::as_typed(asked, "zoom");
  EXPECT_EQ(t.line, " zoom: 7 = 1.234568E+05 2.345679E+05   8 = -1.234568E-03 9.876543E+01");
  // The numbers after "7 =" and "8 =", read as switches 7 and 8 read an
  // answer, are the limits set: typing them gives the same view.
  const auto typed = [&](const std::string& after, float& lo, float& hi) {
    const std::size_t at = t.line.find(after) + after.size();
    Answer answer(t.line.substr(at, t.line.find("   ", at) - at));
    EXPECT_EQ(platform::read_list(answer, {&lo, &hi}).status, platform::ReadStatus::ok);
  };
  float xlo = 0, xhi = 0, ylo = 0, yhi = 0;
  typed("7 = ", xlo, xhi);
  typed("8 = ", ylo, yhi);
  EXPECT_EQ(t.limits.xmin, xlo);
  EXPECT_EQ(t.limits.xmax, xhi);
  EXPECT_EQ(t.limits.ymin, ylo);
  EXPECT_EQ(t.limits.ymax, yhi);
  EXPECT_NE(t.limits.xmin, asked.xmin);  // rounded to the line's digits
}

}  // namespace
