// Text: glyph pixels on the screen, label lines in the plot file.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing.hpp"
#include "platform/video.hpp"
#include "tests/vanto/devices/plot_capture.hpp"
#include "tests/vanto/devices/screen_setup.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/text.hpp"
#include "vanto/devices/state.hpp"

namespace {

using namespace vanto::devices;
using plottest::crlf;
using plottest::plot_lines;
namespace video = platform::video;

const std::string etx(1, '\003');

bool lit(std::int32_t x, std::int32_t y) { return video::getpixel(x, y) != 0; }

TEST(Drawlabel, HorizontalLabelLines) {
  EXPECT_EQ(plot_lines([](const Context& ctx) {
              drawlabel(ctx, 6.0F, -2.5F, 0.42F, "ENERGY/eV   ---->", 17, Direction::horizontal);
            }),
            crlf({" SR 0.84, 2.10;DI 1.00, 0.00;", " pu   899,  50;",
                  " LBENERGY/eV   ---->" + etx + ";", " pu   899,  50;"}));
}

TEST(Drawlabel, VerticalLabelIsFollowedByTheDirectionReset) {
  EXPECT_EQ(plot_lines([](const Context& ctx) {
              drawlabel(ctx, -2.8F, 5.5F, 0.35F, "F(E)*E", 4, Direction::vertical);
            }),
            crlf({" SR 0.70, 1.75;DI 0.00, 1.00;", " pu    20, 850;", " LBF(E)" + etx + ";",
                  " pu    20, 850;", " DI1.0,0.0;"}));
}

TEST(Drawnumber, LabelTextsAndTheirEnd) {
  struct Case {
    float value;
    std::int32_t ivalue, ndec;
    std::string label;  // between " LB" and ETX
  };
  const Case cases[] = {
      {0.0F, 100, -1, "100"},
      {0.0F, -5, -1, "-5"},
      {0.0F, 0, -1, "0 "},  // the search for the end starts at position 4
      {0.0F, 7, -1, "7 "},
      {0.0F, -12, -1, "-12"},
      {9.0F, 1000, -1, "1000"},
      {0.0F, 5, -3, "  5"},
      {0.5F, 0, 2, "0.50"},
      {0.0F, 0, 2, "0.00"},
      {4.0E-7F, 0, 2, "0.00"},  // below 5.0E-7 is zero
      {-12.5F, 0, 1, "-12.5"},
      {250.0F, 0, 0, "250."},
      {-0.25F, 0, 2, "-0.25"},
      // Guards: a field too narrow for the rounded value, decimals above 9,
      // an integer field above 9, an integer too large for an integer label.
      {9.9999F, 0, 0, "10."},
      {0.999F, 0, 2, "1.00"},
      {1.5F, 0, 12, "1.500000000"},
      {0.0F, 5, -15, std::string(14, ' ') + "5"},
      {0.0F, 40000, -1, "40000."},
  };
  for (const Case& c : cases) {
    const std::string lines = plot_lines([&](const Context& ctx) {
      drawnumber(ctx, 1.0F, 1.0F, 0.42F, c.value, c.ivalue, c.ndec);
    });
    EXPECT_EQ(lines, crlf({" pu   399, 400;", " SR 0.84, 2.10;", " LB" + c.label + etx + ";",
                           " pu   399, 400;"}))
        << c.value << " " << c.ivalue << " " << c.ndec;
  }
}

TEST(Drawchars, GlyphsWidthsBlankAndSkippedCharacters) {
  screentest::start_screen();
  screentest::load_f_font();
  video::setcolor(5);
  video::moveto(100, 100);
  drawchars("F F~'F(F", 8);
  // First F at px 100: column 1 at x 96, rows 100 .. 114 (big font).
  EXPECT_TRUE(lit(96, 100));
  EXPECT_TRUE(lit(98, 100));   // row 1, column 3
  EXPECT_TRUE(lit(97, 102));   // row 3, column 2
  EXPECT_FALSE(lit(98, 102));  // row 3, column 3
  EXPECT_FALSE(lit(97, 101));
  EXPECT_TRUE(lit(96, 114));
  EXPECT_FALSE(lit(96, 115));  // 15 rows
  EXPECT_EQ(video::getpixel(96, 105), 5);
  // Blank: width 2 + 1; second F at px 107 (column 1 at x 103).
  EXPECT_FALSE(lit(100, 105));
  EXPECT_FALSE(lit(102, 105));
  EXPECT_TRUE(lit(103, 105));
  // "~" is skipped, the apostrophe is the blank glyph: third F at px 114.
  EXPECT_FALSE(lit(107, 105));
  EXPECT_TRUE(lit(110, 105));
  EXPECT_FALSE(lit(109, 105));
  // "(" has width 0: it draws nothing and advances one pixel; the last F
  // at px 119 (column 1 at x 115).
  EXPECT_FALSE(lit(114, 105));
  EXPECT_TRUE(lit(115, 105));
  EXPECT_TRUE(lit(117, 100));
  EXPECT_FALSE(lit(118, 100));
}

TEST(Drawchars, SmallFontHasEightRows) {
  screentest::start_screen();
  screentest::load_f_font();
  setfont(8);
  video::moveto(100, 100);
  drawchars("FFFF", 1);  // only the first character
  EXPECT_TRUE(lit(96, 107));
  EXPECT_FALSE(lit(96, 108));
  EXPECT_FALSE(lit(100, 100));
}

TEST(Drawchars, VerticalTextIsTurnedCounterClockwiseAndRunsUp) {
  screentest::start_screen();
  screentest::load_f_font();
  fonts.idir = Direction::vertical;
  video::moveto(200, 200);
  drawchars("FF", 2);
  fonts.idir = Direction::horizontal;
  // Column j of the glyph is the row y = 204 - (j - 1); glyph row r the
  // column x = 200 + r - 1.
  EXPECT_TRUE(lit(200, 204));
  EXPECT_TRUE(lit(214, 204));
  EXPECT_FALSE(lit(215, 204));
  EXPECT_TRUE(lit(200, 202));   // row 1, column 3
  EXPECT_TRUE(lit(202, 203));   // row 3, column 2
  EXPECT_FALSE(lit(202, 202));  // row 3, column 3
  EXPECT_FALSE(lit(201, 203));
  // The second glyph 4 pixels higher.
  EXPECT_TRUE(lit(205, 200));
  EXPECT_TRUE(lit(200, 198));
  EXPECT_FALSE(lit(201, 197));
}

TEST(Drawlabel, ScreenLabelHangsFromTheTopOfItsHeightInColour14) {
  const Context screen = screentest::start_screen();
  screentest::load_f_font();
  vanto::devices::state.pen = 3;
  video::setcolor(3);
  drawlabel(screen, 1.0F, 1.0F, 0.42F, "F", 1, Direction::horizontal);
  const auto top = screentest::pixel_of(4.0, 4.42);
  EXPECT_EQ(video::getpixel(top.x - 4, top.y), 14);
  EXPECT_EQ(video::getpixel(top.x - 4, top.y + 14), 14);
  EXPECT_EQ(video::getpixel(top.x - 2, top.y), 14);
  EXPECT_FALSE(lit(top.x - 4, top.y - 1));
  EXPECT_EQ(fonts.ifont, 15);
  EXPECT_EQ(fonts.text_height, 0.42F);
  // Colour and position are put back.
  EXPECT_EQ(video::detail::getcolor(), 3);
  const auto back = screentest::pixel_of(4.0, 4.0);
  EXPECT_EQ(video::getcurrentposition().x, back.x);
  EXPECT_EQ(video::getcurrentposition().y, back.y);
}

TEST(Drawlabel, FontFollowsTheHeight) {
  const Context screen = screentest::start_screen();
  screentest::load_f_font();
  struct Case {
    float h;
    std::int32_t ifont;
  };
  for (const Case c : {Case{0.35F, 8}, Case{0.36F, 15}, Case{0.3F, 8}, Case{0.42F, 15}}) {
    drawlabel(screen, 1.0F, 1.0F, c.h, "F", 1, Direction::horizontal);
    EXPECT_EQ(fonts.ifont, c.ifont) << c.h;
  }
}

TEST(Drawlabel, VerticalScreenLabelRunsUpwardsFromItsStart) {
  const Context screen = screentest::start_screen();
  screentest::load_f_font();
  drawlabel(screen, 1.0F, 1.0F, 0.35F, "FF", 2, Direction::vertical);
  EXPECT_EQ(fonts.idir, Direction::horizontal);
  const auto start = screentest::pixel_of(4.0, 4.35);
  EXPECT_TRUE(lit(start.x, start.y + 4));
  EXPECT_TRUE(lit(start.x + 7, start.y + 4));  // 8 rows of the small font
  EXPECT_FALSE(lit(start.x + 8, start.y + 4));
  EXPECT_TRUE(lit(start.x, start.y));          // the second glyph, higher
  EXPECT_FALSE(lit(start.x, start.y + 5));
}

// The direction of a text is the screen's: a plot-file pass whose last
// label is vertical (the y-axis title of a plot whose curves draw nothing)
// leaves the screen's next text, the question below the plot, along x.
TEST(Drawlabel, AVerticalPlotFileLabelLeavesTheScreenTextsHorizontal) {
  screentest::start_screen();
  screentest::load_f_font();
  plot_lines([](const Context& ctx) {
    drawlabel(ctx, -2.8F, 5.5F, 0.42F, "F(E)", 4, Direction::vertical);
  });
  video::moveto(100, 100);
  drawchars("FF", 2);
  // Column 1 of each glyph down all 15 rows, the second glyph 4 pixels on.
  EXPECT_TRUE(lit(96, 114));
  EXPECT_TRUE(lit(100, 114));
  EXPECT_FALSE(lit(114, 104));  // where a glyph turned up along y would reach
}

TEST(Drawnumber, ScreenNumberUsesTheGlyphsOfItsText) {
  const Context screen = screentest::start_screen();
  screentest::load_f_font();
  drawnumber(screen, 1.0F, 1.0F, 0.42F, 0.0F, -5, -1);  // " -5": blank, "-", "5"
  const auto top = screentest::pixel_of(4.0, 4.42);
  // The leading blank advances 3 pixels, "-" is a glyph at px + 3.
  EXPECT_FALSE(lit(top.x - 4, top.y));
  EXPECT_EQ(video::getpixel(top.x - 1, top.y), 14);
  EXPECT_EQ(video::getpixel(top.x + 3, top.y), 14);
}

}  // namespace
