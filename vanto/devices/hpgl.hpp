// The HP-GL plot file: header, pen, move and lift lines, labels and end.
// Every line ends in carriage return + line feed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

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
// 0: " pu;", 1: " pd;", other values write nothing.
void hppen(std::int32_t flag);
void hpmove(std::int32_t ix, std::int32_t iy);  // " pa  " 2I6 ";"
void hplift(std::int32_t ix, std::int32_t iy);  // " pu  " I4 "," I4 ";"
// Writes one line as it is, then CR LF.
void hpline(std::string_view text);
// Writes the end lines and closes the file; reports a write error on the
// console. Does nothing when the file is not open.
void hpclose();
bool hpisopen();

}  // namespace vanto::devices
