// One writer of the plot file: the few operations the plot-file pass draws
// with, as one table of functions per format (a terminal table). The HP-GL
// writer is built in (hpglwriter.cpp); the writer of PDF, SVG and PNG pages
// is the module vanto-cairo.so, loaded when a plot-file name first asks for
// one of them, which hands its table over through its entry point.
//
// Positions are plotter units: 0.1 mm from the lower-left corner of the A4
// landscape page, 2970 x 2100 units. A label size is that of a plotter's
// relative size instruction: the width and height of a character in percent
// of the page's width and height; a character cell is 1.5 widths wide. The
// writer's bytes go to a sink that the plot file owns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vanto/devices/direction.hpp"
#include "vanto/devices/drawn.hpp"

namespace vanto::devices {

// The page formats of a plot file. HP-GL is the plotter's own language.
enum class PageFormat : std::int32_t { hpgl = 0, pdf = 1, svg = 2, png = 3 };

// The inks of a page: the curves in colours, or in black with a dash
// pattern each (black and grey only).
enum class Ink : std::int32_t { colour = 0, mono = 1 };
// The size of a page: the whole A4 sheet, or the drawing with a margin.
enum class PageSize : std::int32_t { a4 = 0, fit = 1 };

// Takes n bytes of the plot file; false when they could not be written.
using ByteSink = bool (*)(const unsigned char* data, std::size_t n);

// The date of a page, that of its dated label: the creation date a PDF
// page gives, so that a page is made again byte for byte.
struct PageDate {
  std::int32_t year = 1970;
  std::int32_t month = 1;  // 1..12
  std::int32_t day = 1;    // 1..31
};

// What a writer starts a page with.
struct PageSetup {
  PageFormat format = PageFormat::hpgl;
  std::int32_t dpi = 150;  // pixels per inch of a PNG page
  Ink ink = Ink::colour;
  PageSize size = PageSize::a4;
  PageDate date;
  ByteSink sink = nullptr;
};

// Character width and height of a label, percent of page width and height.
struct LabelSize {
  float width = 0.0F;
  float height = 0.0F;
};

// The page size in plotter units, and the place of the dated label of the
// header (the lower left of its first character).
inline constexpr std::int32_t page_units_x = 2970;
inline constexpr std::int32_t page_units_y = 2100;
inline constexpr std::int32_t dated_label_x = 2287;
inline constexpr std::int32_t dated_label_y = 8;

// A writer. page is what open returned (the HP-GL writer needs none and
// returns its setup). A reason of at most why_size bytes is written to why
// when open or close fail.
struct PlotWriter {
  std::int32_t version;  // writer_version of the header it was built with
  void* (*open)(const PageSetup& setup, char* why, std::size_t why_size);
  // The page's start: the dated label (text) at the lower right in pen 2.
  void (*header)(void* page, const char* text, std::size_t n);
  void (*select)(void* page, std::int32_t pen);  // pen 1..8, 0 puts it away
  void (*pen)(void* page, bool down);             // later moves draw or not
  void (*move)(void* page, std::int32_t x, std::int32_t y);  // with the pen as it is
  void (*lift)(void* page, std::int32_t x, std::int32_t y);  // pen up, then move
  // A label from (x, y), its lower left, of n characters.
  void (*label)(void* page, std::int32_t x, std::int32_t y, LabelSize size, Direction dir,
                const char* text, std::size_t n);
  // A number label from (x, y), in the direction of the last label.
  void (*number)(void* page, std::int32_t x, std::int32_t y, LabelSize size, const char* text,
                 std::size_t n);
  void (*point)(void* page);  // the point mark: a small circle at the pen, pen left up
  // Ends the page and writes what is left of it; false on a failure other
  // than the sink's, with the reason.
  bool (*close)(void* page, char* why, std::size_t why_size);
  void (*discard)(void* page);  // frees an open page without writing more
  // What the lines and labels up to the next hint draw (drawn.hpp); the
  // HP-GL writer writes nothing for it.
  void (*kind)(void* page, const Drawn& what);
};

inline constexpr std::int32_t writer_version = 3;

// The HP-GL writer.
const PlotWriter& hpgl_writer();

// The module's entry point: extern "C" const vanto::devices::PlotWriter*
// vanto_page_writer(void).
inline constexpr const char* page_writer_entry = "vanto_page_writer";
inline constexpr const char* page_writer_module = "vanto-cairo.so";

}  // namespace vanto::devices
