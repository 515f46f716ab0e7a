/*
 * Converts x values between eV, keV and MeV and ties these units to the axis titles that name
 * them. unit_of_title has no list of its own: it compares with what energy_title gives, so a title
 * changed there is recognised here too. A code outside the three gets a neutral result, factor 1
 * or an empty text.
 */
#include "vanto/store/units.hpp"

#include <algorithm>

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
  // Reached when one of the two is no energy unit; converted_unit then keeps from, in step with
  // the factor of 1.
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

bool is_energy(EnergyUnit u) {
  return u == EnergyUnit::eV || u == EnergyUnit::keV || u == EnergyUnit::MeV;
}

EnergyUnit converted_unit(EnergyUnit from, EnergyUnit to) {
  return is_energy(from) && is_energy(to) ? to : from;
}

std::optional<EnergyUnit> unit_of_title(std::string_view title) {
  // The title as the axis shows it: its first 12 characters (then the arrow).
  const std::string_view t = platform::fmt::trim_right(title.substr(0, std::min<std::size_t>(12, title.size())));
  for (const EnergyUnit u : {EnergyUnit::eV, EnergyUnit::keV, EnergyUnit::MeV}) {
    // The padding must go before comparing; ENERGY/MeV, with 10 characters, fits the 12 compared.
    if (t == platform::fmt::trim_right(energy_title(u))) return u;
  }
  return std::nullopt;
}

std::string_view unit_name(EnergyUnit u) {
  switch (u) {
    case EnergyUnit::eV: return "eV";
    case EnergyUnit::keV: return "keV";
    case EnergyUnit::MeV: return "MeV";
    default: return {};
  }
}

}  // namespace vanto::store
