// Text: the device of the context sets it, the screen in the pixels of the
// two fonts of the font block (screendevice.cpp), the plot file as HP-GL
// labels, which the plotter draws with its own characters (plotdevice.cpp).
// The pixel text is set here, from the current pixel position (x right,
// y down).
//
// Glyphs: character codes 39..122 are glyphs 1..84 (code - 38), the blank is
// glyph 1, every other character is skipped without moving on. A glyph's
// columns 1..W(i) are drawn, then the position moves on by W(i) + 1 pixels.
#include "vanto/devices/text.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/format.hpp"
#include "platform/video.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/page/page.hpp"

namespace vanto::devices {

namespace {

namespace fmt = platform::fmt;
namespace video = platform::video;

constexpr std::size_t number_buffer = 80;  // characters of a number text

// Glyph of a character, 0 for none.
int glyph_of(char ch) {
  const int k = static_cast<unsigned char>(ch);
  if (k >= 39 && k <= 122) return k - 38;
  if (k == 32) return 1;
  return 0;
}

// Width of glyph i as drawn: the table's value within the 8 columns.
int width_of(int i) { return std::clamp(fonts.font.widths[static_cast<std::size_t>(i - 1)], 0, 8); }

bool pixel_on(int i, int j, int r) {
  const std::size_t at = fontfile::pixel_offset(i, j, r);
  return fonts.ifont >= 15 ? fonts.font.big[at] != 0 : fonts.font.small[at] != 0;
}

// A field of width w that must hold the value: a field too narrow for it
// (a rounding carry such as 9.999 to 10.00) is widened, up to the number
// positions of the text.
template <typename Field>
std::string fitted(int w, Field field) {
  std::string s = field(w);
  while (s.find('*') != std::string::npos && w < static_cast<int>(number_positions) - 1) {
    ++w;
    s = field(w);
  }
  return s;
}

NumberText number_text(float value, std::int32_t ivalue, std::int32_t ndec) {
  NumberText t;
  if (ndec < 0 && std::fabs(value) <= 32767.0F) {
    int w = ndec == INT32_MIN ? 1 : -ndec;
    if (ivalue == 0) {
      w = 1;
    } else {
      int d = static_cast<int>(std::log10(std::fabs(value))) + 1;
      if (ivalue == 10 || ivalue == -10) d = 2;
      w = std::max(w, d);
      if (ivalue < 0) w = w + 1;
    }
    w = std::min(w, static_cast<int>(number_positions) - 1);
    t.text = " " + fitted(w, [ivalue](int ww) { return fmt::I(ww, ivalue); });
    t.search_from = 4;
    return t;
  }
  // Fixed point. The decimals are those asked for, 0 to 9 (a negative
  // count, an integer too large for an integer label, gets none).
  const int n = std::clamp(ndec, 0, 9);
  int w = 0;
  if (value == 0.0F) {
    w = n + 2;
  } else {
    const float a = std::fabs(value);
    int d = std::isfinite(a) ? static_cast<int>(std::log10(a)) + 1 : 1;
    d = std::max(d, 1);
    w = d + n + 1;
    if (value < 0.0F) w = w + 1;
  }
  w = std::min(w, static_cast<int>(number_positions) - 1);
  t.text = " " + fitted(w, [n, value](int ww) { return fmt::F(ww, n, value); });
  t.search_from = 5;
  return t;
}

}  // namespace

void setfont(std::int32_t request) { fonts.ifont = request >= 15 ? 15 : 8; }

void drawchars(std::string_view text, std::int32_t n) {
  const int rows = fonts.ifont >= 15 ? 15 : 8;
  const video::PixelPoint at = video::getcurrentposition();
  std::int32_t px = at.x;
  std::int32_t py = at.y;
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(std::max(n, 0)));
  for (std::size_t c = 0; c < count; ++c) {
    const int i = glyph_of(text[c]);
    if (i == 0) continue;
    const int w = width_of(i);
    if (fonts.idir == Direction::horizontal) {
      for (int r = 1; r <= rows; ++r) {
        for (int j = 1; j <= w; ++j) {
          if (pixel_on(i, j, r)) video::setpixel(px + j - 5, py + r - 1);
        }
      }
      px = px + w + 1;
    } else {
      // Turned 90 degrees counter-clockwise: the text runs upwards.
      for (int j = 1; j <= w; ++j) {
        for (int r = 1; r <= rows; ++r) {
          if (pixel_on(i, j, r)) video::setpixel(px + r - 1, py - j + 5);
        }
      }
      py = py - w - 1;
    }
  }
}

void drawlabel(const Context& ctx, float x, float y, float h, std::string_view text, std::int32_t n,
               Direction dir) {
  const float px = x + page::frame_offset;
  const float py = y + page::frame_offset;
  ctx.device.label(px, py, h, text, n, dir);
}

void drawnumber(const Context& ctx, float x, float y, float h, float value, std::int32_t ivalue,
                std::int32_t ndec) {
  const float px = x + page::frame_offset;
  const float py = y + page::frame_offset;
  if (ndec < 0) value = static_cast<float>(ivalue);
  if (std::fabs(value) < 5.0E-7F) value = 0.0F;
  NumberText t = number_text(value, ivalue, ndec);
  t.text.resize(number_buffer, ' ');
  ctx.device.number(px, py, h, t);
}

}  // namespace vanto::devices
