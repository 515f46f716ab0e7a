// A read in which the pointer may act: the window's keys that are gestures
// below a plot only while the answer line is empty, the gestures of the
// screen, and the two clicks of a range answering as a typed line. The
// screen is a stand-in attached through the console's hooks; standard
// input is a pipe that stays open, so that the read waits as it does for
// piped answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <optional>
#include <string>

#include "platform/console.hpp"
#include "platform/testing.hpp"

namespace {

namespace con = platform::console;
using Kind = con::Gesture::Kind;

// The stand-in screen: keys typed into its window, gestures made on it.
std::string window_keys;
std::deque<con::Gesture> gestures;
std::string take_typed() {
  std::string k = std::move(window_keys);
  window_keys.clear();
  return k;
}
std::optional<con::Gesture> take_gesture() {
  if (gestures.empty()) return std::nullopt;
  con::Gesture g = gestures.front();
  gestures.pop_front();
  return g;
}

con::Gesture pick(float x, std::int32_t curve) {
  con::Gesture g;
  g.kind = Kind::pick;
  g.x = x;
  g.curve = curve;
  return g;
}

class PointedRead : public testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    saved_ = ::dup(STDIN_FILENO);
    ::dup2(fds[0], STDIN_FILENO);
    ::close(fds[0]);
    writer_ = fds[1];
    con::detail::reset_input();
    con::ScreenHooks hooks;
    hooks.take_typed = take_typed;
    hooks.take_gesture = take_gesture;
    con::attach_screen(hooks);
  }
  void TearDown() override {
    con::attach_screen({});
    con::detail::reset_input();
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
    ::close(writer_);
    window_keys.clear();
    gestures.clear();
  }
  int saved_ = -1, writer_ = -1;
};

TEST_F(PointedRead, WindowKeysAreGesturesBelowThePlotWhileTheLineIsEmpty) {
  struct Case {
    const char* what;
    const char* keys;
    std::optional<Kind> gesture;  // none: a line
    std::int32_t dx, dy, in;
    const char* line;
  };
  const Case cases[] = {
      {"+", "+", Kind::scale, 0, 0, 1, ""},
      {"-", "-", Kind::scale, 0, 0, -1, ""},
      {"left", "\x1c", Kind::pan, -1, 0, 0, ""},
      {"right", "\x1d", Kind::pan, 1, 0, 0, ""},
      {"up", "\x1e", Kind::pan, 0, 1, 0, ""},
      {"down", "\x1f", Kind::pan, 0, -1, 0, ""},
      {"Backspace", "\x7f", Kind::back, 0, 0, 0, ""},
      {"after a text they are typed", "OK+-\n", std::nullopt, 0, 0, 0, "OK+-"},
      {"after a text the arrows are nothing", "O\x1c\x1fK\n", std::nullopt, 0, 0, 0, "OK"},
      {"a text rubbed out leaves the line empty", "C\x7f-", Kind::scale, 0, 0, -1, ""},
  };
  for (const Case& c : cases) {
    window_keys = c.keys;
    testing::internal::CaptureStdout();
    const con::Reply r = con::read_pointed(con::Pointing::plot);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.line, c.line) << c.what;
    ASSERT_EQ(r.gesture.has_value(), c.gesture.has_value()) << c.what;
    if (r.gesture) {
      EXPECT_EQ(r.gesture->kind, *c.gesture) << c.what;
      EXPECT_EQ(r.gesture->dx, c.dx) << c.what;
      EXPECT_EQ(r.gesture->dy, c.dy) << c.what;
      EXPECT_EQ(r.gesture->in, c.in) << c.what;
    }
    con::detail::reset_input();
  }
}

TEST_F(PointedRead, ElsewhereTheKeysAreTypedAndGesturesAreNothing) {
  window_keys = "+\x1c-\x7f\x7f\n";
  gestures.push_back(pick(2.0F, 1));
  testing::internal::CaptureStdout();
  EXPECT_EQ(con::read_line(), "");
  window_keys = "-2\n";
  EXPECT_EQ(con::read_line(), "-2");
  testing::internal::GetCapturedStdout();
}

TEST_F(PointedRead, AGestureOfTheScreenAnswersBelowThePlot) {
  con::Gesture zoom;
  zoom.kind = Kind::zoom;
  zoom.xlo = 1.5F;
  zoom.yhi = 7.0F;
  // A click (a pick) is nothing below the plot; the zoom after it answers.
  gestures = {pick(3.0F, 1), zoom};
  const con::Reply r = con::read_pointed(con::Pointing::plot);
  ASSERT_TRUE(r.gesture);
  EXPECT_EQ(r.gesture->kind, Kind::zoom);
  EXPECT_EQ(r.gesture->xlo, 1.5F);
  EXPECT_EQ(r.gesture->yhi, 7.0F);
}

TEST_F(PointedRead, TwoClicksAnswerARangeAsTyped) {
  struct Case {
    const char* what;
    const char* typed;  // in the window before the clicks
    std::int32_t ik;
    const char* echo;
  };
  const Case cases[] = {
      {"the curve nearest the first click", "", 2, "2 1.250000E+00 3.500000E+00\n"},
      {"the curve typed first", "3", 3, "3 1.250000E+00 3.500000E+00\n"},
  };
  for (const Case& c : cases) {
    window_keys = c.typed;
    con::Gesture back;
    back.kind = Kind::back;
    // Clicked from right to left; a right click between is nothing here.
    gestures = {pick(3.5F, 2), back, pick(1.25F, 1)};
    std::int32_t ik = 0;
    float x1 = 0.0F, x2 = 0.0F;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(con::try_read_values({&ik, &x1, &x2}, con::Pointing::range)) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.echo) << c.what;
    EXPECT_EQ(ik, c.ik) << c.what;
    EXPECT_EQ(x1, 1.25F) << c.what;
    EXPECT_EQ(x2, 3.5F) << c.what;
    con::detail::reset_input();
  }
}

}  // namespace
