// The plot under the pointer: what the program hands the viewer after each
// screen pass (data only, no calls back), and the readings of a point of
// the screen made of it: the data values under the pointer, the value of
// the nearest curve at that x, the readout text, the ranges of a band.
//
// Coordinates, from the screen to the data: a pixel of the picture (0, 0
// top left) -> page centimetres (the adapter's window, y up) -> frame
// centimetres (from the frame's lower-left corner) -> axis units -> data
// values, by the inverse of the page mapping and of the data-to-axis
// transform, linear or logarithmic per axis. Computed in double: these are
// readings, not the system's own numbers.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace screen::pointer {

// One axis of the plot as drawn.
struct Axis {
  bool log = false;       // logarithmic
  float org = 0.0F;       // data value at the axis origin (log: 10**first decade)
  float step = 1.0F;      // data units (log: decades) per axis unit
  float lo = 0.0F;        // displayed range: the value at the frame's start ...
  float hi = 1.0F;        // ... and at its end
  float length = 15.0F;   // the frame's length along the axis, cm
  std::string title;      // the axis title as drawn, trimmed
};

// One curve as drawn: its values with the factor (and per unit lethargy)
// they were drawn with.
struct Curve {
  std::string text;        // the curve's text, trimmed
  bool histogram = false;  // bins: x holds the boundaries, y one value a bin
  std::vector<float> x;    // abscissae or bin boundaries, ascending
  std::vector<float> y;    // values (histogram: one less than x)
};

// The plot on the screen.
struct PlotView {
  float frame_x = 3.0F;  // the frame's lower-left corner on the page, cm
  float frame_y = 3.0F;
  Axis x, y;
  std::vector<Curve> curves;  // in the order of the plot (curve 1 first)
};

// A point in frame centimetres.
struct FramePoint {
  double x = 0.0, y = 0.0;
};

// The data value at frame centimetre f along axis a, and back.
double value_at(const Axis& a, double f);
double frame_of(const Axis& a, double v);

bool inside(const PlotView& v, FramePoint f);

// The value of curve c at x (by its points: the bin's value, the straight
// line between two points as drawn), or none outside it.
std::optional<double> curve_value(const PlotView& v, const Curve& c, double x);

// The curve whose value at the point's x is drawn nearest the point
// (0-based), or none when no curve has a value there.
std::optional<std::size_t> nearest_curve(const PlotView& v, FramePoint f);

// The readout of a point in the frame: "E = 1.234E+05 eV   sigma = 2.31
// barn" after the axis titles, and the nearest curve's text and value;
// empty outside the frame.
std::string readout(const PlotView& v, FramePoint f);

// The ranges of a band between two points of the frame, each ascending.
struct Band {
  float xlo = 0.0F, xhi = 0.0F, ylo = 0.0F, yhi = 0.0F;
};
Band band(const PlotView& v, FramePoint a, FramePoint b);

}  // namespace screen::pointer
