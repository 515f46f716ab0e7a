// The analytic energy distributions of MF 5 (secondary neutron spectra) as
// curves: energies in eV, the spectrum p(E') in 1/eV at incident energy E,
// normalised to 1 over 0 <= E' <= E - U (U: the restriction energy).
//
//   LF 7  Maxwellian fission  p = sqrt(E') exp(-E'/theta) / I
//         I = theta^1.5 (sqrt(pi)/2 erf(sqrt(x)) - sqrt(x) exp(-x)), x = (E - U)/theta
//   LF 9  evaporation         p = E' exp(-E'/theta) / I
//         I = theta^2 (1 - exp(-x) (1 + x)), x = (E - U)/theta
//   LF 11 Watt                p = exp(-E'/a) sinh(sqrt(b E')) / I
//         I = sqrt(pi a^3 b / 4) exp(a b / 4) (erf(sqrt(x) - c) + erf(sqrt(x) + c)) / 2
//             - a exp(-x) sinh(sqrt(b (E - U))), x = (E - U)/a, c = sqrt(a b / 4)
//
// A new computation: it runs in double; the curve handed on is float.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vanto::readers::detail {

enum class SpectrumLaw : std::int32_t { maxwellian = 7, evaporation = 9, watt = 11 };

struct AnalyticSpectrum {
  SpectrumLaw law = SpectrumLaw::maxwellian;
  double e = 0.0;  // incident energy (eV)
  double u = 0.0;  // restriction energy (eV)
  double a = 0.0;  // theta (LF 7, 9) or a (LF 11), eV
  double b = 0.0;  // b of LF 11, 1/eV
};

// The normalisation I over 0 .. E - U; no value when it is not positive
// (E <= U, or parameters that are not positive).
std::optional<double> spectrum_norm(const AnalyticSpectrum& s);

// The spectrum at E' (1/eV), normalised; 0 outside 0 .. E - U.
double spectrum_value(const AnalyticSpectrum& s, double norm, double ep);

// The curve on a grid fine enough to be drawn smooth on linear and on
// logarithmic axes: from 1e-5 eV (or E - U / 1e6, when lower) up to E - U,
// or up to where the spectrum has fallen below 1e-12 of its peak, with
// steps of at most 1/50 decade and 1/20 of the temperature; at most
// most_points points (the steps grow to fit). Empty when there is no
// normalisation.
struct SpectrumCurve {
  std::vector<double> x, y;
};
SpectrumCurve spectrum_curve(const AnalyticSpectrum& s, std::int32_t most_points);

}  // namespace vanto::readers::detail
