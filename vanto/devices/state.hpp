// The kinds the devices tell apart (the pass, the direction of a text),
// and what the devices keep from one call to the next over the run besides
// the font block (fonts.hpp) and the plot file (hpgl.hpp): the pass being
// drawn, the current pen, the last point of the line primitives, the pen
// of the pixel primitive and what the graphics start-up has done. Written
// by the devices only.
#pragma once

#include <cstdint>

#include "vanto/devices/direction.hpp"

namespace vanto::devices {

// The two passes of a plot: the same drawing code draws on the screen or
// writes the plot file.
enum class Pass { screen, plot_file };

// A point in frame centimetres.
struct FramePoint {
  float x = 0.0F;
  float y = 0.0F;
};

struct DeviceState {
  Pass pass = Pass::screen;     // pass being drawn (graphinit)
  std::int32_t pen = 1;         // current pen, a screen colour (setpen)
  FramePoint lastpos;           // last point of plotline, after clamping
  bool pixpen_down = false;     // pen of pixline on the screen pass
  bool hercules_ticks = false;  // the first Hercules screen pass gave its short ticks
};

extern DeviceState state;

// Puts the devices' state, the font block and the plot-file state back to
// their program-start state. An open plot file is closed as it is, without
// its end lines.
void reset();

}  // namespace vanto::devices
