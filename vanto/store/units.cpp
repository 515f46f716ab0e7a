#include "vanto/store/units.hpp"

#include "platform/format.hpp"

namespace vanto::store {

float energy_factor(EnergyUnit from, EnergyUnit to) {
  if (from == to) return 1.0F;
  if (to == EnergyUnit::MeV && from == EnergyUnit::eV) return 1.0E-6F;
  if (to == EnergyUnit::MeV && from == EnergyUnit::keV) return 1.0E-3F;
  if (to == EnergyUnit::eV && from == EnergyUnit::MeV) return 1.0E6F;
  if (to == EnergyUnit::eV && from == EnergyUnit::keV) return 1000.0F;
  if (to == EnergyUnit::keV && from == EnergyUnit::MeV) return 1000.0F;
  if (to == EnergyUnit::keV && from == EnergyUnit::eV) return 1.0E-3F;
  return 1.0F;
}

std::string energy_title(EnergyUnit u) {
  switch (u) {
    case EnergyUnit::eV: return platform::fmt::text_field("ENERGY/eV", 20);
    case EnergyUnit::MeV: return platform::fmt::text_field("ENERGY/MeV", 20);
    case EnergyUnit::keV: return platform::fmt::text_field("ENERGY/keV", 20);
    default: return {};
  }
}

}  // namespace vanto::store
