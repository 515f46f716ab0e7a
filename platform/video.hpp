// The graphics adapter: an emulated PC video adapter with an indexed-colour
// framebuffer, and the raster graphics library that both programs draw
// through. Which adapter the video query reports is the platform setting
// VANTO_ADAPTER (vga, ega, ega-mono, cga, mcga, hercules, olivetti-cga,
// olivetti-ega, olivetti-vga, none; default vga).
//
// Pixel coordinates: (0, 0) is the top-left pixel of the viewport, x to the
// right, y downwards. Window coordinates: reals with y upwards, mapped onto
// the viewport by setwindow. The rounding of window to pixel coordinates is
// stated once, in video.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::video {

enum class Adapter {
  none,  // monochrome display adapter: no graphics mode
  cga,
  ega,
  mcga,
  vga,
  hercules,
  olivetti_cga,
  olivetti_ega,
  olivetti_vga,
};

enum class Monitor { color, mono };

enum class Mode {
  text_default,  // the default text mode (no graphics)
  cga_2color,    // 640 x 200, two colours
  ega_mono,      // 640 x 350, monochrome
  ega_16color,   // 640 x 350, 16 colours
  vga_16color,   // 640 x 480, 16 colours
  hercules,      // 720 x 348, monochrome
  olivetti,      // 640 x 400, two colours
};

struct VideoConfig {
  Adapter adapter = Adapter::vga;
  Monitor monitor = Monitor::color;
  Mode mode = Mode::text_default;
  std::int32_t numxpixels = 0;  // 0 in text mode
  std::int32_t numypixels = 0;
  std::int32_t numcolors = 0;
  std::int32_t numtextcols = 80;
  std::int32_t numtextrows = 25;
};

struct PixelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct WindowPoint {
  double x = 0.0;
  double y = 0.0;
};

// Asks for the largest number of text rows the mode offers.
inline constexpr std::int32_t max_text_rows = -1;

VideoConfig getvideoconfig();
// Sets a mode; returns non-zero on success. Text_default restores the
// default mode (the window of the viewer keeps the last picture).
std::int32_t setvideomode(Mode mode);
// Sets a mode with the given number of text rows (or max_text_rows);
// returns the number of text rows set, 0 on failure.
std::int32_t setvideomoderows(Mode mode, std::int32_t rows);
// Sets the number of text rows of the present mode (max_text_rows for the
// most); returns the number set, 0 on failure.
std::int32_t settextrows(std::int32_t rows);

void clearscreen();
void setviewport(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Window of real coordinates over the viewport; invert = true puts y upwards.
void setwindow(bool invert, double x1, double y1, double x2, double y2);

void moveto(std::int32_t x, std::int32_t y);
void lineto(std::int32_t x, std::int32_t y);
void moveto_w(double x, double y);
void lineto_w(double x, double y);
// Lines from the current position through the window points (x[i], y[i])
// in turn, the current position left on the last one: the pixels of
// lineto_w called point by point. A run of more points than the pixel
// columns it spans is drawn by columns (the pixels its short steps reach
// in a column set at once); a sparse run goes point by point.
void polyline_w(std::span<const float> x, std::span<const float> y);
PixelPoint getcurrentposition();
// The window point of a pixel of the viewport: the inverse of the window
// mapping, for reading a position off the screen.
WindowPoint getwindowcoord(PixelPoint p);
// Rectangle between two window corners, filled with the drawing colour
// when fill is true, else its outline.
void rectangle_w(bool fill, double x1, double y1, double x2, double y2);

void setpixel(std::int32_t x, std::int32_t y);
// Colour index of a pixel (0 is the background); -1 outside the viewport.
std::int32_t getpixel(std::int32_t x, std::int32_t y);

void setcolor(std::int32_t colour);
void setbkcolor(std::int32_t colour);
void settextcolor(std::int32_t colour);
// Writes text at the text position with the adapter's own character cells.
void outtext(std::string_view text);

// --- The emulated screen as the viewer, the printer dump and the tests see
// it, and the choice of adapter.

// The screen memory: one colour index a pixel, rows from the top, each row
// left to right. Empty (width 0) in the default text mode. version changes
// whenever a pixel, the palette or the mode changes.
struct Framebuffer {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::span<const std::uint8_t> pixels;
  std::uint64_t version = 0;
};
Framebuffer framebuffer();

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};
// What each colour index shows in the present mode (index 0 follows the
// background colour in the 16-colour modes; the two-colour and monochrome
// modes show 0 black and 1 white).
std::array<Rgb, 16> palette();

// Told just before a mode is set and just after (the screen viewer keeps
// the last picture of a graphics mode in its window); none by default.
struct ModeHooks {
  void (*before)() = nullptr;
  void (*after)() = nullptr;
};
void attach_mode_hooks(const ModeHooks& hooks);

// Adapter class and monitor of a VANTO_ADAPTER value (vga, ega, ega-mono,
// cga, mcga, hercules, olivetti-cga, olivetti-ega, olivetti-ega-mono,
// olivetti-vga, none); no value for an unknown name.
struct AdapterSetting {
  Adapter adapter = Adapter::vga;
  Monitor monitor = Monitor::color;
};
std::optional<AdapterSetting> parse_adapter(std::string_view name);
// Makes the emulated machine have this adapter (instead of VANTO_ADAPTER)
// and puts it into the default text mode. For tests and tools.
void select_adapter(AdapterSetting setting);

}  // namespace platform::video
