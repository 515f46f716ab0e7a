#include "platform/format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace fmt = platform::fmt;

namespace {

struct FieldCase {
  std::string got;
  std::string want;
};

void check(const std::vector<FieldCase>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Format, IntegerFields) {
  check({
      {fmt::I(6, 3), "     3"},
      {fmt::I(4, -5), "  -5"},
      {fmt::I(2, 7), " 7"},
      {fmt::I(4, 12345), "****"},
      {fmt::I(2, -10), "**"},
      {fmt::I(1, 0), "0"},
      {fmt::I(11, -2147483647 - 1), "-2147483648"},
      {fmt::I(10, -2147483647 - 1), "**********"},
      {fmt::I(30, -7), std::string(28, ' ') + "-7"},
  });
}

TEST(Format, IntegerFieldAppendedToALine) {
  std::string line = " pa  ";
  fmt::append_I(line, 6, 2970);
  fmt::append_I(line, 6, -12);
  fmt::append_I(line, 3, 12345);
  fmt::append_I(line, 1, 0);
  EXPECT_EQ(line, " pa    2970   -12***0");
}

// A field written into a buffer takes exactly its w bytes and leaves the
// bytes around it alone.
TEST(Format, IntegerFieldPutIntoABuffer) {
  struct Case {
    int w;
    std::int32_t v;
    std::string want;
  };
  const Case cases[] = {
      {6, 2970, "  2970"}, {6, -12, "   -12"}, {3, 12345, "***"},  {3, -99, "-99"},
      {2, -99, "**"},      {1, 0, "0"},         {0, 5, ""},          {-3, 5, ""},
      {11, -2147483647 - 1, "-2147483648"},     {24, 7, std::string(23, ' ') + "7"},
  };
  for (const Case& c : cases) {
    std::array<char, 2 + fmt::max_put_I> buf;
    buf.fill('#');
    char* end = fmt::put_I(buf.data() + 1, c.w, c.v);
    const std::string got(buf.data() + 1, end);
    EXPECT_EQ(got, c.want) << c.w << " " << c.v;
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(*end, '#');
  }
}

TEST(Format, FixedPointRoundsTheExactFloatHalvesAway) {
  check({
      {fmt::F(5, 2, 0.125F), " 0.13"},   // 0.125 is exact: a half, away from zero
      {fmt::F(5, 2, -0.125F), "-0.13"},
      {fmt::F(5, 2, 0.7F), " 0.70"},
      {fmt::F(5, 2, 1.005F), " 1.00"},   // 1.005f is 1.00499999523...: rounds down
      {fmt::F(6, 2, 9.996F), " 10.00"},  // carry into a new digit
      {fmt::F(5, 2, 0.006F), " 0.01"},
      {fmt::F(5, 2, 0.004F), " 0.00"},
      {fmt::F(4, 1, 25.0F), "25.0"},
      {fmt::F(4, 1, 0.5F), " 0.5"},
      {fmt::F(3, 1, 0.5F), "0.5"},
      {fmt::F(3, 2, 0.5F), ".50"},       // no room for the leading zero
      {fmt::F(4, 2, -0.5F), "-.50"},
      {fmt::F(5, 0, 3.0F), "   3."},
      {fmt::F(4, 1, 123.4F), "****"},
      {fmt::F(12, 3, 12.3456F), "      12.346"},
      {fmt::F(12, 3, 1.0E20F), "************"},
  });
}

TEST(Format, NegativeZeroKeepsItsSign) {
  check({
      {fmt::F(5, 2, -0.0F), "-0.00"},
      {fmt::F(5, 2, -0.001F), "-0.00"},
      {fmt::F(5, 2, 0.0F), " 0.00"},
      {fmt::E(12, 4, -0.0F), " -0.0000E+00"},
  });
}

TEST(Format, ExponentFields) {
  check({
      {fmt::E(12, 4, 1234.5F), "  0.1235E+04"},
      {fmt::E(12, 4, -1234.5F), " -0.1235E+04"},
      {fmt::E(12, 4, 0.0F), "  0.0000E+00"},
      {fmt::E(12, 4, 1.0E-5F), "  0.1000E-04"},
      {fmt::E(12, 4, 9.99995F), "  0.1000E+02"},  // carry raises the exponent
      {fmt::E(10, 4, -1.0F), "-.1000E+01"},       // no room for the leading zero
      {fmt::E(8, 4, 1.0F), "********"},
      {fmt::PE(12, 4, 1234.5F), "  1.2345E+03"},
      {fmt::PE(12, 4, 0.0F), "  0.0000E+00"},
      {fmt::PE(12, 4, 2.0E7F), "  2.0000E+07"},
      {fmt::PE(12, 4, 1.0E-5F), "  1.0000E-05"},
      {fmt::PE(12, 4, -9.99996F), " -1.0000E+01"},
      {fmt::PE(12, 4, 3.0E38F), "  3.0000E+38"},
      {fmt::PE(12, 4, 1.0E-40F), "  9.9999E-41"},  // subnormal: 9.99994610E-41 as a float
  });
}

TEST(Format, TextFieldsAndBlanks) {
  check({
      {fmt::A(4, "abcdef"), "abcd"},
      {fmt::A(6, "abc"), "   abc"},
      {fmt::A(3, "abc"), "abc"},
      {fmt::X(3), "   "},
      {fmt::text_field("abc", 5), "abc  "},
      {fmt::text_field("abcdefgh", 2), "ab"},
      {fmt::text_field("", 1), " "},
      {std::string(fmt::trim_right("COM1   ")), "COM1"},
      {std::string(fmt::trim_right("   ")), ""},
  });
}

TEST(Format, PrintableQuoteOfAText) {
  check({
      {fmt::printable("plain text", 20), "plain text"},
      {fmt::printable("tab\there\x7f", 20), "tab?here?"},
      {fmt::printable("\xe9\xff ok", 20), "?? ok"},
      {fmt::printable(std::string("1 \0 2", 5), 20), "1 ? 2"},
      {fmt::printable("abcdefgh", 8), "abcdefgh"},
      {fmt::printable("abcdefghi", 8), "abcdefgh..."},
      {fmt::printable("", 5), ""},
      // Control characters of a tape's text: C0, DEL, C1 as a byte and as
      // UTF-8; one '?' a byte.
      {fmt::printable("\x1b[2J\x1b]2;HI\x07"), "?[2J?]2;HI?"},
      {fmt::printable("X\x03;SP0;IN;"), "X?;SP0;IN;"},
      {fmt::printable("a\x9b" "2Jb"), "a?2Jb"},
      {fmt::printable("a\xc2\x9b" "2Jb"), "a??2Jb"},
      // Valid UTF-8 stays; a lone Latin-1 letter is no part of it.
      {fmt::printable("\xc3\x89nergie \xc2\xb5 \xe2\x80\x94 \xf0\x9f\x98\x80"),
       "\xc3\x89nergie \xc2\xb5 \xe2\x80\x94 \xf0\x9f\x98\x80"},
      {fmt::printable("caf\xe9"), "caf?"},
      // Overlong, surrogate, beyond U+10FFFF, cut short: no valid UTF-8.
      {fmt::printable("\xc0\xaf|\xed\xa0\x80|\xf4\x90\x80\x80|\xe2\x82"), "??|???|????|??"},
      // The cut counts characters and never splits one.
      {fmt::printable("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9..."},
      {fmt::printable(std::string(300, 'x')), std::string(300, 'x')},
  });
}

TEST(Format, LabelTextOfAPlotter) {
  check({
      {fmt::label_text("X\x03;SP0;IN;"), "X ;SP0;IN;"},
      {fmt::label_text("\x1b[2J\x1b]2;HI\x07"), " [2J ]2;HI "},
      {fmt::label_text(std::string("a\0b\x7f", 4)), "a b "},
      // C1 as single bytes (0x83 is ETX on a 7-bit link, 0x9B is CSI) and
      // in UTF-8.
      {fmt::label_text("a\x83;IN;\x9b"), "a ;IN; "},
      {fmt::label_text("a\xc2\x9b" "b\xc2\x83"), "a  b  "},
      // Latin-1 letters (0xff too) keep their bytes, so does valid UTF-8.
      {fmt::label_text("\xe9t\xe9 \xff\xa0"), "\xe9t\xe9 \xff\xa0"},
      {fmt::label_text("\xc3\xa9 \xc3\x85 \xc4\x83 \xe2\x98\xa2"), "\xc3\xa9 \xc3\x85 \xc4\x83 \xe2\x98\xa2"},
      // A lead byte without its continuation is a Latin-1 letter.
      {fmt::label_text("\xc3 \xe2\x98"), "\xc3 \xe2 "},
      {fmt::label_text("MAT=1269 MT=  2"), "MAT=1269 MT=  2"},
  });
}

TEST(Format, FreeFormatRecordsBeginWithOneBlank) {
  check({
      {fmt::list({"Error:  cannot set graphics mode"}), " Error:  cannot set graphics mode"},
      {fmt::list({" for HERCULES mode type first MSHERC"}), "  for HERCULES mode type first MSHERC"},
      {fmt::list({1.0E-5F, 20.43F, -3.0F}), " 1.000000E-05 2.043000E+01 -3.000000E+00"},
      {fmt::list({"n=", 5}), " n= 5"},
  });
}

// A line source over fixed lines.
class Lines final : public platform::LineSource {
 public:
  explicit Lines(std::vector<std::string> l) : lines_(std::move(l)) {}
  std::optional<std::string> next_line() override {
    if (next_ >= lines_.size()) return std::nullopt;
    return lines_[next_++];
  }
  std::size_t used() const { return next_; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// One free-format read: the lines of the source, the targets (one letter
// each: i an integer, f a real) with their values before the read, the
// status, the values after it, and what else the result tells.
struct ReadCase {
  const char* what;
  std::vector<std::string> lines;
  std::string kinds;
  std::vector<double> before, after;
  platform::ReadStatus status = platform::ReadStatus::ok;
  std::size_t lines_taken = 0;
  std::string bad_item;  // the item that could not be read
  std::string text;      // the lines read, as the result gives them
};

// Reads the case's targets from its lines; the targets' values come back
// in values, the lines taken in taken.
platform::ListRead read_case(const ReadCase& c, std::vector<double>& values, std::size_t& taken) {
  std::array<std::int32_t, 3> ints{};
  std::array<float, 3> reals{};
  std::vector<platform::Target> t;
  for (std::size_t k = 0; k < c.kinds.size(); ++k) {
    if (c.kinds[k] == 'i') {
      ints[k] = static_cast<std::int32_t>(c.before[k]);
      t.emplace_back(&ints[k]);
    } else {
      reals[k] = static_cast<float>(c.before[k]);
      t.emplace_back(&reals[k]);
    }
  }
  Lines src(c.lines);
  platform::ListRead r;
  switch (t.size()) {
    case 1: r = platform::read_list(src, {t[0]}); break;
    case 2: r = platform::read_list(src, {t[0], t[1]}); break;
    default: r = platform::read_list(src, {t[0], t[1], t[2]}); break;
  }
  values.clear();
  for (std::size_t k = 0; k < c.kinds.size(); ++k) {
    values.push_back(c.kinds[k] == 'i' ? static_cast<double>(ints[k]) : static_cast<double>(reals[k]));
  }
  taken = src.used();
  return r;
}

using platform::ReadStatus;

const ReadCase read_cases[] = {
    {"separators and surplus values", {"1, 2.5e1 ,7 99"}, "ifi", {-1, -1, -1}, {1, 25, 7},
     ReadStatus::ok, 1, "", "1, 2.5e1 ,7 99"},
    {"continued over empty lines; the next read starts on a new line",
     {"", "  3", "", "4.0D0 5", "6"}, "ifi", {-1, -1, -1}, {3, 4, 5}, ReadStatus::ok, 4, "",
     "   3  4.0D0 5"},
    {"a null value keeps the target", {"8,,9"}, "ifi", {-1, 42, -1}, {8, 42, 9}, ReadStatus::ok, 1, "",
     "8,,9"},
    {"a line end separates like a blank", {"1", ",2", "3"}, "ifi", {-1, 42, -1}, {1, 2, 3},
     ReadStatus::ok, 3, "", "1 ,2 3"},
    {"repeat count; a slash leaves the rest", {"2*6 /"}, "ifi", {-1, -1, 11}, {6, 6, 11},
     ReadStatus::ok, 1, "", "2*6 /"},
    {"a bad item after a good one", {"1 x 3"}, "ii", {0, 0}, {1, 0}, ReadStatus::error, 1, "x",
     "1 x 3"},
    {"a real where an integer is asked", {"1.5"}, "i", {0}, {0}, ReadStatus::error, 1, "1.5", "1.5"},
    {"overflow of a 32-bit real", {"1e999"}, "f", {0}, {0}, ReadStatus::error, 1, "1e999", "1e999"},
    {"not a number", {"nan"}, "f", {0}, {0}, ReadStatus::error, 1, "nan", "nan"},
    {"overflow of a 32-bit integer", {"99999999999"}, "i", {0}, {0}, ReadStatus::error, 1,
     "99999999999", "99999999999"},
    {"the lines end before the last target", {"4"}, "ii", {0, 0}, {4, 0}, ReadStatus::end, 1, "", "4"},
};

TEST(FreeFormatRead, Cases) {
  for (const ReadCase& c : read_cases) {
    std::vector<double> values;
    std::size_t taken = 0;
    const platform::ListRead r = read_case(c, values, taken);
    EXPECT_EQ(r.status, c.status) << c.what;
    for (std::size_t k = 0; k < c.after.size(); ++k) {
      EXPECT_FLOAT_EQ(static_cast<float>(values[k]), static_cast<float>(c.after[k]))
          << c.what << ", target " << k;
    }
    EXPECT_EQ(taken, c.lines_taken) << c.what;
    EXPECT_EQ(r.bad_item, c.bad_item) << c.what;
    EXPECT_EQ(r.text, c.text) << c.what;
  }
}

// Optional values after the required ones come from the rest of the line
// of the last required value only; the lines after it are never read for
// them. passed counts the targets a read reached (on an error: the index
// of the bad one).
TEST(FreeFormatRead, OptionalValuesAfterTheRequiredOnes) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::array<std::int32_t, 4> after;  // two required, two optional; -1 before the read
    ReadStatus status;
    std::size_t lines_taken, passed;
  };
  const Case cases[] = {
      {"none given", {"1 2", "3 4"}, {1, 2, -1, -1}, ReadStatus::ok, 1, 2},
      {"one given", {"1 2 3", "4"}, {1, 2, 3, -1}, ReadStatus::ok, 1, 3},
      {"both, surplus ignored", {"1,2,3,4,5"}, {1, 2, 3, 4}, ReadStatus::ok, 1, 4},
      {"required continued: optional from that line", {"1", "", "2 3 4"}, {1, 2, 3, 4}, ReadStatus::ok, 3, 4},
      {"a null optional value keeps it", {"1 2,,7"}, {1, 2, -1, 7}, ReadStatus::ok, 1, 4},
      {"a slash ends", {"1 2 / 5"}, {1, 2, -1, -1}, ReadStatus::ok, 1, 2},
      {"an unreadable optional value", {"1 2 x"}, {1, 2, -1, -1}, ReadStatus::error, 1, 2},
      {"an unreadable first value", {"x 1 2"}, {-1, -1, -1, -1}, ReadStatus::error, 1, 0},
      {"the end before the required", {"1"}, {1, -1, -1, -1}, ReadStatus::end, 1, 1},
  };
  for (const Case& c : cases) {
    std::array<std::int32_t, 4> v{-1, -1, -1, -1};
    const std::array<platform::Target, 2> required{&v[0], &v[1]};
    const std::array<platform::Target, 2> optional{&v[2], &v[3]};
    Lines src(c.lines);
    const platform::ListRead r = platform::read_list(src, required, optional);
    EXPECT_EQ(v, c.after) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(src.used(), c.lines_taken) << c.what;
    EXPECT_EQ(r.passed, c.passed) << c.what;
  }
}

// %.9g of a float reads back to that very float, whatever its size: the
// table of plotted values relies on it.
TEST(Format, NineDigitsReadBackToTheSameFloat) {
  check({
      {fmt::G(9, 0.1F), "0.100000001"},
      {fmt::G(9, 3.0F), "3"},
      {fmt::G(9, -0.0F), "-0"},
      {fmt::G(9, 2.5e16F), "2.49999996e+16"},  // the float nearest to 2.5e16
      {fmt::G(9, std::numeric_limits<float>::max()), "3.40282347e+38"},
      {fmt::G(9, std::numeric_limits<float>::denorm_min()), "1.40129846e-45"},
      {fmt::G(6, 1.0F / 3.0F), "0.333333"},
  });
  // Every 9973rd bit pattern of the finite floats, both signs.
  for (std::uint64_t u = 0; u < (std::uint64_t{1} << 32); u += 9973) {
    const auto bits = static_cast<std::uint32_t>(u);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    const float back = std::strtof(fmt::G(9, v).c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << fmt::G(9, v);
  }
}

TEST(NumericFields, FortranFormattedInput) {
  struct Case {
    const char* field;
    std::optional<float> want;
  };
  const Case cases[] = {
      {" 1.234567+6", 1.234567E6F}, {" 2.00300+ 3", 2003.0F},  {"1.0E-5", 1.0E-5F},
      {"1.0D+3", 1000.0F},          {" 60000000.0", 6.0E7F},  {"0.0    + 0", 0.0F},
      {"           ", 0.0F},        {"-1.5-2", -0.015F},      {" 9.22340+ 4", 92234.0F},
      {"abc", std::nullopt},        {"1.0E", std::nullopt},   {"1..0", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = platform::parse_real_field(c.field);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.field;
    if (got) {
      EXPECT_FLOAT_EQ(*got, *c.want) << c.field;
    }
  }
  EXPECT_EQ(platform::parse_int_field("         -0"), 0);
  EXPECT_EQ(platform::parse_int_field("  125"), 125);
  EXPECT_EQ(platform::parse_int_field("    "), 0);
  EXPECT_EQ(platform::parse_int_field(" 1 2"), 12);  // blanks ignored
  EXPECT_FALSE(platform::parse_int_field("1.0").has_value());
}

// A real read is the float nearest to the decimal text, as strtof gives it,
// bit for bit; beyond the largest float it is no number, below the
// smallest it is zero.
TEST(NumericFields, RealsAreTheNearestFloatBitForBit) {
  const auto bits = [](float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  struct Case {
    const char* field;
    std::optional<float> want;
  };
  const Case edges[] = {
      {"+1.5", 1.5F},
      {"1.", 1.0F},
      {".5", 0.5F},
      {"-0.0", -0.0F},
      {"3.4028234E38", std::numeric_limits<float>::max()},  // rounds to the largest float
      {"3.4028235E38", std::nullopt},                       // above it, though it would round to it
      {"-3.5E38", std::nullopt},
      {"1.0E-40", std::strtof("1.0E-40", nullptr)},  // subnormal
      {"1.0E-50", 0.0F},                             // below the smallest: zero
      {"1.17549435E-38", std::numeric_limits<float>::min()},
      {"16777217", 16777216.0F},  // a half between two floats: to the even one
  };
  for (const auto& c : edges) {
    auto got = platform::parse_real_field(c.field);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.field;
    if (got) {
      EXPECT_EQ(bits(*got), bits(*c.want)) << c.field;
    }
  }
  // Decimal texts of 1 to 9 digits over the whole range of the floats
  // (below 10**38, down to where they read as zero).
  std::uint32_t seed = 12345U;
  const auto next = [&seed] {
    seed = seed * 1664525U + 1013904223U;
    return seed >> 8;
  };
  for (int k = 0; k < 5000; ++k) {
    std::string digits = std::to_string(next() % 1000000000U);
    digits.resize(1 + next() % digits.size());
    const int point = static_cast<int>(next() % (digits.size() + 1));
    const std::string text = (next() % 2 != 0 ? "-" : "") + digits.substr(0, point) + "." +
                             digits.substr(point) + "E" + std::to_string(static_cast<int>(next() % 84) - 46 - point);
    const float want = std::strtof(text.c_str(), nullptr);
    auto got = platform::parse_real_field(text);
    ASSERT_TRUE(got.has_value()) << text;
    EXPECT_EQ(bits(*got), bits(want)) << text;
  }
  // Plain decimal texts without an exponent, the form of most column files:
  // 1 to 12 digits (about 2**24, the largest integer of a float's digits,
  // and past it), the point anywhere, up to 12 digits after it.
  for (int k = 0; k < 20000; ++k) {
    std::string digits;
    if (k % 4 == 0) {
      digits = std::to_string((1U << 24) - 3U + next() % 7U);  // about 2**24
    } else {
      digits = std::to_string(next() % 1000000000U) + std::to_string(next() % 1000U);
      digits.resize(1 + next() % digits.size());
    }
    const std::size_t point = next() % (digits.size() + 1);
    const char* sign = next() % 3 == 0 ? "-" : (next() % 5 == 0 ? "+" : "");
    std::string text = sign + digits;
    if (next() % 8 != 0) text.insert(std::strlen(sign) + point, ".");
    const float want = std::strtof(text.c_str(), nullptr);
    auto got = platform::parse_real_field(text);
    ASSERT_TRUE(got.has_value()) << text;
    EXPECT_EQ(bits(*got), bits(want)) << text;
  }
}

// The field as strtof takes it: blanks out, the exponent letter put in
// (E for D and Q, E before a sign that follows the digits).
std::string c_text(std::string_view field) {
  std::string t;
  for (char ch : field) {
    if (ch == ' ') continue;
    if (ch == 'D' || ch == 'd' || ch == 'Q' || ch == 'q') ch = 'E';
    if ((ch == '+' || ch == '-') && !t.empty() && t.back() != 'E' && t.back() != 'e') t += 'E';
    t += ch;
  }
  return t;
}

std::uint32_t float_bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The edges of the readings in one rounding: digits up to 2**24 and past
// it, powers of ten up to 10**10 (a float holds 10**10 exactly, not
// 10**11: "0.00000012345" read as 12345 / 10**11 in floats is one bit off,
// and a reading that took 12 decimals so passed the tests above) and past
// it, up to 10**22 and past it (doubles), 19 and 20 digits, blanks inside
// the field, the ENDF forms.
TEST(NumericFields, ReadingsInOneRoundingAtTheirEdgesAreStrtof) {
  const char* const fields[] = {
      "0.00000012345", "0.000000012345", "1.2345-7",      " 1.234500- 7", "12345E-11",   "1.2345D-07",
      "16777216",      "16777217",       "16777218",      "1677721.7",    "1.6777217+7", "0.16777217",
      "1.000000-10",   "1.000001-11",    "9.999999-11",   "1.234567-22",  "1.234567-23", "1.234567+22",
      "1.234567+23",   "1.1754944-38",   "3.4028234+38",  "2.530000-2",   "1.000000-5",  "8.619911-6",
      "-2.053753+6",   "123456789012345678", "1234567890123456789", "12345678901234567890",
      "0.1234567890123456789", "9007199254740993", "9007199254740993-20", "4.294967296+9",
      "1.0000000000000002", "  -0.0", "0.0+ 0", "1 2 3 . 4 5"};
  for (const char* f : fields) {
    const auto got = platform::parse_real_field(f);
    ASSERT_TRUE(got.has_value()) << f;
    EXPECT_EQ(float_bits(*got), float_bits(std::strtof(c_text(f).c_str(), nullptr))) << f;
  }
}

// Decimals of 16 digits next to a value halfway between two floats: the
// double nearest the decimal is the halfway value itself, and rounding it
// to a float again would go to the even one whichever side the decimal is
// on; the reading must round the decimal once, as strtof does.
TEST(NumericFields, DecimalsNextToHalfwayBetweenFloatsRoundOnce) {
  std::uint32_t seed = 2024U;
  const auto next = [&seed] {
    seed = seed * 1664525U + 1013904223U;
    return seed;
  };
  int near_halfway = 0;
  for (int k = 0; k < 20000; ++k) {
    // A float between 1e-7 and 1e37 (the exponents the double reading takes).
    const int e2 = static_cast<int>(next() % 145U) - 23;
    const float f = std::ldexp(1.0F + static_cast<float>(next() % (1U << 23)) / 8388608.0F, e2);
    const double halfway = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 2.0F * f))) / 2.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.15E", halfway);
    std::string t(text);
    // The last digit one up or down, or as it is.
    const auto digit = t.find('E') - 1;
    const int step = static_cast<int>(next() % 3U) - 1;
    if (step != 0 && t[digit] + step >= '0' && t[digit] + step <= '9') t[digit] = static_cast<char>(t[digit] + step);
    near_halfway += std::strtod(t.c_str(), nullptr) == halfway ? 1 : 0;
    const auto got = platform::parse_real_field(t);
    ASSERT_TRUE(got.has_value()) << t;
    ASSERT_EQ(float_bits(*got), float_bits(std::strtof(t.c_str(), nullptr))) << t;
  }
  EXPECT_GT(near_halfway, 1000) << "too few decimals whose nearest double is the halfway value";
}

TEST(YesNo, OnlyNIsNo) {
  EXPECT_TRUE(platform::is_yes(""));
  EXPECT_TRUE(platform::is_yes(" n"));
  EXPECT_TRUE(platform::is_yes("yes"));
  EXPECT_TRUE(platform::is_yes("0"));
  EXPECT_FALSE(platform::is_yes("n"));
  EXPECT_FALSE(platform::is_yes("No"));
}

}  // namespace
