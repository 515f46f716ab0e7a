// The HP-GL writer: the plotter's instructions, one record a line, each
// ended by carriage return + line feed; all but the "sp0;" of the end begin
// with a blank. A label's text goes through fmt::label_text: no byte of it can end
// the label or be an instruction. The header scales the page to plotter units (0.1 mm) and lets
// pen 2 write the dated label at the lower right.
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <string_view>

#include "platform/format.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/devices/pagewriter.hpp"

namespace vanto::devices {

namespace {

namespace fmt = platform::fmt;

// The writer's one page: where its lines go.
PageSetup hpgl_page;

// A line and its line end.
void line(void* page, std::string_view text) {
  const auto* p = static_cast<const PageSetup*>(page);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = reinterpret_cast<const unsigned char*>("\r\n");
  if (p->sink(bytes, text.size())) p->sink(end, 2);
}

void* open(const PageSetup& setup, char*, std::size_t) {
  hpgl_page = setup;
  return &hpgl_page;
}

void header(void* page, const char* text, std::size_t n) {
  const std::string etx_line = std::string(" ") + etx;
  line(page, " i300;;17:n;19:sp1;");
  line(page, " sc 0," + fmt::I(4, page_units_x) + ",0," + fmt::I(4, page_units_y) + ";");
  line(page, " pu 0,0;");
  line(page, " sp2;");
  line(page, " pa" + fmt::I(5, dated_label_x) + fmt::I(6, dated_label_y) + ";");
  line(page, " sr  .43,  .86;di 1.00,  .00;");
  line(page, " lb" + fmt::label_text(std::string_view(text, n)));
  line(page, etx_line);
  line(page, " pu 0,0;");
  line(page, " pa    8  2000;");
  line(page, " sr  .43,  .86;di 1.00,  .00;");
  line(page, etx_line);
  line(page, " pu 0,0;");
}

// "SR" w "," h: the relative character size, both F5.2.
std::string size_fields(LabelSize s) {
  return "SR" + fmt::F(5, 2, s.width) + "," + fmt::F(5, 2, s.height);
}

void select(void* page, std::int32_t pen) { line(page, " SP" + fmt::I(1, pen) + ";"); }

void pen(void* page, bool down) { line(page, down ? " pd;" : " pu;"); }

// Buys a pass of 35 ms instead of 69 with strings (bench_curves BM_PlotFileHistogram).
// The line of a pen move, built on the stack: a pass writes one for every
// point of every curve.
void move(void* page, std::int32_t x, std::int32_t y) {
  std::array<char, 18> l;  // " pa  " I6 I6 ";"
  std::memcpy(l.data(), " pa  ", 5);
  char* p = fmt::put_I(l.data() + 5, 6, x);
  p = fmt::put_I(p, 6, y);
  *p = ';';
  line(page, std::string_view(l.data(), l.size()));
}

void lift(void* page, std::int32_t x, std::int32_t y) {
  std::array<char, 15> l;  // " pu  " I4 "," I4 ";"
  std::memcpy(l.data(), " pu  ", 5);
  char* p = fmt::put_I(l.data() + 5, 4, x);
  *p++ = ',';
  p = fmt::put_I(p, 4, y);
  *p = ';';
  line(page, std::string_view(l.data(), l.size()));
}

void label(void* page, std::int32_t x, std::int32_t y, LabelSize size, Direction dir,
           const char* text, std::size_t n) {
  // The direction of the characters; the angle in double, so that the run
  // of a vertical label is +0.00.
  const double angle = static_cast<double>(dir) * std::numbers::pi / 2.0;
  const auto run = static_cast<float>(std::cos(angle));
  const auto rise = static_cast<float>(std::sin(angle));
  line(page, " " + size_fields(size) + ";DI" + fmt::F(5, 2, run) + "," + fmt::F(5, 2, rise) + ";");
  lift(page, x, y);
  line(page, " LB" + fmt::label_text(std::string_view(text, n)) + etx + ";");
  lift(page, x, y);
  // Back to horizontal labels. Both parameters 0 would be an illegal
  // direction, which a plotter rejects.
  if (dir == Direction::vertical) line(page, " DI1.0,0.0;");
}

void number(void* page, std::int32_t x, std::int32_t y, LabelSize size, const char* text,
            std::size_t n) {
  lift(page, x, y);
  line(page, " " + size_fields(size) + ";");
  line(page, " LB" + fmt::label_text(std::string_view(text, n)) + etx + ";");
  lift(page, x, y);
}

void point(void* page) {
  line(page, " PD;");
  line(page, " CI5;PU;");
}

bool close(void* page, char*, std::size_t) {
  line(page, "sp0;");
  line(page, std::string(" ") + etx + ".z");
  return true;
}

void discard(void*) {}

// A plotter draws every line with the pen selected: nothing to write.
void kind(void*, const Drawn&) {}

constexpr PlotWriter table{writer_version, open,  header, select, pen,     move,
                           lift,           label, number, point,  close, discard, kind};

}  // namespace

const PlotWriter& hpgl_writer() { return table; }

}  // namespace vanto::devices
