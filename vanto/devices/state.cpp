/*
 * Defines the devices' shared state; reset assigns freshly constructed objects, so the header's
 * member initialisers set its start values.
 */
#include "vanto/devices/state.hpp"

#include <cstdio>

#include "vanto/devices/fonts.hpp"
#include "vanto/devices/hpgl.hpp"

namespace vanto::devices {

DeviceState state;
StartUp startup;

void reset() {
  state = DeviceState{};
  startup = StartUp{};
  fonts = FontBlock{};
  hpreset();
}

}  // namespace vanto::devices
