// Number helpers the formulas share.
#pragma once

#include <cstdint>

namespace platform {

// INT(v): v cut toward zero to a 32-bit integer. A value beyond the 32-bit
// range (the logarithm of an infinite range, a factor that overflowed) is
// held at the range's ends, and one that is not a number is 0, rather than
// being undefined.
inline std::int32_t int_of(double v) {
  if (!(v == v)) return 0;
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (!(v < 2147483648.0)) return INT32_MAX;
  return static_cast<std::int32_t>(v);
}

}  // namespace platform
