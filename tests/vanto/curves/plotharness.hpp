// Test harness for drawing code: a synthetic font file, a plot file whose
// drawn lines are read back, the emulated screen read at page positions,
// and golden files with an update mode.
//
// Golden files are rewritten instead of compared when the environment
// variable VANTO_UPDATE_GOLDEN is set to 1; review the diff before
// committing them.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontfile/fontfile.hpp"
#include "platform/video.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/device.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/devices/testing.hpp"
#include "vanto/layout/pagesetup.hpp"
#include "vanto/page/page.hpp"

namespace plotharness {

namespace fs = std::filesystem;

// The synthetic font of the working directory: every glyph but the blank
// a block of 4 columns.
inline fontfile::Font testfont() {
  fontfile::Font font;
  for (int i = 1; i <= fontfile::glyphs; ++i) {
    font.widths[static_cast<std::size_t>(i - 1)] = 4;
    if (i == 1) continue;
    for (int j = 1; j <= 4; ++j) {
      for (int r = 1; r <= fontfile::big_rows; ++r) font.big[fontfile::pixel_offset(i, j, r)] = 1;
      for (int r = 1; r <= fontfile::small_rows; ++r)
        font.small[fontfile::pixel_offset(i, j, r)] = 1;
    }
  }
  return font;
}

// A private working directory holding a synthetic ZEVA.FON, made the
// current directory for the whole test program (the font file is looked
// for there), removed at the end of the program (set VANTO_KEEP_WORKDIR=1
// to keep it with its plot files and screen pictures). Every glyph but the blank is a block of 4 x rows pixels.
inline const fs::path& workdir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("vanto-curves-" + std::to_string(::getpid()));
    fs::create_directories(d);
    const fontfile::Font font = testfont();
    std::string bytes(1, '\x4B');
    const auto record = [&bytes](const std::uint8_t* p, std::size_t n) {
      while (n > 128) {
        bytes += '\x81';
        bytes.append(reinterpret_cast<const char*>(p), 128);
        bytes += '\x81';
        p += 128;
        n -= 128;
      }
      bytes += static_cast<char>(n);
      bytes.append(reinterpret_cast<const char*>(p), n);
      bytes += static_cast<char>(n);
    };
    std::vector<std::uint8_t> widths;
    for (const std::int32_t w : font.widths)
      for (int b = 0; b < 4; ++b) widths.push_back(static_cast<std::uint8_t>((w >> (8 * b)) & 0xFF));
    record(widths.data(), widths.size());
    record(font.big.data(), font.big.size());
    record(font.small.data(), font.small.size());
    bytes += '\x82';
    std::ofstream(d / "ZEVA.FON", std::ios::binary) << bytes;
    fs::current_path(d);
    // The name to remove is made before the function is registered, so it
    // is destroyed after it has run (dir itself, made after, is destroyed
    // before: the directory was left behind).
    static const fs::path made = d;
    if (std::getenv("VANTO_KEEP_WORKDIR") == nullptr) std::atexit([] {
      std::error_code ec;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(made, ec);
    });
    return d;
  }();
  return dir;
}

// The plot file of one test: the lines drawn after its header, without
// the end lines.
class PlotCapture {
 public:
  explicit PlotCapture(const std::string& name) : path_(workdir() / name) {
    ::setenv("SOURCE_DATE_EPOCH", "637372800", 1);  // 14 March 1990, 00:00 UTC
    if (!vanto::devices::hpopen(path_.string())) ADD_FAILURE() << "cannot open " << path_;
    if (vanto::devices::plotfile.out.file != nullptr) {
      vanto::devices::detail::hpflush();
      start_ = std::ftell(vanto::devices::plotfile.out.file);
    }
  }
  ~PlotCapture() { vanto::devices::hpclose(); }
  PlotCapture(const PlotCapture&) = delete;
  PlotCapture& operator=(const PlotCapture&) = delete;

  // Ends the plot file; returns the whole file.
  std::string close() {
    vanto::devices::hpclose();
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Ends the plot file; returns the drawing lines written after the header.
  std::vector<std::string> body() {
    const std::string all = close();
    std::vector<std::string> lines;
    std::size_t at = static_cast<std::size_t>(start_);
    while (at < all.size()) {
      const std::size_t end = all.find("\r\n", at);
      if (end == std::string::npos) break;
      lines.push_back(all.substr(at, end - at));
      at = end + 2;
    }
    // The two end lines of hpclose.
    if (lines.size() >= 2 && lines[lines.size() - 2] == "sp0;") lines.resize(lines.size() - 2);
    return lines;
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  long start_ = 0;
};

// A pen movement of the plot file: pen state after the line, position.
struct Move {
  bool down = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool lift = false;  // a " pu  x,y;" line
};

// The moves of the " pa" and " pu  " lines, with the pen state the " pu;"
// and " pd;" lines set.
inline std::vector<Move> moves(const std::vector<std::string>& lines) {
  std::vector<Move> out;
  bool down = false;
  for (const std::string& l : lines) {
    if (l == " pu;") {
      down = false;
    } else if (l == " pd;") {
      down = true;
    } else if (l.rfind(" pa  ", 0) == 0 && l.size() == 18) {
      out.push_back({down, std::stoi(l.substr(5, 6)), std::stoi(l.substr(11, 6)), false});
    } else if (l.rfind(" pu  ", 0) == 0 && l.size() == 15) {
      down = false;
      out.push_back({false, std::stoi(l.substr(5, 4)), std::stoi(l.substr(10, 4)), true});
    }
  }
  return out;
}

// Plotter units of a frame position in cm, as the primitives compute them.
inline std::int32_t plotx(double frame_cm) {
  return static_cast<std::int32_t>(static_cast<float>(frame_cm + 3.0) * 2970.0 / double{29.7F});
}
inline std::int32_t ploty(double frame_cm) {
  return static_cast<std::int32_t>(static_cast<float>(frame_cm + 3.0) * 2100.0 / 21.0);
}

// A linear page without axes as a new page has it, with x and y ranges as
// given and scales set by hand: one data unit per axis unit from origin 0.
inline void linearpage(float xlo, float xhi, float ylo, float yhi) {
  vanto::layout::newpage({xlo, xhi, ylo, yhi}, 1);
  auto& p = vanto::page::block;
  p.xorg = 0.0F;
  p.xstep = 1.0F;
  p.yorg = 0.0F;
  p.ystep = 1.0F;
}

// A page without axes with the scales a new page settles for the ranges.
inline std::int32_t scaledpage(std::int32_t lay, float xlo, float xhi, float ylo, float yhi) {
  vanto::layout::newpage({xlo, xhi, ylo, yhi}, lay);
  return vanto::layout::settlescales().lay;
}

// Frame centimetres of a data point on the present page.
inline double framex(double x) {
  const auto& p = vanto::page::block;
  const double w = 1.666 * p.xlen;
  if (p.laypg == 1 || p.laypg == 3) return (x - p.xlo) * w / (p.xhi - p.xlo);
  return std::log10(x / p.xlo) * w / std::log10(p.xhi / p.xlo);
}
inline double framey(double y) {
  const auto& p = vanto::page::block;
  if (p.laypg == 1 || p.laypg == 2) return (y - p.ylo) * p.ylen / (p.yhi - p.ylo);
  return std::log10(y / p.ylo) * p.ylen / std::log10(p.yhi / p.ylo);
}

// The drawing context of the plot-file pass.
inline vanto::devices::Context plotpass() {
  return vanto::devices::context(vanto::devices::Pass::plot_file);
}

// A fresh screen as a screen pass sets it up: the VGA mode (640 x 480),
// the page window of 29.7 x 21.0 cm, the test font, the big font; the
// drawing context of the screen pass.
inline vanto::devices::Context vgascreen() {
  namespace video = platform::video;
  video::setvideomode(video::Mode::vga_16color);
  video::setviewport(0, 0, 639, 479);
  video::setwindow(true, 0.0, 0.0, 29.7, 21.0);
  video::setbkcolor(0);
  video::clearscreen();
  vanto::devices::fonts.font = testfont();
  vanto::devices::fonts.ifont = 15;
  vanto::devices::fonts.idir = vanto::devices::Direction::horizontal;
  return vanto::devices::context(vanto::devices::Pass::screen);
}

// Pixel of a page position (cm).
inline platform::video::PixelPoint pixel(double page_x, double page_y) {
  platform::video::moveto_w(page_x, page_y);
  return platform::video::getcurrentposition();
}
// Pixel of a frame position (cm).
inline platform::video::PixelPoint framepixel(double fx, double fy) {
  return pixel(fx + 3.0, fy + 3.0);
}

// Colour found at a pixel or one of its eight neighbours (a line may round
// to the next row or column), else -1.
inline std::int32_t colournear(platform::video::PixelPoint at, std::int32_t colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (platform::video::getpixel(at.x + dx, at.y + dy) == colour) return colour;
  return -1;
}
// Number of pixels of the colour in a box around a pixel.
inline int countin(platform::video::PixelPoint at, int half, std::int32_t colour) {
  int n = 0;
  for (int dy = -half; dy <= half; ++dy)
    for (int dx = -half; dx <= half; ++dx)
      if (platform::video::getpixel(at.x + dx, at.y + dy) == colour) ++n;
  return n;
}
// Number of non-background pixels on the whole screen.
inline int litpixels() {
  int n = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (platform::video::getpixel(x, y) > 0) ++n;
  return n;
}

// Compares text with the golden file, or rewrites it in update mode.
inline void golden(const std::string& name, const std::string& text) {
  const fs::path file = fs::path(TEST_DATA_DIR) / "golden" / "curves" / name;
  const char* update = std::getenv("VANTO_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    EXPECT_TRUE(out.good()) << "cannot write " << file;
    return;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden file " << file << " (VANTO_UPDATE_GOLDEN=1 writes it)";
  const std::string want{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, want) << "plot file differs from " << file;
}

}  // namespace plotharness
