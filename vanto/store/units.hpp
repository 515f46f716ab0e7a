// Energy units of the x values (xunit): the plot takes the unit of its
// first curve, later curves are converted into it, and the x-axis title
// follows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// True for eV, keV and MeV, the units that convert into each other.
bool is_energy(EnergyUnit u);

// The unit of values in unit from after energy_factor(from, to) took them
// into the unit to: to when both are energy units, else from (the values
// stayed as they were).
EnergyUnit converted_unit(EnergyUnit from, EnergyUnit to);

// The energy unit an x-axis title names: the title energy_title gives for
// it, in the first 12 characters that the axis shows (the arrow drawn
// after them, and blanks, not counted); none for any other title.
std::optional<EnergyUnit> unit_of_title(std::string_view title);

// The short name of an energy unit ("eV", "keV", "MeV"); empty for others.
std::string_view unit_name(EnergyUnit u);

}  // namespace vanto::store
