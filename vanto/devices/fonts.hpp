// The font block and graphics start-up.
#pragma once

#include <cstdint>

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

}  // namespace vanto::devices
