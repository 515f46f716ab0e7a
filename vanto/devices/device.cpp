// The drawing context of a pass.
#include "vanto/devices/device.hpp"

namespace vanto::devices {

Context context(Pass pass) {
  return Context{pass, pass == Pass::plot_file ? plotfile_device() : screen_device(), page::block};
}

}  // namespace vanto::devices
