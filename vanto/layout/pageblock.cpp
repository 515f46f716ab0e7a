// The one page block of the program.
#include "vanto/layout/pageblock.hpp"

namespace vanto::layout {

PageBlock page;

}  // namespace vanto::layout
