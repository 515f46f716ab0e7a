// Text: pixel fonts on the screen, HP-GL labels in the plot file.
#pragma once

#include <cstdint>
#include <string_view>

#include "vanto/devices/device.hpp"

namespace vanto::devices {

// 15 or more selects the big font, less the small font.
void setfont(std::int32_t request);
// Draws the first n characters of text at the current pixel position.
void drawchars(std::string_view text, std::int32_t n);
// The first n characters of text (padded with blanks) at a frame position
// (cm), height h (cm), along x or up along y.
void drawlabel(const Context& ctx, float x, float y, float h, std::string_view text, std::int32_t n,
               Direction dir);
// A number at a frame position: ndec decimals, or the integer ivalue when
// ndec < 0.
void drawnumber(const Context& ctx, float x, float y, float h, float value, std::int32_t ivalue,
                std::int32_t ndec);

}  // namespace vanto::devices
