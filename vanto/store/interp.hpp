// Interpolation laws of a tabulated curve: its value at any x and its
// integral over any interval, each exactly by the law of the panel.
//
// A tabulation is np points (x(i), y(i)), i = 1 .. np, with x running one
// way (up, or down) and repeated where the curve steps. Panel i lies between
// points i and i + 1 (i = 1 .. np - 1). Its law comes from the law ranges,
// the NBT, INT pairs of an ENDF TAB1 record: NBT(k) is the index of the
// last point of range k, so panel i has the law of the first range with
// NBT(k) >= i + 1; panels past the last NBT keep the last law, and a
// tabulation without ranges is lin-lin.
//
//   INT 1  histogram  y = y(i) on the panel (a histogram's bin value)
//       2  lin-lin    y linear in x
//       3  lin-log    y linear in ln x
//       4  log-lin    ln y linear in x
//       5  log-log    ln y linear in ln x
//
// A law that takes the logarithm of x or y needs them positive on both
// points of the panel; where one is zero or negative the panel is taken as
// lin-lin, as ENDF processing codes do. Other INT codes (6, for charged
// particles, or a broken field) are read as lin-lin too.
//
// The curve is defined on [x min, x max] only: outside, a cross section or a
// spectrum is not known, so value() gives nothing there and integral()
// covers the part of the interval inside. Inside, the value is the one on
// the right (x from above) where the curve steps, and at x max that of the
// last panel.
//
// The stored data are float; the laws compute in double (the new physics
// of folds and ratios may, unlike the drawing, which keeps float).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vanto::store {

// The ENDF interpolation codes INT 1-5.
enum class Law : std::int32_t { histogram = 1, linlin = 2, linlog = 3, loglin = 4, loglog = 5 };

// The law of an INT code read from a tape: 1 .. 5 as they are, any other
// code lin-lin.
Law law_of(std::int32_t code);

// One interpolation range: points up to nbt (1-based) follow law.
struct LawRange {
  std::int32_t nbt = 0;
  Law law = Law::linlin;
  bool operator==(const LawRange&) const = default;
};

// The law ranges of np points that all follow one law ({} when np is 0).
std::vector<LawRange> one_law(std::int32_t np, Law law);

// The ranges of a tabulation of which only points first + 1 .. first + m
// were kept (the first cut at a left energy, the rest at the point limit),
// renumbered to the points kept: each kept panel has the law it had, every
// tape range that still holds a kept panel stays, and the last ends at m.
// Ranges whose NBT fall short of the tape's last point are run on to m; no
// ranges at all give lin-lin.
std::vector<LawRange> kept_ranges(std::span<const LawRange> ranges, std::int32_t first,
                                  std::int32_t m);

// A curve as the laws read it: np = x.size() points, y of the same size
// (0-based), and its law ranges. The spans point into the curve's own
// arrays.
struct Tabulation {
  std::span<const float> x, y;
  std::span<const LawRange> laws;
};

// The range of x a tabulation covers.
struct Domain {
  double lo = 0.0, hi = 0.0;
};
// No value for a tabulation without points.
std::optional<Domain> domain(const Tabulation& t);

// Panel i of a tabulation (0-based: between its points i and i + 1, in the
// tabulation's order) with the law it is computed by: a log law whose
// logarithms are not defined there is given as lin-lin.
struct Panel {
  double x0 = 0.0, y0 = 0.0;  // point i
  double x1 = 0.0, y1 = 0.0;  // point i + 1
  Law law = Law::linlin;
};
// Panel i, i < np - 1.
Panel panel(const Tabulation& t, std::size_t i);

// The value of a panel at x between its points (y0 on a panel of no width).
double panel_value(const Panel& p, double x);
// The integral of a panel from a to b, both between its points; negative
// when b < a.
double panel_integral(const Panel& p, double a, double b);

// The panel whose value value() gives at x: the one to the right where the
// curve steps, at x max the last panel of some width. No value outside
// [x min, x max] and for fewer than two points.
std::optional<std::size_t> panel_at(const Tabulation& t, double x);

// The curve's value at x by its law; no value outside [x min, x max] and
// for a tabulation without points.
std::optional<double> value(const Tabulation& t, double x);
// The integral of the curve from a to b over the part of [a, b] inside
// [x min, x max] (0 when none is); negative when b < a.
double integral(const Tabulation& t, double a, double b);

}  // namespace vanto::store
