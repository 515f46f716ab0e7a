// The Fortran numeric field reader (platform::parse_real_field,
// parse_int_field): the whole input as one field, then cut into the
// 11-column fields of an ENDF record and the 10-column fields of the
// library. A value written by the field writers must read back: an Iw
// field gives the integer itself, a 1PEw.d field the real to its digits.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common.hpp"
#include "platform/format.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::parse_real_field(text);
  platform::parse_int_field(text);
  for (std::size_t w : {std::size_t{11}, std::size_t{10}}) {
    for (std::size_t at = 0; at < text.size(); at += w) {
      const std::string_view f = text.substr(at, w);
      platform::parse_real_field(f);
      platform::parse_int_field(f);
    }
  }

  if (size >= 4) {
    std::int32_t v = 0;
    std::memcpy(&v, data, 4);
    const auto back = platform::parse_int_field(platform::fmt::I(11, v));
    fuzz::check(back && *back == v, "I11 field does not read back");
    float r = 0.0F;
    std::memcpy(&r, data, 4);
    if (std::isfinite(r)) {
      const auto rb = platform::parse_real_field(platform::fmt::PE(14, 6, r));
      fuzz::check(rb.has_value(), "1PE14.6 field cannot be read");
      const float tol = 1.0E-6F * std::fabs(r);
      // Subnormal values keep fewer digits than the field shows.
      fuzz::check(std::fabs(*rb - r) <= tol || std::fabs(r) < 1.0E-37F, "1PE14.6 field reads back wrong");
    }
  }
  return 0;
}
