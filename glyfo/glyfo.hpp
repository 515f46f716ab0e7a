// GLYFO: makes the font file ZEVA.FON from the graphics adapter's own text
// output. Each character is written into the top-left text cell of the
// cleared screen and read back pixel by pixel: the big font (15 rows) in
// the normal text-row setting, the small font (8 rows) in the densest one;
// adapters with a single text font (CGA, Hercules) take the small font from
// the packed table. The file is then read back, put in place of the old
// one and shown.
//
// Pixel coordinates are screen pixels, (0, 0) top left, y downwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fontfile/fontfile.hpp"
#include "platform/framing.hpp"

namespace glyfo {

inline constexpr std::size_t packed_words = 4 * fontfile::glyphs;  // 336

// The packed small font: entry (i - 1) + 84 (k - 1) holds rows 2k - 1 and
// 2k of glyph i (bits 15..8 and 7..0, bit 15 and bit 7 the left column).
extern const std::array<std::int32_t, packed_words> packed_small_font;

inline constexpr const char* font_file_name = "ZEVA.FON";

// The program's working record.
struct Work {
  fontfile::Font font;                // W, B and S as built, then as read back
  platform::framing::SeqFile file;    // ZEVA.FON, written beside it until complete; open to the end
  std::int32_t selected = 15;         // rows of the font that showglyph/drawtext use
  std::int32_t tableflag = 0;         // 1: small font from the packed table
  std::int32_t egaflag = 0;           // 1: EGA adapter
  std::int16_t textrows = 0;          // text rows last reported by the adapter
};

extern Work work;

// The 84 characters of the glyphs: a blank, then codes 40 .. 122.
std::string charstring();

// Builds one font set (rows 15: widths and big font, records 1 and 2;
// rows 8: small font, record 3) and writes its records.
void mkfont(std::int32_t cols, std::int32_t rows, std::int32_t tableflag);
// Unpacks a packed table into the small font S.
void unpack_small(const std::array<std::int32_t, packed_words>& table, fontfile::Font& font);
// Rewinds the font file and reads its three records into work.font.
void readfonts();
// Draws glyph i of the selected font (its first w columns) at (px, py).
void showglyph(std::int32_t w, std::int32_t rows, std::int32_t i, std::int32_t px, std::int32_t py);
// Draws n characters of text with the selected font at the current pixel position.
void drawtext(std::string_view text, std::int32_t n);
// Shows the file's two font sets with their explanations.
void showfonts(std::int32_t tableflag);

// The main program and what closes it on every end (file, video mode).
void program();
void finish();

}  // namespace glyfo
