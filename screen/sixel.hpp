// The screen as a sixel image, for terminals that draw sixel graphics
// (VANTO_SCREEN=sixel).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

// A picture reduced by a whole factor k (each side divided by k, rounded
// up): each pixel of it stands for a k x k box of the picture and takes
// the colour that most of the box's pixels other than the background
// (index 0) have, the lowest index on a tie, else the background; so a
// line of one pixel stays a line. k <= 1 gives the picture as it is.
struct Reduced {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};
Reduced reduce(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels, std::int32_t k);

}  // namespace screen::sixel
