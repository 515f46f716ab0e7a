// The ratios and the fold table of the question below the plot (layout of
// the table: compare.hpp).
#include "vanto/tools/compare.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/cmdline.hpp"
#include "platform/console.hpp"
#include "platform/csv.hpp"
#include "platform/format.hpp"
#include "platform/program.hpp"
#include "vanto/analysis/fold.hpp"
#include "vanto/analysis/units.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/tools/detail.hpp"

namespace vanto::tools {

namespace {

namespace con = platform::console;
namespace csv = platform::csv;
namespace fmt = platform::fmt;
using analysis::CurveUnit;
using analysis::UnitMatch;

std::string trimmed(std::string_view text) { return std::string(fmt::trim_right(text)); }
std::string shown(std::string_view text) { return fmt::printable(fmt::trim_right(text)); }
std::string curve_no(std::int32_t k) { return "curve" + fmt::I(3, k); }

// Turns the 1-based curve number into an index of s.curves. The check is against the table's size,
// not ncurves, so a count ahead of the table gives null instead of a read past its end. The
// pointer holds until s.curves is changed.
const store::CurveEntry* entry(const store::Settings& s, std::int32_t k) {
  if (k < 1 || static_cast<std::size_t>(k) > s.curves.size()) return nullptr;
  return &s.curves[static_cast<std::size_t>(k - 1)];
}
std::string text_of(const store::Settings& s, std::int32_t k) {
  const store::CurveEntry* e = entry(s, k);
  return e != nullptr ? e->text : fmt::text_field("", 20);
}

// A unit in words: its name, "unit code N" for a code of no energy, "no
// known unit".
std::string unit_words(const CurveUnit& u) {
  // The name is tried first, which settles eV, keV and MeV; what remains is either none or a
  // foreign code, which is shown by its number, so a code of 7 reads "unit code 7".
  if (const std::string_view name = store::unit_name(u.unit); !name.empty()) return std::string(name);
  if (u.unit == store::EnergyUnit::none) return "no known unit";
  return "unit code " + std::to_string(static_cast<std::int32_t>(u.unit));
}

// What the console says of the units of curve k against the reference:
// nothing for one unit; the conversion; or that they are not known to be
// one, and what was done.
void say_units(std::int32_t k, std::string_view ref_name, const analysis::XUnits& u,
               std::string_view done) {
  // A match other than same or converted falls through to the last line, where done ("divided" or
  // "folded") says that the numbers were used unconverted.
  if (u.match == UnitMatch::same) return;
  if (u.match == UnitMatch::converted) {
    con::line(" " + curve_no(k) + ": x taken from " + unit_words(u.curve) + " into " +
              unit_words(u.reference) + ", the unit of " + std::string(ref_name));
    return;
  }
  con::line(" " + curve_no(k) + ": x in " + unit_words(u.curve) + ", " + std::string(ref_name) +
            " in " + unit_words(u.reference) + ": " + std::string(done) + " as the numbers stand");
}

// The hint after a unit that is not known: a column file's x takes the
// unit the x axis is titled with.
void say_title_hint(bool any_differ) {
  if (!any_differ) return;
  con::line(" (the x of a column file is in the unit the x axis is titled with: switch 11,");
  con::line("  ENERGY/eV, ENERGY/keV or ENERGY/MeV)");
}

// The points and bins left out, in words ("3 points and 2 bins").
std::string counted(std::int32_t points, std::int32_t bins) {
  // Adds the plural s except for 1. With both counts 0 the result would be "0 bins", so the
  // callers ask for a count above 0 first.
  const auto one = [](std::int32_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  if (points > 0 && bins > 0) return one(points, "point") + " and " + one(bins, "bin");
  return points > 0 ? one(points, "point") : one(bins, "bin");
}

}  // namespace

// ratio_plot computes all the ratios at once; the loop then reports on each and moves the usable
// ones into the result, in their order. The settings supply only the curve count and the
// reference's text here, since ratio_plot is not given them.
std::vector<analysis::RatioLine> ratios(const store::Settings& s, std::int32_t ref) {
  if (s.ncurves < 2) {
    con::line(" RA: a ratio needs two curves, the plot has one");
    return {};
  }
  if (ref < 1 || ref > s.ncurves) {
    con::line(" RA divides by curve 1; RA and a number by that curve, from 1 to" + fmt::I(3, s.ncurves));
    return {};
  }
  const std::string ref_name = curve_no(ref);
  std::vector<analysis::RatioLine> lines = analysis::ratio_plot(ref, store::maxpoints());
  con::line(" ratio plot: every curve divided by " + ref_name + ", " + shown(text_of(s, ref)));
  std::vector<analysis::RatioLine> kept;
  std::int32_t points = 0, bins = 0, cut = 0;
  bool any_differ = false;
  for (analysis::RatioLine& l : lines) {
    const analysis::Ratio& r = l.ratio;
    say_units(l.k, ref_name, l.units, "divided");
    any_differ = any_differ || l.units.match == UnitMatch::differ;
    // Without a common range the curve adds nothing to the totals; its unit line has already been
    // said, as the differing units may be the very cause of the missing overlap.
    if (!r.range) {
      con::line(" " + curve_no(l.k) + " has no x range in common with " + ref_name + ": left out");
      continue;
    }
    (r.kind == store::InputKind::histogram ? bins : points) += r.left_out;
    cut += r.cut;
    // Tested after the totals were raised, so the points or bins lost by a curve that drops out
    // entirely are still counted in the summary line.
    if (r.np() == 0) {
      con::line(" " + curve_no(l.k) + ": " + ref_name + " is 0 over the whole common range: left out");
      continue;
    }
    // The line is moved from here, and r refers into it, so neither may be used after this.
    kept.push_back(std::move(l));
  }
  say_title_hint(any_differ);
  // One sum over the whole plot: 3 points lost in one curve and 2 bins in another give "3 points
  // and 2 bins".
  if (points + bins > 0) con::line(" " + counted(points, bins) + " where " + ref_name + " is 0 left out");
  if (cut > 0) {
    con::line(" " + counted(cut, 0) + " past the room of a curve (VANTO_MAX_POINTS) left out at high x");
  }
  if (kept.empty()) con::line(" RA: no curve gives a ratio to " + ref_name);
  return kept;
}

std::string fold_table_name(std::string_view plotfile) {
  // The name in the settings is padded with blanks, which would otherwise stand where the last
  // four characters are cut off below.
  const std::string name = trimmed(plotfile);
  if (!devices::is_table(name)) return {};
  // Relies on is_table having accepted the name: with fewer than 4 characters the unsigned
  // subtraction would wrap. For "RUN.CSV" dot is 3, and the result is "RUN-fold.CSV".
  const std::size_t dot = name.size() - 4;  // the ending ".csv", in the case typed
  return name.substr(0, dot) + "-fold" + name.substr(dot);
}

namespace {

// Switch 13's limits, when they are set (x1 and x2 differ).
std::optional<store::Domain> fold_limits(const store::Settings& s) {
  // Equal limits count as not set, which covers the starting state, where both are 0.0.
  if (s.x1 == s.x2) return std::nullopt;
  return store::Domain{s.x1, s.x2};
}

// A per cent field of the console table: blank without uncertainties or
// for a value of 0.
std::string percent_field(bool has_dy, double value, double sd) {
  const auto p = has_dy ? analysis::percent(value, sd) : std::nullopt;
  // The blank is as wide as the number, so the columns after it stay aligned.
  return p ? fmt::F(8, 3, static_cast<float>(*p)) : fmt::X(8);
}

std::string real(double v) { return csv::real(static_cast<float>(v)); }

// The fold table as CSV (compare.hpp).
std::string fold_csv(const store::Settings& s, const std::vector<analysis::FoldLine>& lines,
                     std::optional<store::Domain> limits, const CurveUnit& unit) {
  // The records are appended to out in file order. Texts go into the "# " records and the data
  // rows carry only the curve number, so a reader joins row "2" to its text and comment through
  // record "# 2".
  std::string out;
  const store::CurveEntry* spectrum = entry(s, 1);
  csv::record(out, {"# program", "VANTO " + std::string(platform::cmdline::version())});
  csv::record(out, {"# date", platform::clock::iso(platform::clock::today())});
  csv::record(out, {"# x axis", trimmed(std::string_view(s.xtext).substr(0, std::min<std::size_t>(12, s.xtext.size())))});
  csv::record(out, {"# x unit", std::string(store::unit_name(unit.unit))});
  if (limits) {
    csv::record(out, {"# limits", real(limits->lo), real(limits->hi)});
  } else {
    // The key is written even without limits, so its absence never has to be interpreted.
    csv::record(out, {"# limits"});
  }
  csv::record(out, {"# spectrum", "1", trimmed(text_of(s, 1)), spectrum != nullptr ? trimmed(spectrum->com) : "",
                    std::to_string(spectrum != nullptr ? spectrum->iun : 0)});
  csv::record(out, {"# curve", "text", "comment", "x unit", "x factor"});
  for (const analysis::FoldLine& l : lines) {
    const store::CurveEntry* e = entry(s, l.k);
    csv::record(out, {"# " + std::to_string(l.k), trimmed(l.text), e != nullptr ? trimmed(e->com) : "",
                      std::string(store::unit_name(l.units.curve.unit)), csv::real(l.units.factor)});
  }
  csv::record(out, {"curve", "R", "R_sd", "Phi", "sigma", "sigma_sd", "x_from", "x_to"});
  for (const analysis::FoldLine& l : lines) {
    const analysis::Fold& f = l.fold;
    const std::string k = std::to_string(l.k);
    if (!f.range) {
      // The number and seven empty fields keep the row at the eight columns of the heading; the
      // range must not be read here, as it has no value.
      csv::record(out, {k, "", "", "", "", "", "", ""});
      continue;
    }
    csv::record(out, {k, real(f.rate), f.has_dy ? real(f.rate_sd) : "", real(f.flux), real(f.average),
                      f.has_dy ? real(f.average_sd) : "", real(f.range->lo), real(f.range->hi)});
  }
  return out;
}

// Writes the CSV text under name, replaced whole or not at all.
void write_csv(const std::string& name, const std::string& text) {
  // A value means failure, and its flags choose the wording: not opened, opened with the old file
  // kept, or written directly and perhaps cut short.
  const auto failed = detail::write_whole(name, text);
  if (!failed) {
    con::line(" fold-table file:" + fmt::shown_whole(name, 40));
    return;
  }
  // Hides the helper function shown for the rest of this function.
  const std::string shown = fmt::printable(name);
  if (!failed->opened) {
    con::line(" cannot open the fold-table file \"" + shown + "\": " + failed->why);
  } else {
    con::line(" write error on the fold-table file " + shown + ": " + failed->why +
              (failed->replacing ? "; " + shown + " is left as it was" : "; the file is incomplete"));
  }
  // Besides the console line, the failure is passed on to the program; the name goes there as it
  // is, not in its printable form.
  platform::output_failed("fold-table file \"" + name + "\"", failed->why);
}

}  // namespace

void fold(const store::Settings& s) {
  if (s.ncurves < 2) {
    con::line(" FO: a fold needs a spectrum (curve 1) and a cross section, the plot has one curve");
    return;
  }
  const std::optional<store::Domain> limits = fold_limits(s);
  // The same limits go to the computation, the console heading and the CSV, so the three agree on
  // the range used.
  const std::vector<analysis::FoldLine> lines = analysis::fold_table(limits);
  const CurveUnit unit = analysis::curve_unit(1);
  con::line(" fold of curve  1, the spectrum: " + shown(text_of(s, 1)));
  if (limits) {
    con::line(" between x1=" + fmt::PE(12, 4, s.x1) + " and x2=" + fmt::PE(12, 4, s.x2) + " (switch 13)");
  } else {
    con::line(" over the common x range of the spectrum and each curve");
  }
  const std::string_view name = store::unit_name(unit.unit);
  const std::string x_unit = name.empty() ? "no known unit"
                             : std::string(name) + (unit.from_title ? " (as the x axis is titled)" : "");
  con::line(" x in " + x_unit + "; R = integral of phi*sigma dx, <sigma> = R / integral of phi dx");
  con::line(" " + fmt::A(3, "k") + " " + fmt::text_field("text", 20) + fmt::A(12, "R") + fmt::A(8, "+- %") +
            fmt::A(12, "<sigma>") + fmt::A(8, "+- %") + fmt::A(12, "x from") + fmt::A(12, "x to"));
  for (const analysis::FoldLine& l : lines) {
    const analysis::Fold& f = l.fold;
    // Number and text take the widths of the heading above, 3 and 20, so a long text is cut and a
    // short one padded before the figures follow.
    const std::string head = " " + fmt::I(3, l.k) + " " + fmt::A(20, fmt::printable(fmt::text_field(l.text, 20)));
    if (!f.range) {
      con::line(head + " no x range in common with the spectrum");
      continue;
    }
    con::line(head + fmt::PE(12, 4, static_cast<float>(f.rate)) + percent_field(f.has_dy, f.rate, f.rate_sd) +
              fmt::PE(12, 4, static_cast<float>(f.average)) + percent_field(f.has_dy, f.average, f.average_sd) +
              fmt::PE(12, 4, static_cast<float>(f.range->lo)) + fmt::PE(12, 4, static_cast<float>(f.range->hi)));
  }
  // The unit remarks come in a loop of their own so that they do not break up the table. Curves
  // without a common range are included, as a unit mismatch may explain it.
  bool any_differ = false;
  for (const analysis::FoldLine& l : lines) {
    say_units(l.k, "the spectrum", l.units, "folded");
    any_differ = any_differ || l.units.match == UnitMatch::differ;
  }
  say_title_hint(any_differ);
  const std::string table = fold_table_name(s.plotfile);
  // An empty name means the plot file is no table, and the fold then stays on the console.
  if (!table.empty()) write_csv(table, fold_csv(s, lines, limits, unit));
}

}  // namespace vanto::tools
