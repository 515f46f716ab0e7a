// The font file ZEVA.FON: a width table and two pixel fonts of 84 glyphs
// (characters 39..122, glyph 1 the blank), stored as three records of an
// unformatted sequential file.
//
// Record 1: 84 widths, 32-bit little-endian integers (336 bytes).
// Record 2: big font, 84 glyphs x 8 columns x 15 rows, one byte a pixel.
// Record 3: small font, 84 x 8 x 8.
// In records 2 and 3 the glyph index varies fastest, then the column, then
// the row: pixel (i, j, r), all 1-based, is at (i-1) + 84(j-1) + 672(r-1).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace fontfile {

inline constexpr int glyphs = 84;
inline constexpr int columns = 8;
inline constexpr int big_rows = 15;
inline constexpr int small_rows = 8;
inline constexpr std::size_t width_bytes = 4 * glyphs;                    // 336
inline constexpr std::size_t big_bytes = glyphs * columns * big_rows;     // 10080
inline constexpr std::size_t small_bytes = glyphs * columns * small_rows; // 5376

struct Font {
  std::array<std::int32_t, glyphs> widths{};  // W(i) at widths[i-1], pixels
  std::array<std::uint8_t, big_bytes> big{};
  std::array<std::uint8_t, small_bytes> small{};
};

// Offset of pixel (i, j, r) in a font record (all 1-based).
constexpr std::size_t pixel_offset(int i, int j, int r) {
  return static_cast<std::size_t>((i - 1) + glyphs * (j - 1) + glyphs * columns * (r - 1));
}

}  // namespace fontfile
