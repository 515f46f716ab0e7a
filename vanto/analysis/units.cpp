/*
 * Settles the x unit of each curve first, its own before the axis title's, then compares the two
 * to choose a factor, which stays 1 unless both are energies.
 */
#include "vanto/analysis/units.hpp"

#include "vanto/store/store.hpp"

namespace vanto::analysis {

CurveUnit curve_unit(std::int32_t k) {
  const auto& curves = store::settings.curves;
  if (k < 1 || static_cast<std::size_t>(k) > curves.size()) return {};
  const store::EnergyUnit own = curves[static_cast<std::size_t>(k - 1)].xunit;
  if (own != store::EnergyUnit::none) return {own, false};
  if (const auto titled = store::unit_of_title(store::settings.xtext)) return {*titled, true};
  return {};
}

XUnits x_units(std::int32_t k, std::int32_t ref) {
  XUnits u{curve_unit(k), curve_unit(ref), UnitMatch::same, 1.0F};
  // Two unknown units also compare equal here, so the energy test below only meets units that
  // differ.
  if (u.curve.unit == u.reference.unit) return u;
  if (store::is_energy(u.curve.unit) && store::is_energy(u.reference.unit)) {
    u.match = UnitMatch::converted;
    u.factor = store::energy_factor(u.curve.unit, u.reference.unit);
  } else {
    u.match = UnitMatch::differ;
  }
  return u;
}

}  // namespace vanto::analysis
