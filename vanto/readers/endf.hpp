// ENDF tapes: 80-column records (75 without sequence numbers) with MAT in
// columns 67-70, MF in 71-72 and MT in 73-75; a TAB1 record holds NR and
// NP in columns 45-55 and 56-66, then NR pairs NBT, INT (six 11-column
// integers a line) and NP pairs energy (eV), value (six 11-column reals a
// line). Fields are read as Fortran's formatted input reads them: blanks
// ignored, the exponent letter optional, a short line padded with blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vanto/readers/readers.hpp"
#include "vanto/readers/records.hpp"

namespace vanto::readers::detail {

// MAT and MT of a record (no value when the field cannot be read).
std::optional<std::int32_t> record_mat(std::string_view rec);
std::optional<std::int32_t> record_mt(std::string_view rec);

// Reads records up to the first one of material mat; false at the end of
// the file.
bool find_material(Records& tape, std::int32_t mat);

// After find_material: reads records up to the first of section MF 3, MT
// mt of material mat. The first record compared is the material's fourth;
// the first six characters of that record become material_text. False
// when a record of another material (or the material's end record) comes
// first, the material's second to fourth records included, and at the end
// of the file.
bool find_section(Records& tape, std::int32_t mat, std::int32_t mt, std::string& material_text);

// The whole dialogue of one mat, mt request on the records of tape.
EndfResult read_endf(Records& tape, std::int32_t icurve, store::EnergyUnit& xunit,
                     store::Curve& c);

}  // namespace vanto::readers::detail
