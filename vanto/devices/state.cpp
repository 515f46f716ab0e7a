#include "vanto/devices/state.hpp"

#include <cstdio>

#include "vanto/devices/fonts.hpp"
#include "vanto/devices/hpgl.hpp"

namespace vanto::devices {

DeviceState state;

void reset() {
  state = DeviceState{};
  fonts = FontBlock{};
  if (plotfile.f != nullptr) std::fclose(plotfile.f);
  plotfile = PlotFile{};
}

}  // namespace vanto::devices
