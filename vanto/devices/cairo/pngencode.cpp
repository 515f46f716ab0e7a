// The PNG file of a page, written as cairo's own writer would write its
// pixels, but quicker: cairo's writer hands the rows to libpng, which tries
// every filter on every row and deflates them at zlib's default level,
// most of a PNG page's time. Here every row is filtered "up" and deflated
// with run-length matches only, which a page of white paper and thin lines
// suits (bench/run.py: the PNG page session).
//
// The file, in this order:
//   signature  89 50 4E 47 0D 0A 1A 0A
//   IHDR       width, height (4 bytes each, big-endian), 8 bits a sample,
//              colour type 2 (RGB), deflate, adaptive filters, no interlace
//   IDAT ...   the zlib stream of the rows, 64 KiB a chunk
//   IEND
// A chunk is its length (4 bytes), its type (4), its data and the CRC-32
// of type and data. A row is its filter byte, then R, G, B for each pixel.
#include "vanto/devices/cairo/pngencode.hpp"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace vanto::devices::cairo {

namespace {

constexpr std::size_t idat_bytes = 65536;
constexpr unsigned char filter_none = 0;
constexpr unsigned char filter_up = 2;

void put32(unsigned char* at, std::uint32_t v) {
  at[0] = static_cast<unsigned char>(v >> 24);
  at[1] = static_cast<unsigned char>(v >> 16);
  at[2] = static_cast<unsigned char>(v >> 8);
  at[3] = static_cast<unsigned char>(v);
}

struct Out {
  ByteSink sink;
  void* closure;

  bool bytes(const unsigned char* data, std::size_t n) { return n == 0 || sink(closure, data, n); }

  bool chunk(const char (&type)[5], const unsigned char* data, std::size_t n) {
    unsigned char head[8];
    put32(head, static_cast<std::uint32_t>(n));
    std::memcpy(head + 4, type, 4);
    uLong crc = ::crc32(0L, head + 4, 4);
    if (n > 0) crc = ::crc32(crc, data, static_cast<uInt>(n));
    unsigned char tail[4];
    put32(tail, static_cast<std::uint32_t>(crc));
    return bytes(head, 8) && bytes(data, n) && bytes(tail, 4);
  }
};

// Row y as the file stores it: filtered "up" (each byte less the byte
// above it, modulo 256), the top row as it is. A page's rows mostly repeat
// the row above (white paper, the sides of the frame, a vertical line),
// which then deflate as runs of zeros; a row the same as the one above is
// found by one comparison of memory.
void filtered_row(const Rgb24Image& image, std::int32_t y, unsigned char* out) {
  const auto w = static_cast<std::size_t>(image.width);
  const unsigned char* row = image.data + static_cast<std::ptrdiff_t>(y) * image.stride;
  if (y == 0) {
    out[0] = filter_none;
    for (std::size_t x = 0; x < w; ++x) {
      std::uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      out[1 + 3 * x] = static_cast<unsigned char>(v >> 16);
      out[2 + 3 * x] = static_cast<unsigned char>(v >> 8);
      out[3 + 3 * x] = static_cast<unsigned char>(v);
    }
    return;
  }
  const unsigned char* above = row - image.stride;
  out[0] = filter_up;
  if (std::memcmp(row, above, 4 * w) == 0) {
    std::memset(out + 1, 0, 3 * w);
    return;
  }
  for (std::size_t x = 0; x < w; ++x) {
    std::uint32_t v, a;
    std::memcpy(&v, row + 4 * x, 4);
    std::memcpy(&a, above + 4 * x, 4);
    out[1 + 3 * x] = static_cast<unsigned char>((v >> 16) - (a >> 16));
    out[2 + 3 * x] = static_cast<unsigned char>((v >> 8) - (a >> 8));
    out[3 + 3 * x] = static_cast<unsigned char>(v - a);
  }
}

}  // namespace

bool write_png(const Rgb24Image& image, ByteSink sink, void* closure, std::string& why) {
  why.clear();
  if (image.width <= 0 || image.height <= 0 || image.stride < 4 * image.width) {
    why = "a page of no pixels";
    return false;
  }
  Out out{sink, closure};
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  unsigned char ihdr[13];
  put32(ihdr, static_cast<std::uint32_t>(image.width));
  put32(ihdr + 4, static_cast<std::uint32_t>(image.height));
  ihdr[8] = 8;    // bits a sample
  ihdr[9] = 2;    // RGB
  ihdr[10] = 0;   // deflate
  ihdr[11] = 0;   // adaptive filters
  ihdr[12] = 0;   // not interlaced
  if (!out.bytes(signature, sizeof signature) || !out.chunk("IHDR", ihdr, sizeof ihdr)) return false;

  z_stream zs{};
  if (::deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
    why = "cannot start the compression of the PNG page";
    return false;
  }
  std::vector<unsigned char> row(1 + 3 * static_cast<std::size_t>(image.width));
  std::vector<unsigned char> z(idat_bytes);
  zs.next_out = z.data();
  zs.avail_out = static_cast<uInt>(z.size());
  bool ok = true;
  for (std::int32_t y = 0; ok && y < image.height; ++y) {
    filtered_row(image, y, row.data());
    zs.next_in = row.data();
    zs.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 == image.height ? Z_FINISH : Z_NO_FLUSH;
    int rc = Z_OK;
    do {
      rc = ::deflate(&zs, flush);
      if (rc == Z_STREAM_ERROR) {
        why = "the compression of the PNG page failed";
        ok = false;
        break;
      }
      if (zs.avail_out == 0) {
        ok = out.chunk("IDAT", z.data(), z.size());
        zs.next_out = z.data();
        zs.avail_out = static_cast<uInt>(z.size());
      }
    } while (ok && (zs.avail_in > 0 || (flush == Z_FINISH && rc != Z_STREAM_END)));
  }
  const std::size_t left = z.size() - zs.avail_out;
  ::deflateEnd(&zs);
  if (!ok) return false;
  if (left > 0 && !out.chunk("IDAT", z.data(), left)) return false;
  return out.chunk("IEND", nullptr, 0);
}

}  // namespace vanto::devices::cairo
