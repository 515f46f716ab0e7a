// For the tests only: what the screen's tests look at beside what the
// programs use. The programs include screen/viewer.hpp, never this header.
#pragma once

#include <optional>
#include <string>

#include "screen/viewer.hpp"

namespace screen::viewer::detail {

// Writes the present screen as an indexed-colour PNG (replacing path
// atomically). False, with why, when there is no graphics mode or the file
// cannot be written.
bool write_png(const std::string& path, std::string& why);

// Where the window's drawing area is on the display, while it is shown.
std::optional<Place> window_place();

// Closes the window and the display connection; a later wait opens them
// again.
void shutdown();

}  // namespace screen::viewer::detail
