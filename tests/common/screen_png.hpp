// A PNG picture read back as RGB (libpng), and how many of its pixels differ
// from the colours of the emulated framebuffer.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/video.hpp"

namespace test_png {

struct Image {
  std::uint32_t w = 0, h = 0;
  std::vector<std::uint8_t> rgb;
};

inline bool read_png(const std::filesystem::path& p, Image& img) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, p.c_str()) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  img.w = image.width;
  img.h = image.height;
  img.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, img.rgb.data(), 0, nullptr) != 0;
}

// Pixels of img whose colour is further than tolerance (in each of red,
// green, blue) from that of the framebuffer's pixel; -1 when the size
// differs.
inline int differences(const Image& img, int tolerance = 0) {
  namespace v = platform::video;
  const v::Framebuffer fb = v::framebuffer();
  const std::array<v::Rgb, 16> pal = v::palette();
  if (img.w != static_cast<std::uint32_t>(fb.width) || img.h != static_cast<std::uint32_t>(fb.height)) return -1;
  int bad = 0;
  for (std::size_t i = 0; i < fb.pixels.size(); ++i) {
    const v::Rgb c = pal[fb.pixels[i] & 15];
    bad += std::abs(img.rgb[3 * i] - c.r) > tolerance || std::abs(img.rgb[3 * i + 1] - c.g) > tolerance ||
           std::abs(img.rgb[3 * i + 2] - c.b) > tolerance;
  }
  return bad;
}

}  // namespace test_png
