// The analytic MF 5 spectra (spectra.hpp): closed-form normalisation and
// a grid for drawing.
#include "vanto/readers/spectra.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vanto::readers::detail {

namespace {

// The spectrum is not followed below this share of its largest value.
constexpr double tail_share = 1.0E-12;
constexpr double lowest_energy = 1.0E-5;  // eV, the bottom of the tapes' tables
constexpr double steps_per_decade = 50.0;
constexpr double steps_per_temperature = 20.0;

// The unnormalised shape.
double shape(const AnalyticSpectrum& s, double ep) {
  if (ep <= 0.0) return 0.0;
  switch (s.law) {
    case SpectrumLaw::maxwellian:
      return std::sqrt(ep) * std::exp(-ep / s.a);
    case SpectrumLaw::evaporation:
      return ep * std::exp(-ep / s.a);
    case SpectrumLaw::watt:
      return std::exp(-ep / s.a) * std::sinh(std::sqrt(s.b * ep));
  }
  return 0.0;
}

// Where the shape has its peak, in eV.
double peak(const AnalyticSpectrum& s) {
  switch (s.law) {
    case SpectrumLaw::maxwellian:
      return 0.5 * s.a;
    case SpectrumLaw::evaporation:
      return s.a;
    case SpectrumLaw::watt: {
      // d/dE' of -E'/a + ln sinh(sqrt(b E')) = 0, found by bisection on
      // a few decades around a (the peak of a Watt spectrum lies near a).
      double lo = 1.0E-3 * s.a, hi = 1.0E2 * s.a;
      const auto slope = [&s](double e) {
        const double r = std::sqrt(s.b * e);
        return -1.0 / s.a + 0.5 * std::sqrt(s.b / e) / std::tanh(r);
      };
      for (int k = 0; k < 200; ++k) {
        const double mid = std::sqrt(lo * hi);
        (slope(mid) > 0.0 ? lo : hi) = mid;
      }
      return lo;
    }
  }
  return s.a;
}

}  // namespace

std::optional<double> spectrum_norm(const AnalyticSpectrum& s) {
  const double top = s.e - s.u;
  if (!(top > 0.0) || !(s.a > 0.0)) return std::nullopt;
  const double x = top / s.a;
  double norm = 0.0;
  switch (s.law) {
    case SpectrumLaw::maxwellian:
      norm = std::pow(s.a, 1.5) *
             (0.5 * std::sqrt(std::numbers::pi) * std::erf(std::sqrt(x)) - std::sqrt(x) * std::exp(-x));
      break;
    case SpectrumLaw::evaporation:
      // 1 - exp(-x) (1 + x), written so that it keeps its digits at small x.
      norm = s.a * s.a * (x < 1.0E-3 ? x * x * (0.5 - x / 3.0) : -std::expm1(-x) - x * std::exp(-x));
      break;
    case SpectrumLaw::watt: {
      if (!(s.b > 0.0)) return std::nullopt;
      const double c = std::sqrt(s.a * s.b / 4.0);
      norm = 0.5 * std::sqrt(std::numbers::pi * s.a * s.a * s.a * s.b / 4.0) * std::exp(s.a * s.b / 4.0) *
                 (std::erf(std::sqrt(x) - c) + std::erf(std::sqrt(x) + c)) -
             s.a * std::exp(-x) * std::sinh(std::sqrt(s.b * top));
      break;
    }
  }
  if (!(norm > 0.0) || !std::isfinite(norm)) return std::nullopt;
  return norm;
}

double spectrum_value(const AnalyticSpectrum& s, double norm, double ep) {
  if (ep < 0.0 || ep > s.e - s.u) return 0.0;
  return shape(s, ep) / norm;
}

SpectrumCurve spectrum_curve(const AnalyticSpectrum& s, std::int32_t most_points) {
  SpectrumCurve out;
  const auto norm = spectrum_norm(s);
  if (!norm || most_points < 2) return out;
  // The top of the grid: E - U, or where the tail has fallen below
  // tail_share of the peak (the shape falls off faster than exp(-E'/2a)
  // past a few a, for all three laws).
  const double top_allowed = s.e - s.u;
  const double at_peak = shape(s, peak(s));
  double top = peak(s);
  while (top < top_allowed && shape(s, top) > tail_share * at_peak) top *= 1.25;
  top = std::min(top, top_allowed);
  const double bottom = std::min(lowest_energy, top * 1.0E-6);

  // Steps: a factor per step (logarithmic axes) and a largest step (linear
  // axes), both widened together until the points fit.
  double ratio = std::pow(10.0, 1.0 / steps_per_decade);
  double step = std::max(s.a / steps_per_temperature, top / static_cast<double>(most_points));
  const auto count = [&]() {
    std::int64_t n = 1;
    for (double e = bottom; e < top; ++n) e = std::min(e * ratio, e + step);
    return n;
  };
  for (std::int64_t n = count(); n > most_points; n = count()) {
    const double widen = static_cast<double>(n) / static_cast<double>(most_points) * 1.05;
    ratio = std::pow(ratio, widen);
    step *= widen;
  }
  for (double e = bottom;; e = std::min(e * ratio, e + step)) {
    const double x = std::min(e, top);
    const double y = spectrum_value(s, *norm, x);
    if (!std::isfinite(y) || y > std::numeric_limits<float>::max()) return {};  // beyond what a curve holds
    out.x.push_back(x);
    out.y.push_back(y);
    if (x >= top) break;
  }
  return out;
}

}  // namespace vanto::readers::detail
