#include "screen/png.hpp"

#include <zlib.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace screen::png {

namespace {

void put32(std::string& out, std::uint32_t v) {
  out += static_cast<char>((v >> 24) & 0xFF);
  out += static_cast<char>((v >> 16) & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

// One chunk: length, type, data, and the CRC of type and data.
void chunk(std::string& out, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
  put32(out, static_cast<std::uint32_t>(size));
  const std::size_t from = out.size();
  out.append(type, 4);
  out.append(reinterpret_cast<const char*>(data), size);
  const auto* crc_from = reinterpret_cast<const Bytef*>(out.data() + from);
  put32(out, static_cast<std::uint32_t>(::crc32(0L, crc_from, static_cast<uInt>(size + 4))));
}

// PNG's filter "up" on packed rows, in place: each byte less the byte above
// it (modulo 256), the first row less a row of zeros. A plot's rows mostly
// repeat the row above (axes, frame, blank areas), which then deflate as
// runs of zeros. Done from the last row up, so that the row above is still
// unfiltered; eight bytes at a time, without carries between them.
// Buys 550 us instead of 690 unfiltered, 595 a byte at a time (bench_png BM_PngScreen/5).
void up_filter(std::vector<std::uint8_t>& rows, std::size_t stride, std::size_t height) {
  constexpr std::uint64_t high = 0x8080808080808080ULL;
  for (std::size_t y = height; y-- > 1;) {
    std::uint8_t* row = rows.data() + y * stride + 1;
    const std::uint8_t* above = row - stride;
    const std::size_t n = stride - 1;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t a, b;
      std::memcpy(&a, row + i, 8);
      std::memcpy(&b, above + i, 8);
      const std::uint64_t d = ((a | high) - (b & ~high)) ^ ((a ^ ~b) & high);
      std::memcpy(row + i, &d, 8);
    }
    for (; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] - above[i]);
  }
  for (std::size_t y = 0; y < height; ++y) rows[y * stride] = 2;  // filter "up"
}

// The rows as PNG stores them: a filter byte, then two pixels a byte, the
// left one in the high half; filtered "up".
std::vector<std::uint8_t> packed_rows(std::int32_t width, std::int32_t height,
                                      std::span<const std::uint8_t> pixels) {
  const auto w = static_cast<std::size_t>(width);
  const std::size_t stride = 1 + (w + 1) / 2;
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height), 0);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const std::uint8_t* src = pixels.data() + y * w;
    std::uint8_t* dst = rows.data() + y * stride + 1;
    std::size_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Buys 550 us a screen instead of 610 a pair at a time (bench_png BM_PngScreen/5).
      // Eight pixels at a time in one 64-bit word: each pair's two halves
      // joined in its 16-bit lane, then the four lanes' low bytes packed.
      for (; x + 8 <= w; x += 8) {
        std::uint64_t v;
        std::memcpy(&v, src + x, 8);
        v &= 0x0F0F0F0F0F0F0F0FULL;
        v = ((v << 4) | (v >> 8)) & 0x00FF00FF00FF00FFULL;
        v = (v | (v >> 8)) & 0x0000FFFF0000FFFFULL;
        const auto four = static_cast<std::uint32_t>(v | (v >> 16));
        std::memcpy(dst + x / 2, &four, 4);
      }
    }
    for (; x + 1 < w; x += 2) {
      dst[x / 2] = static_cast<std::uint8_t>(((src[x] & 15) << 4) | (src[x + 1] & 15));
    }
    if (w % 2 != 0) dst[w / 2] = static_cast<std::uint8_t>((src[w - 1] & 15) << 4);
  }
  up_filter(rows, stride, static_cast<std::size_t>(height));
  return rows;
}

}  // namespace

std::string encode(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels,
                   const std::array<video::Rgb, 16>& palette) {
  const std::vector<std::uint8_t> rows = packed_rows(width, height, pixels);
  // Buys 550 us instead of 595, 1150 instead of 1375 at 50 curves (bench_png BM_PngScreen).
  // Run-length matches only: the filtered rows are mostly runs of zeros,
  // which this finds quicker than the string search of a level, in fewer
  // bytes.
  z_stream zs{};
  if (::deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
  uLongf zsize = ::deflateBound(&zs, static_cast<uLong>(rows.size()));
  std::vector<std::uint8_t> z(zsize);
  zs.next_in = const_cast<Bytef*>(rows.data());
  zs.avail_in = static_cast<uInt>(rows.size());
  zs.next_out = z.data();
  zs.avail_out = static_cast<uInt>(zsize);
  const int done = ::deflate(&zs, Z_FINISH);
  zsize = zs.total_out;
  ::deflateEnd(&zs);
  if (done != Z_STREAM_END) return {};

  std::string out = "\x89PNG\r\n\x1a\n";
  out.reserve(out.size() + zsize + 128);
  std::string ihdr;
  put32(ihdr, static_cast<std::uint32_t>(width));
  put32(ihdr, static_cast<std::uint32_t>(height));
  ihdr += '\x04';  // 4 bits a pixel
  ihdr += '\x03';  // indexed colour
  ihdr += std::string(3, '\0');  // deflate, adaptive filters, not interlaced
  chunk(out, "IHDR", reinterpret_cast<const std::uint8_t*>(ihdr.data()), ihdr.size());
  std::array<std::uint8_t, 16 * 3> plte{};
  for (std::size_t i = 0; i < 16; ++i) {
    plte[3 * i] = palette[i].r;
    plte[3 * i + 1] = palette[i].g;
    plte[3 * i + 2] = palette[i].b;
  }
  chunk(out, "PLTE", plte.data(), plte.size());
  chunk(out, "IDAT", z.data(), zsize);
  chunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace screen::png
