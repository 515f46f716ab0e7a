// The HP-GL plot file: the header with its dated label, and the few
// operations the plot-file pass draws with (pen, move, lift, label, number
// label, point mark), then the end lines. Positions are plotter units.
// Every line ends in carriage return + line feed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "vanto/devices/state.hpp"

namespace vanto::devices {

// The plot-file state.
struct PlotFile {
  std::FILE* f = nullptr;   // open stream, or null when closed
  std::string name;         // name as opened (no trailing blanks)
  bool write_failed = false;
  std::string error;        // reason of the first write error
};

// The label terminator (ETX).
inline constexpr char etx = '\003';

extern PlotFile plotfile;

// Opens the plot file under name (trailing blanks dropped) and writes the
// header. False, with a console message naming the file and the reason,
// when it cannot be opened. A name such as COM1 is a file of that name in
// the current directory; a device is named by its path (/dev/ttyS0). While
// the file is open, a second call with the same name writes a second
// header into it (the plotter then draws twice); another name closes the
// open file first.
bool hpopen(std::string_view name);
void hppen(bool down);                          // " pd;" or " pu;"
void hpmove(std::int32_t ix, std::int32_t iy);  // " pa  " 2I6 ";"
void hplift(std::int32_t ix, std::int32_t iy);  // " pu  " I4 "," I4 ";"
void hpselect(std::int32_t pen);                // " SP" I1 ";", pen 1..8
// A label of height h cm at (ix, iy): its size and direction, the lift to
// the point, the text with its terminator, the lift again, and the
// direction back to horizontal after a vertical label.
void hplabel(std::int32_t ix, std::int32_t iy, float h, Direction dir, std::string_view text);
// A number label of height h cm at (ix, iy): the lift, its size, the text
// with its terminator, the lift again (the direction is left as it is).
void hpnumber(std::int32_t ix, std::int32_t iy, float h, std::string_view text);
// The point mark at the pen's position: a small circle, the pen left up.
void hppoint();
// Writes one line as it is, then CR LF.
void hpline(std::string_view text);
// Writes the end lines and closes the file; reports a write error on the
// console. Does nothing when the file is not open.
void hpclose();
bool hpisopen();

}  // namespace vanto::devices
