// Reading one section of an ENDF material, from its first record to the
// curve in the work arrays: MF 3 (a cross section), MF 10 (the cross
// section of one final state) and MF 5 (the spectrum of secondary neutrons
// at one incident energy).
//
// Each of these sections begins with a HEAD record (ZA, AWR, L1, L2, N1,
// N2) and a TAB1 record (C1, C2, L1, L2, NR, NP, then NR pairs NBT, INT and
// NP pairs x, y). Some files (activation libraries) write free-text records
// between the section's first record and its HEAD record: they are passed
// over when a HEAD record and a TAB1 record that read follow them in the
// section. A record of numbers whose fields do not read is reported with
// the record, never taken as zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/readers/records.hpp"
#include "vanto/store/interp.hpp"
#include "vanto/store/store.hpp"

namespace vanto::readers::detail {

// The six fields of a control record (HEAD, CONT, TAB1, TAB2): two reals
// and four integers, in columns 1-66. No value when one does not read.
struct Cont {
  float c1 = 0.0F, c2 = 0.0F;
  std::int32_t l1 = 0, l2 = 0, n1 = 0, n2 = 0;
};
std::optional<Cont> read_cont(std::string_view rec);

// Why the reading of a section stopped short.
enum class Broken {
  none,
  end_of_file,
  unreadable,      // a record whose numbers do not read (bad_record)
  negative_count,  // NR or NP below 0 (bad_record)
  not_read,        // what was asked is not in the section, or not a law read: said already
};

// The start of a section, read from its first record on: the HEAD record
// and the record after it, and the free-text records passed over.
struct SectionStart {
  Broken broken = Broken::none;  // end_of_file (no HEAD record), unreadable (bad_record)
  std::string bad_record;
  std::int32_t text_records = 0;  // free-text records before the HEAD record
  std::string head;
  std::optional<std::string> tab1;  // no value at the end of the file
};
// The next record is the section's first.
SectionStart section_start(Records& tape);

// What a mat, mt answer picks inside a section: MF 10 the final state
// (LFS), MF 5 the incident energy (eV); the first when left out.
struct SectionRead {
  Broken broken = Broken::none;
  std::string bad_record;    // its 80 columns, printable
  std::int32_t m = 0;        // points read (or computed)
  std::int32_t law = 0;      // the last INT of the table read (2 for a computed spectrum)
  std::vector<store::LawRange> laws;  // every NBT, INT pair, renumbered to the points read
  std::string pick;          // the curve comment's part for what was picked (EndfResult::pick)
};

// Reads the section whose first record is the next one, of material mat,
// file mf, into c. notes: lines written after the " found: MT=" line.
SectionRead read_section(Records& tape, std::int32_t mat, std::int32_t mt, std::int32_t mf,
                         std::optional<float> pick, const std::vector<std::string>& notes,
                         store::Curve& c);

}  // namespace vanto::readers::detail
