// Line primitives and pen selection on both passes.
#include <gtest/gtest.h>

#include <string>

#include "platform/video.hpp"
#include "tests/vanto/devices/plot_capture.hpp"
#include "tests/vanto/devices/screen_setup.hpp"
#include "vanto/devices/primitives.hpp"
#include "vanto/devices/state.hpp"
#include "vanto/page/page.hpp"

namespace {

using namespace vanto::devices;
using plottest::crlf;
using plottest::plot_lines;
// This is a reference to the shared page block, not a copy, so what linear_page stores here is
// what the primitives' scaling works from.
vanto::page::PageBlock& page = vanto::page::block;

// A linear page: x 0 .. 15 data units over the 24.99 cm frame (1.666 cm a
// unit), y 0 .. 15 over 15 cm; one axis unit is one data unit.
void linear_page() {
  // Starting from a fresh block clears whatever an earlier test left in the fields that are not
  // set below.
  page = vanto::page::PageBlock{};
  page.laypg = 1;
  page.xorg = 0.0F;
  page.xstep = 1.0F;
  page.xlo = 0.0F;
  page.xhi = 15.0F;
  page.yorg = 0.0F;
  page.ystep = 1.0F;
  page.ylo = 0.0F;
  page.yhi = 15.0F;
}

// The two axes do not convert alike: 3.0 cm gives x 299 but y 300, and 27.99 cm gives 2798 on
// both. The plot-file lines expected further down depend on these exact integers, so rounding or
// sharing one conversion would change them.
TEST(Plotter, PageCentimetresToPlotterUnits) {
  struct Case {
    float cm;
    std::int32_t x, y;
  };
  const Case cases[] = {{3.0F, 299, 300}, {27.99F, 2798, 2798}, {18.0F, 1799, 1800},
                        {0.0F, 0, 0},     {29.7F, 2970, 2970},  {21.0F, 2099, 2100}};
  for (const Case& c : cases) {
    EXPECT_EQ(plotterx(c.cm), c.x) << c.cm;
    EXPECT_EQ(plottery(c.cm), c.y) << c.cm;
  }
}

// A draw or move code puts a pen line before the position, and the codes with a lift add a " pu"
// line at the same point. PenCode::on writes the position alone and so leaves the pen as it was;
// the value 0, which is cast in here, gives the same lines as PenCode::lift.
TEST(Plotline, PenCodesOnThePlotFilePass) {
  linear_page();
  struct Case {
    PenCode pen;
    std::string lines;
  };
  // Axis point (3, 4): frame (4.998, 4) cm, page (7.998, 7) cm.
  const Case cases[] = {
      {PenCode::draw, crlf({" pd;", " pa     799   700;"})},
      {PenCode::draw_lift, crlf({" pd;", " pa     799   700;", " pu   799, 700;"})},
      {PenCode::move, crlf({" pu;", " pa     799   700;"})},
      {PenCode::move_lift, crlf({" pu;", " pa     799   700;", " pu   799, 700;"})},
      {PenCode::lift, crlf({" pa     799   700;", " pu   799, 700;"})},
      {PenCode::on, crlf({" pa     799   700;"})},
      {static_cast<PenCode>(0), crlf({" pa     799   700;", " pu   799, 700;"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plot_lines([&](const Context& ctx) { plotline(ctx, 3.0F, 4.0F, c.pen); }), c.lines)
        << static_cast<int>(c.pen);
  }
}

TEST(Plotline, PageStartAtTheOriginIsAMoveAndALift) {
  linear_page();
  EXPECT_EQ(plot_lines([](const Context& ctx) { plotline(ctx, 0.0F, 0.0F, PenCode::lift); }),
            crlf({" pa     299   300;", " pu   299, 300;"}));
  // lastpos is kept in frame centimetres, without the 3 cm margin: it is 0, 0 here while the
  // plotter gets 299, 300.
  EXPECT_EQ(state.lastpos.x, 0.0F);
  EXPECT_EQ(state.lastpos.y, 0.0F);
}

// Each coordinate is clamped by itself after scaling. For u = 20, 20 * 1.666 = 33.32 cm is cut to
// 24.99, and the margin makes it 27.99 cm, or 2798 units, while v = 5 passes unchanged. lastpos
// receives the clamped point, not the one asked for.
TEST(Plotline, PointsOutsideTheFrameAreClampedOntoItsEdge) {
  linear_page();
  struct Case {
    float u, v;
    float fx, fy;  // lastpos, frame cm
    std::string line;
  };
  const float lx = vanto::page::framewidth(page);
  const Case cases[] = {
      {20.0F, 5.0F, lx, 5.0F, " pa    2798   800;"},
      {-4.0F, 16.0F, 0.0F, 15.0F, " pa     299  1800;"},
      {7.5F, -1.0F, 7.5F * 1.666F, 0.0F, " pa    1549   300;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plot_lines([&](const Context& ctx) { plotline(ctx, c.u, c.v, PenCode::on); }), c.line + "\r\n")
        << c.u << "," << c.v;
    EXPECT_FLOAT_EQ(state.lastpos.x, c.fx);
    EXPECT_FLOAT_EQ(state.lastpos.y, c.fy);
  }
  EXPECT_EQ(lx, 24.99F);
}

// frameline takes frame centimetres directly, so 25.0 is cut to 24.99. Unlike plotline it leaves
// lastpos alone; the start value 1, 2 differs from both the origin and the target, so a stray
// update would show.
TEST(Frameline, CornerIsClampedToTheFrameWidthAndLastposStays) {
  linear_page();
  state.lastpos = FramePoint{1.0F, 2.0F};
  EXPECT_EQ(plot_lines([](const Context& ctx) { frameline(ctx, 25.0F, 15.0F, PenCode::draw); }),
            crlf({" pd;", " pa    2798  1800;"}));
  EXPECT_EQ(state.lastpos.x, 1.0F);
  EXPECT_EQ(state.lastpos.y, 2.0F);
}

// No page is set up because pixline applies neither scale nor margin. The last call repeats the
// point before it and still writes its lines.
TEST(Pixline, PlotFilePassWritesTheIntegersAsTheyAre) {
  EXPECT_EQ(plot_lines([](const Context& ctx) {
              pixline(ctx, 1234, 567, PenCode::move);
              pixline(ctx, 1240, 570, PenCode::draw);
              pixline(ctx, 1240, 570, PenCode::move_lift);
            }),
            crlf({" pu;", " pa    1234   567;", " pd;", " pa    1240   570;", " pu;",
                  " pa    1240   570;", " pu  1240, 570;"}));
}

// Colours 1, 2, 5 and 8 select the pen of the same number, while 0, 9, 13, 15 and -3 fall back to
// pen 1. state.pen keeps the colour as given, so 13 stays 13 although SP1 is written.
TEST(Setpen, ColourToPlotterPen) {
  struct Case {
    std::int32_t colour, pen;
  };
  const Case cases[] = {{13, 1}, {0, 1}, {9, 1}, {8, 8}, {1, 1}, {2, 2}, {5, 5}, {15, 1}, {-3, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(plot_lines([&](const Context& ctx) { setpen(ctx, c.colour); }),
              " SP" + std::to_string(c.pen) + ";\r\n")
        << c.colour;
    EXPECT_EQ(state.pen, c.colour);
  }
}

TEST(ScreenPass, PlotlineDrawsInWindowCoordinatesAndWritesNoPlotFile) {
  const Context screen = screentest::start_screen();
  linear_page();
  // The plot file is open, but the pass is the screen's.
  const std::string lines = plot_lines([&](const Context&) {
    setpen(screen, 4);
    plotline(screen, 0.0F, 0.0F, PenCode::lift);
    plotline(screen, 15.0F, 0.0F, PenCode::draw);   // bottom edge, drawn
    plotline(screen, 15.0F, 15.0F, PenCode::move);  // moved, not drawn
    plotline(screen, 0.0F, 15.0F, PenCode::draw);   // top edge, drawn
    // The line starts where the last plotline ended, at the top left corner, so this call lights
    // the left edge even with a move code.
    frameline(screen, 0.0F, 0.0F, PenCode::move);   // frameline always draws: left edge
  });
  EXPECT_EQ(lines, "");
  namespace video = platform::video;
  // pixel_of is given page centimetres, so the frame's corners lie at 3 and 27.99 across and at 3
  // and 18 up.
  const auto a = screentest::pixel_of(3.0, 3.0);
  const auto b = screentest::pixel_of(27.99, 3.0);
  const auto c = screentest::pixel_of(27.99, 18.0);
  const auto mid_bottom = screentest::pixel_of(15.0, 3.0);
  const auto mid_right = screentest::pixel_of(27.99, 10.5);
  const auto mid_top = screentest::pixel_of(15.0, 18.0);
  const auto mid_left = screentest::pixel_of(3.0, 10.5);
  EXPECT_EQ(video::getpixel(a.x, a.y), 4);
  EXPECT_EQ(video::getpixel(b.x, b.y), 4);
  EXPECT_EQ(video::getpixel(c.x, c.y), 4);
  EXPECT_EQ(video::getpixel(mid_bottom.x, mid_bottom.y), 4);
  EXPECT_EQ(video::getpixel(mid_top.x, mid_top.y), 4);
  EXPECT_EQ(video::getpixel(mid_left.x, mid_left.y), 4);
  EXPECT_EQ(video::getpixel(mid_right.x, mid_right.y), 0);  // the pen-up move
}

TEST(ScreenPass, PlotFilePassDrawsNothingOnTheScreen) {
  screentest::start_screen();
  linear_page();
  const std::string lines = plot_lines([](const Context& ctx) {
    setpen(ctx, 4);
    plotline(ctx, 0.0F, 0.0F, PenCode::move);
    plotline(ctx, 15.0F, 15.0F, PenCode::draw);
    frameline(ctx, 0.0F, 15.0F, PenCode::draw);
    pixline(ctx, 10, 10, PenCode::draw);
  });
  // Without this check, calls that did nothing at all would also leave the screen dark and pass.
  EXPECT_FALSE(lines.empty());
  EXPECT_EQ(screentest::lit_pixels(), 0);
}

// PenCode::on takes the pen state left by the call before, so the order of these calls matters.
// Each segment is probed at its midpoint, away from the ends it shares with its neighbours: (15,
// 10) stays dark and (20, 15) is lit.
TEST(ScreenPass, PixlineKeepsItsPenState) {
  const Context screen = screentest::start_screen();
  namespace video = platform::video;
  video::setcolor(3);
  pixline(screen, 10, 10, PenCode::move);       // pen up: move
  pixline(screen, 20, 10, PenCode::on);         // pen still up: move
  pixline(screen, 20, 20, PenCode::draw);       // pen down: line
  pixline(screen, 30, 20, PenCode::on);         // pen stays down: line
  pixline(screen, 30, 30, PenCode::move_lift);  // up again
  EXPECT_EQ(video::getpixel(15, 10), 0);
  EXPECT_EQ(video::getpixel(20, 15), 3);
  EXPECT_EQ(video::getpixel(25, 20), 3);
  EXPECT_EQ(video::getpixel(30, 25), 0);
  pixline(screen, 40, 40, PenCode::on);  // still up after the move and lift
  EXPECT_EQ(video::getpixel(35, 35), 0);
}

}  // namespace
