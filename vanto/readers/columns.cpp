// Column files: a few comment lines, then one point per line: x, y (and sig
// when the file has uncertainties), or y alone with x the line number. The
// x values become bin boundaries, so every column file is histogram input.
#include <cmath>

#include "platform/console.hpp"
#include "vanto/readers/readers.hpp"

namespace vanto::readers {

namespace con = platform::console;

namespace {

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
  con::line(" multichannel values:");
  con::line(" iskip     : number of lines to skip over");
  if (has_x) {
    con::lines({" ichenn=0  : x-values middle of interval",
                " ichenn=1  : x-values are left boundaries of interval",
                " ichenn=2  : x-values are right boundaries of interval", " give iskip, ichenn"});
    con::read_values("iskip, ichenn (two integers)", {&iskip, &ichenn});
  } else {
    con::line(" give iskip");
    con::read_values("iskip (an integer)", {&iskip});
  }

  CurveInfo info;
  std::int32_t n = 0;
  bool at_end = false;
  for (std::int32_t k = 0; k < iskip && !at_end; ++k) at_end = !f.next_line();

  for (std::int32_t i = 1; i <= store::maxpoints() && !at_end; ++i) {
    // A value that cannot be read is 0.0, never a value of an earlier curve.
    c.x[i] = has_x ? 0.0F : static_cast<float>(i);
    c.y[i] = 0.0F;
    c.dy[i] = 0.0F;
    platform::ListRead r;
    if (has_x && iun > 0) {
      r = platform::read_list(f, {&c.x[i], &c.y[i], &c.dy[i]});
    } else if (has_x) {
      r = platform::read_list(f, {&c.x[i], &c.y[i]});
    } else {
      r = platform::read_list(f, {&c.y[i]});
    }
    if (r.status == platform::ReadStatus::end) break;
    if (iun < 0) c.dy[i] = std::sqrt(std::fabs(c.y[i]));
    n = i;
    if (c.y[i] > info.ymaxc) info.ymaxc = c.y[i];
  }

  c.n = n;
  c.np = n + 1;
  if (n >= 1) make_boundaries(c, n, has_x ? ichenn : 0);
  con::line(" " + detail::count_field(6, n) + " points read in");
  info.modin = store::InputKind::histogram;
  info.modpl = 1;
  xunit = store::EnergyUnit::none;
  return info;
}

}  // namespace vanto::readers
