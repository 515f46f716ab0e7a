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
#include <numbers>
#include <string>

#include "platform/format.hpp"
#include "platform/video.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/devices/primitives.hpp"
#include "vanto/layout/pageblock.hpp"

namespace vanto::devices {

namespace {

using layout::page;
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

// Steps 2 and 3 of drawlabel: colour and font on the screen pass, and the
// page position of a frame position.
void prepare(float h) {
  if (page.iplot == 0) {
    video::setcolor(14);
    setfont(h > 0.35F ? 15 : 8);
    fonts.text_height = h;
  }
}

// " SR" 2h "," 5h: the relative character size of a label of height h cm.
std::string size_fields(float h) {
  return "SR" + fmt::F(5, 2, 2.0F * h) + "," + fmt::F(5, 2, 5.0F * h);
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
    if (fonts.idir == 0) {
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

void drawlabel(float x, float y, float h, std::string_view text, std::int32_t n, std::int32_t dir) {
  fonts.idir = dir;
  prepare(h);
  const float px = x + frame_offset;
  const float py = y + frame_offset;
  if (page.iplot != 1) {
    video::moveto_w(px, py + h);
    drawchars(text, n);
    video::moveto_w(px, py);
    setpen(page.pen);
    fonts.idir = 0;
    return;
  }
  // The direction of the characters; the angle in double, so that the run
  // of a vertical label is +0.00.
  const double angle = static_cast<double>(dir) * std::numbers::pi / 2.0;
  const auto run = static_cast<float>(std::cos(angle));
  const auto rise = static_cast<float>(std::sin(angle));
  hpline(fmt::X(1) + size_fields(h) + ";DI" + fmt::F(5, 2, run) + "," + fmt::F(5, 2, rise) + ";");
  const std::int32_t ix = plotterx(px);
  const std::int32_t iy = plottery(py);
  hplift(ix, iy);
  std::string label = " LB";
  for (std::int32_t c = 0; c < n; ++c) {
    label += static_cast<std::size_t>(c) < text.size() ? text[static_cast<std::size_t>(c)] : ' ';
  }
  label += etx;
  label += ';';
  hpline(label);
  hplift(ix, iy);
  // Back to horizontal labels. Both parameters 0 would be an illegal
  // direction, which a plotter rejects.
  if (dir == 1) hpline(" DI1.0,0.0;");
}

void drawnumber(float x, float y, float h, float value, std::int32_t ivalue, std::int32_t ndec) {
  prepare(h);
  const float px = x + frame_offset;
  const float py = y + frame_offset;
  const std::int32_t ix = plotterx(px);
  const std::int32_t iy = plottery(py);
  if (page.iplot != 1) {
    video::moveto_w(px, py + h);
  } else {
    hplift(ix, iy);
  }
  if (ndec < 0) value = static_cast<float>(ivalue);
  if (std::fabs(value) < 5.0E-7F) value = 0.0F;
  NumberText t = number_text(value, ivalue, ndec);
  t.text.resize(number_buffer, ' ');
  if (page.iplot != 1) {
    drawchars(t.text, static_cast<std::int32_t>(number_buffer));
    video::moveto_w(px, py);
    setpen(page.pen);
    return;
  }
  hpline(fmt::X(1) + size_fields(h) + ";");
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
  t.text[end - 1] = etx;
  hpline(" LB" + t.text.substr(1, end - 1) + ";");
  hplift(ix, iy);
}

}  // namespace vanto::devices
