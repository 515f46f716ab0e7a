// Special symbols: the stroke table, the strokes in plotter units and
// pixels, the point symbol and the drop of symbols outside the frame.
#include <algorithm>
#include <numeric>

#include <gtest/gtest.h>

#include "platform/format.hpp"
#include "tests/vanto/curves/plotharness.hpp"
#include "vanto/curves/stroketable.hpp"
#include "vanto/curves/symbols.hpp"

namespace {

using namespace plotharness;
using vanto::curves::drawsymbol;
using vanto::curves::strokesymbol;
using vanto::curves::detail::decodestroke;
using vanto::curves::detail::symbolentries;

class Symbols : public ::testing::Test {
 protected:
  void SetUp() override { workdir(); }
};

TEST_F(Symbols, TableHoldsThirtyNineSymbolsOf147Entries) {
  std::size_t total = 0;
  for (std::int32_t modpl = 4; modpl <= 42; ++modpl) total += symbolentries(modpl).size();
  EXPECT_EQ(total, 147U);
  EXPECT_EQ(std::accumulate(vanto::curves::detail::stroke_counts.begin(),
                            vanto::curves::detail::stroke_counts.end(), 0),
            147);
  for (const std::int32_t modpl : {-1, 0, 1, 2, 3, 43, 99}) {
    EXPECT_TRUE(symbolentries(modpl).empty()) << modpl;
  }
}

TEST_F(Symbols, EntriesOfSeveralSymbols) {
  struct Row {
    std::int32_t modpl;
    std::size_t count;
    std::int32_t first, last;
  };
  const Row rows[] = {
      {4, 3, 311219, 111999},  {6, 6, 311222, 382222},  {10, 7, 316228, 116999},
      {15, 10, 322214, 315295}, {19, 3, 321296, 159121}, {31, 1, 335275, 335275},
      {37, 5, 326237, 322282},  {42, 6, 335265, 179188},
  };
  for (const Row& r : rows) {
    const auto e = symbolentries(r.modpl);
    ASSERT_EQ(e.size(), r.count) << "modpl " << r.modpl;
    EXPECT_EQ(e.front(), r.first) << "modpl " << r.modpl;
    EXPECT_EQ(e.back(), r.last) << "modpl " << r.modpl;
  }
}

TEST_F(Symbols, StrokeCodesDecode) {
  struct Row {
    std::int32_t code, pen, dx, dy;
  };
  const Row rows[] = {
      {311, 3, -4, -4}, {219, 2, -4, 4}, {199, 1, 4, 4}, {155, 1, 0, 0},
      {275, 2, 2, 0},   {389, 3, 3, 4},  {121, 1, -3, -4}, {296, 2, 4, 1},
  };
  for (const Row& r : rows) {
    const auto s = decodestroke(r.code);
    EXPECT_EQ(s.pen, r.pen) << r.code;
    EXPECT_EQ(s.dx, r.dx) << r.code;
    EXPECT_EQ(s.dy, r.dy) << r.code;
  }
}

// The square (modpl 4) in plotter units: offsets of 4 grid steps are
// trunc(4 * S / 10) with S = height * 7.5 / 0.3 * 4.5.
TEST_F(Symbols, SquareInPlotterUnitsScalesWithHeight) {
  struct Row {
    float height;
    std::int32_t off;
  };
  // 0.3: 13.5 -> 13; 0.6: 27.0 -> 27 (double the offset before truncation);
  // 0.02: 0.9 -> 0 (the symbol collapses to its centre).
  const Row rows[] = {{0.3F, 13}, {0.6F, 27}, {0.02F, 0}};
  for (const Row& r : rows) {
    PlotCapture cap("square.plt");
    strokesymbol(plotpass(), 1000, 2000, 4, r.height);
    const std::vector<std::string> want = {
        " pu;",
        " pa  " + platform::fmt::I(6, 1000 - r.off) + platform::fmt::I(6, 2000 - r.off) + ";",
        " pd;",
        " pa  " + platform::fmt::I(6, 1000 - r.off) + platform::fmt::I(6, 2000 + r.off) + ";",
        " pa  " + platform::fmt::I(6, 1000 + r.off) + platform::fmt::I(6, 2000 + r.off) + ";",
        " pa  " + platform::fmt::I(6, 1000 + r.off) + platform::fmt::I(6, 2000 - r.off) + ";",
        " pa  " + platform::fmt::I(6, 1000 - r.off) + platform::fmt::I(6, 2000 - r.off) + ";",
        " pu;",
        " pa    1000  2000;",
    };
    EXPECT_EQ(cap.body(), want) << "height " << r.height;
  }
}

// Minus (modpl 31): one entry and no end code; then the pen goes up at the
// centre. Symbol 6 ends with its sixth entry (pen down to (-3, -3)).
TEST_F(Symbols, SymbolsWithoutEndCode) {
  {
    PlotCapture cap("minus.plt");
    strokesymbol(plotpass(), 500, 600, 31, 0.3F);
    // 2 grid steps: trunc(2 * 33.75 / 10) = 6.
    EXPECT_EQ(cap.body(), (std::vector<std::string>{" pu;", " pa     494   600;", " pd;",
                                                    " pa     506   600;", " pu;",
                                                    " pa     500   600;"}));
  }
  {
    PlotCapture cap("six.plt");
    strokesymbol(plotpass(), 500, 600, 6, 0.3F);
    const auto m = moves(cap.body());
    ASSERT_EQ(m.size(), 13U);  // 12 codes and the return to the centre
    // The twelfth code, 222: pen down to (-3, -3) grid steps, 10 units.
    EXPECT_TRUE(m[11].down);
    EXPECT_EQ(m[11].x, 490);
    EXPECT_EQ(m[11].y, 590);
    EXPECT_FALSE(m[12].down);
    EXPECT_EQ(m[12].x, 500);
    EXPECT_EQ(m[12].y, 600);
  }
}

TEST_F(Symbols, ModesWithoutSymbolDrawNothing) {
  for (const std::int32_t modpl : {3, 43, 0, -4}) {
    PlotCapture cap("none.plt");
    strokesymbol(plotpass(), 500, 600, modpl, 0.3F);
    EXPECT_TRUE(cap.body().empty()) << modpl;
  }
}

// A page of 0..1 in x and y with one data unit per axis unit, so that the
// axis position 1 lands exactly on the right and the top edge.
class SymbolsOnPage : public Symbols {
 protected:
  void SetUp() override {
    Symbols::SetUp();
    linearpage(0.0F, 1.0F, 0.0F, 1.0F);
  }
};

TEST_F(SymbolsOnPage, PointSymbolInPlotFile) {
  PlotCapture cap("point.plt");
  drawsymbol(plotpass(), 0.0F, 0.0F, 3, 0.3F);
  // The frame corner (3.0, 3.0) cm is the plotter point (299, 300).
  EXPECT_EQ(cap.body(), (std::vector<std::string>{" pu   299, 300;", " PD;", " CI5;PU;"}));
}

TEST_F(SymbolsOnPage, ModeAbove42WritesOnlyTheTwoLifts) {
  PlotCapture cap("above.plt");
  drawsymbol(plotpass(), 0.5F, 0.5F, 43, 0.3F);
  const auto body = cap.body();
  ASSERT_EQ(body.size(), 2U);
  EXPECT_EQ(body[0], body[1]);
  EXPECT_EQ(body[0].rfind(" pu  ", 0), 0U);
}

TEST_F(SymbolsOnPage, FrameEdgesKeepSymbolsJustOutsideDropThem) {
  struct Row {
    float x, y;
    bool drawn;
  };
  const float above = std::nextafter(1.0F, 2.0F);
  const float below = -1.0e-6F;
  const Row rows[] = {
      {0.0F, 0.0F, true},  {1.0F, 1.0F, true},   {1.0F, 0.0F, true},   {0.5F, 1.0F, true},
      {above, 0.5F, false}, {0.5F, above, false}, {below, 0.5F, false}, {0.5F, below, false},
  };
  for (const Row& r : rows) {
    // Plot-file pass.
    {
      PlotCapture cap("edge.plt");
      drawsymbol(plotpass(), r.x, r.y, 4, 0.3F);
      EXPECT_EQ(!cap.body().empty(), r.drawn) << "plot file at " << r.x << "," << r.y;
    }
    // Screen pass.
    const vanto::devices::Context screen = vgascreen();
    platform::video::setcolor(12);
    drawsymbol(screen, r.x, r.y, 3, 0.3F);
    EXPECT_EQ(litpixels() > 0, r.drawn) << "screen at " << r.x << "," << r.y;
  }
}

TEST_F(SymbolsOnPage, PointSymbolOnScreenIsAFilledSquare) {
  const vanto::devices::Context screen = vgascreen();
  platform::video::setcolor(11);
  drawsymbol(screen, 0.5F, 0.5F, 3, 0.3F);
  const double fx = 0.5 * 1.666 * 15.0;
  const auto centre = framepixel(fx, 7.5);
  EXPECT_EQ(platform::video::getpixel(centre.x, centre.y), 11);
  // 0.18 cm square: about 3.9 pixels wide and 4.1 high in the VGA mode.
  const auto a = pixel(fx + 3.0 - 0.09, 7.5 + 3.0 + 0.09);
  const auto b = pixel(fx + 3.0 + 0.09, 7.5 + 3.0 - 0.09);
  const int area = (b.x - a.x + 1) * (b.y - a.y + 1);
  EXPECT_EQ(countin(centre, 8, 11), area);
  EXPECT_EQ(litpixels(), area);
}

// The triangle with its apex up (modpl 7) appears upside down on the
// screen: the pixel rows count downwards.
TEST_F(SymbolsOnPage, TriangleIsUpsideDownOnScreen) {
  const vanto::devices::Context screen = vgascreen();
  platform::video::setcolor(14);
  drawsymbol(screen, 0.5F, 0.5F, 7, 1.2F);  // S = 30: 4 grid steps = 12 pixels
  const auto c = framepixel(0.5 * 1.666 * 15.0, 7.5);
  using platform::video::getpixel;
  EXPECT_EQ(getpixel(c.x, c.y + 12), 14);       // apex below the centre
  EXPECT_EQ(getpixel(c.x - 12, c.y - 12), 14);  // base corners above it
  EXPECT_EQ(getpixel(c.x + 12, c.y - 12), 14);
  EXPECT_EQ(getpixel(c.x, c.y - 12), 14);       // the base line
  EXPECT_EQ(getpixel(c.x - 12, c.y + 12), 0);   // no corner at the bottom
  EXPECT_EQ(getpixel(c.x + 12, c.y + 12), 0);
}

// The same symbol in the plot file has its apex up (plotter y upwards).
TEST_F(SymbolsOnPage, TriangleApexUpInPlotFile) {
  PlotCapture cap("triangle.plt");
  drawsymbol(plotpass(), 0.5F, 0.5F, 7, 0.3F);
  const auto m = moves(cap.body());
  ASSERT_GE(m.size(), 3U);
  const Move centre = m.front();  // hplift to the centre
  EXPECT_TRUE(centre.lift);
  EXPECT_EQ(m[1].y, centre.y - 13);  // pen up at the base corner (-4, -4)
  EXPECT_EQ(m[2].y, centre.y + 13);  // pen down to the apex (0, 4)
  EXPECT_EQ(m[2].x, centre.x);
  EXPECT_TRUE(m[2].down);
}

}  // namespace
