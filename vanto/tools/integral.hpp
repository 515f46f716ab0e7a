// The integral of one curve over an x range, with its relative uncertainty.
#pragma once

#include <cstdint>
#include <string_view>

#include "vanto/store/store.hpp"

namespace vanto::tools {

struct IntegralResult {
  float value = 0.0F;    // INT
  float squares = 0.0F;  // U, sum of the squared uncertainty contributions
};

// The sums over [x1, x2] of histogram input or of point input (every
// other kind); iun 1 sums the uncertainties too.
IntegralResult integrate(const store::Curve& c, float x1, float x2, std::int32_t iun,
                         store::InputKind modin);

// Computes the integral, reports it on the console and waits for Enter.
void xintegral(const store::Curve& c, float x1, float x2, std::string_view text, std::int32_t iun,
               store::InputKind modin);

}  // namespace vanto::tools
