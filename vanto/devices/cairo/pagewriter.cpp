// The writer of PDF, SVG and PNG plot files, drawn with cairo: the page a
// pen plotter would draw from the HP-GL file of the same pass, drawn for
// print. Built as the module vanto-cairo.so, which hands its table over by
// vanto_page_writer.
//
// The page is A4 landscape, 297 x 210 mm, or with VANTO_PAGE=fit the
// drawing and a margin of 2 mm around it: the writer's calls are drawn on
// a cairo recording surface, which measures the ink, and kept; at the end
// they are drawn again on a page of that extent. (Painting the recording
// itself onto the page would do it in one go, but cairo then resamples a
// PNG page, and a PDF page keeps the recording's fonts past the end, which
// fails cairo's check of its caches at the program's end.) Cairo's user
// space is plotter units (0.1 mm) from the lower-left corner of the sheet,
// y up, as in the HP-GL file. PDF pages are vector drawings in points with their texts as
// text, SVG pages in millimetres (cairo writes their characters as
// outlines); a PNG page is drawn at the setup's resolution and written at
// the end (pngencode.cpp).
//
// The pass tells the writer what it draws (kind, drawn.hpp), and the
// writer styles it: the frame and short ticks black and thin, the grid a
// light grey hairline, the curves heavier in the colours of their pens
// (inks.cpp), or with VANTO_INK=mono in black with a dash pattern for
// each pen. Lines have round caps and joins; a line runs while the pen is
// down. Before each curve text a sample of the curve is drawn in its style
// (its line, a bar for a histogram, its symbol as first drawn, its point
// mark); the texts inside the frame get a white box behind them. The
// legends are drawn at the page's end, over the curves. Labels are drawn
// in black, their bytes taken as UTF-8 where they are, else as Latin-1.
//
// On PDF and SVG pages the lines of one style in a row are one path,
// stroked once when the style changes, before a label or a point mark and
// at the page's end (a page of 5000 uncertainty bars strokes once, not 5000
// times); with round caps and joins the path draws what its lines draw one
// by one, but for the antialiasing of their overlaps, which a reader's
// rendering of a vector page then covers once. A PNG page strokes each line
// when its pen goes up: cairo's rasteriser covers one path of lines all
// over the page slower than its lines one by one, and the pixels stay those
// of the lines drawn one by one (bench/run.py: the PDF and PNG page
// sessions).
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vanto/devices/cairo/inks.hpp"
#include "vanto/devices/cairo/pngencode.hpp"
#include "vanto/devices/pagewriter.hpp"

namespace {

using vanto::devices::Direction;
using vanto::devices::Drawn;
using vanto::devices::Element;
using vanto::devices::Ink;
using vanto::devices::LabelSize;
using vanto::devices::PageFormat;
using vanto::devices::PageSetup;
using vanto::devices::PageSize;
using vanto::devices::PlotWriter;
using vanto::devices::cairo::black;
using vanto::devices::cairo::Dash;
using vanto::devices::cairo::grid_grey;
using vanto::devices::cairo::pen_colours;
using vanto::devices::cairo::pen_dashes;
using vanto::devices::cairo::Rgb;
using vanto::devices::cairo::Rgb24Image;
using vanto::devices::cairo::write_png;

constexpr double units_per_mm = 10.0;
constexpr double sheet_x = vanto::devices::page_units_x;  // 297 mm
constexpr double sheet_y = vanto::devices::page_units_y;  // 210 mm
constexpr double mark_radius = 5.0;  // the point mark's circle (CI5)
constexpr double cell_widths = 1.5;  // a character cell, in character widths
constexpr double fit_margin = 20.0;  // around the drawing of a fitted page: 2 mm
constexpr double record_scale = 4.0;  // the recording's units a plotter unit: 0.025 mm

// Line widths, plotter units.
constexpr double frame_width = 2.0;   // frame and short ticks: 0.2 mm
constexpr double grid_width = 1.0;    // grid lines: a 0.1 mm hairline
constexpr double curve_width = 3.5;   // a curve's line: 0.35 mm
constexpr double symbol_width = 3.0;  // its symbols and point marks
constexpr double detail_width = 2.0;  // uncertainty bars, integral marks

// The legend sample before a curve text, plotter units.
constexpr double sample_gap = 6.0;      // from the sample's ink to the text's
constexpr double sample_length = 80.0;  // a line's sample: a dash pattern and more
constexpr double bar_width = 50.0;      // a histogram's bar
constexpr double box_margin = 6.0;      // the white box around a legend inside the frame

// How a line is stroked.
struct Style {
  bool draws = true;  // false: no pen, nothing is drawn
  Rgb colour = black;
  double width = frame_width;
  const Dash* dash = nullptr;  // solid when null

  bool operator==(const Style& o) const {
    return draws == o.draws && colour.r == o.colour.r && colour.g == o.colour.g &&
           colour.b == o.colour.b && width == o.width && dash == o.dash;
  }
};

// A line of a captured symbol, relative to its centre.
struct Segment {
  double x0, y0, x1, y1;
};

// A curve text with what its sample needs, drawn at the page's end.
struct Legend {
  Drawn what;              // curve_text or inner_text, the curve and its mode
  std::int32_t pen = 1;    // the pen it was drawn with
  std::int32_t x = 0, y = 0;
  LabelSize size;
  std::string text;        // the label's bytes
  std::vector<Segment> symbol;  // the curve's first symbol, as drawn
};

// A call of the writer, kept to draw a fitted page again at its end.
struct Call {
  enum class Op : std::uint8_t { select, pen, move, lift, label, point, kind };
  Op op = Op::select;
  Direction dir = Direction::horizontal;
  std::int32_t a = 0, b = 0;  // the pen; pen down; the point
  LabelSize size{};
  Drawn what{};
  std::size_t text = 0, n = 0;  // the label's bytes, in Page::texts
};

struct Page {
  PageSetup setup;
  cairo_surface_t* surface = nullptr;  // the page, or the recording of a fitted page
  cairo_t* cr = nullptr;
  std::vector<Call> calls;  // of a fitted page
  std::string texts;        // the bytes of their labels
  double x = 0.0, y = 0.0;  // pen position
  bool down = false;        // pen down: moves draw
  bool line = false;        // a line is being drawn: the path's last part
  bool path = false;        // lines drawn, not stroked yet
  bool join = true;         // the lines of a style in a row are one path
  std::int32_t pen = 1;     // 0: no pen, nothing is drawn
  Drawn what;               // the element being drawn
  Style style;              // the style set in cairo
  bool sink_failed = false;
  double cap_height = 0.7;  // of the font, per unit of its size
  std::vector<Legend> legends;
  // The capture of a curve's first symbol: the legend it is for (-1:
  // none), whether its centre (the lift before its strokes) is known.
  int capture = -1;
  bool capture_started = false;
  double cx = 0.0, cy = 0.0;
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

Rgb pen_colour(const Page* p, std::int32_t pen) {
  return p->setup.ink == Ink::mono ? black : pen_colours[static_cast<std::size_t>(std::clamp(pen, 1, 8) - 1)];
}

// The style of an element drawn with a pen.
Style style_of(const Page* p, const Drawn& what, std::int32_t pen) {
  Style s;
  if (pen < 1) {
    s.draws = false;
    return s;
  }
  switch (what.element) {
    case Element::frame:
    case Element::tick:
      break;
    case Element::grid:
      s.colour = grid_grey;
      s.width = grid_width;
      break;
    case Element::curve:
    case Element::curve_text:
    case Element::inner_text:
      s.colour = pen_colour(p, pen);
      if (what.modpl >= 3) {
        s.width = symbol_width;
      } else {
        s.width = curve_width;
        if (p->setup.ink == Ink::mono) s.dash = &pen_dashes[static_cast<std::size_t>(std::clamp(pen, 1, 8) - 1)];
      }
      break;
    case Element::bars:
    case Element::integral_marks:
      s.colour = pen_colour(p, pen);
      s.width = detail_width;
      break;
  }
  return s;
}

void set_style(cairo_t* cr, const Style& s) {
  cairo_set_source_rgb(cr, s.colour.r, s.colour.g, s.colour.b);
  cairo_set_line_width(cr, s.width);
  if (s.dash != nullptr) {
    cairo_set_dash(cr, s.dash->lengths, s.dash->n, 0.0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0.0);
  }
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

// The style of what is drawn now, set after the lines drawn before it are
// stroked in theirs.
void restyle(Page* p) {
  const Style s = style_of(p, p->what, p->pen);
  if (s == p->style) return;
  stroke(p);
  p->style = s;
  set_style(p->cr, s);
}

// A new surface of w x h plotter units for the setup's format, and the
// device units of a plotter unit on it.
cairo_surface_t* new_surface(Page* p, double w, double h, double& scale) {
  const double mm_x = w / units_per_mm;
  const double mm_y = h / units_per_mm;
  switch (p->setup.format) {
    case PageFormat::pdf: {
      scale = 72.0 / 25.4 / units_per_mm;
      cairo_surface_t* s = cairo_pdf_surface_create_for_stream(to_sink, p, mm_x * 72.0 / 25.4, mm_y * 72.0 / 25.4);
      if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        // The page's date, not the clock's: the same pass makes the same file.
        const vanto::devices::PageDate& d = p->setup.date;
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02dT00:00:00Z", std::clamp(d.year, 0, 9999),
                      std::clamp(d.month, 1, 12), std::clamp(d.day, 1, 31));
        cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATE_DATE, date);
      }
      return s;
    }
    case PageFormat::svg: {
      // In millimetres: the page's width and height say mm, its user units
      // are mm.
      scale = 1.0 / units_per_mm;
      cairo_surface_t* s = cairo_svg_surface_create_for_stream(to_sink, p, mm_x, mm_y);
      if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_svg_surface_set_document_unit(s, CAIRO_SVG_UNIT_MM);
      }
      return s;
    }
    case PageFormat::png: {
      scale = p->setup.dpi / 25.4 / units_per_mm;
      const int pw = std::max(1, static_cast<int>(std::lround(mm_x * p->setup.dpi / 25.4)));
      const int ph = std::max(1, static_cast<int>(std::lround(mm_y * p->setup.dpi / 25.4)));
      return cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
    }
    default:
      return nullptr;
  }
}

// The drawing state of a page at its start.
void start_drawing(Page* p) {
  p->x = p->y = 0.0;
  p->down = p->line = p->path = false;
  p->pen = 1;
  p->what = Drawn{};
  p->legends.clear();
  p->capture = -1;
  p->capture_started = false;
  p->style = style_of(p, p->what, p->pen);
  set_style(p->cr, p->style);
}

// Plotter units, y up from the lower-left corner of the sheet, on the
// page's cairo_t: scale device units a plotter unit, the page's top left
// at (left, top) plotter units from the sheet's top left.
void prepare(Page* p, double scale, double left, double top) {
  cairo_t* cr = p->cr;
  cairo_scale(cr, scale, -scale);
  cairo_translate(cr, -left, top - sheet_y);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // The height of a capital, to size the characters as the plotter does.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_font_size(cr, 100.0);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "H", &e);
  if (e.height > 1.0) p->cap_height = e.height / 100.0;
  cairo_restore(cr);
  start_drawing(p);
}

void white_paper(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
}

void* open(const PageSetup& setup, char* why, std::size_t why_size) {
  if (setup.format != PageFormat::pdf && setup.format != PageFormat::svg &&
      setup.format != PageFormat::png) {
    say(why, why_size, "not a page format of this writer");
    return nullptr;
  }
  auto* p = new Page;
  ++open_pages;
  p->setup = setup;
  p->join = setup.format != PageFormat::png;
  const bool fit = setup.size == PageSize::fit;
  // A fitted page is drawn first on a recording, which measures it.
  double scale = record_scale;
  p->surface = fit ? cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)
                   : new_surface(p, sheet_x, sheet_y, scale);
  if (cairo_surface_status(p->surface) != CAIRO_STATUS_SUCCESS) {
    say(why, why_size, cairo_status_to_string(cairo_surface_status(p->surface)));
    cairo_surface_destroy(p->surface);
    delete p;
    --open_pages;
    return nullptr;
  }
  p->cr = cairo_create(p->surface);
  if (!fit) white_paper(p->cr);
  prepare(p, scale, 0.0, 0.0);
  return p;
}

void page_select(Page* p, std::int32_t pen) {
  p->pen = pen;
  restyle(p);
}

void page_pen(Page* p, bool down) {
  if (!down) end_line(p);
  p->down = down;
}

void page_move(Page* p, std::int32_t x, std::int32_t y) {
  if (p->down && p->pen >= 1) {
    if (!p->line) {
      cairo_move_to(p->cr, p->x, p->y);
      p->line = true;
      p->path = true;
    }
    cairo_line_to(p->cr, x, y);
    if (p->capture >= 0 && p->capture_started) {
      p->legends[static_cast<std::size_t>(p->capture)].symbol.push_back(
          Segment{p->x - p->cx, p->y - p->cy, x - p->cx, y - p->cy});
    }
  }
  p->x = x;
  p->y = y;
}

void page_lift(Page* p, std::int32_t x, std::int32_t y) {
  end_line(p);
  p->down = false;
  p->x = x;
  p->y = y;
  // A symbol starts with a lift to its centre and ends with one; a lift
  // before any line of it is its centre.
  if (p->capture >= 0) {
    if (p->capture_started && !p->legends[static_cast<std::size_t>(p->capture)].symbol.empty()) {
      p->capture = -1;
    } else {
      p->capture_started = true;
      p->cx = x;
      p->cy = y;
    }
  }
}

void page_kind(Page* p, const Drawn& what) {
  p->what = what;
  p->capture = -1;
  // The first symbol of a curve with a text is taken for its sample.
  if (what.element == Element::curve && what.modpl >= 4) {
    for (std::size_t i = p->legends.size(); i-- > 0;) {
      if (p->legends[i].what.curve == what.curve) {
        if (p->legends[i].symbol.empty()) {
          p->capture = static_cast<int>(i);
          p->capture_started = false;
        }
        break;
      }
    }
  }
  restyle(p);
}

// The characters of a label: each valid UTF-8 sequence one character,
// every other byte the Latin-1 character of its code.
std::vector<char32_t> characters(const char* text, std::size_t n) {
  std::vector<char32_t> out;
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  auto cont = [&](std::size_t i) { return i < n && (b[i] & 0xC0) == 0x80; };
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = b[i];
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07, least = 0x10000;
    }
    bool valid = len != 0;
    for (std::size_t k = 1; valid && k < len; ++k) {
      if (!cont(i + k)) {
        valid = false;
      } else {
        cp = (cp << 6) | (b[i + k] & 0x3F);
      }
    }
    // No overlong form, no surrogate, nothing above U+10FFFF.
    if (valid && (cp < least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) valid = false;
    if (valid) {
      out.push_back(cp);
      i += len;
    } else {
      out.push_back(c);
      i += 1;
    }
  }
  return out;
}

// A character drawn as a blank: the blank and the control characters.
bool blank(char32_t c) { return c <= 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

void put_utf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A label as the plotter draws it: characters of the label size in cells
// of 1.5 widths from (x, y), the lower left of the first. The text is one
// run of the font, its ink stretched to the ink of the plotter's cells
// from the first to the last character that is not blank.
struct Run {
  bool empty = true;
  std::string text;  // UTF-8, from the first to the last character not blank
  double font_size = 0.0;
  double at_x = 0.0, y = 0.0;  // the label's origin
  Direction dir = Direction::horizontal;
  double lead = 0.0;     // from the origin to the ink of the first character, along the text
  double stretch = 1.0;  // of the run along the text
  cairo_text_extents_t e{};  // of the run unstretched, in the label's frame (y down)
};

Run layout_label(Page* p, std::int32_t x, std::int32_t y, LabelSize size, Direction dir,
                 const char* bytes, std::size_t n) {
  Run r;
  const std::vector<char32_t> chars = characters(bytes, n);
  std::size_t first = 0;
  while (first < chars.size() && blank(chars[first])) ++first;
  std::size_t last = chars.size();
  while (last > first && blank(chars[last - 1])) --last;
  const double cw = size.width / 100.0 * sheet_x;   // character width
  const double ch = size.height / 100.0 * sheet_y;  // character height
  if (first >= last || !(cw > 0.0) || !(ch > 0.0)) return r;
  for (std::size_t i = first; i < last; ++i) put_utf8(r.text, blank(chars[i]) ? U' ' : chars[i]);
  r.empty = false;
  r.font_size = ch / p->cap_height;
  r.dir = dir;
  cairo_save(p->cr);
  cairo_set_font_size(p->cr, r.font_size);
  cairo_text_extents(p->cr, r.text.c_str(), &r.e);
  cairo_restore(p->cr);
  // The characters of a vertical label stand left of its line. Nearer the
  // left edge of the page than their ink reaches (the y-axis title at 2 mm)
  // they would be cut by the edge, so such a label moves right just enough
  // to stay whole.
  r.at_x = x;
  if (dir == Direction::vertical) r.at_x = std::max(r.at_x, -r.e.y_bearing + 10.0);  // 1 mm clear
  r.y = y;
  const double want = static_cast<double>(last - 1 - first) * cell_widths * cw + cw;
  r.stretch = r.e.width > 0.0 ? std::clamp(want / r.e.width, 0.5, 2.0) : 1.0;
  r.lead = static_cast<double>(first) * cell_widths * cw;
  return r;
}

// The ink of a horizontal run, plotter units.
struct Box {
  double x0, y0, x1, y1;
};
Box ink_of(const Run& r) {
  return Box{r.at_x + r.lead, r.y - (r.e.y_bearing + r.e.height), r.at_x + r.lead + r.e.width * r.stretch,
             r.y - r.e.y_bearing};
}

void show(Page* p, const Run& r, const Rgb& colour) {
  if (r.empty) return;
  cairo_t* cr = p->cr;
  cairo_save(cr);
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  cairo_set_font_size(cr, r.font_size);
  cairo_translate(cr, r.at_x, r.y);
  if (r.dir == Direction::vertical) cairo_rotate(cr, M_PI / 2.0);
  cairo_scale(cr, 1.0, -1.0);  // the font's y runs down
  cairo_translate(cr, r.lead - r.e.x_bearing * r.stretch, 0.0);
  cairo_scale(cr, r.stretch, 1.0);
  cairo_move_to(cr, 0.0, 0.0);
  cairo_show_text(cr, r.text.c_str());
  cairo_new_path(cr);
  cairo_restore(cr);
}

void page_label(Page* p, std::int32_t x, std::int32_t y, LabelSize size, Direction dir,
                const char* text, std::size_t n) {
  stroke(p);
  const Element e = p->what.element;
  if ((e == Element::curve_text || e == Element::inner_text) && p->pen >= 1) {
    // A curve text waits for the page's end, with its sample.
    Legend l;
    l.what = p->what;
    l.pen = p->pen;
    l.x = x;
    l.y = y;
    l.size = size;
    l.text.assign(text, n);
    if (!layout_label(p, x, y, size, dir, text, n).empty) p->legends.push_back(std::move(l));
  } else if (p->pen >= 1) {
    show(p, layout_label(p, x, y, size, dir, text, n), black);
  }
  p->down = false;
  p->x = x;
  p->y = y;
}

void circle(cairo_t* cr, double x, double y) {
  cairo_move_to(cr, x, y);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, mark_radius, 0.0, 2.0 * M_PI);
  cairo_stroke(cr);
}

void page_point(Page* p) {
  stroke(p);
  if (p->pen >= 1) circle(p->cr, p->x, p->y);
  p->down = false;
}

// The writer's calls: each drawn at once, and on a fitted page also kept.
Page* page_of(void* page, const Call& call, const char* text = nullptr, std::size_t n = 0) {
  auto* p = static_cast<Page*>(page);
  if (p->setup.size != PageSize::fit) return p;
  Call c = call;
  if (text != nullptr) {
    c.text = p->texts.size();
    c.n = n;
    p->texts.append(text, n);
  }
  p->calls.push_back(c);
  return p;
}

void select(void* page, std::int32_t pen) {
  page_select(page_of(page, Call{Call::Op::select, {}, pen}), pen);
}

void pen(void* page, bool down) { page_pen(page_of(page, Call{Call::Op::pen, {}, down ? 1 : 0}), down); }

void move(void* page, std::int32_t x, std::int32_t y) {
  page_move(page_of(page, Call{Call::Op::move, {}, x, y}), x, y);
}

void lift(void* page, std::int32_t x, std::int32_t y) {
  page_lift(page_of(page, Call{Call::Op::lift, {}, x, y}), x, y);
}

void label(void* page, std::int32_t x, std::int32_t y, LabelSize size, Direction dir,
           const char* text, std::size_t n) {
  page_label(page_of(page, Call{Call::Op::label, dir, x, y, size}, text, n), x, y, size, dir, text, n);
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

void point(void* page) { page_point(page_of(page, Call{Call::Op::point})); }

void kind(void* page, const Drawn& what) {
  page_kind(page_of(page, Call{Call::Op::kind, {}, 0, 0, {}, what}), what);
}

// A kept call drawn again.
void replay(Page* p, const Call& c) {
  switch (c.op) {
    case Call::Op::select: page_select(p, c.a); break;
    case Call::Op::pen: page_pen(p, c.a != 0); break;
    case Call::Op::move: page_move(p, c.a, c.b); break;
    case Call::Op::lift: page_lift(p, c.a, c.b); break;
    case Call::Op::label: page_label(p, c.a, c.b, c.size, c.dir, p->texts.data() + c.text, c.n); break;
    case Call::Op::point: page_point(p); break;
    case Call::Op::kind: page_kind(p, c.what); break;
  }
}

// Where a legend's sample goes: its ink's right end at right, its middle
// at the height mid, a bar from base to top.
struct SamplePlace {
  double right, mid, base, top;
};

// The extent of a symbol's lines about its centre.
Box extent_of(const std::vector<Segment>& lines) {
  Box b{0.0, 0.0, 0.0, 0.0};
  for (const Segment& g : lines) {
    b.x0 = std::min({b.x0, g.x0, g.x1});
    b.x1 = std::max({b.x1, g.x0, g.x1});
    b.y0 = std::min({b.y0, g.y0, g.y1});
    b.y1 = std::max({b.y1, g.y0, g.y1});
  }
  return b;
}

// The ink of a legend's sample drawn in style s; false when there is none
// (a curve of symbols none of which is on the page).
bool sample_box(const Legend& l, const Style& s, const SamplePlace& at, Box& box) {
  const double w = s.width;
  switch (l.what.modpl) {
    case 1:
      box = Box{at.right - bar_width, at.base - w / 2.0, at.right, at.top + w / 2.0};
      return true;
    case 2:
      box = Box{at.right - sample_length, at.mid - w / 2.0, at.right, at.mid + w / 2.0};
      return true;
    case 3: {
      const double r = mark_radius + w / 2.0;
      box = Box{at.right - 2.0 * r, at.mid - r, at.right, at.mid + r};
      return true;
    }
    default: {
      if (l.symbol.empty()) return false;
      const Box e = extent_of(l.symbol);
      const double half = (e.y1 - e.y0 + w) / 2.0;
      box = Box{at.right - (e.x1 - e.x0) - w, at.mid - half, at.right, at.mid + half};
      return true;
    }
  }
}

void draw_sample(Page* p, const Legend& l, const Style& s, const SamplePlace& at) {
  cairo_t* cr = p->cr;
  cairo_save(cr);
  set_style(cr, s);
  const double w2 = s.width / 2.0;
  const double right = at.right - w2;  // where the lines end
  switch (l.what.modpl) {
    case 1:
      // A bar of a histogram: up, across and down.
      cairo_move_to(cr, right - bar_width + s.width, at.base);
      cairo_line_to(cr, right - bar_width + s.width, at.top);
      cairo_line_to(cr, right, at.top);
      cairo_line_to(cr, right, at.base);
      cairo_stroke(cr);
      break;
    case 2:
      cairo_move_to(cr, right - sample_length + s.width, at.mid);
      cairo_line_to(cr, right, at.mid);
      cairo_stroke(cr);
      break;
    case 3:
      circle(cr, right - mark_radius, at.mid);
      break;
    default: {
      // The symbol's centre where its right edge meets the end.
      const Box e = extent_of(l.symbol);
      const double cx = right - e.x1;
      const double cy = at.mid - (e.y0 + e.y1) / 2.0;
      for (const Segment& g : l.symbol) {
        cairo_move_to(cr, cx + g.x0, cy + g.y0);
        cairo_line_to(cr, cx + g.x1, cy + g.y1);
      }
      if (!l.symbol.empty()) cairo_stroke(cr);
      break;
    }
  }
  cairo_restore(cr);
}

// The curve texts and their samples, over everything else; those inside
// the frame on white boxes, all boxes first.
void draw_legends(Page* p) {
  struct Placed {
    Run run;
    Style style;
    SamplePlace at{};
    bool sampled = false;
    Box box{};  // the ink of text and sample
  };
  std::vector<Placed> placed;
  for (const Legend& l : p->legends) {
    Placed q;
    q.run = layout_label(p, l.x, l.y, l.size, Direction::horizontal, l.text.data(), l.text.size());
    const Box ink = ink_of(q.run);
    const double ch = l.size.height / 100.0 * sheet_y;
    q.style = style_of(p, Drawn{Element::curve, l.what.curve, l.what.modpl}, l.pen);
    q.at = SamplePlace{ink.x0 - sample_gap, l.y + ch / 2.0, static_cast<double>(l.y), l.y + ch};
    Box sample{};
    q.sampled = sample_box(l, q.style, q.at, sample);
    q.box = ink;
    if (q.sampled) {
      q.box = Box{std::min(ink.x0, sample.x0), std::min(ink.y0, sample.y0), std::max(ink.x1, sample.x1),
                  std::max(ink.y1, sample.y1)};
    }
    placed.push_back(q);
  }
  cairo_t* cr = p->cr;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (p->legends[i].what.element != Element::inner_text) continue;
    const Box& b = placed[i].box;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_rectangle(cr, b.x0 - box_margin, b.y0 - box_margin, b.x1 - b.x0 + 2.0 * box_margin,
                    b.y1 - b.y0 + 2.0 * box_margin);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Placed& q = placed[i];
    if (q.sampled) draw_sample(p, p->legends[i], q.style, q.at);
    show(p, q.run, black);
  }
}

// The sink of a page that is given up: its bytes go nowhere.
bool drop_bytes(const unsigned char*, std::size_t) { return true; }

void destroy(Page* p) {
  cairo_destroy(p->cr);
  cairo_surface_destroy(p->surface);
  delete p;
  --open_pages;
}

// A fitted page: the extent of the recording's ink and the margin around
// it make a new page, on which the kept calls are drawn again.
cairo_status_t fit_page(Page* p) {
  cairo_surface_flush(p->surface);
  double x0 = 0.0, y0 = 0.0, w = 0.0, h = 0.0;  // the recording's units, y down from the sheet's top
  cairo_recording_surface_ink_extents(p->surface, &x0, &y0, &w, &h);
  double scale = 1.0;
  cairo_surface_t* page = new_surface(p, w / record_scale + 2.0 * fit_margin, h / record_scale + 2.0 * fit_margin, scale);
  const cairo_status_t status = cairo_surface_status(page);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(page);
    return status;
  }
  cairo_destroy(p->cr);
  cairo_surface_destroy(p->surface);
  p->surface = page;
  p->cr = cairo_create(page);
  white_paper(p->cr);
  prepare(p, scale, x0 / record_scale - fit_margin, y0 / record_scale - fit_margin);
  for (const Call& c : p->calls) replay(p, c);
  stroke(p);
  draw_legends(p);
  return cairo_status(p->cr);
}

bool close(void* page, char* why, std::size_t why_size) {
  auto* p = static_cast<Page*>(page);
  stroke(p);
  draw_legends(p);
  cairo_status_t status = cairo_status(p->cr);
  if (status == CAIRO_STATUS_SUCCESS && p->setup.size == PageSize::fit) status = fit_page(p);
  std::string png_why;
  if (status != CAIRO_STATUS_SUCCESS) {
    // Nothing of the page is written: not what a PDF or SVG surface
    // writes as it is destroyed either.
    p->setup.sink = drop_bytes;
  } else if (p->setup.format == PageFormat::png) {
    cairo_surface_flush(p->surface);
    const Rgb24Image image{
        cairo_image_surface_get_data(p->surface), cairo_image_surface_get_width(p->surface),
        cairo_image_surface_get_height(p->surface), cairo_image_surface_get_stride(p->surface)};
    if (!write_png(image, to_page_sink, p, png_why) && !p->sink_failed) status = CAIRO_STATUS_WRITE_ERROR;
  } else {
    cairo_show_page(p->cr);
    cairo_surface_finish(p->surface);
    status = cairo_surface_status(p->surface);
  }
  // A failure of the sink is the plot file's own write error.
  const bool ok = status == CAIRO_STATUS_SUCCESS || p->sink_failed;
  if (!ok) say(why, why_size, png_why.empty() ? cairo_status_to_string(status) : png_why);
  destroy(p);
  return ok;
}

void discard(void* page) {
  auto* p = static_cast<Page*>(page);
  p->setup.sink = drop_bytes;
  destroy(p);
}

constexpr PlotWriter table{vanto::devices::writer_version, open,  header, select, pen,     move,
                           lift,                            label, number, point,  close, discard,
                           kind};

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
