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
#include <span>
#include <string>

#include "platform/framing.hpp"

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

// --- Reading and writing the records through the unformatted sequential
// framing (platform/framing.hpp). Each function returns the framing
// status; on error (and on an end where a record was expected, turned into
// an error here) file.message names the file and the reason.

using platform::framing::SeqFile;
using platform::framing::Status;

// Record 1 as it is stored: each width a 32-bit little-endian integer.
std::array<std::uint8_t, width_bytes> encode_widths(const std::array<std::int32_t, glyphs>& w);
std::array<std::int32_t, glyphs> decode_widths(std::span<const std::uint8_t, width_bytes> bytes);

Status write_widths(SeqFile& file, const Font& font);  // record 1
Status write_big(SeqFile& file, const Font& font);     // record 2
Status write_small(SeqFile& file, const Font& font);   // record 3

Status read_widths(SeqFile& file, Font& font);  // record 1
Status read_big(SeqFile& file, Font& font);     // record 2
Status read_small(SeqFile& file, Font& font);   // record 3
// Records 1, 2 and 3 from the present position.
Status read_font(SeqFile& file, Font& font);

// Opens an existing font file and reads it whole (closed afterwards).
Status load(const std::string& path, Font& font, std::string& message);

}  // namespace fontfile
