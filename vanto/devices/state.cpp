#include "vanto/devices/state.hpp"

#include <cstdio>

#include "vanto/devices/fonts.hpp"
#include "vanto/devices/hpgl.hpp"

namespace vanto::devices {

DeviceState state;

void reset() {
  state = DeviceState{};
  fonts = FontBlock{};
  hpreset();
}

}  // namespace vanto::devices
