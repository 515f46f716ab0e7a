// The screen as a sixel image: the encoding of a small picture, and whole
// screens decoded by libsixel's sixel2png back to the framebuffer, pixel for
// pixel; and the reading of the terminal's device attributes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing.hpp"
#include "screen/sixel.hpp"
#include "screen/terminal.hpp"
#include "platform/video.hpp"
#include "screen/viewer.hpp"
#include "tests/common/scratch.hpp"
#include "tests/common/screen_png.hpp"

namespace fs = std::filesystem;
namespace v = platform::video;

namespace {

std::array<v::Rgb, 16> grey_palette() {
  std::array<v::Rgb, 16> p{};
  for (std::size_t i = 0; i < 16; ++i) {
    const auto g = static_cast<std::uint8_t>(i * 17);
    p[i] = {g, g, g};
  }
  return p;
}

TEST(Sixel, SmallPictureEncoding) {
  // 5 x 7: an "L" of colour 1 on 0 with a pixel of colour 15 in the second
  // band, whose single row shows that the bands are six rows high.
  const std::vector<std::uint8_t> px = {
      1, 0, 0, 0, 0,  //
      1, 0, 0, 0, 0,  //
      1, 0, 0, 0, 0,  //
      1, 0, 0, 0, 0,  //
      1, 0, 0, 0, 0,  //
      1, 1, 1, 1, 1,  //
      0, 0, 0, 0, 15,
  };
  std::string palette;
  for (int i = 0; i < 16; ++i) {
    const int pc = (i * 17 * 100 + 127) / 255;
    palette += "#" + std::to_string(i) + ";2;" + std::to_string(pc) + ";" + std::to_string(pc) + ";" +
               std::to_string(pc);
  }
  EXPECT_EQ(screen::sixel::encode(5, 7, px, grey_palette()),
            "\x1bP0;1q\"1;1;5;7" + palette +
                "#0?!4^"    // rows 0-4 of columns 1-4: bits 0..4, 63 + 31 = '^', a run of four
                "$#1~!4_"   // column 0 all six rows (63 + 63 = '~'), then row 5 only (63 + 32 = '_')
                "-#0!4@"    // second band: row 0 of columns 0-3 in colour 0
                "$#15!4?@"  // and column 4 in colour 15
                "\x1b\\");
}

TEST(Sixel, TerminalRepliesThatListSixel) {
  struct Case {
    const char* reply;
    bool sixel;
  };
  const Case cases[] = {
      {"\x1b[?62;4;6;22c", true},   // VT340-like
      {"\x1b[?4c", true},
      {"\x1b[?63;1;2;6;9;15;22;4c", true},
      {"\x1b[?1;2c", false},        // VT100 with advanced video
      {"\x1b[?62;44;22c", false},   // 44 is not 4
      {"\x1b[?64;14c", false},
      {"\x1b[?c", false},
      {"\x1b[62;4c", false},        // no '?'
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen::terminal::reply_lists_sixel(c.reply), c.sixel) << &c.reply[1];
  }
}

// An asymmetric picture in every colour of the mode.
void draw_picture() {
  const v::VideoConfig vc = v::getvideoconfig();
  const std::int32_t w = vc.numxpixels, h = vc.numypixels;
  for (std::int32_t c = 0; c < std::max(vc.numcolors, 2); ++c) {
    v::setcolor(c);
    v::moveto(100 + 3 * c, 5);
    v::lineto(100 + 3 * c, h - 1);
  }
  v::setcolor(vc.numcolors - 1);
  v::moveto(10, 10);
  v::lineto(10, 100);
  v::moveto(10, 10);
  v::lineto(60, 10);
  v::moveto(10, 50);
  v::lineto(40, 50);
  v::moveto(0, h - 1);
  v::lineto(w - 1, 0);
  v::setpixel(w - 1, h - 1);
  v::detail::settextposition(3, 30);
  v::outtext("Sixel");
}

TEST(Sixel, ScreensDecodeToTheFramebuffer) {
  if (std::system("command -v sixel2png > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "sixel2png (libsixel-bin) is not installed";
  }
  struct Case {
    const char* adapter;
    v::Mode mode;
  };
  const Case cases[] = {
      {"vga", v::Mode::vga_16color},  // 480 rows: 80 whole bands
      {"ega", v::Mode::ega_16color},  // 350 rows: the last band of 2
      {"cga", v::Mode::cga_2color},   // 200 rows, two colours
      {"hercules", v::Mode::hercules},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    v::select_adapter(*v::parse_adapter(c.adapter));
    ASSERT_NE(v::setvideomode(c.mode), 0);
    draw_picture();
    if (c.mode == v::Mode::ega_16color) v::setbkcolor(1);
    const fs::path six = test_scratch::scratch("sixel", std::string(c.adapter) + ".six");
    const fs::path png = test_scratch::scratch("sixel", std::string(c.adapter) + ".png");
    {
      std::ofstream(six, std::ios::binary) << screen::viewer::sixel_image();
    }
    const std::string cmd = "sixel2png -i '" + six.string() + "' -o '" + png.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // Sixel states colours in whole percent: within 2 of 255 of each.
    test_png::Image img;
    ASSERT_TRUE(test_png::read_png(png, img));
    EXPECT_EQ(test_png::differences(img, 2), 0);
  }
  v::select_adapter(*v::parse_adapter("vga"));
  EXPECT_EQ(screen::viewer::sixel_image(), "");  // no graphics mode
}

}  // namespace
