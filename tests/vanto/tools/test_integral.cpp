/*
 * Checks the integral of a curve between two limits, for histogram bins and for points, and the
 * console report made from it. Small curves are built in memory so that the expected values can be
 * worked by hand. The integration hands back a value and a sum of squares, whose root is the
 * absolute uncertainty. The report is run with typed input in place and its captured text
 * compared.
 */
#include "vanto/tools/integral.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/testing.hpp"

namespace {

using vanto::store::Curve;
using vanto::tools::integrate;
constexpr auto histogram = vanto::store::InputKind::histogram;
constexpr auto points = vanto::store::InputKind::points;

// Data go in from index 1, as the curve arrays count. A histogram gets one y fewer than x, since x
// holds the bin edges: three edges, two contents.
Curve make(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& dy = {}) {
  Curve c;
  c.np = static_cast<std::int32_t>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) c.x[i + 1] = x[i];
  for (std::size_t i = 0; i < y.size(); ++i) c.y[i + 1] = y[i];
  for (std::size_t i = 0; i < dy.size(); ++i) c.dy[i + 1] = dy[i];
  return c;
}

TEST(Integral, HistogramBinsAndPartialBins) {
  // Bins [1,2] content 10 and [2,4] content 5.
  Curve h = make({1, 2, 4}, {10, 2.5F});
  struct Case {
    float x1, x2, want;
  };
  // The y values are per unit of x: from 1.5 to 3 the bins give 0.5 * 10 + 1 * 2.5 = 7.5.
  const Case cases[] = {
      {1.5F, 3.0F, 7.5F},   // half of each bin
      {0.0F, 10.0F, 15.0F}, // the whole curve
      {5.0F, 6.0F, 0.0F},   // wholly outside
      {3.0F, 2.5F, -1.25F}, // x1 > x2: a bin holding both limits adds a negative share
      {3.0F, 1.5F, 0.0F},   // x1 > x2 in different bins: all skipped
      {2.0F, 2.0F, 0.0F},
  };
  for (const auto& k : cases)
    EXPECT_FLOAT_EQ(integrate(h, k.x1, k.x2, 0, histogram).value, k.want) << k.x1 << " " << k.x2;
  // The bin [1, 1] has no width, so its 100 adds nothing and 3 * 1 remains.
  Curve zero_width = make({1, 1, 2}, {100, 3});
  EXPECT_FLOAT_EQ(integrate(zero_width, 0.0F, 5.0F, 0, histogram).value, 3.0F);
}

TEST(Integral, PointIntervalsReachHalfWayToTheNeighbours) {
  // Points at 1, 2, 4: intervals [0.5,1.5], [1.5,3], [3,5].
  Curve p = make({1, 2, 4}, {2, 4, 1});
  EXPECT_FLOAT_EQ(integrate(p, 0.0F, 10.0F, 0, points).value, 2.0F * 1.0F + 4.0F * 1.5F + 1.0F * 2.0F);
  EXPECT_FLOAT_EQ(integrate(p, 4.0F, 5.0F, 0, points).value, 1.0F);   // the last point reaches 5
  EXPECT_FLOAT_EQ(integrate(p, 0.5F, 1.0F, 0, points).value, 1.0F);   // the first starts at 0.5
  EXPECT_FLOAT_EQ(integrate(p, 6.0F, 7.0F, 0, points).value, 0.0F);
  Curve single = make({3}, {5});
  EXPECT_FLOAT_EQ(integrate(single, 0.0F, 10.0F, 0, points).value, 0.0F);  // no spacing, no width
}

TEST(Integral, UncertaintyAddsInQuadrature) {
  Curve h = make({0, 1, 2}, {10, 10}, {3, 4});
  // Both bins have width 1, so the squares add to 9 + 16 = 25, with root 5.
  auto r = integrate(h, 0.0F, 2.0F, 1, histogram);
  EXPECT_FLOAT_EQ(r.value, 20.0F);
  EXPECT_FLOAT_EQ(std::sqrt(r.squares), 5.0F);
  EXPECT_FLOAT_EQ(integrate(h, 0.0F, 2.0F, 0, histogram).squares, 0.0F);  // iun 0: none
}

std::string report(const Curve& c, float x1, float x2, std::int32_t iun) {
  // The empty line answers the report's closing prompt to press enter.
  platform::console::detail::set_input_text("\n");
  ::testing::internal::CaptureStdout();
  vanto::tools::xintegral(c, x1, x2, "spectrum.dat", iun, histogram);
  std::string out = ::testing::internal::GetCapturedStdout();
  platform::console::detail::reset_input();
  return out;
}

TEST(Integral, ReportForms) {
  Curve h = make({0, 1, 2}, {10, 10}, {3, 4});
  // The uncertainty is printed relative to the integral: 5 / 20 is 25 %.
  EXPECT_EQ(report(h, 0.0F, 2.0F, 1),
            " integral for file spectrum.dat        \n"
            " between x1=  0.0000E+00 and x2=  2.0000E+00 :\n"
            "\n"
            " INT=  2.0000E+01 +-       25.000 %\n"
            "\n\n press enter to continue\n\n");
  EXPECT_NE(report(h, 0.0F, 2.0F, 0).find(" INT=  2.0000E+01\n"), std::string::npos);
  // A zero integral with uncertainties: the line without the percentage.
  EXPECT_NE(report(h, 5.0F, 6.0F, 1).find(" INT=  0.0000E+00\n"), std::string::npos);
}

}  // namespace
