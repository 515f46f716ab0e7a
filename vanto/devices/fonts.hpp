// The font block and graphics start-up.
#pragma once

#include <cstdint>
#include <string>

#include "fontfile/fontfile.hpp"

namespace vanto::devices {

struct FontBlock {
  fontfile::Font font;         // widths, big and small font as loaded
  std::int32_t ifont = 15;     // rows of the selected font: 15 or 8
  std::int32_t idir = 0;       // text direction: 0 horizontal, 1 vertical
  float text_height = 0.35F;   // cm
  bool loaded = false;         // fonts read from the font file
};

extern FontBlock fonts;

// Starts a pass of a plot: pass 1 is the plot-file pass, anything else the
// screen pass (which sets the graphics mode and clears the screen).
void graphinit(std::int32_t pass);

// What graphinit keeps for the run besides the font block.
struct GraphStart {
  bool hercules_defaults = false;  // short ticks of the first Hercules screen pass applied
};
extern GraphStart graphstart;

// The font file's name and the directory searched after the current one
// (with a trailing slash): the build tree's font directory for a program
// run from the build tree, else <prefix>/share/vanto/ beside the installed
// program.
inline constexpr const char* font_file_name = "ZEVA.FON";
std::string font_fallback_dir();
// Replaces the fallback directory (tests); an empty dir restores the built-in one.
void set_font_fallback_dir(std::string dir);

}  // namespace vanto::devices
