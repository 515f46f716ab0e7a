// What the devices keep from one call to the next over the run besides the
// font block (fonts.hpp) and the plot file (hpgl.hpp): what the hardware
// itself holds, the current pen, the last point of the line primitives and
// the pen of the pixel primitive; and what the graphics start-up has done.
// Written by the devices only.
#pragma once

#include <cstdint>

#include "vanto/devices/device.hpp"

namespace vanto::devices {

struct DeviceState {
  std::int32_t pen = 1;         // current pen, a screen colour (setpen)
  FramePoint lastpos;           // last point of plotline, after clamping
  bool pixpen_down = false;     // pen of pixline on the screen pass
};

extern DeviceState state;

// What the graphics start-up has done over the run (graphinit).
struct StartUp {
  bool hercules_ticks = false;  // the first Hercules screen pass gave its short ticks
};

extern StartUp startup;

// Puts the devices' state, the font block and the plot-file state back to
// their program-start state. An open plot file is dropped unfinished (hpreset:
// a file on disk is not replaced, a device keeps what reached it).
void reset();

}  // namespace vanto::devices
