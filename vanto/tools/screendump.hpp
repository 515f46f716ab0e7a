// Screen hard copy to an Epson-compatible 24-pin dot-matrix printer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vanto::tools {

// The printer byte stream of the present screen. Framing: the set-up
// sequences, then per band a carriage return (no paper advance), the
// bit-image line and ESC "J" 0x18, which alone advances the paper; then the
// closing sequences. No line ends are written.
std::vector<std::uint8_t> printerstream();

// The printer device: VANTO_PRINTER when set, else a file named LPT1 in
// the current directory.
std::string printerdevice();

// Prints the screen. A printer stream on disk is replaced whole or not at
// all. A printer that cannot be opened or written is reported on the
// console and nothing else happens.
void screendump();

}  // namespace vanto::tools
