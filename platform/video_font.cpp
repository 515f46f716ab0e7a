// The text fonts of the emulated adapter: the PC console fonts Lat15-VGA16,
// Lat15-VGA14 and Lat15-VGA8 of Debian's console-setup-linux (PSF1 files,
// public domain; see platform/README.md), read at run time with zlib.
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/program.hpp"
#include "platform/video_detail.hpp"

#ifndef VANTO_CONSOLEFONTS_DIR
#define VANTO_CONSOLEFONTS_DIR "/usr/share/consolefonts"
#endif

namespace platform::video::detail {

namespace {

// Lets unique_ptr close the file on each return path of read_psf, the early failures included.
struct GzCloser {
  void operator()(gzFile_s* f) const { gzclose(f); }
};

constexpr std::uint8_t psf1_magic0 = 0x36, psf1_magic1 = 0x04;
constexpr std::uint8_t psf1_mode512 = 0x01, psf1_has_table = 0x02;
constexpr std::uint16_t psf1_separator = 0xFFFF, psf1_sequence = 0xFFFE;

}  // namespace

bool read_psf(const std::string& path, ConsoleFont& font, std::string& why) {
  // Cleared first because gzopen can fail without setting errno, and a stale value would then be
  // reported as the reason.
  errno = 0;
  std::unique_ptr<gzFile_s, GzCloser> gz(gzopen(path.c_str(), "rb"));
  if (!gz) {
    why = errno != 0 ? std::strerror(errno) : "cannot be opened";
    return false;
  }
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 8192> buf{};
  // gzread hands over an uncompressed file's bytes unchanged, so this one loop serves both plain
  // and gzip files.
  for (;;) {
    int n = gzread(gz.get(), buf.data(), static_cast<unsigned>(buf.size()));
    if (n < 0) {
      why = "damaged compressed data";
      return false;
    }
    if (n == 0) break;
    data.insert(data.end(), buf.begin(), buf.begin() + n);
  }
  if (data.size() < 4 || data[0] != psf1_magic0 || data[1] != psf1_magic1) {
    why = "not a PSF1 console font";
    return false;
  }
  const std::uint8_t mode = data[2];
  const std::size_t height = data[3];
  const std::size_t count = (mode & psf1_mode512) != 0 ? 512 : 256;
  // The header takes 4 bytes, so 256 glyphs of 16 rows need 4 + 256 * 16 = 4100 bytes. This check
  // keeps the copy of the bitmaps below within data; font is untouched until it has passed.
  if (height == 0 || data.size() < 4 + count * height) {
    why = "font file is cut short";
    return false;
  }
  font.height = static_cast<std::int32_t>(height);
  // Only the first 256 glyphs are kept, even from a font of 512.
  font.bits.assign(data.begin() + 4, data.begin() + 4 + static_cast<std::ptrdiff_t>(256 * height));
  font.glyph_of.fill(-1);
  if ((mode & psf1_has_table) == 0) {
    for (std::size_t c = 0; c < 256; ++c) font.glyph_of[c] = static_cast<std::int16_t>(c);
    return true;
  }
  // Unicode table: for each glyph its code points, ended by 0xFFFF; 0xFFFE
  // starts combining sequences, which name no single character.
  std::size_t at = 4 + count * height;
  for (std::size_t g = 0; g < count && at + 1 < data.size(); ++g) {
    bool in_sequence = false;
    while (at + 1 < data.size()) {
      // Code points are stored low byte first: 0x41 0x00 gives 0x0041.
      auto u = static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
      at += 2;
      if (u == psf1_separator) break;
      if (u == psf1_sequence) in_sequence = true;
      // Skipped entries are still read, which keeps at in step with the next glyph's list. Glyphs
      // above 255 have no bitmap in font.bits.
      if (in_sequence || u > 255 || g > 255) continue;
      // When several glyphs list the same character, the lowest-numbered one keeps it.
      if (font.glyph_of[u] < 0) font.glyph_of[u] = static_cast<std::int16_t>(g);
    }
  }
  return true;
}

std::string console_font_path(std::int32_t height) {
  return std::string(VANTO_CONSOLEFONTS_DIR) + "/Lat15-VGA" + std::to_string(height) + ".psf.gz";
}

const ConsoleFont& console_font(std::int32_t height) {
  static std::array<ConsoleFont, 3> fonts;  // 16, 14, 8 rows
  ConsoleFont& f = fonts[height == 16 ? 0 : height == 14 ? 1 : 2];
  // Height 0 marks a slot not yet read, so each file is loaded once and later calls return the
  // same object.
  if (f.height == 0) {
    const std::string path = console_font_path(height);
    std::string why;
    if (!read_psf(path, f, why) || f.height != height) {
      // An empty why means the file was read but has another cell height; the message needs
      // f.height, so it is built before the slot is reset.
      if (why.empty()) why = "cells are " + std::to_string(f.height) + " rows, not " + std::to_string(height);
      f = ConsoleFont{};
      platform::stop_error("screen font " + path + ": " + why +
                           " (the console fonts come with console-setup-linux; run scripts/setup.sh)");
    }
  }
  return f;
}

}  // namespace platform::video::detail
