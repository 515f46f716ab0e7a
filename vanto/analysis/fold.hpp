// The fold of a spectrum with a cross section: the reaction rate
// R = integral of phi(x) sigma(x) dx and the spectrum-averaged cross
// section <sigma> = R / Phi, Phi = integral of phi(x) dx over the same
// range, each curve taken by its own interpolation law.
//
// The product is integrated on the union of the two curves' x values in
// the range, stretch by stretch. Where the spectrum is constant (a
// histogram's bin, or a histogram law between points) a stretch is its
// value times the cross section's exact integral by its law, so a bin
// takes its value times the integral over the part of the bin in the
// range; where the cross section is constant, that value times the
// spectrum's exact integral; elsewhere the product goes by Gauss-Legendre
// quadrature of 16 points, halved until two halves agree with the whole to
// 1e-10 of the integral of its magnitude (in ln x where either law is
// logarithmic in x, in x otherwise).
//
// Uncertainties come from the spectrum's dy alone, its bins (points)
// uncorrelated, as the integral of the switch menu takes them: each adds
// (s_i dy_i)^2 to the variance of R, where s_i = dR/dphi_i is the share of
// the value phi_i in R by the spectrum's law (for a bin, the integral of
// sigma over it; for a point of a lin-lin spectrum, the integral of sigma
// under its hat between its neighbours), and ((s_i - <sigma> w_i) dy_i /
// Phi)^2 to that of <sigma>, with w_i = dPhi/dphi_i the share in Phi
// alike. The cross section's own uncertainties are not taken.
//
// Computed in double (the stored values are float).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vanto/analysis/source.hpp"
#include "vanto/analysis/units.hpp"
#include "vanto/store/interp.hpp"

namespace vanto::analysis {

struct Fold {
  std::optional<store::Domain> range;  // the range used; none: no common range, nothing folded
  double rate = 0.0;                   // R, in the units of x times phi times sigma
  double flux = 0.0;                   // Phi
  double average = 0.0;                // <sigma> = R / Phi; 0 when Phi is 0
  bool has_dy = false;                 // the spectrum carried uncertainties
  double rate_sd = 0.0;                // one standard deviation of R
  double average_sd = 0.0;             // one standard deviation of <sigma>
};

// Folds spectrum with xs over their common range, or over the part of
// [limits.lo, limits.hi] inside it when limits are given (either way
// round).
Fold fold(const Source& spectrum, const Source& xs, std::optional<store::Domain> limits);

// A standard deviation in per cent of its value's magnitude (switch 13's
// integral divides by the signed value instead); none when the value is 0.
std::optional<double> percent(double value, double sd);

// One line of a fold table: the spectrum folded with stored curve k.
struct FoldLine {
  std::int32_t k = 0;  // the stored curve folded with the spectrum
  std::string text;    // its curve text
  Fold fold;
  XUnits units;        // how its x values were taken into the spectrum's unit
};
// The fold table of the store: curve 1 (the spectrum, with its
// uncertainties when its bars are on, iun 1) folded with every other
// stored curve, in the order of the store, each curve's x taken into the
// spectrum's unit (units.hpp); limits are in the spectrum's unit.
std::vector<FoldLine> fold_table(std::optional<store::Domain> limits);

}  // namespace vanto::analysis
