// For the tests and the fuzz session only: a second run in the same
// process. The program includes vanto/dialogue/entry.hpp, never this one.
#pragma once

namespace vanto::dialogue::detail {

// Puts every lasting record of the run back to its program-start state:
// the curve store and the settings, the page block, and the devices' state
// (pass, pen, pen of the pixel primitive, last point, graphics start-up)
// with the font block and the plot file, which is dropped without its end
// lines.
void reset_run();

}  // namespace vanto::dialogue::detail
