#include "platform/format.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace platform::fmt {

namespace detail {

// Exact decimal digits of a float. A float converts to double exactly, and
// printf writes the exact binary value when asked for enough digits, so
// rounding below is done on the true value of the float.
struct Digits {
  bool negative = false;
  std::string digits;  // significant digits, no leading zeros ("" for zero)
  int exp10 = 0;       // value = 0.d1d2d3... * 10**exp10
};

Digits exact_digits(float v) {
  Digits out;
  out.negative = std::signbit(v);
  double a = std::fabs(static_cast<double>(v));
  if (a == 0.0) return out;
  char buf[256];
  std::snprintf(buf, sizeof buf, "%.150e", a);  // d.ddd...e+XX, exact for any float
  std::string_view s(buf);
  auto epos = s.find('e');
  std::string digs;
  digs += s[0];
  digs.append(s.substr(2, epos - 2));
  int e = std::atoi(buf + epos + 1);
  while (!digs.empty() && digs.back() == '0') digs.pop_back();
  out.digits = digs;
  out.exp10 = e + 1;
  return out;
}

// Rounds the digit string to n significant digits, halves away from zero.
// Returns true when the rounding carried into a new leading digit.
bool round_to(std::string& digs, int n) {
  if (n < 0) n = 0;
  if (static_cast<int>(digs.size()) <= n) {
    digs.append(static_cast<std::size_t>(n) - digs.size(), '0');
    return false;
  }
  bool up = digs[static_cast<std::size_t>(n)] >= '5';
  digs.resize(static_cast<std::size_t>(n));
  if (!up) return false;
  for (int i = n - 1; i >= 0; --i) {
    auto& c = digs[static_cast<std::size_t>(i)];
    if (c == '9') {
      c = '0';
    } else {
      ++c;
      return false;
    }
  }
  digs.insert(digs.begin(), '1');
  return true;
}

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

std::string right(int w, const std::string& s) {
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Exponent part of an E field: "E+xx", or "+xxx" beyond two digits.
std::string exponent(int e) {
  char buf[16];
  int a = e < 0 ? -e : e;
  if (a <= 99) {
    std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', a);
  } else {
    std::snprintf(buf, sizeof buf, "%c%03d", e < 0 ? '-' : '+', a);
  }
  return buf;
}

std::string e_field(int w, int d, float v, bool scaled) {
  if (std::isnan(v)) return right(w, "NaN");
  if (std::isinf(v)) return right(w, v < 0 ? "-Infinity" : "Infinity");
  Digits x = exact_digits(v);
  int sig = scaled ? d + 1 : d;
  std::string digs = x.digits;
  int e = x.exp10;
  if (digs.empty()) {
    digs.assign(static_cast<std::size_t>(sig), '0');
    e = scaled ? 1 : 0;
  } else if (round_to(digs, sig)) {
    digs.pop_back();
    ++e;
  }
  std::string sign = x.negative ? "-" : "";
  std::string body;
  if (scaled) {
    // d.dddd with the exponent one less than in the 0.dddd form.
    body = digs.substr(0, 1) + "." + digs.substr(1) + exponent(e - 1);
    return right(w, sign + body);
  }
  body = "." + digs + exponent(e);
  std::string with_zero = sign + "0" + body;
  if (static_cast<int>(with_zero.size()) <= w) return right(w, with_zero);
  return right(w, sign + body);
}

}  // namespace detail

std::string I(int w, std::int32_t v) {
  std::string s;
  append_I(s, w, v);
  return s;
}

char* put_I(char* out, int w, std::int32_t v) {
  if (w <= 0) return out;
  char* const end = out + w;
  char* p = end;
  std::uint32_t a = v < 0 ? 0U - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  // Digits from the right; a field too narrow for them is all '*'.
  do {
    if (p == out) {
      std::memset(out, '*', static_cast<std::size_t>(w));
      return end;
    }
    *--p = static_cast<char>('0' + a % 10U);
    a /= 10U;
  } while (a != 0U);
  if (v < 0) {
    if (p == out) {
      std::memset(out, '*', static_cast<std::size_t>(w));
      return end;
    }
    *--p = '-';
  }
  while (p != out) *--p = ' ';
  return end;
}

void append_I(std::string& out, int w, std::int32_t v) {
  if (w <= max_put_I) {
    char buf[max_put_I];
    out.append(buf, static_cast<std::size_t>(put_I(buf, w, v) - buf));
    return;
  }
  // A field wider than the largest number: blanks, then the number.
  const std::size_t at = out.size();
  append_I(out, max_put_I, v);
  out.insert(at, static_cast<std::size_t>(w - max_put_I), ' ');
}

std::string F(int w, int d, float v) {
  using namespace detail;
  if (std::isnan(v)) return right(w, "NaN");
  if (std::isinf(v)) return right(w, v < 0 ? "-Infinity" : "Infinity");
  Digits x = exact_digits(v);
  // Digits before the point, then d after it.
  std::string intpart, frac;
  if (x.digits.empty()) {
    frac.assign(static_cast<std::size_t>(d), '0');
  } else {
    std::string digs = x.digits;
    int e = x.exp10;
    int keep = e + d;  // significant digits kept
    if (keep < 0) {
      digs.clear();
    } else if (round_to(digs, keep)) {
      ++e;
    }
    if (digs.empty()) {
      frac.assign(static_cast<std::size_t>(d), '0');
    } else {
      // digs holds e + d digits (after a carry, e was raised with it).
      std::string all = digs;
      int nint = e;
      if (nint <= 0) {
        all.insert(0, static_cast<std::size_t>(-nint), '0');
        nint = 0;
      }
      intpart = all.substr(0, static_cast<std::size_t>(nint));
      frac = all.substr(static_cast<std::size_t>(nint));
      frac.resize(static_cast<std::size_t>(d), '0');
    }
  }
  std::string sign = x.negative ? "-" : "";
  std::string tail = "." + frac;
  if (!intpart.empty()) return right(w, sign + intpart + tail);
  std::string with_zero = sign + "0" + tail;
  if (static_cast<int>(with_zero.size()) <= w) return right(w, with_zero);
  return right(w, sign + tail);
}

std::string E(int w, int d, float v) { return detail::e_field(w, d, v, false); }
std::string PE(int w, int d, float v) { return detail::e_field(w, d, v, true); }

std::string A(int w, std::string_view s) {
  if (w <= 0) return {};
  auto uw = static_cast<std::size_t>(w);
  if (s.size() >= uw) return std::string(s.substr(0, uw));
  return std::string(uw - s.size(), ' ') + std::string(s);
}

std::string X(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

std::string G(int d, float v) {
  // to_chars writes what %.*g writes, whatever the locale.
  std::array<char, 128> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general,
                               std::clamp(d, 1, 100));
  return r.ec == std::errc() ? std::string(buf.data(), r.ptr) : std::string();
}

std::string list(std::initializer_list<ListItem> items) {
  std::string out = " ";
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ' ';
    first = false;
    if (const auto* t = std::get_if<std::string_view>(&item)) {
      out += *t;
    } else if (const auto* i = std::get_if<std::int32_t>(&item)) {
      out += std::to_string(*i);
    } else {
      std::string r = PE(14, 6, std::get<float>(item));
      out += r.substr(r.find_first_not_of(' '));
    }
  }
  return out;
}

std::string text_field(std::string_view line, int w) {
  auto uw = static_cast<std::size_t>(w > 0 ? w : 0);
  std::string out(line.substr(0, std::min(uw, line.size())));
  out.resize(uw, ' ');
  return out;
}

std::string_view trim_right(std::string_view s) {
  auto end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

std::string shown_whole(std::string_view name, int w) {
  const std::string n = printable(trim_right(name));
  if (n.size() > static_cast<std::size_t>(w > 0 ? w : 0)) return n;
  return A(w, text_field(n, w));
}

namespace detail {

// The length of the valid UTF-8 sequence at text[i] (1 for a byte below
// 0x80), or 0 when the byte there is no part of one.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto at = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = at(i);
  if (b < 0x80) return 1;
  // Lead byte: the length, and the range of the second byte (which rules
  // out overlong forms, surrogates and code points above U+10FFFF).
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b == 0xE0) {
    n = 3;
    lo = 0xA0;
  } else if (b == 0xED) {
    n = 3;
    hi = 0x9F;
  } else if (b >= 0xE1 && b <= 0xEF) {
    n = 3;
  } else if (b == 0xF0) {
    n = 4;
    lo = 0x90;
  } else if (b >= 0xF1 && b <= 0xF3) {
    n = 4;
  } else if (b == 0xF4) {
    n = 4;
    hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > text.size() || at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return n;
}

// The character of n bytes at text[i] is a control character: C0, DEL,
// or C1 (U+0080..U+009F, C2 80..C2 9F).
bool is_control(std::string_view text, std::size_t i, std::size_t n) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (n == 1) return b < 0x20 || b == 0x7F;
  return n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

}  // namespace detail

std::string printable(std::string_view text, std::size_t most) {
  std::string s;
  s.reserve(std::min(text.size(), most));
  std::size_t i = 0;
  for (std::size_t shown = 0; i < text.size() && shown < most; ++shown) {
    const std::size_t n = detail::utf8_length(text, i);
    if (n == 0 || detail::is_control(text, i, n)) {
      s += '?';
      ++i;  // a C1 character in UTF-8 gives a '?' for each of its bytes
    } else {
      s.append(text.substr(i, n));
      i += n;
    }
  }
  return i < text.size() ? s + "..." : s;
}

std::string label_text(std::string_view text) {
  std::string s(text);
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = detail::utf8_length(s, i);
    if (n == 0) {
      // A single byte: C1 as a byte is a control, a Latin-1 letter stays.
      if (static_cast<unsigned char>(s[i]) < 0xA0) s[i] = ' ';
      ++i;
    } else {
      if (detail::is_control(s, i, n)) s.replace(i, n, n, ' ');
      i += n;
    }
  }
  return s;
}

}  // namespace platform::fmt

namespace platform {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Converts a cleaned number text ("-1.25E+3") to a finite float.
std::optional<float> to_float(const std::string& s) {
  if (s.empty()) return std::nullopt;
  // The common case in one correctly rounded conversion (as strtof rounds);
  // the edges (beyond the floats, below the smallest, at the largest) go
  // the long way below.
  {
    const char* first = s.data();
    const char* last = first + s.size();
    if (*first == '+') ++first;
    float f = 0.0F;
    const auto [end, ec] = std::from_chars(first, last, f, std::chars_format::general);
    if (ec == std::errc() && end == last && std::isfinite(f) &&
        std::fabs(f) < std::numeric_limits<float>::max()) {
      return f;
    }
  }
  errno = 0;
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  if (!std::isfinite(d)) return std::nullopt;
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  // Rounds once, from the decimal text, as a float read does.
  float f = std::strtof(s.c_str(), nullptr);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

bool is_field_blank(char c) { return c == ' ' || c == '\t'; }

// Only blanks (not tabs): eight at a time.
bool all_blank(std::string_view s) {
  constexpr std::uint64_t blanks = 0x2020202020202020U;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, s.data() + i, 8);
    if (w != blanks) return false;
  }
  for (; i < s.size(); ++i) {
    if (s[i] != ' ') return false;
  }
  return true;
}

// The value (neg ? -m : m) * 10**k rounded once, so that it is what strtof
// gives for its decimal text:
//  - m <= 2**24 and |k| <= 10: m and 10**|k| are floats exactly, and one
//    float multiplication or division rounds correctly;
//  - m < 2**53 and |k| <= 22: m and 10**|k| are doubles exactly, so one
//    double operation gives the double nearest the value; rounding that to
//    a float gives the float nearest the value unless the double lies just
//    halfway between two floats (then false: the general reading decides).
//    The value stays inside the normal floats.
// False outside these bounds.
bool round_once(bool neg, std::uint64_t m, int k, float& out) {
  if (m == 0) {
    out = neg ? -0.0F : 0.0F;
    return true;
  }
  constexpr std::uint64_t float_digits = std::uint64_t{1} << 24;
  constexpr std::uint64_t double_digits = std::uint64_t{1} << 53;
  if (k < -22 || k > 22 || m >= double_digits) {
    while (m % 10 == 0) {  // trailing zeros of the digits go to the power
      m /= 10;
      ++k;
    }
  }
  if (m <= float_digits && k >= -10 && k <= 10) {
    constexpr std::array<float, 11> tens{1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F,
                                         1e6F, 1e7F, 1e8F, 1e9F, 1e10F};
    const float f = k < 0 ? static_cast<float>(m) / tens[static_cast<std::size_t>(-k)]
                          : static_cast<float>(m) * tens[static_cast<std::size_t>(k)];
    out = neg ? -f : f;
    return true;
  }
  if (m < double_digits && k >= -22 && k <= 22) {
    constexpr std::array<double, 23> tens{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double d = k < 0 ? static_cast<double>(m) / tens[static_cast<std::size_t>(-k)]
                           : static_cast<double>(m) * tens[static_cast<std::size_t>(k)];
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    constexpr std::uint64_t below_float = (std::uint64_t{1} << 29) - 1;  // the bits a float drops
    constexpr std::uint64_t halfway = std::uint64_t{1} << 28;
    if ((bits & below_float) == halfway) return false;
    const float f = static_cast<float>(d);
    out = neg ? -f : f;
    return true;
  }
  return false;
}

// The 11 columns of a number as ENDF tapes write it: a blank or a minus,
// a digit, the point, six digits and an exponent of one digit with its
// sign, or five digits and one of two digits (" 1.234567+6",
// "-1.23456-12"). Read at fixed places: a tape's data records hold
// nothing else, and this takes half the time of the reading below.
bool endf_form(std::string_view f, bool& neg, std::uint64_t& m, int& k) {
  if (f.size() != 11) return false;
  const char* p = f.data();
  if ((p[0] != ' ' && p[0] != '-') || p[2] != '.') return false;
  const auto digit = [p](int i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) - static_cast<std::uint32_t>('0');
  };
  int sign_at = 9;
  if (p[9] != '+' && p[9] != '-') {
    sign_at = 8;
    if (p[8] != '+' && p[8] != '-') return false;
  }
  std::uint64_t v = digit(1);
  if (v > 9) return false;
  for (int i = 3; i < sign_at; ++i) {
    const std::uint32_t d = digit(i);
    if (d > 9) return false;
    v = v * 10 + d;
  }
  int e = 0;
  for (int i = sign_at + 1; i < 11; ++i) {
    const std::uint32_t d = digit(i);
    if (d > 9) return false;
    e = e * 10 + static_cast<int>(d);
  }
  neg = p[0] == '-';
  m = v;
  k = (p[sign_at] == '-' ? -e : e) - (sign_at - 3);
  return true;
}

// A numeric field read in one pass, blanks skipped, in the forms of
// parse_real_text: [sign] digits [. digits] [exponent], the exponent a
// letter (E, D, Q) with an optional sign, or a sign alone; the ENDF form
// first. False when the field is not of these forms or its value not in
// the bounds of round_once: the general reading takes it (errors too). A
// field of 7 significant digits, every ENDF number, is read here; the
// general reading costs four times as much.
// Buys 19 ns a field instead of 96 (bench_format BM_parse_real_field).
bool quick_real(std::string_view field, float& out) {
  {
    bool neg = false;
    std::uint64_t m = 0;
    int k = 0;
    if (endf_form(field, neg, m, k)) return round_once(neg, m, k, out);
  }
  const char* p = field.data();
  const char* const end = p + field.size();
  const auto skip = [&p, end] {
    while (p != end && is_field_blank(*p)) ++p;
  };
  skip();
  if (p == end) return false;
  bool neg = false;
  if (*p == '+' || *p == '-') {
    neg = *p++ == '-';
    skip();
  }
  std::uint64_t m = 0;
  int significant = 0;  // digits taken into m from the first nonzero one on
  int frac = 0;         // digits after the point
  bool digits = false, point = false;
  for (; p != end; ++p) {
    const char c = *p;
    if (is_digit(c)) {
      digits = true;
      if (point) ++frac;
      if (m != 0 || c != '0') {
        if (++significant > 19) return false;
        m = m * 10 + static_cast<std::uint64_t>(c - '0');
      }
    } else if (c == '.' && !point) {
      point = true;
    } else if (!is_field_blank(c)) {
      break;
    }
  }
  if (!digits) return false;
  int exp10 = 0;
  if (p != end) {
    char c = *p;
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
      ++p;
      skip();
      if (p == end) return false;
      c = *p;
    }
    bool eneg = false;
    if (c == '+' || c == '-') {
      eneg = c == '-';
      ++p;
    }
    bool edigits = false;
    for (; p != end; ++p) {
      if (is_field_blank(*p)) continue;
      if (!is_digit(*p) || exp10 > 9999) return false;
      exp10 = exp10 * 10 + (*p - '0');
      edigits = true;
    }
    if (!edigits) return false;
    if (eneg) exp10 = -exp10;
  }
  return round_once(neg, m, exp10 - frac, out);
}

// A real in Fortran's input forms, blanks already removed: optional sign,
// digits with an optional point, optional exponent written as a letter
// (E, D, Q) with optional sign, or as a sign alone ("1.5+3").
std::optional<float> parse_real_text(std::string_view t) {
  // Buys 136 us for 5000 fields instead of 310 through strtof (bench_format BM_ReadPlainReals).
  // The common short form, [sign] digits [. digits] without an exponent,
  // whose digits make an integer m of at most 2**24 with at most 10 digits
  // after the point: m and the power of ten are floats exactly, so the one
  // division rounds as a correctly rounded conversion of the text does.
  {
    std::size_t i = 0;
    const bool neg = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::uint64_t m = 0;
    std::size_t ndigits = 0, after = 0;
    bool point = false, plain = true;
    for (; i < t.size(); ++i) {
      const char c = t[i];
      if (is_digit(c)) {
        if (++ndigits > 18) break;
        m = m * 10 + static_cast<std::uint64_t>(c - '0');
        if (point) ++after;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        plain = false;
        break;
      }
    }
    constexpr std::array<float, 11> tens{1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F,
                                         1e6F, 1e7F, 1e8F, 1e9F, 1e10F};
    if (plain && i == t.size() && ndigits > 0 && m <= (std::uint64_t{1} << 24) && after <= 10) {
      const float f = static_cast<float>(m) / tens[after];
      return neg ? -f : f;
    }
  }
  std::string clean;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) clean += t[i++];
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (is_digit(c)) {
      digits = true;
      clean += c;
    } else if (c == '.' && !point) {
      point = true;
      clean += c;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  if (i < t.size()) {
    char c = t[i];
    std::string exp;
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
      ++i;
      if (i < t.size() && (t[i] == '+' || t[i] == '-')) exp += t[i++];
    } else if (c == '+' || c == '-') {
      exp += t[i++];
    } else {
      return std::nullopt;
    }
    bool edigits = false;
    for (; i < t.size() && is_digit(t[i]); ++i) {
      exp += t[i];
      edigits = true;
    }
    if (!edigits || i != t.size()) return std::nullopt;
    clean += 'E';
    clean += exp;
  }
  return to_float(clean);
}

std::optional<std::int32_t> parse_int_text(std::string_view t) {
  std::size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  if (i == t.size()) return std::nullopt;
  std::int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (!is_digit(t[i])) return std::nullopt;
    v = v * 10 + (t[i] - '0');
    if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
  }
  if (neg) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
    return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::string without_blanks(std::string_view field) {
  std::string s;
  for (char c : field)
    if (c != ' ' && c != '\t') s += c;
  return s;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Stores one value text into a target; false when it cannot be read so.
bool store(const Target& t, std::string_view text) {
  if (auto* ip = std::get_if<std::int32_t*>(&t)) {
    auto v = parse_int_text(text);
    if (!v) return false;
    **ip = *v;
  } else {
    auto v = parse_real_text(text);
    if (!v) return false;
    *std::get<float*>(t) = *v;
  }
  return true;
}

// Walks the values of one line for the targets from index next on.
// Returns ok when all targets are filled or "/" ended the read, end when
// the line ran out first, error on an unreadable value.
// after_value carries over from line to line: a line end separates like a
// blank, so a comma that opens a continuation line after a value is no null.
ReadStatus scan_line(std::string_view line, const Target* targets, std::size_t count,
                     std::size_t& next, std::string& bad, bool& after_value) {
  std::size_t i = 0;
  while (next < count) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size()) return ReadStatus::end;
    char c = line[i];
    if (c == '/') return ReadStatus::ok;
    if (c == ',') {
      ++i;
      if (!after_value) ++next;  // null value: the target keeps its value
      after_value = false;
      continue;
    }
    std::size_t start = i;
    while (i < line.size() && !is_blank(line[i]) && line[i] != ',' && line[i] != '/') ++i;
    std::string_view tok = line.substr(start, i - start);
    // The separator after the value: blanks, then perhaps one comma.
    std::size_t j = i;
    while (j < line.size() && is_blank(line[j])) ++j;
    if (j < line.size() && line[j] == ',') {
      i = j + 1;
      after_value = false;
    } else {
      after_value = true;
    }
    // Repeat count r*v or r* (r null values).
    auto star = tok.find('*');
    std::size_t repeat = 1;
    std::string_view value = tok;
    if (star != std::string_view::npos) {
      auto r = parse_int_text(tok.substr(0, star));
      if (!r || *r < 1) {
        bad = std::string(tok);
        return ReadStatus::error;
      }
      repeat = static_cast<std::size_t>(*r);
      value = tok.substr(star + 1);
    }
    for (std::size_t k = 0; k < repeat && next < count; ++k) {
      if (!value.empty() && !store(targets[next], value)) {
        bad = std::string(tok);
        return ReadStatus::error;
      }
      ++next;
    }
  }
  return ReadStatus::ok;
}

}  // namespace

std::optional<float> parse_real_field(std::string_view field) {
  float quick = 0.0F;
  if (quick_real(field, quick)) return quick;
  std::string s = without_blanks(field);
  if (s.empty()) return 0.0F;
  return parse_real_text(s);
}

std::optional<std::int32_t> parse_int_field(std::string_view field) {
  const std::size_t n = field.size();
  {
    // The common form, blanks and up to 9 digits right-aligned (with a
    // sign before them), read from the right: the fields of a tape's
    // records and directory are mostly blanks.
    // Buys 9.8 ns a field instead of 13.8 (bench_format BM_parse_int_field).
    std::size_t k = n;
    std::uint32_t v = 0, place = 1;
    while (k > 0 && n - k < 9) {
      const auto d = static_cast<std::uint32_t>(static_cast<unsigned char>(field[k - 1])) - '0';
      if (d > 9) break;
      v += d * place;
      place *= 10;
      --k;
    }
    if (k < n) {
      bool neg = false;
      if (k > 0 && (field[k - 1] == '-' || field[k - 1] == '+')) neg = field[--k] == '-';
      if (all_blank(field.substr(0, k))) return neg ? -static_cast<std::int32_t>(v) : static_cast<std::int32_t>(v);
    }
  }
  // Blanks (and tabs) are ignored wherever they stand; an all-blank field
  // is zero.
  std::size_t i = 0;
  while (i < n && is_field_blank(field[i])) ++i;
  if (i == n) return 0;
  bool neg = false;
  if (field[i] == '+' || field[i] == '-') neg = field[i++] == '-';
  std::int64_t v = 0;
  bool digits = false;
  for (; i < n; ++i) {
    const char c = field[i];
    if (is_field_blank(c)) continue;
    if (!is_digit(c)) return std::nullopt;
    digits = true;
    v = v * 10 + (c - '0');
    if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
  }
  if (!digits) return std::nullopt;
  if (neg) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

namespace {

// Reads targets[0 .. count): lines are read until the first `required` of
// them are filled; the rest come only from the line that filled them.
ListRead read_targets(LineSource& src, const Target* targets, std::size_t count,
                      std::size_t required) {
  ListRead r;
  std::size_t next = 0;
  bool first = true;
  bool after_value = false;
  // The text is kept for messages; a read across many blank lines must
  // not make it grow without bound.
  const auto keep = [&r](std::string_view more) {
    if (r.text.size() < max_line) r.text.append(more.substr(0, max_line - r.text.size()));
  };
  while (next < count) {
    auto line = src.next_line();
    if (!line) {
      r.status = ReadStatus::end;
      r.passed = next;
      return r;
    }
    if (!first) keep(" ");
    first = false;
    keep(*line);
    if (src.cut()) {
      r.status = ReadStatus::error;
      r.bad_item = "a line of more than " + std::to_string(max_line) + " bytes";
      r.passed = next;
      return r;
    }
    auto st = scan_line(*line, targets, count, next, r.bad_item, after_value);
    r.passed = next;
    if (st == ReadStatus::error) {
      r.status = ReadStatus::error;
      return r;
    }
    if (st == ReadStatus::ok || next >= required) return r;
  }
  if (count == 0) {
    // Nothing asked: one line is still consumed, as a read of no items does.
    auto line = src.next_line();
    if (!line) r.status = ReadStatus::end;
    else r.text = *line;
  }
  return r;
}

}  // namespace

ListRead read_list(LineSource& src, std::initializer_list<Target> targets) {
  return read_targets(src, targets.begin(), targets.size(), targets.size());
}

ListRead read_list(LineSource& src, std::span<const Target> targets) {
  return read_targets(src, targets.data(), targets.size(), targets.size());
}

ListRead read_list(LineSource& src, std::span<const Target> required,
                   std::span<const Target> optional) {
  std::vector<Target> all(required.begin(), required.end());
  all.insert(all.end(), optional.begin(), optional.end());
  return read_targets(src, all.data(), all.size(), required.size());
}

bool is_yes(std::string_view line) { return line.empty() || (line[0] != 'n' && line[0] != 'N'); }

}  // namespace platform
