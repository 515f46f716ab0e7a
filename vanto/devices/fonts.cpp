// The font block: VANTO's pixel fonts as loaded from ZEVA.FON.
#include "vanto/devices/fonts.hpp"

namespace vanto::devices {

FontBlock fonts;

}  // namespace vanto::devices
