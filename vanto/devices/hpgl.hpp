// The plot file: the header with its dated label, and the few operations
// the plot-file pass draws with (pen, move, lift, label, number label,
// point mark), then the end. Positions are plotter units. The name chooses
// the writer (pagewriter.hpp): a name ending in .pdf, .svg or .png, in any
// case, gets a page of that format; every other name the HP-GL file, whose
// every line ends in carriage return + line feed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/replace.hpp"
#include "vanto/devices/pagewriter.hpp"
#include "vanto/devices/direction.hpp"

namespace vanto::devices {

// The plot-file state.
struct PlotFile {
  platform::replace::Output out;  // open stream (out.file, null when closed): a file
                                  // on disk is written beside its name until closed
  std::string name;         // name as opened (no trailing blanks)
  bool write_failed = false;
  std::string error;        // reason of the first write error
  const PlotWriter* writer = nullptr;  // writer of the open file
  void* page = nullptr;     // the writer's page of the open file
};

// The label terminator (ETX).
inline constexpr char etx = '\003';

extern PlotFile plotfile;

// Opens the plot file under name (trailing blanks dropped) and writes the
// header. False, with a console message naming the file and the reason,
// when it cannot be opened. A file on disk is replaced whole when the plot
// file is closed (platform/replace.hpp): until then, and when it cannot be
// written, the file of that name stays as it was. A name such as COM1 is a file of that name in
// the current directory; a device is named by its path (/dev/ttyS0). While
// the file is open, a second call with the same name writes a second
// header into the HP-GL file (the plotter then draws twice), and replaces a
// page of another format, which holds one page; another name closes the
// open file first. A page writer that cannot be loaded fails the open
// alike, with the reason.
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
// What the lines and labels up to the next hint draw (drawn.hpp): for the
// page writer; the HP-GL file gets nothing.
void hpkind(const Drawn& what);
// Writes the end lines and closes the file (a file on disk then takes the
// place of the old one); reports a write error on the console, and the file
// on disk is not replaced then. Does nothing when the file is not open.
void hpclose();
bool hpisopen();
// Back to the program-start state: the page dropped unfinished, the stream
// closed (a file on disk not replaced), nothing reported.
void hpreset();

// The format a plot-file name asks for (trailing blanks dropped).
PageFormat format_of(std::string_view name);
// True for a name ending in .csv, in any case (trailing blanks dropped):
// the plot-file pass then writes the plotted numbers as a table
// (plot/table.hpp) instead of a page, and the plot file is not opened.
bool is_table(std::string_view name);
// The pixels per inch of a PNG page: VANTO_DPI when it is a whole number
// from 30 to 1200, else 150. refused says why a value was not taken.
struct Dpi {
  std::int32_t dpi = 150;
  std::string refused;  // empty when taken, or when there is no value
};
Dpi parse_dpi(const char* value);
// parse_dpi of VANTO_DPI, read on the first PNG page of a run and kept; a
// refused value is said on standard error then, once.
std::int32_t png_dpi();
// The ink of a page: VANTO_INK colour (or color, the default) or mono; the
// size: VANTO_PAGE a4 (the default) or fit. refused says why a value was
// not taken.
struct InkChoice {
  Ink ink = Ink::colour;
  std::string refused;
};
InkChoice parse_ink(const char* value);
struct SizeChoice {
  PageSize size = PageSize::a4;
  std::string refused;
};
SizeChoice parse_page_size(const char* value);
// VANTO_INK and VANTO_PAGE, read on the first page of a run and kept; a
// refused value is said on standard error then, once.
Ink page_ink();
PageSize page_size();
// The page writer module, loaded on the first call; null, with the
// reason in why, when it cannot be.
const PlotWriter* page_writer(std::string& why);

// A plot file that cannot be opened or written, as every writer of it says
// so (the writers of the pages and the table of plot/table.hpp): a console
// line naming the file (in its printable form) and the reason, and the
// file among the outputs that failed. replacing: a file on disk, which then
// stays as it was.
void say_open_failed(std::string_view name, const std::string& why);
void say_write_failed(std::string_view name, const std::string& why, bool replacing);

}  // namespace vanto::devices
