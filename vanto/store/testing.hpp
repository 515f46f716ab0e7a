// For the tests only: the curve table size set by hand. The programs take
// it from VANTO_MAX_POINTS and include the store's other headers, never
// this one.
#pragma once

#include <cstdint>

namespace vanto::store::detail {

// Sets the limit in force (held from least_maxpoints to most_maxpoints).
// The work arrays are made anew with the new room; curves made before keep
// theirs.
void set_maxpoints(std::int32_t points);

}  // namespace vanto::store::detail
