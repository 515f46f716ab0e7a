// The screen as a PNG: written at a wait while a graphics mode is on, with
// every pixel in its palette colour.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing.hpp"
#include "screen/png.hpp"
#include "platform/video.hpp"
#include "screen/testing.hpp"
#include "screen/viewer.hpp"
#include "tests/common/screen_png.hpp"

namespace fs = std::filesystem;
namespace v = platform::video;
namespace viewer = screen::viewer;
using test_png::Image;
using test_png::differences;
using test_png::read_png;

namespace {

fs::path scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("viewer-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir / name;
}

// An asymmetric picture in several colours: an "F" of lines and a block.
void draw_picture() {
  v::setcolor(14);
  v::moveto(10, 10);
  v::lineto(10, 100);
  v::moveto(10, 10);
  v::lineto(60, 10);
  v::moveto(10, 50);
  v::lineto(40, 50);
  v::setcolor(4);
  v::setwindow(true, 0.0, 0.0, 29.7, 21.0);
  v::rectangle_w(true, 20.0, 2.0, 25.0, 6.0);
  v::setcolor(9);
  v::setpixel(639, 479);
  v::detail::settextposition(10, 20);
  v::outtext("Screen");
}

}  // namespace

// Pictures of every width from 1 to 19 pixels (whole words of eight
// pixels, and the odd ones left over), indices above 15 taken modulo 16:
// each pixel in its palette colour.
TEST(ViewerPng, EveryWidthKeepsEachPixelsColour) {
  const std::array<v::Rgb, 16> pal = [] {
    std::array<v::Rgb, 16> p{};
    for (std::size_t i = 0; i < 16; ++i) {
      p[i] = {static_cast<std::uint8_t>(16 * i), static_cast<std::uint8_t>(255 - 16 * i),
              static_cast<std::uint8_t>(i * 7)};
    }
    return p;
  }();
  std::uint32_t seed = 7U;
  for (std::int32_t w = 1; w <= 19; ++w) {
    SCOPED_TRACE("width " + std::to_string(w));
    const std::int32_t h = 3;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h));
    for (auto& px : pixels) {
      seed = seed * 1664525U + 1013904223U;
      px = static_cast<std::uint8_t>(seed >> 24);
    }
    const std::string bytes = screen::png::encode(w, h, pixels, pal);
    const fs::path file = scratch("widths.png");
    {
      std::FILE* f = std::fopen(file.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    Image img;
    ASSERT_TRUE(read_png(file, img));
    ASSERT_EQ(img.w, static_cast<std::uint32_t>(w));
    ASSERT_EQ(img.h, static_cast<std::uint32_t>(h));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const v::Rgb c = pal[pixels[i] & 15];
      EXPECT_EQ(img.rgb[3 * i], c.r) << i;
      EXPECT_EQ(img.rgb[3 * i + 1], c.g) << i;
      EXPECT_EQ(img.rgb[3 * i + 2], c.b) << i;
    }
  }
}

TEST(ViewerPng, WrittenAtAWaitWithThePaletteColours) {
  fs::path p = scratch("screen.png");
  fs::remove(p);
  ASSERT_TRUE(viewer::select("png:" + p.string()));
  v::select_adapter(*v::parse_adapter("vga"));
  viewer::on_wait();  // text mode: nothing is written
  EXPECT_FALSE(fs::exists(p));
  ASSERT_NE(v::setvideomode(v::Mode::vga_16color), 0);
  draw_picture();
  viewer::on_wait();
  Image img;
  ASSERT_TRUE(read_png(p, img));
  EXPECT_EQ(img.w, 640U);
  EXPECT_EQ(img.h, 480U);
  EXPECT_EQ(differences(img), 0);
  EXPECT_EQ(img.rgb[3 * (10 * 640 + 10)], 0xFF);  // yellow corner of the F
  EXPECT_EQ(img.rgb[3 * (10 * 640 + 10) + 2], 0x55);
  EXPECT_FALSE(fs::exists(p.string() + ".tmp"));

  v::setbkcolor(1);  // the background shows in the next picture
  viewer::on_wait();
  ASSERT_TRUE(read_png(p, img));
  EXPECT_EQ(differences(img), 0);
  EXPECT_EQ(img.rgb[2], 0xAA);
  viewer::select("none");
}

std::string slurp(const fs::path& p) {
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (f == nullptr) return {};
  std::string s;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

void put(const fs::path& p, const std::string& text) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// A wait writes the PNG again only when the picture changed since it was
// written (not after a redraw of the same pixels), or the file is gone: a
// file replaced by other bytes stays as it is while nothing changed.
TEST(ViewerPng, WrittenAgainOnlyWhenThePictureChanged) {
  const fs::path p = scratch("again.png");
  fs::remove(p);
  ASSERT_TRUE(viewer::select("png:" + p.string()));
  v::select_adapter(*v::parse_adapter("vga"));
  ASSERT_NE(v::setvideomode(v::Mode::vga_16color), 0);
  draw_picture();
  viewer::on_wait();
  Image img;
  ASSERT_TRUE(read_png(p, img));
  EXPECT_EQ(differences(img), 0);

  const std::string marker = "not written again";
  put(p, marker);
  viewer::on_wait();
  viewer::on_wait("prompt: ");
  EXPECT_EQ(slurp(p), marker) << "the unchanged picture was written again";
  v::clearscreen();
  draw_picture();  // drawn anew, the same pixels
  viewer::on_wait();
  EXPECT_EQ(slurp(p), marker) << "a redraw of the same picture was written again";

  v::setcolor(12);
  v::setpixel(320, 240);  // one pixel more: a new picture
  viewer::on_wait();
  ASSERT_TRUE(read_png(p, img));
  EXPECT_EQ(differences(img), 0);
  EXPECT_EQ(img.rgb[3 * (240 * 640 + 320)], 0xFF);

  fs::remove(p);
  viewer::on_wait();  // gone: written again, although nothing changed
  ASSERT_TRUE(read_png(p, img));
  EXPECT_EQ(differences(img), 0);

  put(p, marker);
  ASSERT_TRUE(viewer::select("png:" + p.string()));  // chosen again: written afresh
  viewer::on_wait();
  ASSERT_TRUE(read_png(p, img));
  EXPECT_EQ(differences(img), 0);
  viewer::select("none");
}

TEST(ViewerPng, TwoColourScreenIsBlackAndWhite) {
  fs::path p = scratch("cga.png");
  ASSERT_TRUE(viewer::select("png:" + p.string()));
  v::select_adapter(*v::parse_adapter("cga"));
  ASSERT_NE(v::setvideomode(v::Mode::cga_2color), 0);
  v::setcolor(13);
  v::moveto(0, 199);
  v::lineto(639, 0);
  viewer::on_wait();
  Image img;
  ASSERT_TRUE(read_png(p, img));
  EXPECT_EQ(img.h, 200U);
  EXPECT_EQ(differences(img), 0);
  const std::size_t at = 3 * (199 * 640 + 0);
  EXPECT_EQ(img.rgb[at], 0xFF);
  EXPECT_EQ(img.rgb[at + 1], 0xFF);
  viewer::select("none");
}

TEST(ViewerPng, SettingsAndWriteErrors) {
  EXPECT_FALSE(viewer::select("png:"));
  EXPECT_FALSE(viewer::select("windows"));
  EXPECT_TRUE(viewer::select("none"));
  std::string why;
  v::select_adapter(*v::parse_adapter("vga"));
  EXPECT_FALSE(viewer::detail::write_png(scratch("x.png").string(), why));
  EXPECT_NE(why.find("no graphics mode"), std::string::npos);
  v::setvideomode(v::Mode::vga_16color);
  fs::path bad = scratch("missing-dir") / "x.png";
  EXPECT_FALSE(viewer::detail::write_png(bad.string(), why));
  EXPECT_EQ(why.rfind("screen PNG " + bad.string() + ": ", 0), 0U) << why;
}

TEST(ViewerSixel, DrawnAboveThePromptWhenThePictureChanged) {
  ASSERT_TRUE(viewer::select("sixel"));
  v::select_adapter(*v::parse_adapter("vga"));
  testing::internal::CaptureStdout();
  viewer::on_wait(" prompt: ");  // text mode: nothing
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  ASSERT_NE(v::setvideomode(v::Mode::vga_16color), 0);
  draw_picture();
  const std::string first = viewer::sixel_image();
  ASSERT_EQ(first.rfind("\x1bP", 0), 0U);
  // Standard output is no terminal here: the open prompt line is ended, the
  // image drawn on the next, and the prompt written again below it.
  testing::internal::CaptureStdout();
  viewer::on_wait(" prompt: ");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n" + first + "\n prompt: ");

  testing::internal::CaptureStdout();
  viewer::on_wait("");  // the same picture: not again
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  v::setcolor(2);
  v::setpixel(320, 240);
  const std::string second = viewer::sixel_image();
  EXPECT_NE(second, first);
  testing::internal::CaptureStdout();
  viewer::on_wait("");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), second + "\n");

  v::setvideomode(v::Mode::text_default);
  testing::internal::CaptureStdout();
  viewer::on_wait("");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  viewer::select("none");
}
