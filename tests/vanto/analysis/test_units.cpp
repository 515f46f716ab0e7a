// The x units of the ratios and folds of the store: a curve in eV and one
// in MeV of the same function give a ratio of 1 and the same fold as one
// unit; a column file's curve (no unit of its own) takes the unit its x
// axis is titled with; a unit that is not known is no conversion.
#include "vanto/analysis/units.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "curves.hpp"
#include "vanto/analysis/fold.hpp"
#include "vanto/analysis/ratio.hpp"
#include "platform/format.hpp"

namespace {

using namespace analysis_test;
using vanto::analysis::UnitMatch;
using vanto::store::EnergyUnit;
namespace store = vanto::store;


// A plot of curves with the given units and the x-axis title.
void plot(const std::vector<Owned>& curves, const std::vector<EnergyUnit>& units, const char* xtext) {
  store::reset();
  store::create();
  for (std::size_t k = 0; k < curves.size(); ++k) {
    append_to_store(curves[k]);
    store::settings.curves.push_back({2, 1.0F, curves[k].dy.empty() ? 0 : 1, "C", "", units[k]});
  }
  store::settings.ncurves = static_cast<std::int32_t>(curves.size());
  store::settings.xtext = platform::fmt::text_field(xtext, 20);
}

TEST(AnalysisUnits, UnitsOfTheCurvesAgainstTheReference) {
  struct Case {
    const char* what;
    EnergyUnit curve, reference;
    const char* xtext;
    UnitMatch match;
    float factor;
    bool from_title;  // the curve's unit is the title's
  };
  const Case cases[] = {
      {"one unit", EnergyUnit::eV, EnergyUnit::eV, "ENERGY/MeV", UnitMatch::same, 1.0F, false},
      {"eV into MeV", EnergyUnit::eV, EnergyUnit::MeV, "ENERGY/MeV", UnitMatch::converted, 1.0E-6F, false},
      {"keV into eV", EnergyUnit::keV, EnergyUnit::eV, "CHANNEL", UnitMatch::converted, 1000.0F, false},
      {"a column file under a MeV axis", EnergyUnit::none, EnergyUnit::eV, "ENERGY/MeV  ---->",
       UnitMatch::converted, 1.0E6F, true},
      {"a column file under a CHANNEL axis", EnergyUnit::none, EnergyUnit::eV, "CHANNEL",
       UnitMatch::differ, 1.0F, false},
      {"two column files", EnergyUnit::none, EnergyUnit::none, "CHANNEL", UnitMatch::same, 1.0F, false},
      {"a group table's own code", static_cast<EnergyUnit>(7), EnergyUnit::MeV, "ENERGY/MeV",
       UnitMatch::differ, 1.0F, false},
  };
  const Owned a = points({1, 2}, {1, 1}, Law::linlin);
  for (const Case& c : cases) {
    plot({a, a}, {c.reference, c.curve}, c.xtext);
    const vanto::analysis::XUnits u = vanto::analysis::x_units(2, 1);
    EXPECT_EQ(u.match, c.match) << c.what;
    EXPECT_EQ(u.factor, c.factor) << c.what;
    EXPECT_EQ(u.curve.from_title, c.from_title) << c.what;
  }
  EXPECT_EQ(vanto::analysis::curve_unit(3).unit, EnergyUnit::none);  // no curve 3
  store::reset();
}

// The same cross section, y = 2 + x / 1 MeV, tabulated in MeV and in eV
// (lin-lin): over each other it is 1 on the reference's x values, in the
// reference's unit.
TEST(AnalysisUnits, RatioOfOneCurveInTwoUnits) {
  const Owned mev = points({0.5F, 1, 4}, {2.5F, 3, 6}, Law::linlin);
  const Owned ev = points({1e5F, 2e6F, 5e6F}, {2.1F, 4, 7}, Law::linlin);
  plot({mev, ev}, {EnergyUnit::MeV, EnergyUnit::eV}, "ENERGY/MeV");
  const auto lines = vanto::analysis::ratio_plot(1, store::maxpoints());
  ASSERT_EQ(lines.size(), 1u);
  const auto& r = lines[0].ratio;
  ASSERT_TRUE(r.range);
  EXPECT_DOUBLE_EQ(r.range->lo, 0.5);
  EXPECT_DOUBLE_EQ(r.range->hi, 4.0);
  ASSERT_EQ(r.x.size(), 4u);  // 0.5, 1, 2, 4 MeV
  EXPECT_FLOAT_EQ(r.x[2], 2.0F);
  for (const float y : r.y) EXPECT_NEAR(y, 1.0, 1e-6);
  EXPECT_EQ(lines[0].units.match, UnitMatch::converted);

  // Not known to be one unit: the numbers as they stand, no common range.
  plot({mev, ev}, {EnergyUnit::none, EnergyUnit::eV}, "CHANNEL");
  const auto apart = vanto::analysis::ratio_plot(1, store::maxpoints());
  ASSERT_EQ(apart.size(), 1u);
  EXPECT_FALSE(apart[0].ratio.range);
  EXPECT_EQ(apart[0].units.match, UnitMatch::differ);
  store::reset();
}

// A spectrum in MeV (a column file under an axis titled in MeV) folded
// with a cross section in eV: the same R and <sigma> as with the cross
// section in MeV.
TEST(AnalysisUnits, FoldOfASpectrumAndACrossSectionInAnotherUnit) {
  const Owned spectrum = histogram({1, 2, 4}, {3, 1}, {0.3F, 0.2F});
  const Owned xs_mev = points({0.5F, 5}, {1, 10}, Law::linlin);
  const Owned xs_ev = points({5e5F, 5e6F}, {1, 10}, Law::linlin);
  plot({spectrum, xs_mev}, {EnergyUnit::none, EnergyUnit::MeV}, "ENERGY/MeV  ---->");
  const auto same = vanto::analysis::fold_table(std::nullopt);
  plot({spectrum, xs_ev}, {EnergyUnit::none, EnergyUnit::eV}, "ENERGY/MeV  ---->");
  const auto converted = vanto::analysis::fold_table(std::nullopt);
  ASSERT_EQ(same.size(), 1u);
  ASSERT_EQ(converted.size(), 1u);
  ASSERT_TRUE(converted[0].fold.range);
  // sigma = 2 x: R = 3 * (4 - 1) + 1 * (16 - 4) = 21 over [1, 4] MeV.
  EXPECT_NEAR(same[0].fold.rate, 21.0, 1e-9);
  EXPECT_NEAR(converted[0].fold.rate, same[0].fold.rate, 1e-6 * 21.0);
  EXPECT_NEAR(converted[0].fold.average, same[0].fold.average, 1e-6 * same[0].fold.average);
  EXPECT_NEAR(converted[0].fold.rate_sd, same[0].fold.rate_sd, 1e-6 * same[0].fold.rate_sd);
  EXPECT_DOUBLE_EQ(converted[0].fold.range->hi, 4.0);
  EXPECT_EQ(converted[0].units.match, UnitMatch::converted);
  EXPECT_TRUE(converted[0].units.reference.from_title);
  store::reset();
}

}  // namespace
