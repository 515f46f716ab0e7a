// The plot pass: draws every stored curve of the plot on one pass, the
// screen or the plot file. The first curve starts the page (graphics,
// ranges, frame and axes); every curve takes the next pen and is drawn
// with its style from the settings.
#pragma once

#include <vector>

#include "vanto/devices/device.hpp"
#include "vanto/layout/pagesetup.hpp"
#include "vanto/store/store.hpp"

namespace vanto::plot {

// What a pass decided, for the settings.
struct PlotResult {
  bool complete = true;   // every curve of the settings was read from the store
  bool started = false;   // the page was started (the first curve was read)
  layout::PageStart page; // the lay, limits, tick lengths and titles the page was drawn with
  store::InputKind last_modin = store::InputKind::histogram;  // input kind of the curve read last
  std::vector<float> factors;  // the factor each curve was drawn with, curve 1 first
};

// The page the settings ask for, started from the first curve, of input
// kind modin; short_ticks: the 0.5 cm ticks of a first Hercules screen pass.
// The drawing and the table of the plotted values (table.hpp) ask the same.
layout::PageRequest page_request(const store::Settings& s, store::InputKind modin, bool short_ticks);

// Draws the plot of the settings s on one pass: its curves 1 .. s.ncurves,
// read back from the store into the work arrays work one after the other
// (work holds the last one read afterwards). A curve that cannot be read
// ends the pass. The settings are read, never written.
PlotResult draw_plot(const store::Settings& s, store::Curve& work, devices::Pass pass);

}  // namespace vanto::plot
