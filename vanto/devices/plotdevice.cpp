// The plot file as a drawing device: page centimetres to plotter units
// (plotterx, plottery), every point, pen, mark and text through the
// operations of hpgl.hpp, so through the writer the file's name chose.
#include <algorithm>
#include <string>

#include "platform/video.hpp"
#include "vanto/devices/device.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/devices/primitives.hpp"

namespace vanto::devices {

namespace {

void to_units(IntPoint at, PenCode pen) {
  if (draws(pen)) hppen(true);
  if (moves(pen)) hppen(false);
  hpmove(at.x, at.y);
  if (lifts(pen)) hplift(at.x, at.y);
}

void to(float x, float y, PenCode pen) { to_units(IntPoint{plotterx(x), plottery(y)}, pen); }

void run(std::span<const float> x, std::span<const float> y) {
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) to(x[i], y[i], PenCode::draw);
}

// Pens 1 to 8 are the plotter's; any other colour takes pen 1. The
// adapter's colour follows the pen as on the screen pass: the question
// below the plot is written in the colour a pass leaves.
void select(std::int32_t colour) {
  platform::video::setcolor(colour);
  hpselect((colour >= 1 && colour <= 8) ? colour : 1);
}

void point_mark(float x, float y) {
  hplift(plotterx(x), plottery(y));
  hppoint();
}

IntPoint stroke_start(float x, float y) {
  const IntPoint at{plotterx(x), plottery(y)};
  hplift(at.x, at.y);
  return at;
}

void stroke_end(float, float, IntPoint start) { hplift(start.x, start.y); }

// The plotter draws the first n characters, a short text padded with blanks.
void label(float x, float y, float h, std::string_view text, std::int32_t n, Direction dir) {
  std::string l;
  for (std::int32_t c = 0; c < n; ++c) {
    l += static_cast<std::size_t>(c) < text.size() ? text[static_cast<std::size_t>(c)] : ' ';
  }
  hplabel(plotterx(x), plottery(y), h, dir, l);
}

// The label ends at the first blank of positions search_from .. 20, or at
// position 21. A text padded with leading blanks (a wide integer field) is
// searched from after its first character, so that its digits stay in the
// label.
void number(float x, float y, float h, const NumberText& t) {
  const std::size_t first = t.text.find_first_not_of(' ');
  const std::size_t from = std::max(t.search_from, first == std::string::npos ? 0 : first + 2);
  std::size_t end = number_positions + 1;
  for (std::size_t p = from; p <= number_positions; ++p) {
    if (t.text[p - 1] == ' ') {
      end = p;
      break;
    }
  }
  hpnumber(plotterx(x), plottery(y), h, std::string_view(t.text).substr(1, end - 2));
}

constexpr Device table{to, run, to, to_units, select, point_mark, stroke_start, stroke_end, label, number, hpkind};

}  // namespace

const Device& plotfile_device() { return table; }

}  // namespace vanto::devices
