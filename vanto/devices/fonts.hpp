// The font block and the graphics start-up.
#pragma once

#include <cstdint>
#include <string>

#include "fontfile/fontfile.hpp"
#include "vanto/devices/device.hpp"

namespace vanto::devices {

struct FontBlock {
  fontfile::Font font;         // widths, big and small font as loaded
  std::int32_t ifont = 15;     // rows of the selected font: 15 or 8
  Direction idir = Direction::horizontal;  // direction of the screen text being drawn
  float text_height = 0.35F;   // cm
  bool loaded = false;         // fonts read from the font file
};

extern FontBlock fonts;

// Starts a pass of a plot: loads the font file on the first call; the
// screen pass sets the graphics mode and clears the screen. True on the
// first screen pass on a Hercules adapter: its plot takes short ticks
// (0.5 cm), which the caller puts into the settings.
bool graphinit(Pass pass);

// The font file's name and the directory searched after the current one
// (with a trailing slash): the build tree's font directory for a program
// run from the build tree, else <prefix>/share/vanto/ beside the installed
// program.
inline constexpr const char* font_file_name = "ZEVA.FON";
std::string font_fallback_dir();

}  // namespace vanto::devices
