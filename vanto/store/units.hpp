// Energy units of the x values (xunit): the plot takes the unit of its
// first curve, later curves are converted into it, and the x-axis title
// follows it.
#pragma once

#include <cstdint>
#include <string>

namespace vanto::store {

// The unit codes as the readers and the group tables give them; any other
// code read from a file is kept as it is and converts as "none".
enum class EnergyUnit : std::int32_t { eV = 0, MeV = 1, keV = 2, none = 99 };

// The factor that turns energies in unit from into unit to: 1.0 for equal
// units and for every pair that is not of eV, keV and MeV.
float energy_factor(EnergyUnit from, EnergyUnit to);

// The x-axis title of a plot in unit u, 20 characters ("ENERGY/eV" ...);
// empty for none and any other code (the title stays as it is).
std::string energy_title(EnergyUnit u);

}  // namespace vanto::store
