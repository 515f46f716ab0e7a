// Drawing one curve of the present plot: its curve text above the frame,
// from the seventh curve on inside it under its top edge (and the comment
// line with the first curve), the marks of the last integral, the curve as
// histogram, line, points or symbols, and its uncertainty bars. The same
// code serves the screen and the plot-file pass.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vanto/devices/device.hpp"
#include "vanto/page/page.hpp"
#include "vanto/store/store.hpp"

namespace vanto::curves {

// How one curve is drawn.
struct CurveStyle {
  store::InputKind modin = store::InputKind::histogram;  // boundaries or points
  std::int32_t modpl = 1;      // 1 histogram, 2 line, 3 points, 4..42 special symbols
  float fakt = 1.0F;           // factor of y and dy; 0.0 scales the largest value
                               // in the x range to the top of the frame
  bool bars = false;           // uncertainty bars (iun 1)
  bool per_lethargy = false;   // values per unit lethargy, y*x (ifee 1)
  float symbol_height = 0.3F;  // cm, points and special symbols
  std::string_view text;       // curve text
  std::int32_t pen = 1;        // the curve's pen, a screen colour, as the caller selected it
  // The law ranges a point curve drawn as a line (modpl 2) follows between
  // its points (store::tabulation); empty: straight lines.
  std::span<const store::LawRange> laws{};
};

// How the curves are drawn between their points: straight lines, or by
// each curve's interpolation law on the plot's axes (a lin-lin section on
// log-log axes as the curve it is), by enough intermediate points that no
// chord is off the curve by more than half a pixel on the screen or 0.1 mm
// in the plot file.
enum class Between { lines, law };

// What a VANTO_INTERP value gives: unset, empty or "line" straight lines;
// "law" the laws; any other value straight lines and a reason.
struct InterpSetting {
  Between between = Between::lines;
  std::string refused;  // empty when taken
};
InterpSetting parse_interp(const char* value);
// parse_interp of VANTO_INTERP, read at the first call; a refused value is
// said once on standard error.
Between between_points();

// The marks of the last integral: two lines over the frame height at its
// limits, drawn with curve number `curve` (0: none).
struct IntegralMarks {
  std::int32_t curve = 0;
  float x1 = 0.0F, x2 = 0.0F;
};

// Draws the curve held in c (c.np x values, 1-based) as curve number k of
// the context's page with the pen of the style, which the caller has
// selected, in the axis mode of the page. The first curve also draws the
// comment line com. A histogram with fewer than two boundaries or a point
// curve without a point draws nothing. logs, when given, are those kept
// with the stored curve that c holds: taken where missing for the axes of
// the page, then read instead of taking the logarithms again. Returns the
// factor the values were drawn with (effectivefactor below).
float drawcurve(const devices::Context& ctx, const store::Curve& c, std::int32_t k,
                const CurveStyle& style, std::string_view com, const IntegralMarks& marks,
                store::KeptLogs* logs = nullptr);

// The factor the curve is drawn with: fakt, or for fakt = 0.0 the one that
// brings the largest value inside the page pg's x range to the top of the
// frame (1.0 when no value there is positive). The table of the plotted
// values (plot/table) takes it from here too.
float effectivefactor(const page::PageBlock& pg, const store::Curve& c, store::InputKind modin,
                      bool per_lethargy, float fakt);

}  // namespace vanto::curves
