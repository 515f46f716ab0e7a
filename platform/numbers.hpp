// Number helpers the formulas share.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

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

// |v| of a number the answers gave; that of the most negative one is held
// at the largest (its negation has no 32-bit integer).
inline std::int32_t magnitude(std::int32_t v) { return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v); }

// A setting that must be a whole number from least to most (0 <= least):
// the number, or no value for any other text (a sign, a point, other
// characters, a number out of range).
inline std::optional<std::int32_t> whole_number(std::string_view text, std::int32_t least,
                                                std::int32_t most) {
  if (text.empty()) return std::nullopt;
  std::int64_t n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    n = n * 10 + (ch - '0');
    if (n > most) return std::nullopt;
  }
  if (n < least) return std::nullopt;
  return static_cast<std::int32_t>(n);
}

}  // namespace platform
