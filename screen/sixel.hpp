// The screen as a sixel image, for terminals that draw sixel graphics
// (VANTO_SCREEN=sixel).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/video.hpp"

namespace screen {
namespace video = platform::video;
}

namespace screen::sixel {

// One complete sixel image (DCS ... ST) of an indexed picture: width x
// height pixels at an aspect of 1:1, rows from the top; colour index i
// (of 16) is colour register i with the palette colour, in percent as
// sixel states colours. Every pixel is painted, the background too.
std::string encode(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels,
                   const std::array<video::Rgb, 16>& palette);

}  // namespace screen::sixel
