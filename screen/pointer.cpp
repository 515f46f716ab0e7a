#include "screen/pointer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/format.hpp"

namespace screen::pointer {

namespace fmt = platform::fmt;

// The page mapping of one axis (vanto/page) is, from axis units u to frame
// centimetres, f = (step u + org - lo) L / (hi - lo) on a linear axis and
// f = (step u + log10(org / lo)) L / log10(hi / lo) on a logarithmic one;
// the transform (vanto/layout) is u = (v - org) / step, or (log10 v -
// log10 org) / step. Both are inverted here one after the other.
double value_at(const Axis& a, double f) {
  const double org = a.org, step = a.step, lo = a.lo, hi = a.hi, len = a.length;
  if (!a.log) {
    const double u = (f * (hi - lo) / len - org + lo) / step;
    return org + step * u;
  }
  const double u = (f * std::log10(hi / lo) / len - std::log10(org / lo)) / step;
  return std::pow(10.0, std::log10(org) + step * u);
}

double frame_of(const Axis& a, double v) {
  if (!a.log) return (v - a.lo) * a.length / (static_cast<double>(a.hi) - a.lo);
  return std::log10(v / a.lo) * a.length / std::log10(static_cast<double>(a.hi) / a.lo);
}

bool inside(const PlotView& v, FramePoint f) {
  return f.x >= 0.0 && f.x <= v.x.length && f.y >= 0.0 && f.y <= v.y.length;
}

std::optional<double> curve_value(const PlotView& v, const Curve& c, double x) {
  const std::vector<float>& xs = c.x;
  if (xs.size() < 2 || c.y.empty()) return std::nullopt;
  if (!(x >= xs.front() && x <= xs.back())) return std::nullopt;
  // The element x is in: x[i] <= x < x[i + 1] (the last one's end included).
  const auto after = std::upper_bound(xs.begin(), xs.end(), static_cast<float>(x));
  const auto i = static_cast<std::size_t>(after - xs.begin()) - 1;
  if (c.histogram) return c.y[std::min(i, c.y.size() - 1)];
  if (i + 1 >= c.y.size()) return c.y.back();
  const double x0 = xs[i], x1 = xs[i + 1], y0 = c.y[i], y1 = c.y[i + 1];
  if (x1 == x0) return y1;
  // The straight line as drawn: along the frame's centimetres, where both
  // ends are on the axes' scale (a value <= 0 has no place on a
  // logarithmic axis: then along the data).
  const double f0 = frame_of(v.x, x0), f1 = frame_of(v.x, x1), g0 = frame_of(v.y, y0), g1 = frame_of(v.y, y1);
  const double fx = frame_of(v.x, x);
  if (std::isfinite(f0) && std::isfinite(f1) && std::isfinite(g0) && std::isfinite(g1) && std::isfinite(fx) &&
      f1 != f0) {
    return value_at(v.y, g0 + (fx - f0) / (f1 - f0) * (g1 - g0));
  }
  return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}

std::optional<std::size_t> nearest_curve(const PlotView& v, FramePoint f) {
  const double x = value_at(v.x, f.x);
  std::optional<std::size_t> best;
  double dist = 0.0;
  for (std::size_t k = 0; k < v.curves.size(); ++k) {
    const std::optional<double> y = curve_value(v, v.curves[k], x);
    if (!y) continue;
    double g = frame_of(v.y, *y);
    if (!std::isfinite(g)) g = -1.0e9;  // no place on the axis: far below
    const double d = std::fabs(g - f.y);
    if (!best || d < dist) {
      best = k;
      dist = d;
    }
  }
  return best;
}

namespace {

std::string number(double v) {
  const std::string s = fmt::PE(11, 4, static_cast<float>(v));
  return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

std::string named(const std::string& title, const char* otherwise) {
  return title.empty() ? std::string(otherwise) : title;
}

}  // namespace

std::string readout(const PlotView& v, FramePoint f) {
  if (!inside(v, f)) return {};
  std::string out = named(v.x.title, "x") + " = " + number(value_at(v.x, f.x)) + "   " + named(v.y.title, "y") +
                    " = " + number(value_at(v.y, f.y));
  if (const std::optional<std::size_t> k = nearest_curve(v, f)) {
    const Curve& c = v.curves[*k];
    const std::optional<double> y = curve_value(v, c, value_at(v.x, f.x));
    out += "   " + (c.text.empty() ? "curve " + std::to_string(*k + 1) : c.text) + ": " + number(*y);
  }
  return out;
}

Band band(const PlotView& v, FramePoint a, FramePoint b) {
  const auto clamp = [](double t, double len) { return std::clamp(t, 0.0, len); };
  const double x0 = clamp(std::min(a.x, b.x), v.x.length), x1 = clamp(std::max(a.x, b.x), v.x.length);
  const double y0 = clamp(std::min(a.y, b.y), v.y.length), y1 = clamp(std::max(a.y, b.y), v.y.length);
  Band r;
  r.xlo = static_cast<float>(value_at(v.x, x0));
  r.xhi = static_cast<float>(value_at(v.x, x1));
  r.ylo = static_cast<float>(value_at(v.y, y0));
  r.yhi = static_cast<float>(value_at(v.y, y1));
  return r;
}

}  // namespace screen::pointer
