// The HP-GL plot file. Coordinates are plotter units after the header's
// scaling line: the 29.7 x 21.0 cm page is 2970 x 2100 units (0.1 mm),
// origin at the lower-left corner. Every record is one line ended by
// carriage return + line feed; all but the end line begin with a blank.
#include "vanto/devices/hpgl.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/format.hpp"
#include "vanto/store/store.hpp"

namespace vanto::devices {

PlotFile plotfile;

namespace fmt = platform::fmt;

namespace {

void note_error(int err) {
  if (plotfile.write_failed) return;
  plotfile.write_failed = true;
  plotfile.error = std::strerror(err != 0 ? err : EIO);
}

// The header: scaling to plotter units, then pen 2 writes the program's
// name with the date at the lower right of the sheet.
void write_header() {
  const platform::clock::Date d = platform::clock::today();
  const std::string etx_line = std::string(" ") + etx;
  hpline(" i300;;17:n;19:sp1;");
  hpline(" sc 0,2970,0,2100;");
  hpline(" pu 0,0;");
  hpline(" sp2;");
  hpline(" pa 2287     8;");
  hpline(" sr  .43,  .86;di 1.00,  .00;");
  hpline(" lbZEQ 7.32 orven," + fmt::I(2, d.month) + "-" + fmt::I(2, d.day) + "-" +
         fmt::I(4, d.year));
  hpline(etx_line);
  hpline(" pu 0,0;");
  hpline(" pa    8  2000;");
  hpline(" sr  .43,  .86;di 1.00,  .00;");
  hpline(etx_line);
  hpline(" pu 0,0;");
}

// Closes the stream; a write error met on the way is reported.
void close_stream() {
  if (plotfile.f == nullptr) return;
  errno = 0;
  if (std::fflush(plotfile.f) != 0 || std::ferror(plotfile.f) != 0) note_error(errno);
  errno = 0;
  if (std::fclose(plotfile.f) != 0) note_error(errno);
  plotfile.f = nullptr;
  if (plotfile.write_failed) {
    platform::console::line(" write error on the plot file " + plotfile.name + ": " +
                            plotfile.error + "; the plot file is incomplete");
  }
}

}  // namespace

bool hpopen(std::string_view name) {
  const std::string n(fmt::trim_right(name));
  if (plotfile.f != nullptr && n != plotfile.name) close_stream();
  if (plotfile.f == nullptr) {
    errno = 0;
    std::FILE* f = n.empty() ? nullptr : std::fopen(n.c_str(), "wb");
    if (f == nullptr) {
      const std::string why = n.empty() ? "no name given" : std::strerror(errno);
      platform::console::line(" cannot open the plot file \"" + n + "\": " + why);
      return false;
    }
    plotfile.f = f;
    plotfile.name = n;
    plotfile.write_failed = false;
    plotfile.error.clear();
  }
  platform::console::line(" plot-file name:" + fmt::A(40, fmt::text_field(name, 40)));
  write_header();
  return true;
}

void hpline(std::string_view text) {
  if (plotfile.f == nullptr) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), plotfile.f) != text.size() ||
      std::fputs("\r\n", plotfile.f) == EOF) {
    note_error(errno);
  }
}

void hppen(std::int32_t flag) {
  if (flag == 0) hpline(" pu;");
  else if (flag == 1) hpline(" pd;");
}

void hpmove(std::int32_t ix, std::int32_t iy) {
  hpline(" pa  " + fmt::I(6, ix) + fmt::I(6, iy) + ";");
}

void hplift(std::int32_t ix, std::int32_t iy) {
  hpline(" pu  " + fmt::I(4, ix) + "," + fmt::I(4, iy) + ";");
}

void hpclose() {
  if (plotfile.f == nullptr) return;
  hpline("sp0;");
  hpline(std::string(" ") + etx + ".z");
  close_stream();
}

bool hpisopen() { return plotfile.f != nullptr; }

}  // namespace vanto::devices
