// Screen viewer without a display: VANTO_SCREEN=none keeps the screen in
// memory only.
#include "platform/viewer.hpp"

namespace platform::viewer {

void on_wait() {}
bool live() { return false; }
void pump() {}

}  // namespace platform::viewer
