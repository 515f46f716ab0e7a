// The question below a finished screen plot and the switch menu. The menu
// edits a copy of the plot settings and hands it back with its result; the
// plot loop, which owns the settings and the plot file, takes them over.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/console.hpp"
#include "vanto/store/store.hpp"

namespace vanto::tools {

// What the user answered to the question below the plot.
enum class Answer {
  accepted,   // OK: the plot is done
  plot_file,  // HP: draw the plot again into the plot file
  change,     // CH (or EPS, after the screen was printed): the menu is wanted
  end,        // END: the program ends
  view,       // a gesture of the pointer or a key at the screen (zoom, back, pan, scale)
  ratio,      // RA: the curves divided by one of them, or back to the plot before
  fold,       // FO: the first curve folded with every other, as a table
};

struct Asked {
  Answer answer = Answer::accepted;
  store::Ticks plotfile_ticks;  // tick lengths of the plot-file pass (answer plot_file)
  platform::console::Gesture gesture;  // answer view: the gesture
  std::int32_t reference = 1;   // the curve typed after RA, 1 without one (answer ratio);
                                // 0 when what was typed is no number
};

// Draws the question below the plot on the screen and reads the answer; for
// HP it asks whether the plot file takes short ticks, for EPS it prints the
// screen. A gesture over the plot (console::read_pointed) answers it too.
// The answer is the first two characters of the line; after RA a curve
// number may follow ("RA 3": divide by curve 3; RA alone: curve 1).
// s is read only (its tick lengths).
Asked question(const store::Settings& s);

// What the menu hands back.
struct MenuOutcome {
  store::Settings settings;  // the settings as the menu left them
  // Switch 2: the input kind typed for every curve of the plot, its
  // magnitude (a negative one also switched their uncertainty bars on).
  std::optional<std::int32_t> modin;
};

// Runs the menu of 17 switches on the settings s, after the graphics were
// left; the plot is drawn again afterwards (with the integral first when
// switch 13 asked for one). modin is the input kind of the curve read last
// (shown by switch 2). Switch 14 sets only the name of the plot file
// (s.plotfile): the plot loop opens the file.
MenuOutcome switchmenu(store::Settings s, std::int32_t modin);

}  // namespace vanto::tools
