// Test helpers for the screen pass: the emulated VGA in its 640 x 480 mode
// with the page window (29.7 x 21.0 cm, y up), and a small font block whose
// glyphs show any turn or flip.
#pragma once

#include <cstdint>

#include "fontfile/fontfile.hpp"
#include "platform/video.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/device.hpp"

namespace screentest {

inline constexpr std::int32_t width = 640;
inline constexpr std::int32_t height = 480;

// The screen pass set up as the graphics start-up does it on a VGA; its
// drawing context.
inline vanto::devices::Context start_screen() {
  namespace video = platform::video;
  video::select_adapter({video::Adapter::vga, video::Monitor::color});
  video::setvideomode(video::Mode::vga_16color);
  video::setvideomoderows(video::Mode::vga_16color, video::max_text_rows);
  video::setviewport(0, 0, width - 1, height - 1);
  video::setwindow(true, 0.0, 0.0, 29.7, 21.0);
  video::setbkcolor(0);
  video::setcolor(1);
  vanto::devices::fonts.ifont = 15;
  vanto::devices::fonts.idir = vanto::devices::Direction::horizontal;
  return vanto::devices::context(vanto::devices::Pass::screen);
}

// Pixel of a window point, as the adapter rounds it.
struct Pixel {
  std::int32_t x, y;
};
inline Pixel pixel_of(double wx, double wy) {
  return Pixel{static_cast<std::int32_t>(wx * (width - 1) / 29.7 + 0.5),
               static_cast<std::int32_t>((21.0 - wy) * (height - 1) / 21.0 + 0.5)};
}

// Every glyph is an "F" of width 3 in both fonts: column 1 full height,
// row 1 across all three columns, row 3 across two. The blank (glyph 1) is
// empty with width 2; glyph 2 ("(") has width 0.
//   r1: XXX
//   r2: X..
//   r3: XX.
//   r4..: X..
inline void load_f_font() {
  auto& f = vanto::devices::fonts.font;
  f = fontfile::Font{};
  for (int i = 1; i <= fontfile::glyphs; ++i) {
    f.widths[static_cast<std::size_t>(i - 1)] = 3;
    if (i == 1) {
      f.widths[0] = 2;
      continue;
    }
    if (i == 2) {
      f.widths[1] = 0;
      continue;
    }
    for (int r = 1; r <= fontfile::big_rows; ++r) {
      for (int j = 1; j <= 3; ++j) {
        const bool on = j == 1 || r == 1 || (r == 3 && j == 2);
        f.big[fontfile::pixel_offset(i, j, r)] = on ? 1 : 0;
        if (r <= fontfile::small_rows) f.small[fontfile::pixel_offset(i, j, r)] = on ? 1 : 0;
      }
    }
  }
  vanto::devices::fonts.loaded = true;
}

// Number of non-background pixels of the screen.
inline std::int64_t lit_pixels() {
  const auto fb = platform::video::framebuffer();
  std::int64_t n = 0;
  for (auto p : fb.pixels) n += p != 0 ? 1 : 0;
  return n;
}

}  // namespace screentest
