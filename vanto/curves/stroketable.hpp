// The stroke table of the special symbols (plotting modes 4..42).
//
// counts holds the number of entries of each of the 39 symbols; entries
// holds their entries one symbol after the other. An entry is a six-digit
// number of two three-digit stroke codes pxy (first = entry / 1000, second
// = entry % 1000): p the pen code (1 go on, 2 pen down, 3 pen up), x and y
// grid positions 0..9 with the centre at 5 and y upwards. Code 999 ends a
// symbol before its last entry.
#pragma once

#include <array>
#include <cstdint>

namespace vanto::curves::detail {

inline constexpr int stroke_symbols = 39;
inline constexpr int stroke_entries = 147;
inline constexpr std::int32_t stroke_end = 999;

extern const std::array<std::int32_t, stroke_symbols> stroke_counts;
extern const std::array<std::int32_t, stroke_entries> stroke_table;

}  // namespace vanto::curves::detail
