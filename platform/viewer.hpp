// Seeing the emulated screen (VANTO_SCREEN): a real window ("window"), a
// PNG file written at every wait for console input ("png:PATH"), or
// nothing ("none").
#pragma once

namespace platform::viewer {

// Before each wait for console input: shows the screen (updates the window
// or writes the PNG) when a graphics mode is on.
void on_wait();
// True while a window is shown that must be kept live during a wait.
bool live();
// Keeps the window live; called every few milliseconds during a wait.
void pump();

}  // namespace platform::viewer
