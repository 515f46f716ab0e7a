#include "platform/format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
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
  });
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

TEST(FreeFormatRead, SeparatorsContinuationAndSurplus) {
  std::int32_t a = -1, b = -1;
  float f = -1.0F;
  {
    Lines src({"1, 2.5e1 ,7 99"});
    auto r = platform::read_list(src, {&a, &f, &b});
    EXPECT_EQ(r.status, platform::ReadStatus::ok);
    EXPECT_EQ(a, 1);
    EXPECT_FLOAT_EQ(f, 25.0F);
    EXPECT_EQ(b, 7);  // 99 ignored
  }
  {
    Lines src({"", "  3", "", "4.0D0 5", "6"});
    auto r = platform::read_list(src, {&a, &f, &b});
    EXPECT_EQ(r.status, platform::ReadStatus::ok);
    EXPECT_EQ(a, 3);
    EXPECT_FLOAT_EQ(f, 4.0F);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(src.used(), 4u);  // the next read starts on a new line
  }
  {
    Lines src({"8,,9"});  // null value keeps f
    f = 42.0F;
    auto r = platform::read_list(src, {&a, &f, &b});
    EXPECT_EQ(r.status, platform::ReadStatus::ok);
    EXPECT_EQ(a, 8);
    EXPECT_FLOAT_EQ(f, 42.0F);
    EXPECT_EQ(b, 9);
  }
  {
    Lines src({"1", ",2", "3"});  // a line end separates like a blank
    f = 42.0F;
    auto r = platform::read_list(src, {&a, &f, &b});
    EXPECT_EQ(r.status, platform::ReadStatus::ok);
    EXPECT_EQ(a, 1);
    EXPECT_FLOAT_EQ(f, 2.0F);
    EXPECT_EQ(b, 3);
  }
  {
    Lines src({"2*6 /"});  // repeat count; "/" leaves the rest
    b = 11;
    auto r = platform::read_list(src, {&a, &f, &b});
    EXPECT_EQ(r.status, platform::ReadStatus::ok);
    EXPECT_EQ(a, 6);
    EXPECT_FLOAT_EQ(f, 6.0F);
    EXPECT_EQ(b, 11);
  }
}

TEST(FreeFormatRead, ErrorsAndEnd) {
  std::int32_t a = 0, b = 0;
  float f = 0.0F;
  {
    Lines src({"1 x 3"});
    auto r = platform::read_list(src, {&a, &b});
    EXPECT_EQ(r.status, platform::ReadStatus::error);
    EXPECT_EQ(a, 1);  // read before the fault
    EXPECT_EQ(r.bad_item, "x");
    EXPECT_EQ(r.text, "1 x 3");
  }
  {
    Lines src({"1.5"});  // a real where an integer is asked
    EXPECT_EQ(platform::read_list(src, {&a}).status, platform::ReadStatus::error);
  }
  {
    Lines src({"1e999"});  // overflow of a 32-bit real
    EXPECT_EQ(platform::read_list(src, {&f}).status, platform::ReadStatus::error);
  }
  {
    Lines src({"nan"});
    EXPECT_EQ(platform::read_list(src, {&f}).status, platform::ReadStatus::error);
  }
  {
    Lines src({"99999999999"});
    EXPECT_EQ(platform::read_list(src, {&a}).status, platform::ReadStatus::error);
  }
  {
    Lines src({"4"});
    EXPECT_EQ(platform::read_list(src, {&a, &b}).status, platform::ReadStatus::end);
    EXPECT_EQ(a, 4);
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

TEST(YesNo, OnlyNIsNo) {
  EXPECT_TRUE(platform::is_yes(""));
  EXPECT_TRUE(platform::is_yes(" n"));
  EXPECT_TRUE(platform::is_yes("yes"));
  EXPECT_TRUE(platform::is_yes("0"));
  EXPECT_FALSE(platform::is_yes("n"));
  EXPECT_FALSE(platform::is_yes("No"));
}

}  // namespace
