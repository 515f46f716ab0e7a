// GLYFO: captures the adapter's text fonts into ZEVA.FON and shows them.
#include "glyfo/glyfo.hpp"

#include <algorithm>

#include "platform/console.hpp"
#include "platform/format.hpp"
#include "platform/program.hpp"
#include "platform/video.hpp"

namespace glyfo {

// State shared by the whole program: mkfont fills work.font, the reads and writes go through
// work.file, and work.selected tells drawtext and selected_pixel which font to use. program()
// resets it at the start.
Work work;

namespace {

namespace fr = platform::framing;
namespace video = platform::video;
namespace fmt = platform::fmt;
using fontfile::pixel_offset;

constexpr std::int32_t nglyphs = fontfile::glyphs;

// A file operation that failed ends the program with the file layer's message.
void check(fr::Status s) {
  if (s != fr::Status::ok) platform::stop_error(work.file.message);
}

// Glyph of character c: codes 39..122 have glyph c - 38, the blank glyph 1;
// 0 for a character without a glyph.
std::int32_t glyph_of(char c) {
  const auto k = static_cast<unsigned char>(c);
  if (k == ' ') return 1;
  // Code 39 also lands on glyph 1 and draws as the blank; 'A', code 65, gives glyph 27 and 'z',
  // code 122, gives 84.
  if (k >= 39 && k <= 122) return k - 38;
  return 0;
}

// The byte of pixel (i, j, r) of the selected font.
std::uint8_t selected_pixel(std::int32_t i, std::int32_t j, std::int32_t r) {
  const std::size_t at = pixel_offset(i, j, r);
  return work.selected >= 15 ? work.font.big[at] : work.font.small[at];
}

void text_at(std::int32_t y, std::string_view text) {
  video::moveto(20, y);
  drawtext(text, static_cast<std::int32_t>(text.size()));
}

// The adapter's graphics mode for the font capture, with the flags and the
// text rows of its class; false when there is none.
bool start_graphics() {
  const video::VideoConfig vc = video::getvideoconfig();
  video::Mode mode = video::Mode::text_default;
  std::int32_t rows = 0;  // 0: text rows not set
  const bool mono = vc.monitor == video::Monitor::mono;
  switch (vc.adapter) {
    case video::Adapter::cga:
      mode = video::Mode::cga_2color;
      work.tableflag = 1;
      break;
    case video::Adapter::ega:
    case video::Adapter::olivetti_ega:
      mode = mono ? video::Mode::ega_mono : video::Mode::ega_16color;
      rows = 25;
      work.egaflag = 1;
      break;
    case video::Adapter::mcga:
    case video::Adapter::vga:
    case video::Adapter::olivetti_vga:
      mode = video::Mode::vga_16color;
      rows = 30;
      break;
    case video::Adapter::hercules:
      mode = video::Mode::hercules;
      rows = 30;
      work.tableflag = 1;
      break;
    case video::Adapter::olivetti_cga:
      mode = video::Mode::olivetti;
      break;
    case video::Adapter::none:
      return false;
  }
  video::setvideomode(mode);
  // A result of 0 for the densest text rows means the mode cannot be used. The normal 25 or 30
  // rows are set only after that, and work.textrows keeps the number the adapter returned, not the
  // one asked for.
  if (video::setvideomoderows(mode, video::max_text_rows) == 0) return false;
  if (rows != 0) work.textrows = static_cast<std::int16_t>(video::settextrows(rows));
  return true;
}

}  // namespace

std::string charstring() {
  std::string s(nglyphs, ' ');
  for (std::int32_t i = 2; i <= nglyphs; ++i) s[static_cast<std::size_t>(i - 1)] = static_cast<char>(i + 38);
  return s;
}

void unpack_small(const std::array<std::int32_t, packed_words>& table, fontfile::Font& font) {
  for (std::int32_t i = 1; i <= nglyphs; ++i) {
    for (std::int32_t k = 1; k <= 4; ++k) {
      // Words lie by glyph first, then by row pair: glyph 2 with k = 3 is at 1 + 84 * 2 = 169.
      std::int32_t word = table[static_cast<std::size_t>((i - 1) + nglyphs * (k - 1))];
      // The word shifts right, so b runs down: the lowest bit comes first as b = 16, column 8 of
      // row 2k, and bit 15 comes last as b = 1, column 1 of row 2k - 1.
      for (std::int32_t b = 16; b >= 1; --b) {
        const std::int32_t bit = word & 1;
        word >>= 1;
        const std::int32_t j = ((b - 1) % 8) + 1;
        const std::int32_t r = (b - 1) / 8 + 2 * k - 1;
        font.small[pixel_offset(i, j, r)] = static_cast<std::uint8_t>(bit);
      }
    }
  }
}

// Fills one set in work.font, from the screen or the table, then writes its records at the file's
// current position. The 15-row set must come first, because the readers expect widths, big font,
// small font; the caller sets the text rows beforehand.
void mkfont(std::int32_t cols, std::int32_t rows, std::int32_t tableflag) {
  const std::string chars = charstring();
  const bool big = rows != 8;
  const bool from_table = tableflag == 1 && rows == 8;
  video::clearscreen();
  if (!from_table) {
    for (std::int32_t i = 1; i <= nglyphs; ++i) {
      // Without this, pixels of the glyph before would be read into this one.
      video::clearscreen();
      video::outtext(std::string_view(&chars[static_cast<std::size_t>(i - 1)], 1));
      std::int32_t& w = work.font.widths[static_cast<std::size_t>(i - 1)];
      // Only the big pass measures widths; the small pass leaves them alone, so both fonts share
      // them.
      if (big) w = 0;
      for (std::int32_t r = 1; r <= rows; ++r) {
        for (std::int32_t j = 1; j <= cols; ++j) {
          const std::uint8_t set = video::getpixel(j - 1, r - 1) != 0 ? 1 : 0;
          if (big) {
            work.font.big[pixel_offset(i, j, r)] = set;
            // j counts from 1, so the rightmost set column is the width itself: pixels in columns
            // 2 to 6 give 6, the empty left column included.
            if (set != 0) w = std::max(w, j);
          } else {
            work.font.small[pixel_offset(i, j, r)] = set;
            // Shows a copy 200 pixels lower, clear of rows 0 to 7 that are being read.
            if (set != 0) video::setpixel(j - 1, r - 1 + 200);
          }
        }
      }
    }
    // The blank has no set pixels and would keep width 0. Index 7 is glyph 8, code 46, so this has
    // to follow the loop that measures it.
    work.font.widths[0] = work.font.widths[7];  // the blank as wide as "."
  } else {
    unpack_small(packed_small_font, work.font);
  }
  if (big) {
    check(fontfile::write_widths(work.file, work.font));
    check(fontfile::write_big(work.file, work.font));
  } else {
    check(fontfile::write_small(work.file, work.font));
  }
}

void readfonts() {
  check(fr::rewind(work.file));
  check(fontfile::read_font(work.file, work.font));
}

void showglyph(std::int32_t w, std::int32_t rows, std::int32_t i, std::int32_t px, std::int32_t py) {
  for (std::int32_t r = 1; r <= rows; ++r) {
    // The limit keeps the pixel index inside the glyph's own columns even if a larger width is
    // passed.
    for (std::int32_t j = 1; j <= std::min(w, fontfile::columns); ++j) {
      if (selected_pixel(i, j, r) != 0) video::setpixel(px + j - 1, py + r - 1);
    }
  }
}

void drawtext(std::string_view text, std::int32_t n) {
  // The position is read once and advanced only in this copy, so further text needs its own
  // moveto, as in text_at.
  video::PixelPoint p = video::getcurrentposition();
  const std::int32_t rows = work.selected;
  // A negative n draws nothing; without the max it would become a huge unsigned count.
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(std::max(n, 0)));
  for (std::size_t k = 0; k < count; ++k) {
    const std::int32_t i = glyph_of(text[k]);
    if (i == 0) continue;
    const std::int32_t w = work.font.widths[static_cast<std::size_t>(i - 1)];
    showglyph(w, rows, i, p.x, p.y);
    // Small text also advances by the big font's widths: a width of 6 moves 9 pixels.
    p.x += w + 3;
  }
}

void showfonts(std::int32_t tableflag) {
  // Both passes read on from here in record order, so no rewind may come between them.
  check(fr::rewind(work.file));
  for (std::int32_t set = 1; set <= 2; ++set) {
    video::clearscreen();
    const std::int32_t rows = set == 1 ? 15 : 8;
    work.selected = rows;
    if (set == 1) {
      check(fontfile::read_widths(work.file, work.font));
      check(fontfile::read_big(work.file, work.font));
    } else {
      check(fontfile::read_small(work.file, work.font));
    }
    video::setcolor(2);
    std::int32_t px = 20, py = 30;
    for (std::int32_t i = 1; i <= nglyphs; ++i) {
      const std::int32_t w = work.font.widths[static_cast<std::size_t>(i - 1)];
      showglyph(w, rows, i, px, py);
      px += w + 5;
      // The overshoot carries over instead of returning to 20: a px of 607 becomes 7, 30 pixels
      // lower.
      if (px > 600) {
        px -= 600;
        py += 30;
      }
    }
    // The captions use the big font in both passes; it stays loaded from the first while the small
    // one is on show.
    work.selected = 15;
    video::moveto(20, 200);
    if (set == 1) {
      text_at(150, " THE FONTS ARE CREATED USING THE TEXT FONTS");
      text_at(165, " AVAILABLE IN THIS PC BY CONVERTING THEM TO");
      text_at(180, " GRAPHIC FONTS.");
      text_at(300, " FIRST SET OF FONTS CREATED ");
    } else if (tableflag == 1) {
      text_at(150, " FOR GRAPHIC ADAPTERS WITH ONLY ONE AVAILABLE");
      text_at(165, " NUMBER OF ROWS OWN TEXT FONTS ARE CREATED");
      text_at(180, " (USING OWN DATA FOR THE SECOND FONT SET)");
      text_at(195, " THE PIXEL COORDINATES OF THESE WERE OBTAINED");
      text_at(210, " FROM A PINTER OUTPUT OF COMPAQ TEXT FONTS.");
      text_at(300, " SECOND SET OF FONTS CREATED");
    } else {
      text_at(200, " SECOND SET OF FONTS CREATED");
    }
    text_at(400, " PRESS ENTER");
    platform::console::wait_enter();
    video::clearscreen();
  }
  work.selected = 8;
  text_at(200, "NOW THE FONTS ARE CREATED");
  readfonts();
  work.selected = 15;
  text_at(250, "FONT FILE NAME: ZEVA.FON (IN THE CURRENT DIRECTORY)");
  work.selected = 8;
  text_at(300, " PRESS ENTER");
  platform::console::wait_enter();
  check(fr::close(work.file));
}

namespace {

// The new file must read back whole, as the font just built and nothing
// after it, before it may replace ZEVA.FON.
void verify_written() {
  check(fr::rewind(work.file));
  // A separate font keeps work.font as built; reading into work.font would compare the data with
  // itself.
  fontfile::Font back;
  check(fontfile::read_font(work.file, back));
  check(fr::read_end(work.file));
  if (back.widths != work.font.widths || back.big != work.font.big || back.small != work.font.small) {
    platform::stop_error(work.file.name + ": the file read back differs from the font written");
  }
}

}  // namespace

void program() {
  work = Work{};
  if (!start_graphics()) {
    platform::console::line(fmt::list({"CANNOT SET GRAPHICS MODE"}));
    platform::console::line(fmt::list({"FOR HERCULES USE MSHERC.COM BEFORE"}));
    platform::console::line(fmt::list({"TYPE MSHERC BEFORE USING GLYFO"}));
    platform::stop_unable();
  }
  const video::VideoConfig vc = video::getvideoconfig();
  video::setcolor(0);
  // The corners are inclusive, so 640 pixels give 639. vc must be fetched after start_graphics has
  // set the mode.
  video::setviewport(0, 0, vc.numxpixels - 1, vc.numypixels - 1);
  video::setwindow(true, 0.0, 0.0, 29.7F, 21.0);
  video::setbkcolor(0);
  video::setcolor(0);
  video::setcolor(2);

  // A good ZEVA.FON stays as it is until the new one is complete: the
  // records go to a file beside it, which replaces it once read back. Every
  // end before that (end of input, a signal, a write error) removes it.
  check(fr::create_replacement(work.file, font_file_name));

  // The first pass captures with the rows start_graphics left; the second switches to the dense
  // setting before its 8-row capture. This order also puts the records where read_font expects
  // them.
  for (std::int32_t set = 1; set <= 2; ++set) {
    std::int32_t rows = 15;
    if (set == 2) {
      const std::int32_t want = work.egaflag == 1 ? video::max_text_rows : 60;
      work.textrows = static_cast<std::int16_t>(video::settextrows(want));
      rows = 8;
    }
    platform::console::line(" number of textrows: " + fmt::I(4, work.textrows) + "  PRESS ENTER");
    platform::console::line("");
    platform::console::wait_enter();
    mkfont(8, rows, work.tableflag);
  }

  verify_written();
  // A signal that arrived during the work is acted on before the commit, so the old ZEVA.FON
  // stays.
  if (int signo = platform::signal_pending()) platform::stop_signal(signo);
  check(fr::commit(work.file));
  check(fr::rewind(work.file));
  video::clearscreen();
  showfonts(work.tableflag);
  video::setvideomode(video::Mode::text_default);
}

void finish() {
  // The result is not checked: after a full run showfonts has already closed the file, and the
  // text mode must be restored either way.
  fr::close(work.file);
  video::setvideomode(video::Mode::text_default);
}

}  // namespace glyfo
