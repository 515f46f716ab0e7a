// The x units the ratios and folds take the curves in. Each stored curve
// has the unit its reader gave its x values (ENDF eV or the plot's energy
// unit, the library MeV, a group table its own); a curve whose unit is not
// known (a column file) takes the unit the x-axis title names, as the user
// sees the axis titled (ENERGY/eV, ENERGY/keV, ENERGY/MeV; switch 11 sets
// it). A curve is taken into the unit of the reference (the denominator of
// a ratio, the spectrum of a fold) where both are energy units; where one
// of them is not known, or is no energy, its numbers are taken as they
// stand, and the caller says so.
#pragma once

#include <cstdint>

#include "vanto/store/units.hpp"

namespace vanto::analysis {

// The unit of a stored curve's x values.
struct CurveUnit {
  store::EnergyUnit unit = store::EnergyUnit::none;  // none: not known
  bool from_title = false;  // the curve's own is not known: the x-axis title's
};
// Stored curve k (1-based); none for a k outside the plot.
CurveUnit curve_unit(std::int32_t k);

// How a curve's x values are taken into the reference's unit.
enum class UnitMatch {
  same,       // one unit (or both not known): the values as they stand
  converted,  // two energy units: the values converted by factor
  differ,     // a known unit and one not known or no energy: as they stand
};
struct XUnits {
  CurveUnit curve, reference;
  UnitMatch match = UnitMatch::same;
  float factor = 1.0F;  // x of the curve times factor is x in the reference's unit
};
// Curve k against the reference curve ref.
XUnits x_units(std::int32_t k, std::int32_t ref);

}  // namespace vanto::analysis
