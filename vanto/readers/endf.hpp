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
#include <vector>

#include "vanto/readers/readers.hpp"
#include "vanto/readers/records.hpp"

namespace vanto::readers::detail {

// MAT and MT of a record (no value when the field cannot be read).
std::optional<std::int32_t> record_mat(std::string_view rec);
std::optional<std::int32_t> record_mt(std::string_view rec);

// Reads records up to the first one of material mat; false at the end of
// the file. On a tape read from a regular file this search and the next
// jump by the materials' directories (directory.hpp) and end where the
// record-by-record search ends.
bool find_material(Records& tape, std::int32_t mat);

// After find_material: reads records up to the first of section MF 3, MT
// mt of material mat. The first record compared is the one that holds the
// material text: on an ENDF-6 tape (NFOR 6 in the material's second
// record) the fifth, whose first 11 columns (ZSYMAM) become material_text;
// on older tapes the fourth, whose first six characters do. False when a
// record of another material (or the material's end record) comes first,
// the material's records before the text included, and at the end of the
// file.
bool find_section(Records& tape, std::int32_t mat, std::int32_t mt, std::string& material_text);

// A section of MF 3 as the listing of a tape shows it.
struct TapeSection {
  std::int32_t mt = 0;
  std::optional<std::int32_t> np;  // NP of its TAB1 record (no value: unreadable)
};
// A material of the tape: MAT, its name (columns 1-11 of the first text
// record of MF 1 / MT 451, the fifth record on ENDF-6 tapes and the third
// on older ones; blank when the header lacks it) and its MF 3 sections.
struct TapeMaterial {
  std::int32_t mat = 0;
  std::string name;
  std::vector<TapeSection> sections;
};
// Reads the tape once from its start and gives its materials in order.
std::vector<TapeMaterial> list_materials(Records& tape);
// The console lines of the listing: a line per material, then its
// sections six to a line, then the count of materials; none longer than
// 80 characters.
std::vector<std::string> listing_lines(const std::vector<TapeMaterial>& materials);

// The whole dialogue of one mat, mt request on the records of tape.
EndfResult read_endf(Records& tape, std::int32_t icurve, store::EnergyUnit& xunit,
                     store::Curve& c);

}  // namespace vanto::readers::detail
