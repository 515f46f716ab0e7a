// The screen outside the operations both devices share: the texts that a
// screen pass sets in the pixel font at a page position (the curve texts,
// the comment line, the question below a plot), the screen read back for
// the printer's copy, and the end of the graphics.
#pragma once

#include <cstdint>
#include <string_view>

namespace vanto::devices {

// The first n characters of text in the present font and colour, from the
// page position (x, y) in cm, the top of the characters.
void screentext(double x, double y, std::string_view text, std::int32_t n);

// The screen's size in pixels; 0 x 0 in the text mode.
struct ScreenSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
ScreenSize screensize();
// The colour index of the pixel (x, y), x right and y down from the top
// left (0 is the background); -1 off the screen or in the text mode.
std::int32_t screenpixel(std::int32_t x, std::int32_t y);

// Leaves the graphics: the adapter back in its default text mode (the
// viewer keeps the last picture).
void leavegraphics();

}  // namespace vanto::devices
