// The inks of a page, pens 1..8: see inks.hpp.
#include "vanto/devices/cairo/inks.hpp"

namespace vanto::devices::cairo {

// The colours of Okabe and Ito, which stay apart for the colour-blind, in
// the order of their blue, vermillion and bluish green first; their yellow
// darkened to read on white paper.
const std::array<Rgb, 8> pen_colours = {{
    {0x00 / 255.0, 0x72 / 255.0, 0xB2 / 255.0},  // 1 blue
    {0xD5 / 255.0, 0x5E / 255.0, 0x00 / 255.0},  // 2 vermillion
    {0x00 / 255.0, 0x9E / 255.0, 0x73 / 255.0},  // 3 bluish green
    {0xCC / 255.0, 0x79 / 255.0, 0xA7 / 255.0},  // 4 reddish purple
    {0xE6 / 255.0, 0x9F / 255.0, 0x00 / 255.0},  // 5 orange
    {0x56 / 255.0, 0xB4 / 255.0, 0xE9 / 255.0},  // 6 sky blue
    {0x00 / 255.0, 0x00 / 255.0, 0x00 / 255.0},  // 7 black
    {0xB0 / 255.0, 0x9C / 255.0, 0x00 / 255.0},  // 8 dark yellow
}};

// Each gap wider than a curve's line (0.35 mm), so that it shows.
const std::array<Dash, 8> pen_dashes = {{
    {0, {}},                                  // 1 solid
    {2, {20.0, 12.0}},                        // 2 dashed
    {2, {0.0, 10.0}},                         // 3 dotted
    {4, {20.0, 10.0, 0.0, 10.0}},             // 4 dash and dot
    {2, {40.0, 14.0}},                        // 5 long dashes
    {6, {20.0, 10.0, 0.0, 10.0, 0.0, 10.0}},  // 6 dash and two dots
    {2, {8.0, 10.0}},                         // 7 short dashes
    {4, {40.0, 12.0, 8.0, 12.0}},             // 8 long and short
}};

}  // namespace vanto::devices::cairo
