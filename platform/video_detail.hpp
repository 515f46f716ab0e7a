// Internals of the emulated adapter shared by its source files and its
// tests: the colour table, the console fonts of its text output, the ways
// of drawing a run of points.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/video.hpp"

namespace platform::video::detail {

// The 16 colours of the EGA/VGA palette, index 0 black to 15 white.
extern const std::array<Rgb, 16> ega_palette;

// A console font of 256 glyphs, 8 pixels wide: glyph g, row r (0 = top) is
// the byte bits[g * height + r], bit 7 the leftmost pixel.
struct ConsoleFont {
  std::int32_t height = 0;
  std::vector<std::uint8_t> bits;
  std::array<std::int16_t, 256> glyph_of{};  // glyph of a character byte (Latin-1), -1: none
};

// Reads a PC Screen Font (PSF1, gzip-compressed or plain) with its Unicode
// table. False with why set when the file cannot be read or is not such a
// font.
bool read_psf(const std::string& path, ConsoleFont& font, std::string& why);

// The adapter's text font with cells of 16, 14 or 8 rows, read from the
// console fonts on first use. A missing font file ends the program with a
// message naming it.
const ConsoleFont& console_font(std::int32_t height);

// The file the font of cells of this height is read from.
std::string console_font_path(std::int32_t height);

// How polyline_w draws a run of points: by pixel columns where it has more
// points than the columns it spans, else line by line (lineto_w point by
// point, the reference); or the one or the other whatever the run.
enum class RunDrawing { by_density, by_columns, line_by_line };
void polyline_w(std::span<const float> x, std::span<const float> y, RunDrawing how);

}  // namespace platform::video::detail
