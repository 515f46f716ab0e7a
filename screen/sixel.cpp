// Sixel encoding. The image is a DCS string:
//
//   ESC P 0;1 q          sixel data follows; pixels not painted stay as
//                        they are (every pixel is painted here)
//   " 1;1;W;H            raster attributes: aspect 1:1, W x H pixels
//   # i;2;R;G;B          colour register i in RGB, each 0..100 percent
//   bands of six rows, top first, each ended by '-' (but the last):
//     # i <sixels> $     for every colour index in the band: select it,
//                        then one character per column, 63 + the six
//                        bits of the column (bit 0 the top row) that have
//                        this colour, "!n<c>" for n repeats, '$' back to
//                        the band's left edge for the next colour
//   ESC \                string terminator
#include "screen/sixel.hpp"

#include <algorithm>
#include <vector>

namespace screen::sixel {

namespace {

std::string number(std::int32_t n) { return std::to_string(n); }

int percent(std::uint8_t v) { return (v * 100 + 127) / 255; }

// n repeats of the sixel character c.
void run(std::string& out, char c, std::int32_t n) {
  if (n >= 4) {
    out += '!';
    out += number(n);
    out += c;
  } else {
    out.append(static_cast<std::size_t>(n), c);
  }
}

}  // namespace

std::string encode(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels,
                   const std::array<video::Rgb, 16>& palette) {
  std::string out = "\x1bP0;1q\"1;1;" + number(width) + ";" + number(height);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const video::Rgb c = palette[i];
    out += "#" + std::to_string(i) + ";2;" + std::to_string(percent(c.r)) + ";" + std::to_string(percent(c.g)) +
           ";" + std::to_string(percent(c.b));
  }
  const auto w = static_cast<std::size_t>(width);
  // bits[colour * width + x]: the six bits of column x of the band in that colour.
  std::vector<std::uint8_t> bits(16 * w);
  for (std::int32_t top = 0; top < height; top += 6) {
    std::fill(bits.begin(), bits.end(), std::uint8_t{0});
    std::array<bool, 16> used{};
    const std::int32_t rows = std::min(6, height - top);
    for (std::int32_t r = 0; r < rows; ++r) {
      const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(top + r) * w;
      for (std::size_t x = 0; x < w; ++x) {
        const std::size_t c = row[x] & 15U;
        bits[c * w + x] |= static_cast<std::uint8_t>(1U << r);
        used[c] = true;
      }
    }
    if (top > 0) out += '-';
    bool first = true;
    for (std::size_t c = 0; c < 16; ++c) {
      if (!used[c]) continue;
      if (!first) out += '$';
      first = false;
      out += '#' + std::to_string(c);
      const std::uint8_t* b = bits.data() + c * w;
      // Columns after the last painted one are left out.
      std::size_t end = w;
      while (end > 0 && b[end - 1] == 0) --end;
      for (std::size_t x = 0; x < end;) {
        std::size_t y = x;
        while (y < end && b[y] == b[x]) ++y;
        run(out, static_cast<char>(63 + b[x]), static_cast<std::int32_t>(y - x));
        x = y;
      }
    }
  }
  out += "\x1b\\";
  return out;
}

Reduced reduce(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels, std::int32_t k) {
  Reduced r;
  if (k <= 1) {
    r.width = width;
    r.height = height;
    r.pixels.assign(pixels.begin(), pixels.end());
    return r;
  }
  r.width = (width + k - 1) / k;
  r.height = (height + k - 1) / k;
  r.pixels.assign(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height), 0);
  for (std::int32_t y = 0; y < r.height; ++y) {
    for (std::int32_t x = 0; x < r.width; ++x) {
      std::array<std::int32_t, 16> count{};
      for (std::int32_t sy = y * k; sy < std::min(height, (y + 1) * k); ++sy) {
        const std::size_t row = static_cast<std::size_t>(sy) * static_cast<std::size_t>(width);
        for (std::int32_t sx = x * k; sx < std::min(width, (x + 1) * k); ++sx) {
          ++count[pixels[row + static_cast<std::size_t>(sx)] & 15U];
        }
      }
      std::size_t best = 0;
      for (std::size_t c = 1; c < count.size(); ++c) {
        if (count[c] > (best == 0 ? 0 : count[best])) best = c;
      }
      r.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(r.width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(best);
    }
  }
  return r;
}

}  // namespace screen::sixel
