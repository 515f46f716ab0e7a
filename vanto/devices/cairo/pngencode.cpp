// The PNG file of a page, written as cairo's own writer would write its
// pixels, but quicker: cairo's writer hands the rows to libpng, which tries
// every filter on every row and deflates them at zlib's default level, most
// of a PNG page's time. Here every row is filtered "up", which turns a
// page of white paper and thin lines into runs of zeros, and the rows are
// deflated by the encoder below: runs of a byte or of a pixel as matches,
// every other byte as a literal, in deflate's fixed codes. It takes a
// third of the time of zlib's quickest level with run-length matches only,
// for a file a third larger (bench/run.py: the PNG page session).
//
// The file, in this order:
//   signature  89 50 4E 47 0D 0A 1A 0A
//   IHDR       width, height (4 bytes each, big-endian), 8 bits a sample,
//              colour type 2 (RGB), deflate, adaptive filters, no interlace
//   IDAT ...   the zlib stream of the rows, 64 KiB a chunk
//   IEND
// A chunk is its length (4 bytes), its type (4), its data and the CRC-32
// of type and data. A row is its filter byte, then R, G, B for each pixel.
// The zlib stream is its header 78 01, one deflate block of fixed codes
// and the Adler-32 of the rows (big-endian).
#include "vanto/devices/cairo/pngencode.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace vanto::devices::cairo {

namespace {

constexpr std::size_t idat_bytes = 65536;
constexpr unsigned char filter_none = 0;
constexpr unsigned char filter_up = 2;

// A code of deflate, its bits in the order they are written (the first
// bit lowest).
struct Code {
  std::uint32_t bits = 0;
  std::uint32_t length = 0;
};

constexpr std::uint32_t reversed(std::uint32_t code, std::uint32_t n) {
  std::uint32_t r = 0;
  for (std::uint32_t i = 0; i < n; ++i) r = (r << 1) | ((code >> i) & 1U);
  return r;
}

// The fixed codes of deflate (RFC 1951, 3.2.6): the literal bytes, and
// each match length from 3 to 258 as its length code with its extra bits.
// The two distances used, 1 (a byte repeated) and 3 (a pixel repeated),
// are distance codes 0 and 2, of 5 bits and no extra bits.
struct FixedCodes {
  std::array<Code, 256> literal;
  std::array<Code, 259> length;  // by match length; 0..2 unused
};

constexpr FixedCodes fixed_codes() {
  FixedCodes c{};
  for (std::uint32_t v = 0; v < 256; ++v) {
    c.literal[v] = v < 144 ? Code{reversed(0x30 + v, 8), 8} : Code{reversed(0x190 + v - 144, 9), 9};
  }
  // The first length of codes 257..285 and the extra bits after them.
  constexpr std::uint32_t first[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
  constexpr std::uint32_t extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  for (std::uint32_t n = 3; n <= 258; ++n) {
    std::uint32_t k = 28;
    while (first[k] > n) --k;
    const std::uint32_t symbol = 257 + k;
    Code code = symbol < 280 ? Code{reversed(symbol - 256, 7), 7}
                             : Code{reversed(0xC0 + symbol - 280, 8), 8};
    code.bits |= (n - first[k]) << code.length;
    code.length += extra[k];
    c.length[n] = code;
  }
  return c;
}

constexpr FixedCodes codes = fixed_codes();
constexpr Code distance_1{reversed(0, 5), 5};
constexpr Code distance_3{reversed(2, 5), 5};
constexpr Code end_of_block{0, 7};

void put32(unsigned char* at, std::uint32_t v) {
  at[0] = static_cast<unsigned char>(v >> 24);
  at[1] = static_cast<unsigned char>(v >> 16);
  at[2] = static_cast<unsigned char>(v >> 8);
  at[3] = static_cast<unsigned char>(v);
}

struct Out {
  PngSink sink;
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
// which then deflate as runs of zeros.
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
  for (std::size_t x = 0; x < w; ++x) {
    std::uint32_t v, a;
    std::memcpy(&v, row + 4 * x, 4);
    std::memcpy(&a, above + 4 * x, 4);
    out[1 + 3 * x] = static_cast<unsigned char>((v >> 16) - (a >> 16));
    out[2 + 3 * x] = static_cast<unsigned char>((v >> 8) - (a >> 8));
    out[3 + 3 * x] = static_cast<unsigned char>(v - a);
  }
}

// The bytes from at on that repeat the byte distance before them, up to
// end; eight at a time.
std::size_t repeats(const unsigned char* p, std::size_t at, std::size_t end, std::size_t distance) {
  std::size_t k = at;
  for (; k + 8 <= end; k += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, p + k, 8);
    std::memcpy(&b, p + k - distance, 8);
    if (const std::uint64_t x = a ^ b; x != 0) {
      const auto first =
          std::endian::native == std::endian::little ? std::countr_zero(x) : std::countl_zero(x);
      return k - at + static_cast<std::size_t>(first / 8);
    }
  }
  while (k < end && p[k] == p[k - distance]) ++k;
  return k - at;
}

// One deflate block of fixed codes, written into z, with the Adler-32 of
// what it holds.
class Deflater {
 public:
  explicit Deflater(std::vector<unsigned char>& z) : z_(z) {
    put(Code{0b011, 3});  // the last block; fixed codes
  }

  // The bytes of one row, each byte repeated or pixel repeated a match.
  void row(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
      const std::size_t byte_run = i >= 1 ? repeats(p, i, n, 1) : 0;
      const std::size_t pixel_run = i >= 3 ? repeats(p, i, n, 3) : 0;
      if (byte_run < 3 && pixel_run < 3) {
        literal(p[i++]);
      } else if (byte_run >= pixel_run) {
        matches(byte_run, distance_1);
        add_run(p[i - 1], byte_run);
        i += byte_run;
      } else {
        matches(pixel_run, distance_3);
        for (std::size_t k = 0; k < pixel_run; ++k) add(p[i + k]);
        i += pixel_run;
      }
    }
    a_ %= adler_base;
    b_ %= adler_base;
  }

  // A row of byte first, then n zeros.
  void zero_row(unsigned char first, std::size_t n) {
    literal(first);
    if (n < 4) {
      for (std::size_t k = 0; k < n; ++k) literal(0);
    } else {
      literal(0);
      matches(n - 1, distance_1);
      add_run(0, n - 1);
    }
    a_ %= adler_base;
    b_ %= adler_base;
  }

  // The end of the block and the Adler-32.
  void finish() {
    put(end_of_block);
    while (bits_ > 0) flush_byte();
    const auto adler = static_cast<std::uint32_t>((b_ << 16) | a_);
    unsigned char tail[4];
    put32(tail, adler);
    z_.insert(z_.end(), tail, tail + 4);
  }

 private:
  static constexpr std::uint64_t adler_base = 65521;

  void put(Code c) {
    acc_ |= std::uint64_t{c.bits} << bits_;
    bits_ += c.length;
    if (bits_ >= 32) {
      for (int k = 0; k < 4; ++k) flush_byte();
    }
  }

  void flush_byte() {
    z_.push_back(static_cast<unsigned char>(acc_));
    acc_ >>= 8;
    bits_ = bits_ >= 8 ? bits_ - 8 : 0;
  }

  void literal(unsigned char v) {
    put(codes.literal[v]);
    add(v);
  }

  // Matches of n bytes in all, n >= 3, none longer than 258 nor shorter
  // than 3.
  void matches(std::size_t n, Code distance) {
    while (n > 0) {
      std::size_t m = std::min<std::size_t>(n, 258);
      if (n - m > 0 && n - m < 3) m = n - 3;
      put(codes.length[m]);
      put(distance);
      n -= m;
    }
  }

  void add(unsigned char v) {
    a_ += v;
    b_ += a_;
  }

  // n bytes v: the sum of a over them in one step.
  void add_run(unsigned char v, std::size_t n) {
    const std::uint64_t k = n;
    b_ += k * a_ + v * (k * (k + 1) / 2);
    a_ += v * k;
    a_ %= adler_base;
    b_ %= adler_base;
  }

  std::vector<unsigned char>& z_;
  std::uint64_t acc_ = 0;        // bits not yet written, the first lowest
  std::uint32_t bits_ = 0;       // how many
  std::uint64_t a_ = 1, b_ = 0;  // the Adler-32 sums
};

}  // namespace

bool write_png(const Rgb24Image& image, PngSink sink, void* closure, std::string& why) {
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
  ihdr[8] = 8;   // bits a sample
  ihdr[9] = 2;   // RGB
  ihdr[10] = 0;  // deflate
  ihdr[11] = 0;  // adaptive filters
  ihdr[12] = 0;  // not interlaced
  if (!out.bytes(signature, sizeof signature) || !out.chunk("IHDR", ihdr, sizeof ihdr))
    return false;

  static const unsigned char zlib_header[2] = {0x78, 0x01};  // deflate, 32 KiB window
  std::vector<unsigned char> row(1 + 3 * static_cast<std::size_t>(image.width));
  std::vector<unsigned char> z(zlib_header, zlib_header + 2);
  z.reserve(idat_bytes + row.size() * 2 + 16);
  Deflater deflater(z);
  // The chunks of idat_bytes that z holds.
  const auto whole_chunks = [&]() {
    std::size_t sent = 0;
    for (; z.size() - sent >= idat_bytes; sent += idat_bytes) {
      if (!out.chunk("IDAT", z.data() + sent, idat_bytes)) return false;
    }
    z.erase(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(sent));
    return true;
  };
  for (std::int32_t y = 0; y < image.height; ++y) {
    // A row the same as the one above is found by one comparison.
    const unsigned char* here = image.data + static_cast<std::ptrdiff_t>(y) * image.stride;
    if (y > 0 &&
        std::memcmp(here, here - image.stride, 4 * static_cast<std::size_t>(image.width)) == 0) {
      deflater.zero_row(filter_up, row.size() - 1);
    } else {
      filtered_row(image, y, row.data());
      deflater.row(row.data(), row.size());
    }
    if (!whole_chunks()) return false;
  }
  deflater.finish();
  if (!whole_chunks() || (!z.empty() && !out.chunk("IDAT", z.data(), z.size()))) return false;
  return out.chunk("IEND", nullptr, 0);
}

}  // namespace vanto::devices::cairo
