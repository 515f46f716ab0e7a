// Group table reader: format 4 (the special format) and format 1 (the
// KELDA format, also every ifmt the dialogue does not know). A header
// tells what the x values are, the kind of the y values and the energy
// unit; one free-format line per group follows.
#include <cmath>
#include <string>

#include "platform/console.hpp"
#include "platform/format.hpp"
#include "platform/numbers.hpp"
#include "platform/program.hpp"
#include "vanto/readers/readers.hpp"

namespace vanto::readers {

namespace con = platform::console;
namespace fmt = platform::fmt;

namespace {

// The file as a line source that counts the lines taken, for the message
// of a read that fails.
class CountedLines final : public platform::LineSource {
 public:
  explicit CountedLines(platform::TextFile& f) : f_(f) {}
  std::optional<std::string> next_line() override {
    auto line = f_.next_line();
    if (line) ++count_;
    return line;
  }
  bool cut() const override { return f_.cut(); }
  std::int32_t count() const { return count_; }

 private:
  platform::TextFile& f_;
  std::int32_t count_ = 0;
};

}  // namespace

CurveInfo read_groups(platform::TextFile& f, std::string_view fname, std::int32_t ifmt,
                      std::int32_t icurve, store::EnergyUnit& xunit, std::int32_t& iun,
                      store::Curve& c) {
  const bool format4 = (ifmt == 4);
  CountedLines src(f);
  const std::string file = fname.empty() ? std::string() : " " + fmt::printable(fmt::trim_right(fname), 200);

  // A header or value line that cannot be read ends the program when the
  // answers are piped. At a terminal the fault is said and the file gives
  // no curve: the dialogue goes on with the plot it has (false).
  auto read = [&](std::string_view what, std::initializer_list<platform::Target> targets) {
    const std::int32_t before = src.count();
    const platform::ListRead r = platform::read_list(src, targets);
    if (r.status == platform::ReadStatus::ok) return true;
    std::string msg = "group table" + file + ", line " + std::to_string(before + 1) +
                      ": expected " + std::string(what);
    if (r.status == platform::ReadStatus::end) {
      msg += ", found the end of the file";
    } else {
      msg += ", cannot read \"" + fmt::printable(r.bad_item, 60) + "\" in \"" + fmt::printable(r.text, 60) + "\"";
    }
    if (!con::at_terminal()) platform::stop_error(msg);
    platform::say_error(msg + "; no curve read");
    return false;
  };
  const auto no_curve = [&c] {
    c.n = 0;
    c.np = 0;
    return CurveInfo{};
  };

  if (format4) {
    con::lines({" ", " ifmt=4 : special format :", "          2 lines text (first line given on plot)",
                "          3. line: ix1, x2, ix3, ix4,    with:",
                "          ix1: dummy, x2: scaling factor for x-values,",
                "          ix3=0 : x-values are left boundaries,",
                "          ix3=1 : x-values middle of energy interval",
                "          standard-deviation given (ix4=0), variance (ix4=1)",
                "          no uncertainties (ix4=-1)", " ", " press enter"});
    con::wait_enter();
  }

  // Title line; format 4 has a second text line.
  if (src.next_line() && format4) src.next_line();

  float s = 1.0F;
  std::int32_t kind = 0, unit = 0, ix4 = 0;
  if (format4) {
    std::int32_t ix1 = 0, ix3 = 0;
    float x2 = 0.0F;
    if (!read("ix1, x2, ix3, ix4 (integer, real, integer, integer)", {&ix1, &x2, &ix3, &ix4})) return no_curve();
    s = x2;
    kind = (ix3 == 0) ? 1 : 0;
    unit = 2;
    if (ix4 == -1) iun = 0;
  } else {
    if (!read("kind, unit (two integers)", {&kind, &unit})) return no_curve();
  }
  // The unit code of the file, kept as it is (codes other than 0, 1, 2 convert as none).
  const auto file_unit = static_cast<store::EnergyUnit>(unit);
  if (icurve == 1) xunit = file_unit;

  std::int32_t i1 = 0, i2 = 0, n = 0;
  float xlast = 0.0F;
  if (kind == 1) {
    if (!read("i1, i2, n, xlast (three integers, a real)", {&i1, &i2, &n, &xlast})) return no_curve();
  } else {
    if (!read("i1, i2, n (three integers)", {&i1, &i2, &n})) return no_curve();
  }
  const std::int32_t limit = store::maxpoints();
  const bool cut = n > limit;
  if (cut) {
    con::line(" " + detail::count_field(6, n) + " groups on the file, the first " +
              detail::count_field(4, limit) + " are read in");
    n = limit;
  }
  if (n < 0) n = 0;

  CurveInfo info;
  info.ymaxc = -1.0E30F;
  const auto at = [](std::int32_t i) { return static_cast<std::size_t>(i); };
  for (std::int32_t i = 1; i <= n; ++i) {
    float& x = c.x[at(i)];
    float& y = c.y[at(i)];
    float& dy = c.dy[at(i)];
    const std::string group = " of group " + std::to_string(i);
    if (iun > 0) {
      if (!read("x, y, dy" + group + " (three reals)", {&x, &y, &dy})) return no_curve();
      // A variance below zero (rounding of a tiny one) keeps its size.
      if (format4 && ix4 == 1) dy = std::sqrt(std::fabs(dy));
    } else {
      if (!read("x, y" + group + " (two reals)", {&x, &y})) return no_curve();
      if (iun < 0) dy = std::sqrt(std::fabs(y));
    }
    if (y > info.ymaxc) info.ymaxc = y;
  }

  // Right boundary of the last group: in a cut table the x of the first
  // group left out, for every kind; else xlast or, with fewer than two
  // groups, a width of 1.
  if (cut) {
    float next = 0.0F;
    if (!read("x of group " + std::to_string(n + 1) + " (a real)", {&next})) return no_curve();
    c.x[at(n + 1)] = next;
  } else if (kind == 1) {
    c.x[at(n + 1)] = xlast;
  } else {
    const float w = (n >= 2) ? c.x[at(n)] - c.x[at(n - 1)] : 1.0F;
    c.x[at(n + 1)] = (n >= 1 ? c.x[at(n)] : 0.0F) + w;
  }
  iun = platform::magnitude(iun);

  const float factor = s * store::energy_factor(file_unit, xunit);
  info.xunit = store::converted_unit(file_unit, xunit);

  // Densities per unit x from the boundaries as read. A group of no or
  // negative width (or, per lethargy, a boundary <= 0) keeps its value.
  if (kind == 2 || kind == 3) {
    std::int32_t first_bad = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      const float a = c.x[at(i)];
      const float b = c.x[at(i + 1)];
      const float w = b - a;
      if (!(w > 0.0F) || (kind == 3 && !(a > 0.0F))) {
        if (first_bad == 0) first_bad = i;
        continue;
      }
      // y / w, or y * r / w, evaluated in this order in 32-bit floats.
      if (kind == 2) {
        c.y[at(i)] = c.y[at(i)] / w;
        if (iun == 1) c.dy[at(i)] = c.dy[at(i)] / w;
      } else {
        const float r = std::log(b / a);
        c.y[at(i)] = c.y[at(i)] * r / w;
        if (iun == 1) c.dy[at(i)] = c.dy[at(i)] * r / w;
      }
    }
    if (first_bad != 0) {
      con::line(" warning: group" + fmt::I(6, first_bad) +
                " (and any like it) has no positive width or boundary, its value is not divided");
    }
  }

  const std::int32_t np = n + 1;
  for (std::int32_t i = 1; i <= np; ++i) c.x[at(i)] = factor * c.x[at(i)];

  c.n = n;
  if (kind == 0) {
    info.modin = store::InputKind::points;
    info.modpl = 2;
    c.np = (iun == 1) ? n + 1 : n;
  } else {
    info.modin = store::InputKind::histogram;
    info.modpl = 1;
    c.np = np;
  }
  return info;
}

CurveInfo read_groups(platform::TextFile& f, std::int32_t ifmt, std::int32_t icurve,
                      store::EnergyUnit& xunit, std::int32_t& iun, store::Curve& c) {
  return read_groups(f, std::string_view{}, ifmt, icurve, xunit, iun, c);
}

}  // namespace vanto::readers
