// The screen as a PNG file (VANTO_SCREEN=png:PATH): an indexed picture of
// 16 colours, each row filtered "up" and deflated by zlib with run-length
// matches only, its quickest way for such rows, since the file is written
// again whenever the picture changed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/video.hpp"

namespace screen {
namespace video = platform::video;
}

namespace screen::png {

// The bytes of one PNG file of an indexed picture: width x height pixels,
// rows from the top, one colour index (of 16) a pixel, shown in its palette
// colour (4 bits a pixel, every row filtered "up", not interlaced). Empty
// when zlib fails (out of memory).
std::string encode(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels,
                   const std::array<video::Rgb, 16>& palette);

}  // namespace screen::png
