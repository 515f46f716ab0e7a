// The table of the plotted values (layout: table.hpp).
#include "vanto/plot/table.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/cmdline.hpp"
#include "platform/console.hpp"
#include "platform/csv.hpp"
#include "platform/format.hpp"
#include "platform/replace.hpp"
#include "vanto/curves/curve.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/layout/pagesetup.hpp"
#include "vanto/layout/ranges.hpp"
#include "vanto/page/page.hpp"

namespace vanto::plot {

namespace {

namespace fmt = platform::fmt;
using store::InputKind;

using platform::csv::end_of_record;
using platform::csv::real;
using platform::csv::record;

std::string integer(std::int32_t v) { return std::to_string(v); }
std::string trimmed(std::string_view text) { return std::string(fmt::trim_right(text)); }

// An axis title as the plot shows it: its first 12 characters (13 to 17
// are the arrow "---->").
std::string title(std::string_view text) {
  // Cutting comes before trimming: a short title padded with blanks up to the arrow loses the
  // arrow first and then the blanks, which trimming alone would leave in front of it.
  return trimmed(text.substr(0, std::min<std::size_t>(12, text.size())));
}

const char* law_name(store::Law law) {
  switch (law) {
    case store::Law::histogram: return "histogram";
    case store::Law::linlin: return "lin-lin";
    case store::Law::linlog: return "lin-log";
    case store::Law::loglin: return "log-lin";
    case store::Law::loglog: return "log-log";
  }
  // Reached only by a value outside the cases above, which is then named as straight lines.
  return "lin-lin";
}

// The law ranges of curve k: "1-10 lin-lin;10-50 log-log".
std::string laws(std::int32_t k) {
  const auto t = store::tabulation(k);
  // A curve without a tabulation leaves its laws field empty.
  if (!t) return {};
  std::string out;
  std::int32_t from = 1;
  for (const store::LawRange& r : t->laws) {
    if (!out.empty()) out += ';';
    out += integer(from) + "-" + integer(r.nbt) + " " + law_name(r.law);
    // The next range starts at the point where this one ends, as neighbouring ranges share it.
    from = r.nbt;
  }
  return out;
}

// Where the drawing puts a bin's bar and symbol: half-way between its edges
// on the axis (the geometric middle on a logarithmic x axis, in double).
float middle(float a, float b) {
  // Reads the page block, so the page must be settled first. On a logarithmic x axis a bin from 1
  // to 100 gives 10, on a linear one 50.5; an edge at or below 0 takes the plain mean on either.
  if (page::logx(page::block.laypg) && a > 0.0F && b > 0.0F) {
    // Two edges of 1E-30 have the product 1E-60, which a float would turn into 0.
    return static_cast<float>(std::sqrt(static_cast<double>(a) * static_cast<double>(b)));
  }
  return 0.5F * (a + b);
}

// The rows of curve k held in c.
struct CurveRows {
  std::string rows;
  std::int32_t count = 0;
  float factor = 1.0F;
};

CurveRows rows_of(const store::Curve& c, std::int32_t k, InputKind modin, const store::CurveEntry& e,
                  bool per_lethargy) {
  CurveRows out;
  // The factor depends on the page block as well as on fakt, so both values go into the curve's
  // header record.
  out.factor = curves::effectivefactor(page::block, c, modin, per_lethargy, e.fakt);
  const float f = out.factor;
  const bool histogram = modin == InputKind::histogram;
  const std::int32_t np = std::clamp(c.np, 0, store::maxx());
  // np edges bound np - 1 bins, which also keeps x[i + 1] below within the np values.
  const std::int32_t n = histogram ? np - 1 : np;
  const std::string curve = integer(k);
  for (std::int32_t i = 1; i <= n; ++i) {
    const float y = layout::asdrawn(c.y[i] * f, c, i, modin, per_lethargy);
    // The error takes the same factor and lethargy conversion as y, so its ratio to y is kept.
    // Without error bars the field is empty, not 0.
    const std::string dy = e.iun == 1 ? real(layout::asdrawn(c.dy[i] * f, c, i, modin, per_lethargy)) : "";
    if (histogram) {
      record(out.rows, {curve, real(middle(c.x[i], c.x[i + 1])), real(y), dy, real(c.x[i]), real(c.x[i + 1])});
    } else {
      record(out.rows, {curve, real(c.x[i]), real(y), dy, "", ""});
    }
  }
  // An empty histogram has n = -1, which must not be reported as a count.
  out.count = n > 0 ? n : 0;
  return out;
}

// The table of the settings' plot; empty when a curve cannot be read.
struct Table {
  std::string text;
  PlotResult result;  // what the page settled, as draw_plot gives it
};

// One pass over the store collects the curve records and the data rows separately, because the
// header in front of them needs the settled page and each curve's row count. With no curves the
// table has only its header and column names.
Table make_table(const store::Settings& s, store::Curve& work) {
  Table t;
  PlotResult& r = t.result;
  const bool per_lethargy = s.ifee == 1;
  std::string head;
  std::string curves_head;
  std::string data;
  for (std::int32_t k = 1; k <= s.ncurves; ++k) {
    InputKind modin = InputKind::histogram;
    if (!store::read(k, work, modin)) {
      r.complete = false;
      t.text.clear();
      return t;
    }
    r.last_modin = modin;
    if (k == 1) {
      // Settled from the first curve before any row is made, since rows_of and middle read the
      // page block; later curves are computed on the same page.
      r.page = layout::settlepage(work, page_request(s, modin, false));
      r.started = true;
    }
    const store::CurveEntry& e = s.curves[static_cast<std::size_t>(k - 1)];
    const CurveRows rows = rows_of(work, k, modin, e, per_lethargy);
    record(curves_head, {"# " + integer(k), trimmed(e.text), trimmed(e.com), real(e.fakt), real(rows.factor),
                         integer(e.iun), integer(static_cast<std::int32_t>(modin)), integer(e.modpl),
                         integer(rows.count), laws(k)});
    if (k > 1) data += std::string(end_of_record) + std::string(end_of_record);
    data += rows.rows;
  }
  // The limits as settled, without the margins of the displayed range: a ymax of 10 is written as
  // 10, though the range shown goes up to 10.5.
  const store::Limits& l = r.page.limits;
  record(head, {"# program", "VANTO " + std::string(platform::cmdline::version())});
  record(head, {"# date", platform::clock::iso(platform::clock::today())});
  record(head, {"# x axis", title(s.xtext)});
  record(head, {"# y axis", title(s.ytext)});
  // The mode settled, not the one asked for: lay 4 with x limits 1 and 1.5 comes out as 3 if the y
  // range can stay logarithmic.
  record(head, {"# lay", integer(r.page.lay)});
  record(head, {"# ifee", integer(s.ifee)});
  record(head, {"# x limits", real(l.xmin), real(l.xmax)});
  record(head, {"# y limits", real(l.ymin), real(l.ymax)});
  record(head, {"# comment line", trimmed(s.com)});
  record(head, {"# curve", "text", "comment", "fakt", "factor", "iun", "modin", "modpl", "rows", "laws"});
  t.text = head + curves_head;
  record(t.text, {"curve", "x", "y", "dy", "x_left", "x_right"});
  t.text += data;
  return t;
}

}  // namespace

PlotResult write_table(const store::Settings& s, store::Curve& work) {
  const Table t = make_table(s, work);
  // An unreadable curve ends the work before the output is opened, so no partial table is written.
  if (!t.result.complete) return t.result;
  const std::string name(fmt::trim_right(s.plotfile));
  platform::replace::Output out;
  std::string why;
  if (!platform::replace::open(out, name, why)) {
    devices::say_open_failed(name, why);
    return t.result;
  }
  platform::console::line(" plot-file name:" + fmt::shown_whole(name, 40));
  const bool replacing = platform::replace::replaces(out);
  // Cleared so that a short write that sets no errno is reported as EIO and not as some earlier
  // error.
  errno = 0;
  if (std::fwrite(t.text.data(), 1, t.text.size(), out.file) != t.text.size()) {
    // The reason is taken before abandon, whose own calls could change errno.
    why = std::strerror(errno != 0 ? errno : EIO);
    platform::replace::abandon(out);
  } else if (platform::replace::commit(out, why)) {
    return t.result;
  }
  // Both a short write and a failed commit arrive here with why filled in. The result returned
  // describes the page and the curves, not the outcome of the writing.
  devices::say_write_failed(name, why, replacing);
  return t.result;
}

}  // namespace vanto::plot
