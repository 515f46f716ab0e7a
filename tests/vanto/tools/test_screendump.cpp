#include "vanto/tools/screendump.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/video.hpp"

namespace {

namespace video = platform::video;

// Decodes a printer stream back into the dots it prints: dots[row][column]
// for the printed rows 12 .. 12 * bands + 11 and columns 1 .. xmax.
struct Decoded {
  std::int32_t xmax = 0;
  std::int32_t bands = 0;
  std::vector<std::vector<bool>> dots;  // indexed by pixel row, then column
  bool framing_ok = true;
};

Decoded decode(const std::vector<std::uint8_t>& s, std::int32_t rows) {
  Decoded d;
  std::size_t p = 0;
  auto expect = [&](std::initializer_list<std::uint8_t> bytes) {
    for (auto b : bytes) {
      if (p >= s.size() || s[p] != b) d.framing_ok = false;
      ++p;
    }
  };
  expect({0x1B, 'B', 0x00, 0x1B, 'Q', 0xE4, 0x1B, 'U', 0x01});
  d.dots.assign(static_cast<std::size_t>(rows), {});
  while (p < s.size() && s[p] == '\r') {
    expect({'\r', 0x1B, '6', 0x1B, '*', 0x26});
    if (p + 2 > s.size()) break;
    d.xmax = s[p] + 256 * s[p + 1];
    p += 2;
    for (auto& row : d.dots) row.resize(static_cast<std::size_t>(d.xmax + 1), false);
    for (std::int32_t x = 1; x <= d.xmax; ++x) {
      for (int k = 0; k < 3; ++k) {
        std::uint8_t byte = s[p++];
        if (byte & 0xAA) d.framing_ok = false;  // bits 128, 32, 8, 2 stay clear
        for (int q = 0; q < 4; ++q) {
          std::int32_t y = 12 * d.bands + 4 * k + q + 12;
          if (byte & (1u << (6 - 2 * q)) && y < rows) d.dots[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
        }
      }
    }
    expect({0x1B, '7', 0x1B, 'J', 0x18});
    ++d.bands;
  }
  expect({0x1B, '0', 0x1B, '2', 0x0C, 0x1B, 0x40});
  if (p != s.size()) d.framing_ok = false;
  return d;
}

struct Geometry {
  video::Adapter adapter;
  video::Mode mode;
  std::int32_t width, height, bands;
};

TEST(ScreenDump, StreamMatchesTheScreen) {
  const Geometry cases[] = {
      {video::Adapter::vga, video::Mode::vga_16color, 640, 480, 40},
      {video::Adapter::hercules, video::Mode::hercules, 720, 348, 29},
  };
  for (const auto& g : cases) {
    video::select_adapter({g.adapter, video::Monitor::color});
    ASSERT_NE(video::setvideomode(g.mode), 0);
    video::clearscreen();
    // An asymmetric figure: a diagonal, a dot in the top rows that are not
    // printed, a dot in the excluded corner, and the last column.
    for (std::int32_t i = 0; i < 200; ++i) {
      video::setcolor(i % 15 + 1);
      video::setpixel(20 + i, 30 + i / 2);
    }
    video::setcolor(3);
    video::setpixel(50, 5);
    video::setpixel(g.width - 5, g.height - 3);
    video::setpixel(g.width - 1, 100);
    video::setpixel(0, 100);  // column 0 is not printed

    auto stream = vanto::tools::printerstream();
    Decoded d = decode(stream, g.height);
    EXPECT_TRUE(d.framing_ok);
    EXPECT_EQ(d.xmax, g.width - 1);
    EXPECT_EQ(d.bands, g.bands);
    float corner_x = static_cast<float>(g.width - 1) * 17.5F / 29.7F;
    float corner_y = static_cast<float>(g.height - 1) * (21.0F - 1.8F) / 21.0F;
    std::int32_t mismatches = 0;
    for (std::int32_t y = 12; y < g.height; ++y) {
      for (std::int32_t x = 1; x < g.width; ++x) {
        bool corner = static_cast<float>(x) > corner_x && static_cast<float>(y) > corner_y;
        bool want = !corner && video::getpixel(x, y) != 0;
        if (d.dots[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != want) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(d.dots[100][static_cast<std::size_t>(g.width - 1)]);
    video::setvideomode(video::Mode::text_default);
  }
}

TEST(ScreenDump, VgaBandRecordSize) {
  video::select_adapter({video::Adapter::vga, video::Monitor::color});
  ASSERT_NE(video::setvideomode(video::Mode::vga_16color), 0);
  auto s = vanto::tools::printerstream();
  // Set-up (9 bytes), 40 bands of CR + ESC 6 + 5 header + 1917 data + ESC 7 + ESC J n,
  // closing (7 bytes).
  EXPECT_EQ(s.size(), 9u + 40u * (1 + 2 + 5 + 1917 + 2 + 3) + 7u);
  EXPECT_EQ(s[9 + 1 + 2 + 3], 0x7F);  // nL
  EXPECT_EQ(s[9 + 1 + 2 + 4], 0x02);  // nH
  video::setvideomode(video::Mode::text_default);
}

}  // namespace
