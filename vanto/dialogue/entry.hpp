// The program entry of VANTO: banner, input file and its settings, the
// readers, and the hand-over of each curve to the plot dialogue loop.
#pragma once

namespace vanto::dialogue {

// The whole program; returns the exit status.
int main_program();

}  // namespace vanto::dialogue
