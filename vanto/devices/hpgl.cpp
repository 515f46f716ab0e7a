// The HP-GL plot file. Coordinates are plotter units after the header's
// scaling line: the 29.7 x 21.0 cm page is 2970 x 2100 units (0.1 mm),
// origin at the lower-left corner. Every record is one line ended by
// carriage return + line feed; all but the end line begin with a blank.
#include "vanto/devices/hpgl.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/format.hpp"
#include "platform/program.hpp"

namespace vanto::devices {

PlotFile plotfile;

namespace fmt = platform::fmt;

namespace {

// The plot file as the list of failed outputs names it.
std::string output_name(const std::string& name) { return "plot file \"" + name + "\""; }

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

// " SR" 2h "," 5h: the relative character size of a label of height h cm.
std::string size_fields(float h) {
  return "SR" + fmt::F(5, 2, 2.0F * h) + "," + fmt::F(5, 2, 5.0F * h);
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
    platform::output_failed(output_name(plotfile.name), plotfile.error);
  }
}

}  // namespace

bool hpopen(std::string_view name) {
  const std::string n(fmt::trim_right(name));
  if (plotfile.f != nullptr && n != plotfile.name) close_stream();
  if (plotfile.f == nullptr) {
    errno = 0;
    // Close-on-exec ("e"): a shell command run from the menu does not get it.
    std::FILE* f = n.empty() ? nullptr : std::fopen(n.c_str(), "wbe");
    if (f == nullptr) {
      const std::string why = n.empty() ? "no name given" : std::strerror(errno);
      platform::console::line(" cannot open the plot file \"" + n + "\": " + why);
      platform::output_failed(output_name(n), why);
      return false;
    }
    // A plot file on disk is written in large blocks (a pass writes some
    // hundred kilobytes); a plotter's device or a pipe keeps the stream's
    // own buffer, so that the lines reach it as before.
    // (One plot file is open at a time; its buffer is this one.)
    static char block[1 << 16];
    struct stat st;
    if (::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) std::setvbuf(f, block, _IOFBF, sizeof block);
    plotfile.f = f;
    plotfile.name = n;
    plotfile.write_failed = false;
    plotfile.error.clear();
  }
  platform::console::line(" plot-file name:" + fmt::A(40, fmt::text_field(name, 40)));
  write_header();
  return true;
}

namespace {

// Writes bytes, a whole line with its line end, to the plot file.
void put(std::string_view bytes) {
  if (plotfile.f == nullptr) return;
  errno = 0;
  // (The stream is the program's alone: no other thread writes to it.)
  if (fwrite_unlocked(bytes.data(), 1, bytes.size(), plotfile.f) != bytes.size()) note_error(errno);
}

}  // namespace

void hpline(std::string_view text) {
  if (plotfile.f == nullptr) return;
  errno = 0;
  if (fwrite_unlocked(text.data(), 1, text.size(), plotfile.f) != text.size() ||
      fwrite_unlocked("\r\n", 1, 2, plotfile.f) != 2) {
    note_error(errno);
  }
}

void hppen(bool down) { put(down ? " pd;\r\n" : " pu;\r\n"); }

namespace {

// The line of a pen move, built in one buffer kept from call to call: a
// pass writes one for every point of every curve.
std::string& point_line(std::string_view head) {
  static std::string line;
  line.assign(head);
  return line;
}

}  // namespace

void hpmove(std::int32_t ix, std::int32_t iy) {
  std::string& line = point_line(" pa  ");
  fmt::append_I(line, 6, ix);
  fmt::append_I(line, 6, iy);
  line += ";\r\n";
  put(line);
}

void hplift(std::int32_t ix, std::int32_t iy) {
  std::string& line = point_line(" pu  ");
  fmt::append_I(line, 4, ix);
  line += ',';
  fmt::append_I(line, 4, iy);
  line += ";\r\n";
  put(line);
}

void hpselect(std::int32_t pen) { hpline(" SP" + fmt::I(1, pen) + ";"); }

void hplabel(std::int32_t ix, std::int32_t iy, float h, Direction dir, std::string_view text) {
  // The direction of the characters; the angle in double, so that the run
  // of a vertical label is +0.00.
  const double angle = static_cast<double>(dir) * std::numbers::pi / 2.0;
  const auto run = static_cast<float>(std::cos(angle));
  const auto rise = static_cast<float>(std::sin(angle));
  hpline(" " + size_fields(h) + ";DI" + fmt::F(5, 2, run) + "," + fmt::F(5, 2, rise) + ";");
  hplift(ix, iy);
  hpline(" LB" + std::string(text) + etx + ";");
  hplift(ix, iy);
  // Back to horizontal labels. Both parameters 0 would be an illegal
  // direction, which a plotter rejects.
  if (dir == Direction::vertical) hpline(" DI1.0,0.0;");
}

void hpnumber(std::int32_t ix, std::int32_t iy, float h, std::string_view text) {
  hplift(ix, iy);
  hpline(" " + size_fields(h) + ";");
  hpline(" LB" + std::string(text) + etx + ";");
  hplift(ix, iy);
}

void hppoint() {
  hpline(" PD;");
  hpline(" CI5;PU;");
}

void hpclose() {
  if (plotfile.f == nullptr) return;
  hpline("sp0;");
  hpline(std::string(" ") + etx + ".z");
  close_stream();
}

bool hpisopen() { return plotfile.f != nullptr; }

}  // namespace vanto::devices
