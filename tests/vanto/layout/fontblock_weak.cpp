// The font block for this test program while the graphics start-up (which
// defines it) is not in the build yet; the definition of vanto_devices
// takes precedence over this weak one once it is there.
#include "vanto/devices/fonts.hpp"

__attribute__((weak)) vanto::devices::FontBlock vanto::devices::fonts;
