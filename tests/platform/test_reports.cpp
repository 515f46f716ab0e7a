// The terminal's reports taken out of the console input: a device
// attributes reply that comes late, whole or in pieces, before or inside
// an answer; what only looks like the start of one (an Escape typed, the
// keys of the line editor) goes on as typed.
#include "platform/reports.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

namespace con = platform::console;

// A second form, as a mouse report would be: it shows that the filter
// tells the forms apart.
constexpr con::ReportForm mouse{"\x1b[<", "0123456789;", "Mm"};

struct Pieces {
  const char* name;
  std::vector<std::string> pieces;  // the input, as it is read
  std::string typed;                // what goes on, once the last held bytes are released
  std::vector<std::string> taken;   // the reports taken out, in order
};

const Pieces cases[] = {
    {"a late reply before the answer", {"\x1b[?62;4;22cOK\n"}, "OK\n", {"\x1b[?62;4;22c"}},
    {"inside the answer", {"O\x1b[?62;4;22cK\n"}, "OK\n", {"\x1b[?62;4;22c"}},
    {"a reply read in three pieces", {"C\x1b", "[?1;", "2cH\n"}, "CH\n", {"\x1b[?1;2c"}},
    {"two replies, one a plain terminal's", {"\x1b[?1;2c\x1b[?62;4cOK"}, "OK", {"\x1b[?1;2c", "\x1b[?62;4c"}},
    {"the reply without parameters", {"\x1b[?c"}, "", {"\x1b[?c"}},
    {"a mouse report of the second form", {"1\x1b[<0;10;20M7\n"}, "17\n", {"\x1b[<0;10;20M"}},
    // Not reports: they go on as typed, in order.
    {"an Escape typed alone", {"CH\x1b"}, "CH\x1b", {}},
    {"Escape and a key of the line editor", {"ab\x1b", "b"}, "ab\x1b" "b", {}},
    {"an arrow key", {"\x1b[A\x1b[D"}, "\x1b[A\x1b[D", {}},
    {"a pasted text in brackets", {"\x1b[200~x.dat\x1b[201~"}, "\x1b[200~x.dat\x1b[201~", {}},
    {"a wrong final byte", {"\x1b[?62;4x"}, "\x1b[?62;4x", {}},
    {"a letter among the parameters", {"\x1b[?6a2c"}, "\x1b[?6a2c", {}},
    {"longer than a report", {"\x1b[?" + std::string(70, '1') + "c"}, "\x1b[?" + std::string(70, '1') + "c", {}},
    {"a start held back, then no report", {"x\x1b[?6", "2;zq"}, "x\x1b[?62;zq", {}},
};

class Filter : public testing::TestWithParam<Pieces> {};

TEST_P(Filter, TakesOutTheReportsOnly) {
  const Pieces& c = GetParam();
  con::ReportFilter filter({con::device_attributes, mouse});
  std::string typed;
  std::vector<con::Report> found;
  for (const std::string& piece : c.pieces) filter.feed(piece, typed, found);
  filter.release(typed);
  EXPECT_FALSE(filter.holding());
  EXPECT_EQ(typed, c.typed);
  std::vector<std::string> taken;
  for (const con::Report& r : found) taken.push_back(r.bytes);
  EXPECT_EQ(taken, c.taken);
}

INSTANTIATE_TEST_SUITE_P(Reports, Filter, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Pieces>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return n;
                         });

// What is held back, and when: only the start of a possible report at the
// end of a piece; typed bytes before it go on at once.
TEST(Reports, OnlyAPossibleStartIsHeldBack) {
  con::ReportFilter filter({con::device_attributes, mouse});
  std::string typed;
  std::vector<con::Report> found;
  filter.feed("OK\x1b[?62;", typed, found);
  EXPECT_EQ(typed, "OK");
  EXPECT_TRUE(filter.holding());
  filter.feed("4c", typed, found);
  EXPECT_FALSE(filter.holding());
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].form, 0U);
  filter.feed("1\x1b[<", typed, found);
  EXPECT_TRUE(filter.holding());
  filter.feed("3;4;5m", typed, found);
  ASSERT_EQ(found.size(), 2U);
  EXPECT_EQ(found[1].form, 1U);
  EXPECT_EQ(typed, "OK1");
  // An Escape alone is held until nothing follows it, then typed.
  filter.feed("\x1b", typed, found);
  EXPECT_TRUE(filter.holding());
  filter.release(typed);
  EXPECT_EQ(typed, "OK1\x1b");
  filter.feed("x", typed, found);
  EXPECT_EQ(typed, "OK1\x1bx");
  EXPECT_FALSE(filter.holding());
}

}  // namespace
