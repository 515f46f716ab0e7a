// The section search of an ENDF tape read by its directory.
//
// A material begins with its header MF 1 / MT 451, whose directory gives
// the line count NC of every section of the material (the section's
// records without its SEND record); the sections follow in the
// directory's order, each ended by a SEND record (MT 0), each file by a
// FEND record (MF 0, MT 0), the material by a MEND record (MAT 0). A
// search looks for a section of any file (MF), or for a material's end. Where
// the lines of a material are all of one length, the offset of any of
// these records is known from the directory, and the search jumps there
// instead of reading the records in between. Each landing is verified: it
// must be the start of a record, the record there and the one before it
// must have the MAT, MF and MT the directory says, and a sequence number
// (columns 76-80), where both have one, must follow the one the jump began
// at or start its section again. In MF 3 a section's length is also known
// from its own TAB1 record: 2 + ceil(NR/3) + ceil(NP/3) records.
//
// A jump passes only over records the search would not have stopped at,
// as the directory describes them: the records between two verified
// places are taken to be what the directory says. When a landing does not
// verify (a count wrong or missing, lines of other lengths, a directory
// that does not list what is on the tape), the search reads on record by
// record from the last place it verified, and jumps again from the next
// section it finds. The record found, and where the tape is left, are
// those of the plain search.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "vanto/readers/records.hpp"

namespace vanto::readers::detail {

// What a search looks for, by the values of MAT, MF and MT in columns
// 67-75 of a record: with no mt, the first record of material mat; with
// mt, inside material mat, the first record of section MF mf / MT mt or
// the first record of another material (the material's end). MT 0 asks
// for the first SEND record of file mf; mf and mt no_section for the
// material's end alone.
inline constexpr std::int32_t no_section = -1;
struct Goal {
  std::int32_t mat = 0;
  std::optional<std::int32_t> mt;
  std::int32_t mf = 3;
};

// The plain search's test of a record's columns 67-75 (an unreadable MAT
// is another material's).
bool stops(const Goal& goal, std::string_view columns_67_75);

// Reads the tape from its next record on up to the first record that
// stops the search and gives it, as tape.next_where(67, 9, test) does
// with the test stops(goal, ...). material_head: the offset of the first
// record of the material the tape is in, when the caller knows it (the
// search then jumps from the material's directory at once).
std::optional<std::string_view> find_by_directory(Tape& tape, const Goal& goal,
                                                  std::optional<std::int64_t> material_head = {});

}  // namespace vanto::readers::detail
