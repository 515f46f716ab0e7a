// The program entry of VANTO: banner, input file and its settings, the
// readers, and the hand-over of each curve to the plot dialogue loop.
#pragma once

namespace vanto::dialogue {

// The whole program; returns the exit status.
int main_program();

// Puts every lasting record of the run back to its program-start state:
// the curve store and the settings, the page block, and the devices' state
// (pass, pen, pen of the pixel primitive, last point, graphics start-up)
// with the font block and the plot file, which is dropped without its end
// lines. For a second run in the same process (the fuzz session).
void reset_run();

}  // namespace vanto::dialogue
