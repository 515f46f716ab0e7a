// The writer of PDF, SVG and PNG plot files, drawn with cairo: the page a
// pen plotter would draw from the HP-GL file of the same pass. Built as the
// module vanto-cairo.so, which hands its table over by vanto_page_writer.
//
// The page is A4 landscape, 297 x 210 mm. Cairo's user space is plotter
// units (0.1 mm) from the lower-left corner, y up, as in the HP-GL file.
// PDF pages are vector drawings in points with their texts as text, SVG
// pages in millimetres (cairo writes their characters as outlines); a PNG
// page is drawn at the setup's resolution and written at the end
// (pngencode.cpp). Lines are 0.3 mm wide with round caps and joins; a line
// runs while the pen is down. On PDF and SVG pages the lines of one pen in
// a row are one path, stroked once when the pen changes, before a label or
// a point mark and at the page's end (a page of 5000 uncertainty bars
// strokes once, not 5000 times); with round caps and joins the path draws
// what its lines draw one by one, but for the antialiasing of their
// overlaps, which a reader's rendering of a vector page then covers once.
// A PNG page strokes each line when its pen goes up: cairo's rasteriser
// covers one path of lines all over the page slower than its lines one by
// one, and the pixels stay those of the lines drawn one by one
// (bench/run.py: the PDF and PNG page sessions).
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "vanto/devices/cairo/pngencode.hpp"
#include "vanto/devices/pagewriter.hpp"

namespace {

using vanto::devices::Direction;
using vanto::devices::LabelSize;
using vanto::devices::PageFormat;
using vanto::devices::PageSetup;
using vanto::devices::PlotWriter;
using vanto::devices::cairo::Rgb24Image;
using vanto::devices::cairo::write_png;

constexpr double units_per_mm = 10.0;
constexpr double page_mm_x = vanto::devices::page_units_x / units_per_mm;  // 297 mm
constexpr double page_mm_y = vanto::devices::page_units_y / units_per_mm;  // 210 mm
constexpr double line_width = 3.0;       // plotter units: 0.3 mm
constexpr double mark_radius = 5.0;      // the point mark's circle (CI5)
constexpr double cell_widths = 1.5;      // a character cell, in character widths

// Pens 1..8 on white paper: black, then colours far apart, none pale.
struct Rgb {
  double r, g, b;
};
constexpr Rgb pens[8] = {
    {0.00, 0.00, 0.00},  // 1 black
    {0.80, 0.00, 0.00},  // 2 red
    {0.00, 0.50, 0.00},  // 3 green
    {0.00, 0.20, 0.85},  // 4 blue
    {0.70, 0.00, 0.70},  // 5 magenta
    {0.90, 0.45, 0.00},  // 6 orange
    {0.00, 0.50, 0.55},  // 7 teal
    {0.45, 0.25, 0.05},  // 8 brown
};

struct Page {
  PageSetup setup;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  double x = 0.0, y = 0.0;  // pen position
  bool down = false;        // pen down: moves draw
  bool line = false;        // a line is being drawn: the path's last part
  bool path = false;        // lines drawn, not stroked yet
  bool join = true;         // a pen's lines in a row are one path
  std::int32_t pen = 1;     // 0: no pen, nothing is drawn
  bool sink_failed = false;
  double cap_height = 0.7;  // of the font, per unit of its size
};

// Pages open now: cairo's static data may be given back only when none is.
int open_pages = 0;

void say(char* why, std::size_t size, const std::string& text) {
  if (why == nullptr || size == 0) return;
  std::snprintf(why, size, "%s", text.c_str());
}

bool to_page_sink(void* closure, const unsigned char* data, std::size_t n) {
  auto* p = static_cast<Page*>(closure);
  if (!p->setup.sink(data, n)) p->sink_failed = true;
  return !p->sink_failed;
}

cairo_status_t to_sink(void* closure, const unsigned char* data, unsigned int n) {
  return to_page_sink(closure, data, n) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Strokes the lines drawn since the last stroke.
void stroke(Page* p) {
  if (!p->path) return;
  cairo_stroke(p->cr);
  p->path = false;
  p->line = false;
}

// The pen goes up: the line ends, and is stroked now on a page that
// strokes its lines one by one.
void end_line(Page* p) {
  p->line = false;
  if (!p->join) stroke(p);
}

void colour(Page* p) {
  const Rgb& c = pens[std::clamp(p->pen, 1, 8) - 1];
  cairo_set_source_rgb(p->cr, c.r, c.g, c.b);
}

void* open(const PageSetup& setup, char* why, std::size_t why_size) {
  auto* p = new Page;
  ++open_pages;
  p->setup = setup;
  p->join = setup.format != PageFormat::png;
  // Device units per plotter unit.
  double scale = 72.0 / 25.4 / units_per_mm;
  const double w_pt = page_mm_x * 72.0 / 25.4;
  const double h_pt = page_mm_y * 72.0 / 25.4;
  switch (setup.format) {
    case PageFormat::pdf:
      p->surface = cairo_pdf_surface_create_for_stream(to_sink, p, w_pt, h_pt);
      break;
    case PageFormat::svg:
      // In millimetres: the page's width and height say mm, its user units
      // are mm.
      scale = 1.0 / units_per_mm;
      p->surface = cairo_svg_surface_create_for_stream(to_sink, p, page_mm_x, page_mm_y);
      if (cairo_surface_status(p->surface) == CAIRO_STATUS_SUCCESS) {
        cairo_svg_surface_set_document_unit(p->surface, CAIRO_SVG_UNIT_MM);
      }
      break;
    case PageFormat::png: {
      scale = setup.dpi / 25.4 / units_per_mm;
      const int w = static_cast<int>(std::lround(page_mm_x * setup.dpi / 25.4));
      const int h = static_cast<int>(std::lround(page_mm_y * setup.dpi / 25.4));
      p->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
      break;
    }
    default:
      say(why, why_size, "not a page format of this writer");
      delete p;
      --open_pages;
      return nullptr;
  }
  if (cairo_surface_status(p->surface) != CAIRO_STATUS_SUCCESS) {
    say(why, why_size, cairo_status_to_string(cairo_surface_status(p->surface)));
    cairo_surface_destroy(p->surface);
    delete p;
    --open_pages;
    return nullptr;
  }
  p->cr = cairo_create(p->surface);
  // White paper.
  cairo_set_source_rgb(p->cr, 1.0, 1.0, 1.0);
  cairo_paint(p->cr);
  // Plotter units, y up from the lower-left corner.
  cairo_scale(p->cr, scale, -scale);
  cairo_translate(p->cr, 0.0, -vanto::devices::page_units_y);
  cairo_set_line_width(p->cr, line_width);
  cairo_set_line_cap(p->cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(p->cr, CAIRO_LINE_JOIN_ROUND);
  cairo_select_font_face(p->cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // The height of a capital, to size the characters as the plotter does.
  cairo_save(p->cr);
  cairo_identity_matrix(p->cr);
  cairo_set_font_size(p->cr, 100.0);
  cairo_text_extents_t e;
  cairo_text_extents(p->cr, "H", &e);
  if (e.height > 1.0) p->cap_height = e.height / 100.0;
  cairo_restore(p->cr);
  colour(p);
  return p;
}

void select(void* page, std::int32_t pen) {
  auto* p = static_cast<Page*>(page);
  if (pen == p->pen && p->join) return;  // the same pen: its path goes on
  stroke(p);
  p->pen = pen;
  if (pen >= 1) colour(p);
}

void pen(void* page, bool down) {
  auto* p = static_cast<Page*>(page);
  if (!down) end_line(p);
  p->down = down;
}

void move(void* page, std::int32_t x, std::int32_t y) {
  auto* p = static_cast<Page*>(page);
  if (p->down && p->pen >= 1) {
    if (!p->line) {
      cairo_move_to(p->cr, p->x, p->y);
      p->line = true;
      p->path = true;
    }
    cairo_line_to(p->cr, x, y);
  }
  p->x = x;
  p->y = y;
}

void lift(void* page, std::int32_t x, std::int32_t y) {
  auto* p = static_cast<Page*>(page);
  end_line(p);
  p->down = false;
  p->x = x;
  p->y = y;
}

// A label's bytes as UTF-8 (they are Latin-1); control characters are
// drawn as blanks.
std::string utf8(const char* text, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      s += ' ';
    } else if (c < 0x80) {
      s += static_cast<char>(c);
    } else {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// A label as the plotter draws it: characters of the label size in cells
// of 1.5 widths from (x, y), the lower left of the first. The text is one
// run of the font, its ink stretched to the ink of the plotter's cells
// from the first to the last character that is not blank.
void draw_label(Page* p, std::int32_t x, std::int32_t y, LabelSize size, Direction dir,
                const char* text, std::size_t n) {
  stroke(p);
  std::size_t first = 0;
  while (first < n && (text[first] == ' ' || static_cast<unsigned char>(text[first]) < 0x20)) ++first;
  std::size_t last = n;
  while (last > first && (text[last - 1] == ' ' || static_cast<unsigned char>(text[last - 1]) < 0x20)) --last;
  if (first >= last || p->pen < 1) return;
  const double cw = size.width / 100.0 * vanto::devices::page_units_x;  // character width
  const double ch = size.height / 100.0 * vanto::devices::page_units_y;  // character height
  if (!(cw > 0.0) || !(ch > 0.0)) return;
  const std::string s = utf8(text + first, last - first);
  const double font_size = ch / p->cap_height;
  cairo_t* cr = p->cr;
  cairo_save(cr);
  cairo_set_font_size(cr, font_size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);  // in the label's own frame, y down
  // The characters of a vertical label stand left of its line. Nearer the
  // left edge of the page than their ink reaches (the y-axis title at 2 mm)
  // they would be cut by the edge, so such a label moves right just enough
  // to stay whole.
  double at_x = x;
  if (dir == Direction::vertical) at_x = std::max(at_x, -e.y_bearing + 10.0);  // 1 mm clear
  cairo_translate(cr, at_x, y);
  if (dir == Direction::vertical) cairo_rotate(cr, M_PI / 2.0);
  cairo_scale(cr, 1.0, -1.0);  // the font's y runs down
  const double want = static_cast<double>(last - 1 - first) * cell_widths * cw + cw;
  double stretch = e.width > 0.0 ? want / e.width : 1.0;
  stretch = std::clamp(stretch, 0.5, 2.0);
  cairo_translate(cr, static_cast<double>(first) * cell_widths * cw - e.x_bearing * stretch, 0.0);
  cairo_scale(cr, stretch, 1.0);
  cairo_move_to(cr, 0.0, 0.0);
  cairo_show_text(cr, s.c_str());
  cairo_new_path(cr);
  cairo_restore(cr);
}

void label(void* page, std::int32_t x, std::int32_t y, LabelSize size, Direction dir,
           const char* text, std::size_t n) {
  auto* p = static_cast<Page*>(page);
  draw_label(p, x, y, size, dir, text, n);
  p->down = false;
  p->x = x;
  p->y = y;
}

void number(void* page, std::int32_t x, std::int32_t y, LabelSize size, const char* text,
            std::size_t n) {
  label(page, x, y, size, Direction::horizontal, text, n);
}

void header(void* page, const char* text, std::size_t n) {
  // Pen 2 writes the label at the lower right of the sheet.
  select(page, 2);
  label(page, vanto::devices::dated_label_x, vanto::devices::dated_label_y, LabelSize{0.43F, 0.86F},
        Direction::horizontal, text, n);
  lift(page, 0, 0);
}

void point(void* page) {
  auto* p = static_cast<Page*>(page);
  stroke(p);
  if (p->pen >= 1) {
    cairo_move_to(p->cr, p->x, p->y);
    cairo_close_path(p->cr);
    cairo_new_sub_path(p->cr);
    cairo_arc(p->cr, p->x, p->y, mark_radius, 0.0, 2.0 * M_PI);
    cairo_stroke(p->cr);
  }
  p->down = false;
}

void destroy(Page* p) {
  cairo_destroy(p->cr);
  cairo_surface_destroy(p->surface);
  delete p;
  --open_pages;
}

bool close(void* page, char* why, std::size_t why_size) {
  auto* p = static_cast<Page*>(page);
  stroke(p);
  cairo_status_t status = cairo_status(p->cr);
  std::string png_why;
  if (p->setup.format == PageFormat::png) {
    cairo_surface_flush(p->surface);
    const Rgb24Image image{
        cairo_image_surface_get_data(p->surface), cairo_image_surface_get_width(p->surface),
        cairo_image_surface_get_height(p->surface), cairo_image_surface_get_stride(p->surface)};
    if (status == CAIRO_STATUS_SUCCESS && !write_png(image, to_page_sink, p, png_why) &&
        !p->sink_failed) {
      status = CAIRO_STATUS_WRITE_ERROR;
    }
  } else {
    cairo_show_page(p->cr);
    cairo_surface_finish(p->surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(p->surface);
  }
  // A failure of the sink is the plot file's own write error.
  const bool ok = status == CAIRO_STATUS_SUCCESS || p->sink_failed;
  if (!ok) say(why, why_size, png_why.empty() ? cairo_status_to_string(status) : png_why);
  destroy(p);
  return ok;
}

void discard(void* page) {
  auto* p = static_cast<Page*>(page);
  p->setup.sink = [](const unsigned char*, std::size_t) { return true; };
  destroy(p);
}

constexpr PlotWriter table{vanto::devices::writer_version, open, header, select, pen,     move,
                           lift,                            label, number, point, close, discard};

}  // namespace

// At the program's end: cairo's and fontconfig's caches of the fonts are
// given back, so that a leak check sees only what is lost. Not while a
// page is still open (the process ends in the middle of a pass): cairo's
// clean-up would find its fonts in use and abort the end of the process.
__attribute__((destructor)) void release_caches() {
  if (open_pages != 0) return;
  cairo_debug_reset_static_data();
  FcFini();
}

extern "C" __attribute__((visibility("default"))) const PlotWriter* vanto_page_writer() {
  return &table;
}
