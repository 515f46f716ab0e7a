// The plot dialogue loop: stores each curve handed over by the main
// dialogue and alternates between drawing all stored curves and the switch
// menu until the user accepts the plot. It is the one writer of the plot
// settings: it takes over what each pass settled and what the menu edited.
// It is the one owner of the plot file as well: it opens it when HP is
// answered below a plot, draws the plot into it, and ends and closes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/pointer.hpp"
#include "vanto/store/store.hpp"
#include "vanto/store/units.hpp"

namespace vanto::dialogue {

// One curve handed from the main dialogue to the plot loop, with the
// curve held in the work arrays.
struct NewCurve {
  bool new_plot = true;       // begin a new plot with this curve, else add it
  std::int32_t lay = 1;       // lay of a new plot
  bool per_lethargy = false;  // ifee 1 for a new plot
  store::InputKind modin = store::InputKind::histogram;  // input kind
  store::ReadLaws read;       // the reader's input kind and law ranges
  bool bars = false;          // the curve has uncertainties: draw their bars
  std::int32_t modpl = 1;     // proposed plotting mode
  std::string text;           // curve text, 20 characters
  std::string com;            // comment line, 20 characters
  store::EnergyUnit xunit = store::EnergyUnit::none;  // unit of the plot's x values, for its title
  store::EnergyUnit curve_unit = store::EnergyUnit::none;  // unit of this curve's x values (none: not known)
};

void plotloop(store::Curve& c, const NewCurve& nc);

// The plot the last screen pass drew (the page block, the settings' titles,
// the stored curves with the factors each was drawn with, curve 1 first),
// as the screen's pointer reads it; work is the buffer the curves are read
// back into.
screen::pointer::PlotView plot_view(const std::vector<float>& factors, store::Curve& work);

// Finishes what is open at any end of the program: the plot file and the
// graphics screen.
void finish_session();

}  // namespace vanto::dialogue
