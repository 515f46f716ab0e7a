#include "vanto/tools/screendump.hpp"

#include <cstdlib>
#include <string_view>

#include "platform/console.hpp"
#include "platform/program.hpp"
#include "vanto/devices/screendevice.hpp"
#include "vanto/page/page.hpp"
#include "vanto/tools/detail.hpp"

namespace vanto::tools {

namespace {

constexpr std::uint8_t esc = 0x1B;

void put(std::vector<std::uint8_t>& out, std::initializer_list<std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::uint8_t> printerstream() {
  const devices::ScreenSize size = devices::screensize();
  const std::int32_t xmax = size.width - 1;
  const std::int32_t ymax = size.height - 1;
  std::vector<std::uint8_t> out;
  if (xmax < 1 || ymax < 0) return out;
  const auto nl = static_cast<std::uint8_t>(xmax % 256);
  const auto nh = static_cast<std::uint8_t>(xmax / 256);
  const std::int32_t bands = ymax / 12 + (ymax % 12 != 0 ? 1 : 0);
  // The corner right of 17.5 cm and below 1.8 cm holds the question below
  // the plot; it prints blank.
  const float corner_x = static_cast<float>(xmax) * 17.5F / page::width;
  const float corner_y = static_cast<float>(ymax) * (page::height - 1.8F) / page::height;

  put(out, {esc, 'B', 0x00});  // clear vertical tab stops
  put(out, {esc, 'Q', 0xE4});  // right margin at column 228
  put(out, {esc, 'U', 0x01});  // unidirectional printing
  for (std::int32_t b = 1; b <= bands; ++b) {
    put(out, {'\r', esc, '6', esc, '*', 0x26, nl, nh});
    for (std::int32_t x = 1; x <= xmax; ++x) {
      std::uint8_t bytes[3] = {0, 0, 0};
      for (std::int32_t r = 1; r <= 12; ++r) {
        std::int32_t y = 12 * (b - 1) + r + 11;
        if (y > ymax) continue;
        if (static_cast<float>(x) > corner_x && static_cast<float>(y) > corner_y) continue;
        if (devices::screenpixel(x, y) == 0) continue;
        // Rows 1..4 go to the first byte, 5..8 to the second, 9..12 to the
        // third, each on the bits 64, 16, 4, 1 from the top.
        int k = (r - 1) / 4;
        int shift = 2 * (3 - (r - 1) % 4);
        bytes[k] = static_cast<std::uint8_t>(bytes[k] | (1u << shift));
      }
      put(out, {bytes[0], bytes[1], bytes[2]});
    }
    put(out, {esc, '7', esc, 'J', 0x18});
  }
  put(out, {esc, '0'});
  put(out, {esc, '2'});
  put(out, {0x0C});
  put(out, {esc, 0x40});
  return out;
}

std::string printerdevice() {
  const char* dev = std::getenv("VANTO_PRINTER");
  return dev != nullptr && *dev != '\0' ? dev : "LPT1";
}

void screendump() {
  std::vector<std::uint8_t> bytes = printerstream();
  std::string name = printerdevice();
  const std::string shown = platform::fmt::printable(name);
  const std::string output = "printer \"" + shown + "\"";
  // A printer stream on disk is replaced whole; a device is written directly.
  const auto failed =
      detail::write_whole(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!failed) return;
  if (!failed->opened) {
    platform::console::line(" cannot open the printer " + shown + ": " + failed->why);
  } else {
    platform::console::line(" cannot write to the printer " + shown + ": " + failed->why +
                            (failed->replacing ? "; " + shown + " is left as it was" : ""));
  }
  platform::output_failed(output, failed->why);
}

}  // namespace vanto::tools
