// Column files: a few comment lines, then one point per line: x, y (and sig
// when the file has uncertainties), or y alone with x the line number. The
// x values become bin boundaries, so every column file is histogram input.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/console.hpp"
#include "vanto/readers/readers.hpp"

namespace vanto::readers {

namespace con = platform::console;

namespace {

// The columns of a point, counted from 1, and how dy is given: the
// optional values after iskip, ichenn (x, y, dy, kind) or after iskip (y,
// dy, kind). dy 0: no dy column.
enum DyKind : std::int32_t { absolute = 0, relative = 1, per_cent = 2 };
constexpr std::int32_t most_column = 1000;
struct Columns {
  std::int32_t x = 1, y = 2, dy = 3;
  std::int32_t kind = absolute;
};

bool valid(const Columns& c) {
  const auto column = [](std::int32_t v, std::int32_t least) { return v >= least && v <= most_column; };
  return column(c.x, 1) && column(c.y, 1) && column(c.dy, 0) && c.kind >= absolute && c.kind <= per_cent;
}

// Turns the n x values into n + 1 bin boundaries. ichenn 0: the x values
// are interval middles, 1: left boundaries, any other: right boundaries.
// A single point gets a bin of unit width by the same rule.
void make_boundaries(store::Curve& c, std::int32_t n, std::int32_t ichenn) {
  auto& x = c.x;
  if (n == 1) {
    if (ichenn == 0) {
      x[2] = x[1] + 0.5F;
      x[1] = x[1] - 0.5F;
    } else if (ichenn == 1) {
      x[2] = x[1] + 1.0F;
    } else {
      x[2] = x[1];
      x[1] = x[1] - 1.0F;
    }
    return;
  }
  if (ichenn == 0) {
    x[n + 1] = x[n] + 0.5F * (x[n] - x[n - 1]);
    float first = x[1] - 0.5F * (x[2] - x[1]);
    for (std::int32_t i = n; i >= 2; --i) x[i] = 0.5F * (x[i - 1] + x[i]);
    x[1] = first;
  } else if (ichenn == 1) {
    x[n + 1] = x[n] + (x[n] - x[n - 1]);
  } else {
    float first = x[1] - (x[2] - x[1]);
    for (std::int32_t i = n + 1; i >= 2; --i) x[i] = x[i - 1];
    x[1] = first;
  }
}

}  // namespace

CurveInfo read_columns(platform::TextFile& f, bool has_x, std::int32_t iun, store::Curve& c,
                       store::EnergyUnit& xunit) {
  std::int32_t iskip = 0, ichenn = 0;
  // y alone: dy only from a column given.
  const Columns defaults = has_x ? Columns{} : Columns{1, 1, 0, absolute};
  Columns col;
  // A typo at a terminal gets the question again, and so do columns
  // outside their range; each answer starts from the defaults.
  for (bool read = false; !read;) {
    col = defaults;
    con::line(" multichannel values:");
    con::line(" iskip     : number of lines to skip over");
    if (has_x) {
      con::lines({" ichenn=0  : x-values middle of interval",
                  " ichenn=1  : x-values are left boundaries of interval",
                  " ichenn=2  : x-values are right boundaries of interval", " give iskip, ichenn"});
      read = con::read_values(
          "iskip, ichenn (two integers), perhaps followed by the columns of x, y, dy and the dy kind",
          {&iskip, &ichenn}, {&col.x, &col.y, &col.dy, &col.kind});
    } else {
      con::line(" give iskip");
      read = con::read_values("iskip (an integer), perhaps followed by the columns of y, dy and the dy kind",
                              {&iskip}, {&col.y, &col.dy, &col.kind});
    }
    if (read && !valid(col)) {
      con::line(" columns must be 1 to " + std::to_string(most_column) +
                " (dy: 0 for none), the dy kind 0, 1 or 2");
      read = false;
    }
  }

  CurveInfo info;
  std::int32_t n = 0;
  std::int32_t skipped = 0;  // lines without a number where a point was to begin
  bool at_end = false;
  for (std::int32_t k = 0; k < iskip && !at_end; ++k) at_end = !f.next_line();

  // The values of one point: the columns up to the last one used.
  const bool read_dy = iun > 0 && col.dy > 0;
  const std::int32_t last = std::max({has_x ? col.x : 0, col.y, read_dy ? col.dy : 0});
  std::vector<float> values(static_cast<std::size_t>(last));
  std::vector<platform::Target> targets;
  for (float& v : values) targets.emplace_back(&v);
  const auto value = [&values](std::int32_t column) { return values[static_cast<std::size_t>(column - 1)]; };

  for (std::int32_t i = 1; i <= store::maxpoints() && !at_end;) {
    // A value that cannot be read is 0.0, never a value of an earlier curve.
    std::fill(values.begin(), values.end(), 0.0F);
    const platform::ListRead r = platform::read_list(f, targets);
    if (r.status == platform::ReadStatus::end) break;
    // A line whose first value is not a number (a header such as
    // "Energy,Value,Error") holds no point. A line cut at the bound is
    // one unreadable point, as before.
    if (r.status == platform::ReadStatus::error && r.passed == 0 && !f.cut()) {
      ++skipped;
      continue;
    }
    c.x[i] = has_x ? value(col.x) : static_cast<float>(i);
    c.y[i] = value(col.y);
    c.dy[i] = read_dy ? value(col.dy) : 0.0F;
    if (read_dy && col.kind == relative) c.dy[i] = c.dy[i] * std::fabs(c.y[i]);
    if (read_dy && col.kind == per_cent) c.dy[i] = c.dy[i] * std::fabs(c.y[i]) / 100.0F;
    if (iun < 0) c.dy[i] = std::sqrt(std::fabs(c.y[i]));
    n = i;
    if (c.y[i] > info.ymaxc) info.ymaxc = c.y[i];
    ++i;
  }

  c.n = n;
  c.np = n + 1;
  if (n >= 1) make_boundaries(c, n, has_x ? ichenn : 0);
  con::line(" " + detail::count_field(6, n) + " points read in");
  if (skipped > 0) {
    con::line(" " + detail::count_field(6, skipped) +
              (skipped == 1 ? " line without a number skipped" : " lines without a number skipped"));
  }
  info.modin = store::InputKind::histogram;
  info.modpl = 1;
  xunit = store::EnergyUnit::none;
  return info;
}

}  // namespace vanto::readers
