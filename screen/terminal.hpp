// What the terminal of the console can draw: asked once with the primary
// device-attributes query (ESC [ c), whose reply ESC [ ? a;b;...c lists
// attribute 4 for sixel graphics.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace screen::terminal {

// True when standard input and output are terminals and the terminal's
// reply to the query, awaited for at most timeout_ms, lists sixel
// graphics. Bytes typed meanwhile that are no part of the reply are added
// to typed, in order, for the console to take as typed.
bool reports_sixel(std::string& typed, int timeout_ms);

// The attributes of a reply ("\x1b[?62;4;22c") list sixel graphics.
bool reply_lists_sixel(std::string_view reply);

// The terminal's text area: its size in cells and in pixels, and a cell's
// size in pixels; 0 where it is not known.
struct Geometry {
  int cols = 0, rows = 0;
  int width = 0, height = 0;
  int cell_w = 0, cell_h = 0;
};
// The system's word (the terminal's window size): cells, and the pixels
// where the terminal gave them (xterm does).
Geometry window_size();
// The terminal's word (ESC [ 14 t, ESC [ 16 t): the text area's and a
// cell's pixels, its replies awaited at most timeout_ms; a terminal that
// does not answer (xterm refuses the first by default) leaves them 0.
// Bytes typed meanwhile are added to typed.
Geometry asked_geometry(std::string& typed, int timeout_ms);

// True when the terminal knows the mouse reports in pixels (xterm's
// SGR-pixel mode 1016: its reply to the mode query ESC [ ? 1016 $ p names
// it set or reset), its reply awaited at most timeout_ms.
bool reports_pixels(std::string& typed, int timeout_ms);

// The cursor's row and column (1-based) as the terminal says (ESC [ 6 n),
// or 0, 0 without an answer within timeout_ms.
struct Cell {
  int row = 0, col = 0;
};
Cell cursor(std::string& typed, int timeout_ms);

// The numbers of a control sequence's reply: ESC [ a ; b ; c then final
// (the parameters before the final byte, without a private marker).
std::vector<int> reply_numbers(std::string_view reply);

}  // namespace screen::terminal
