// The direction of a text, as the drawing code, the screen's texts and the
// plot file's writers take it.
#pragma once

#include <cstdint>

namespace vanto::devices {

// Along x, or turned to run up along y.
enum class Direction : std::int32_t { horizontal = 0, vertical = 1 };

}  // namespace vanto::devices
