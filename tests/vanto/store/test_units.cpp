// Energy units: the factor of every pair of units and the x-axis titles.
#include "vanto/store/units.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using vanto::store::energy_factor;
using vanto::store::energy_title;
using vanto::store::EnergyUnit;

TEST(EnergyUnits, FactorOfEveryPair) {
  struct Case {
    EnergyUnit from, to;
    float factor;
  };
  const auto other = static_cast<EnergyUnit>(7);  // a code a group table may hold
  const Case cases[] = {
      {EnergyUnit::eV, EnergyUnit::eV, 1.0F},
      {EnergyUnit::eV, EnergyUnit::keV, 1.0E-3F},
      {EnergyUnit::eV, EnergyUnit::MeV, 1.0E-6F},
      {EnergyUnit::keV, EnergyUnit::eV, 1000.0F},
      {EnergyUnit::keV, EnergyUnit::keV, 1.0F},
      {EnergyUnit::keV, EnergyUnit::MeV, 1.0E-3F},
      {EnergyUnit::MeV, EnergyUnit::eV, 1.0E6F},
      {EnergyUnit::MeV, EnergyUnit::keV, 1000.0F},
      {EnergyUnit::MeV, EnergyUnit::MeV, 1.0F},
      // No unit on either side: the values stay as they are.
      {EnergyUnit::none, EnergyUnit::MeV, 1.0F},
      {EnergyUnit::keV, EnergyUnit::none, 1.0F},
      {other, EnergyUnit::eV, 1.0F},
      {EnergyUnit::MeV, other, 1.0F},
      {other, other, 1.0F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(energy_factor(c.from, c.to), c.factor)
        << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to);
  }
}

// The unit of values after energy_factor took them from one unit to
// another: converted only between energy units.
TEST(EnergyUnits, UnitAfterAConversion) {
  const auto other = static_cast<EnergyUnit>(7);
  struct Case {
    EnergyUnit from, to, after;
  };
  const Case cases[] = {
      {EnergyUnit::eV, EnergyUnit::MeV, EnergyUnit::MeV},   {EnergyUnit::MeV, EnergyUnit::keV, EnergyUnit::keV},
      {EnergyUnit::eV, EnergyUnit::none, EnergyUnit::eV},    {EnergyUnit::none, EnergyUnit::MeV, EnergyUnit::none},
      {other, EnergyUnit::eV, other},                        {EnergyUnit::keV, other, EnergyUnit::keV},
      {EnergyUnit::none, EnergyUnit::none, EnergyUnit::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vanto::store::converted_unit(c.from, c.to), c.after)
        << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to);
    // The factor that goes with it: 1 where the values stay.
    if (c.after == c.from) {
      EXPECT_EQ(energy_factor(c.from, c.to), 1.0F);
    }
  }
  EXPECT_TRUE(vanto::store::is_energy(EnergyUnit::keV));
  EXPECT_FALSE(vanto::store::is_energy(EnergyUnit::none));
  EXPECT_FALSE(vanto::store::is_energy(other));
}

// The unit an x-axis title names, as the axis shows it: its first 12
// characters, with the arrow the drawing writes after them.
TEST(EnergyUnits, UnitOfATitle) {
  struct Case {
    const char* title;
    std::optional<EnergyUnit> unit;
  };
  const Case cases[] = {
      {"ENERGY/MeV", EnergyUnit::MeV},
      {"ENERGY/eV           ", EnergyUnit::eV},
      {"ENERGY/keV  ---->   ", EnergyUnit::keV},  // the title as a pass drew it
      {"ENERGY/KEV", std::nullopt},
      {"ENERGY/MeVX", std::nullopt},
      {"ENERGY", std::nullopt},
      {"CHANNEL             ", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(vanto::store::unit_of_title(c.title), c.unit) << c.title;
  EXPECT_EQ(vanto::store::unit_name(EnergyUnit::MeV), "MeV");
  EXPECT_EQ(vanto::store::unit_name(EnergyUnit::none), "");
}

TEST(EnergyUnits, AxisTitles) {
  EXPECT_EQ(energy_title(EnergyUnit::eV), "ENERGY/eV           ");
  EXPECT_EQ(energy_title(EnergyUnit::keV), "ENERGY/keV          ");
  EXPECT_EQ(energy_title(EnergyUnit::MeV), "ENERGY/MeV          ");
  EXPECT_EQ(energy_title(EnergyUnit::none), "");
  EXPECT_EQ(energy_title(static_cast<EnergyUnit>(5)), "");
}

}  // namespace
