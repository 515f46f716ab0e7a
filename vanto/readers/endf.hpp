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

#include "vanto/readers/directory.hpp"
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

// What the header of a material (MF 1 / MT 451, when the material begins
// with it) tells: the material text, LRP (1: resonance parameters in MF 2
// add to MF 3) and the temperature TEMP (K) of an ENDF-6 material.
struct MaterialHead {
  bool header = false;  // the material begins with MF 1 / MT 451
  std::string text;     // ZSYMAM on ENDF-6 tapes, six characters of the fourth record on older ones
  std::optional<std::int32_t> lrp;
  std::optional<float> temperature;
};

// After find_material: reads records up to the first of section MF mf, MT
// mt of material mat (goal.mt: as directory.hpp says). When the material
// begins with its header, the records of the header up to the one that
// holds the material text are read first: on an ENDF-6 tape (NFOR 6 in
// the material's second record) the fifth, whose first 11 columns
// (ZSYMAM) become the text; on older tapes the fourth, whose first six
// characters do. A material without the header (cut-out sections,
// activation files) has no text, and its first record is the first the
// search compares. False when a record of another material (or the
// material's end record) comes first, and at the end of the file.
bool find_section(Records& tape, const Goal& goal, MaterialHead& head);
// The same for MF 3, the material text alone.
bool find_section(Records& tape, std::int32_t mat, std::int32_t mt, std::string& material_text);

// After find_material: reads records up to the end of the material (the
// first record of another material or an end record); false at the end
// of the file. Then find_material finds the next material of that MAT
// (a tape may hold one at several temperatures).
bool pass_material(Records& tape, std::int32_t mat);

// A section as the listing of a tape shows it.
struct TapeSection {
  std::int32_t mt = 0;
  std::optional<std::int32_t> np;  // MF 3: NP of its TAB1 record; MF 5: NE of its first law
                                   // (no value: unreadable)
  std::optional<std::int32_t> lf;  // MF 5: LF of its first partial distribution
  // MF 10: the final states, LFS and NP of each.
  struct State {
    std::optional<std::int32_t> lfs, np;
    bool operator==(const State&) const = default;
  };
  std::vector<State> states;
};
// A material of the tape: MAT, its name (columns 1-11 of the first text
// record of MF 1 / MT 451, the fifth record on ENDF-6 tapes and the third
// on older ones; blank when the header lacks it), its temperature (TEMP of
// an ENDF-6 header) and its sections of MF 3, 5 and 10.
struct TapeMaterial {
  std::int32_t mat = 0;
  std::string name;
  std::optional<float> temperature;
  std::vector<TapeSection> sections;   // MF 3
  std::vector<TapeSection> spectra;    // MF 5
  std::vector<TapeSection> reactions;  // MF 10
};
// Reads the tape once from its start and gives its materials in order.
std::vector<TapeMaterial> list_materials(Records& tape);
// The console lines of the listing of file mf (3, 5 or 10; 0: all three):
// a line per material (with its temperature where the tape holds its MAT
// more than once), then its sections six (MF 3), five (MF 5, MF 10) to a
// line, then the count of materials; none longer than 80 characters. The
// listing of MF 3 shows the MF 5 and MF 10 sections of a material that
// has no MF 3.
std::vector<std::string> listing_lines(const std::vector<TapeMaterial>& materials, std::int32_t mf = 3);

// The whole dialogue of one mat, mt request on the records of tape.
EndfResult read_endf(Records& tape, std::int32_t icurve, store::EnergyUnit& xunit,
                     store::Curve& c);

}  // namespace vanto::readers::detail
