// The PNG file of a page drawn by cairo: its RGB24 image (each pixel a
// 32-bit word 0xXXRRGGBB in the machine's order, rows stride bytes apart)
// written as 8-bit RGB, the same pixels as cairo's own PNG writer gives,
// in a fraction of its time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vanto::devices::cairo {

struct Rgb24Image {
  const unsigned char* data = nullptr;  // the first row
  std::int32_t width = 0;               // pixels
  std::int32_t height = 0;              // rows
  std::int32_t stride = 0;              // bytes from one row to the next
};

// Takes n bytes of the PNG file; false when they could not be written.
using PngSink = bool (*)(void* closure, const unsigned char* data, std::size_t n);

// Writes image as a PNG to sink (closure handed back to it). False when the sink fails (why stays
// empty) or the compression does (why says so).
bool write_png(const Rgb24Image& image, PngSink sink, void* closure, std::string& why);

}  // namespace vanto::devices::cairo
