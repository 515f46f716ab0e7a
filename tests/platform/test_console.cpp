// The console's answers: a free-format answer that cannot be read, typed
// at a terminal or piped, and answer lines longer than the longest line
// kept.
#include "platform/console.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/format.hpp"
#include "platform/program.hpp"
#include "platform/testing.hpp"

namespace {

namespace con = platform::console;

struct Ended {
  bool stopped = false;
  int status = 0;
  std::string err;
};

// Runs body on the answers (typed at a terminal or piped) and tells how
// it ended and what it wrote on standard error.
template <class Body>
Ended run(const std::string& answers, bool terminal, Body body) {
  con::detail::set_input_text(answers, terminal);
  testing::internal::CaptureStderr();
  Ended e;
  try {
    body();
  } catch (const platform::Stop& s) {
    e.stopped = true;
    e.status = s.status;
  }
  e.err = testing::internal::GetCapturedStderr();
  con::detail::reset_input();
  return e;
}

struct BadAnswer {
  const char* name;
  const char* answers;  // the bad answer, then one that is read
  std::int32_t ifee;    // the values after the bad answer, at a terminal
  float fakt;
};

// The values before the read are 5 and 2.5; "/" leaves them as they are.
const BadAnswer bad_answers[] = {
    {"a word", "two\n/\n", 5, 2.5F},
    {"the first value read, the second not", "1 x\n/\n", 5, 2.5F},
    {"a bad value on a continued line", "1\nx\n/\n", 5, 2.5F},
    {"a repeat count of zero", "0*3\n7 1.5\n", 7, 1.5F},
};

class TypedAgain : public testing::TestWithParam<BadAnswer> {};

// At a terminal the message is written, the values are put back and false
// asks for the question again; the next answer is read as usual.
TEST_P(TypedAgain, AtATerminalTheValuesAreKeptAndAskedAgain) {
  const BadAnswer& c = GetParam();
  std::int32_t ifee = 5;
  float fakt = 2.5F;
  bool first = true, second = false;
  const Ended e = run(c.answers, true, [&] {
    first = con::read_values("ifee, fakt (an integer and a real)", {&ifee, &fakt});
    EXPECT_EQ(ifee, 5) << c.name;
    EXPECT_EQ(fakt, 2.5F) << c.name;
    second = con::read_values("ifee, fakt (an integer and a real)", {&ifee, &fakt});
  });
  EXPECT_FALSE(e.stopped) << c.name;
  EXPECT_FALSE(first) << c.name;
  EXPECT_TRUE(second) << c.name;
  EXPECT_EQ(ifee, c.ifee) << c.name;
  EXPECT_EQ(fakt, c.fakt) << c.name;
  EXPECT_NE(e.err.find("cannot read the answer"), std::string::npos) << e.err;
  EXPECT_NE(e.err.find("expected ifee, fakt (an integer and a real)"), std::string::npos) << e.err;
}

// Piped, the same answer ends the program with status 1 and the same message.
TEST_P(TypedAgain, PipedTheProgramEnds) {
  const BadAnswer& c = GetParam();
  std::int32_t ifee = 5;
  float fakt = 2.5F;
  const Ended e = run(c.answers, false, [&] {
    (void)con::read_values("ifee, fakt (an integer and a real)", {&ifee, &fakt});
    ADD_FAILURE() << c.name << ": the program went on";
  });
  EXPECT_TRUE(e.stopped) << c.name;
  EXPECT_EQ(e.status, 1) << c.name;
  EXPECT_NE(e.err.find("cannot read the answer"), std::string::npos) << e.err;
}

INSTANTIATE_TEST_SUITE_P(Console, TypedAgain, testing::ValuesIn(bad_answers));

// The end of the answers still ends the program in order at a terminal.
TEST(Console, EndOfInputAtATerminalEndsInOrder) {
  std::int32_t ifee = 0;
  const Ended e = run("x\n", true, [&] {
    EXPECT_FALSE(con::read_values("ifee (an integer)", {&ifee}));
    (void)con::read_values("ifee (an integer)", {&ifee});
  });
  EXPECT_TRUE(e.stopped);
  EXPECT_EQ(e.status, 0);
}

struct AnswersEnd {
  const char* name;
  const char* unfinished;  // what the dialogue said an end leaves unfinished
  bool terminal;
  const char* why;         // the input failure recorded, "" none
};

const AnswersEnd answer_ends[] = {
    {"piped, inside a curve's questions", "before the curve of file \"a.dat\" is plotted", false,
     "they end before the curve of file \"a.dat\" is plotted, at \"give iskip, ichenn\""},
    {"piped, in the menu", "in the switch menu", false, "they end in the switch menu, at \"give iskip, ichenn\""},
    {"piped, between files", "", false, ""},
    {"at a terminal, inside a curve's questions", "before the curve of file \"a.dat\" is plotted", true, ""},
};

class AnswersEndIn : public testing::TestWithParam<AnswersEnd> {};

// Piped answers that end where something is unfinished are an input that
// could not be read, named with the question asked last; every end still
// ends the program in order.
TEST_P(AnswersEndIn, PipedTheyAreAnInputThatFailed) {
  const AnswersEnd& c = GetParam();
  platform::detail::reset_input_failures();
  testing::internal::CaptureStdout();
  const Ended e = run("", c.terminal, [&] {
    con::set_unfinished(c.unfinished);
    con::lines({" multichannel values:", " give iskip, ichenn", "", "  "});
    (void)con::read_line();
  });
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(e.stopped);
  EXPECT_EQ(e.status, 0);  // the status comes from the failures at the end of the run
  if (*c.why == '\0') {
    EXPECT_TRUE(platform::input_failures.failed.empty());
  } else {
    ASSERT_EQ(platform::input_failures.failed.size(), 1U);
    EXPECT_EQ(platform::input_failures.failed[0].what, "the answers");
    EXPECT_EQ(platform::input_failures.failed[0].why, c.why);
  }
  platform::detail::reset_input_failures();
}

INSTANTIATE_TEST_SUITE_P(Console, AnswersEndIn, testing::ValuesIn(answer_ends));

struct LongLine {
  const char* name;
  std::size_t length;   // bytes of the answer line
  const char* ending;   // its line end
  bool cut;             // it comes cut to max_line bytes
};

const LongLine long_lines[] = {
    {"at the bound", platform::max_line, "\n", false},
    {"at the bound, CR LF", platform::max_line, "\r\n", false},
    {"one over", platform::max_line + 1, "\n", true},
    {"three times over, CR LF", 3 * platform::max_line + 7, "\r\n", true},
};

class LongAnswer : public testing::TestWithParam<LongLine> {};

// A text answer longer than max_line comes as its first max_line bytes;
// the next answer is the line after it.
TEST_P(LongAnswer, TextAnswerIsCutAndTheNextLineFollows) {
  const LongLine& c = GetParam();
  std::string first, second;
  const Ended e = run(std::string(c.length, 'a') + c.ending + "next\n", false, [&] {
    first = con::read_line();
    second = con::read_line();
  });
  EXPECT_FALSE(e.stopped) << c.name;
  EXPECT_EQ(first.size(), c.cut ? platform::max_line : c.length) << c.name;
  EXPECT_EQ(first.find_first_not_of('a'), std::string::npos) << c.name;
  EXPECT_EQ(second, "next") << c.name;
}

// A number answer longer than max_line is unreadable, as a line of a file
// is: piped, the program ends with a message that says so.
TEST_P(LongAnswer, NumberAnswerOfACutLineIsAReadError) {
  const LongLine& c = GetParam();
  std::string numbers;
  while (numbers.size() < c.length) numbers += "1 ";
  numbers.resize(c.length, '1');
  std::int32_t a = 0, b = 0;
  const Ended e = run(numbers + c.ending, false, [&] { (void)con::read_values("a, b (two integers)", {&a, &b}); });
  EXPECT_EQ(e.stopped, c.cut) << c.name;
  if (c.cut) {
    EXPECT_EQ(e.status, 1) << c.name;
    EXPECT_NE(e.err.find("a line of more than"), std::string::npos) << e.err;
    EXPECT_LT(e.err.size(), 400U) << c.name;
  } else {
    EXPECT_EQ(a, 1) << c.name;
    EXPECT_EQ(b, 1) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Console, LongAnswer, testing::ValuesIn(long_lines));

}  // namespace
