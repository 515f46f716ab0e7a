// What the terminal of the console can draw: asked once with the primary
// device-attributes query (ESC [ c), whose reply ESC [ ? a;b;...c lists
// attribute 4 for sixel graphics.
#pragma once

#include <string>
#include <string_view>

namespace screen::terminal {

// True when standard input and output are terminals and the terminal's
// reply to the query, awaited for at most timeout_ms, lists sixel
// graphics. Bytes typed meanwhile that are no part of the reply are added
// to typed, in order, for the console to take as typed.
bool reports_sixel(std::string& typed, int timeout_ms);

// The attributes of a reply ("\x1b[?62;4;22c") list sixel graphics.
bool reply_lists_sixel(std::string_view reply);

}  // namespace screen::terminal
