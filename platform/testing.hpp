// For the tests and the fuzz targets only: seams and observers of the
// platform layer that the programs do not call. The programs include
// platform/console.hpp, program.hpp and video.hpp, never this header.
#pragma once

#include <cstdint>
#include <string>

#include "platform/video.hpp"

namespace platform::console::detail {

// Answers are taken from text instead of standard input (lines separated
// by "\n"); the end of text is the end of input. terminal: the text stands
// for answers typed at a terminal (at_terminal() is true).
void set_input_text(std::string text, bool terminal = false);
// Back to standard input.
void reset_input();

}  // namespace platform::console::detail

namespace platform::detail {

// Forgets the outputs that failed (a test or a fuzz run after another).
void reset_output_failures();
// Forgets the inputs that failed, alike.
void reset_input_failures();

}  // namespace platform::detail

namespace platform::video::detail {

// The drawing colour as stored in a pixel.
std::int32_t getcolor();
// The current position in window coordinates.
WindowPoint getcurrentposition_w();
// Text position in rows and columns, 1-based, as the adapter's text output
// counts them.
void settextposition(std::int32_t row, std::int32_t col);

}  // namespace platform::video::detail
