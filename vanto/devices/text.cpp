// Text: on the screen pass pixels of the two fonts of the font block, set
// from the current pixel position (x right, y down); on the plot-file pass
// HP-GL labels, which the plotter draws with its own characters.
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
#include "vanto/devices/hpgl.hpp"
#include "vanto/devices/primitives.hpp"
#include "vanto/devices/state.hpp"
#include "vanto/page/page.hpp"

namespace vanto::devices {

namespace {

namespace fmt = platform::fmt;
namespace video = platform::video;

constexpr std::size_t number_buffer = 80;  // characters of a number text
constexpr std::size_t number_positions = 20;  // searched for the label's end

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

bool screen_pass() { return state.pass == Pass::screen; }

// Colour and font of a text on the screen pass: the big font above
// 0.35 cm, else the small one.
void prepare(float h) {
  if (screen_pass()) {
    video::setcolor(14);
    setfont(h > 0.35F ? 15 : 8);
    fonts.text_height = h;
  }
}

// The number text of drawnumber: a blank and the field, and where the
// search for the label's end starts (1-based).
struct NumberText {
  std::string text;
  std::size_t search_from = 4;
};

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

void drawlabel(float x, float y, float h, std::string_view text, std::int32_t n, Direction dir) {
  fonts.idir = dir;
  prepare(h);
  const float px = x + page::frame_offset;
  const float py = y + page::frame_offset;
  if (screen_pass()) {
    video::moveto_w(px, py + h);
    drawchars(text, n);
    video::moveto_w(px, py);
    setpen(state.pen);
    fonts.idir = Direction::horizontal;
    return;
  }
  // The plotter draws the first n characters, a short text padded with blanks.
  std::string label;
  for (std::int32_t c = 0; c < n; ++c) {
    label += static_cast<std::size_t>(c) < text.size() ? text[static_cast<std::size_t>(c)] : ' ';
  }
  hplabel(plotterx(px), plottery(py), h, dir, label);
}

void drawnumber(float x, float y, float h, float value, std::int32_t ivalue, std::int32_t ndec) {
  prepare(h);
  const float px = x + page::frame_offset;
  const float py = y + page::frame_offset;
  if (ndec < 0) value = static_cast<float>(ivalue);
  if (std::fabs(value) < 5.0E-7F) value = 0.0F;
  NumberText t = number_text(value, ivalue, ndec);
  t.text.resize(number_buffer, ' ');
  if (screen_pass()) {
    video::moveto_w(px, py + h);
    drawchars(t.text, static_cast<std::int32_t>(number_buffer));
    video::moveto_w(px, py);
    setpen(state.pen);
    return;
  }
  // The label ends at the first blank of positions search_from .. 20, or
  // at position 21. A text padded with leading blanks (a wide integer
  // field) is searched from after its first character, so that its digits
  // stay in the label.
  const std::size_t first = t.text.find_first_not_of(' ');
  const std::size_t from = std::max(t.search_from, first == std::string::npos ? 0 : first + 2);
  std::size_t end = number_positions + 1;
  for (std::size_t p = from; p <= number_positions; ++p) {
    if (t.text[p - 1] == ' ') {
      end = p;
      break;
    }
  }
  hpnumber(plotterx(px), plottery(py), h, std::string_view(t.text).substr(1, end - 2));
}

}  // namespace vanto::devices
