// The PNG writer of pages against cairo's own: each picture drawn on a
// cairo RGB24 surface is written by both, both files are read back by
// libpng (through cairo), and their pixels must be those of the surface,
// pixel for pixel. Also the file's chunks, a failing sink, and rows that
// are not packed (a stride wider than the row, a fourth byte that is not
// zero).
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vanto/devices/cairo/pngencode.hpp"

namespace {

using vanto::devices::cairo::Rgb24Image;
using vanto::devices::cairo::write_png;

bool append(void* closure, const unsigned char* data, std::size_t n) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
  return true;
}

cairo_status_t append_cairo(void* closure, const unsigned char* data, unsigned int n) {
  return append(closure, data, n) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

struct Reading {
  const std::string* png;
  std::size_t at = 0;
};

cairo_status_t read_png(void* closure, unsigned char* data, unsigned int n) {
  auto* r = static_cast<Reading*>(closure);
  if (r->at + n > r->png->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->png->data() + r->at, n);
  r->at += n;
  return CAIRO_STATUS_SUCCESS;
}

// The pixels (0xRRGGBB, rows from the top) of a surface.
std::vector<std::uint32_t> rgb_of(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s);
  const int h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<std::uint32_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t v;
      std::memcpy(&v, data + y * stride + 4 * x, 4);
      px.push_back(v & 0xFFFFFFU);
    }
  }
  return px;
}

// The pixels of a PNG file as libpng reads it, or nothing when it cannot.
std::vector<std::uint32_t> decoded(const std::string& png, int& w, int& h) {
  Reading r{&png};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read_png, &r);
  std::vector<std::uint32_t> px;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    w = cairo_image_surface_get_width(s);
    h = cairo_image_surface_get_height(s);
    px = rgb_of(s);
  }
  cairo_surface_destroy(s);
  return px;
}

Rgb24Image image_of(cairo_surface_t* s) {
  cairo_surface_flush(s);
  return Rgb24Image{cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                    cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s)};
}

// Ours and cairo's PNG of the surface read back: the same size and the
// surface's pixels, each.
void expect_same_as_cairo(cairo_surface_t* s, const char* what) {
  std::string ours, theirs, why;
  ASSERT_TRUE(write_png(image_of(s), append, &ours, why)) << what << ": " << why;
  ASSERT_EQ(cairo_surface_write_to_png_stream(s, append_cairo, &theirs), CAIRO_STATUS_SUCCESS);
  const std::vector<std::uint32_t> want = rgb_of(s);
  int w = 0, h = 0, cw = 0, ch = 0;
  const std::vector<std::uint32_t> got = decoded(ours, w, h);
  const std::vector<std::uint32_t> cairo_got = decoded(theirs, cw, ch);
  ASSERT_EQ(cairo_got, want) << what << ": cairo's own file";
  ASSERT_EQ(w, cairo_image_surface_get_width(s)) << what;
  ASSERT_EQ(h, cairo_image_surface_get_height(s)) << what;
  ASSERT_EQ(got.size(), want.size()) << what << ": not read back";
  std::size_t differ = 0, first = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (got[i] != want[i] && differ++ == 0) first = i;
  }
  EXPECT_EQ(differ, 0U) << what << ": the first at x=" << first % static_cast<std::size_t>(w)
                        << " y=" << first / static_cast<std::size_t>(w);
}

// A piece of a page: white paper, a frame, grid lines, antialiased curves
// in several pens crossing each other, a text.
void draw_page(cairo_t* cr, int w, int h) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_line_width(cr, 1.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 0.1 * w, 0.1 * h, 0.8 * w, 0.8 * h);
  cairo_stroke(cr);
  for (int i = 1; i < 10; ++i) {
    cairo_move_to(cr, 0.1 * w + 0.08 * w * i, 0.1 * h);
    cairo_line_to(cr, 0.1 * w + 0.08 * w * i, 0.9 * h);
    cairo_stroke(cr);
  }
  const double pens[3][3] = {{0.8, 0, 0}, {0, 0.5, 0}, {0, 0.2, 0.85}};
  for (int k = 0; k < 3; ++k) {
    cairo_set_source_rgb(cr, pens[k][0], pens[k][1], pens[k][2]);
    for (int x = 0; x <= 100; ++x) {
      const double px = 0.1 * w + 0.008 * w * x;
      const double py = 0.5 * h + 0.35 * h * std::sin(x / (8.0 + 3 * k));
      if (x == 0)
        cairo_move_to(cr, px, py);
      else
        cairo_line_to(cr, px, py);
    }
    cairo_stroke(cr);
  }
  cairo_set_source_rgb(cr, 0.45, 0.25, 0.05);
  cairo_move_to(cr, 0.15 * w, 0.2 * h);
  cairo_set_font_size(cr, 0.06 * h);
  cairo_show_text(cr, "F(E) 10.");
}

TEST(PngPage, SamePixelsAsCairosWriterForPagesOfEverySize) {
  // A page at 60 dpi, sizes that end a row on every byte of a word, a
  // single row and a single column.
  const struct {
    int w, h;
  } sizes[] = {
      {702, 496}, {1, 1},    {2, 3},  {3, 2},  {5, 7}, {37, 1},
      {1, 40},    {129, 65}, {87, 5}, {173, 5}};  // white rows of 1 + 260 and 1 + 518 zeros
  for (const auto& size : sizes) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.w, size.h);
    cairo_t* cr = cairo_create(s);
    draw_page(cr, size.w, size.h);
    cairo_destroy(cr);
    expect_same_as_cairo(s, (std::to_string(size.w) + "x" + std::to_string(size.h)).c_str());
    cairo_surface_destroy(s);
  }
}

TEST(PngPage, RunsOfEveryLengthOfGreysAndColours) {
  // Rows of runs of 1 to 600 pixels between white rows: runs of one byte
  // (greys) and of one pixel of three bytes (colours), of every length
  // about the longest match of 258 bytes.
  const int w = 1999, h = 96;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  int length = 1;
  std::uint32_t shade = 0;
  for (int y = 0; y < h; ++y) {
    int left = 0;
    std::uint32_t v = 0xFFFFFFU;
    for (int x = 0; x < w; ++x) {
      if (y % 2 == 1 && left-- == 0) {
        length = length % 600 + 1 + (y % 4 == 1 ? 0 : 84);
        left = length - 1;
        shade = (shade * 37 + 11) % 251;
        v = y % 4 == 1 ? shade * 0x010101U : (shade << 16) | ((255 - shade) << 8) | (shade / 2);
      }
      std::memcpy(data + y * stride + 4 * x, &v, 4);
    }
  }
  cairo_surface_mark_dirty(s);
  expect_same_as_cairo(s, "runs");
  cairo_surface_destroy(s);
}

TEST(PngPage, NoiseFillsManyChunksAndComesBackWhole) {
  // Random bytes do not compress: over 64 KiB of them make several IDAT
  // chunks, and the deflate stream must run across their seams.
  const int w = 301, h = 211;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(s);
  std::mt19937 rng(7);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = static_cast<std::uint32_t>(rng()) & 0xFFFFFFU;
      std::memcpy(data + y * stride + 4 * x, &v, 4);
    }
  }
  cairo_surface_mark_dirty(s);
  expect_same_as_cairo(s, "noise");

  std::string png, why;
  ASSERT_TRUE(write_png(image_of(s), append, &png, why));
  // The chunks in order, each with its CRC; the IDATs of at most 64 KiB.
  std::vector<std::string> types;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const auto* b = reinterpret_cast<const unsigned char*>(png.data() + at);
    const std::uint32_t n = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                            (std::uint32_t{b[2]} << 8) | b[3];
    ASSERT_LE(at + 12 + n, png.size());
    const std::string type = png.substr(at + 4, 4);
    const uLong crc = ::crc32(0L, b + 4, 4 + n);
    const auto* c = b + 8 + n;
    EXPECT_EQ(crc, (uLong{c[0]} << 24) | (uLong{c[1]} << 16) | (uLong{c[2]} << 8) | c[3]) << type;
    if (type == "IDAT") {
      EXPECT_LE(n, 65536U);
    }
    types.push_back(type);
    at += 12 + n;
  }
  EXPECT_EQ(at, png.size());
  ASSERT_GE(types.size(), 5U);
  EXPECT_EQ(types.front(), "IHDR");
  EXPECT_EQ(types.back(), "IEND");
  for (std::size_t i = 1; i + 1 < types.size(); ++i) EXPECT_EQ(types[i], "IDAT");
  cairo_surface_destroy(s);
}

TEST(PngPage, RowsWiderThanTheImageAndTheFourthByteAreIgnored) {
  // A stride of 20 pixels for 13, the padding and every pixel's unused
  // byte full of junk: the file is that of the packed, clean image.
  const int w = 13, h = 9, stride = 80;
  std::vector<unsigned char> junk(static_cast<std::size_t>(stride * h));
  std::vector<unsigned char> clean(static_cast<std::size_t>(4 * w * h));
  std::mt19937 rng(11);
  for (auto& b : junk) b = static_cast<unsigned char>(rng());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Rows that repeat the row above but for the junk, and rows that do not.
      const int from = y % 3 == 1 ? y - 1 : y;
      std::uint32_t v;
      std::memcpy(&v, junk.data() + from * stride + 4 * x, 4);
      v &= 0xFFFFFFU;
      std::memcpy(clean.data() + 4 * (y * w + x), &v, 4);
      std::uint32_t j;
      std::memcpy(&j, junk.data() + y * stride + 4 * x, 4);
      v |= j & 0xFF000000U;
      std::memcpy(junk.data() + y * stride + 4 * x, &v, 4);
    }
  }
  std::string a, b, why;
  ASSERT_TRUE(write_png(Rgb24Image{junk.data(), w, h, stride}, append, &a, why));
  ASSERT_TRUE(write_png(Rgb24Image{clean.data(), w, h, 4 * w}, append, &b, why));
  EXPECT_EQ(a, b);
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(clean.data(), CAIRO_FORMAT_RGB24, w, h, 4 * w);
  expect_same_as_cairo(s, "packed");
  cairo_surface_destroy(s);
}

struct Failing {
  int calls_left;
  int calls_after = 0;  // calls once it has failed
};

bool failing_sink(void* closure, const unsigned char*, std::size_t) {
  auto* f = static_cast<Failing*>(closure);
  if (f->calls_left <= 0) {
    ++f->calls_after;
    return false;
  }
  --f->calls_left;
  return true;
}

TEST(PngPage, AFailingSinkEndsTheWritingWithoutAReasonOfItsOwn) {
  // Failing at its first call, in the header, in the data and at the end.
  const int w = 301, h = 211;
  std::vector<unsigned char> px(static_cast<std::size_t>(4 * w * h));
  std::mt19937 rng(3);
  for (auto& b : px) b = static_cast<unsigned char>(rng());
  std::string all, why;
  Failing count{1 << 30};
  ASSERT_TRUE(write_png(Rgb24Image{px.data(), w, h, 4 * w}, failing_sink, &count, why));
  const int calls = (1 << 30) - count.calls_left;
  for (const int at : {0, 1, 3, calls / 2, calls - 1}) {
    Failing f{at};
    why = "old";
    EXPECT_FALSE(write_png(Rgb24Image{px.data(), w, h, 4 * w}, failing_sink, &f, why)) << at;
    EXPECT_EQ(why, "") << at;
    EXPECT_EQ(f.calls_after, 1) << "failing at call " << at << ": called again after it failed";
  }
  // An image of no pixels is refused with a reason, before any byte.
  Failing none{0};
  EXPECT_FALSE(write_png(Rgb24Image{px.data(), 0, h, 0}, failing_sink, &none, why));
  EXPECT_NE(why, "");
  EXPECT_EQ(none.calls_after, 0);
}

// At the end: cairo's and fontconfig's caches of the fonts of the texts
// drawn are given back, so that a leak check sees only what is lost.
__attribute__((destructor)) void release_font_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace
