// Energy units: the factor of every pair of units and the x-axis titles.
#include "vanto/store/units.hpp"

#include <gtest/gtest.h>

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

TEST(EnergyUnits, AxisTitles) {
  EXPECT_EQ(energy_title(EnergyUnit::eV), "ENERGY/eV           ");
  EXPECT_EQ(energy_title(EnergyUnit::keV), "ENERGY/keV          ");
  EXPECT_EQ(energy_title(EnergyUnit::MeV), "ENERGY/MeV          ");
  EXPECT_EQ(energy_title(EnergyUnit::none), "");
  EXPECT_EQ(energy_title(static_cast<EnergyUnit>(5)), "");
}

}  // namespace
