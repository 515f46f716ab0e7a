// The question below a finished screen plot and the switch menu. The menu
// edits a copy of the plot settings and hands it back with its result; the
// plot loop, which owns the settings, takes them over.
#pragma once

#include <cstdint>
#include <optional>

#include "vanto/store/store.hpp"

namespace vanto::tools {

// What the user chose below the plot or in the menu.
enum class MenuResult {
  accepted,   // OK: the plot is done
  redraw,     // the menu was left: draw again (and take the integral when settings.ik != 0)
  plot_file,  // HP: the plot file is open; draw the plot again into it
};

struct MenuOutcome {
  MenuResult result = MenuResult::accepted;
  store::Settings settings;  // the settings as the menu left them
  // Switch 2: the input kind typed for every curve of the plot, as typed
  // (a negative one also switched their uncertainty bars on).
  std::optional<std::int32_t> modin;
  store::Ticks plotfile_ticks;  // tick lengths of the plot-file pass (result plot_file)
};

// Runs the question and, when asked for, the menu, on the settings s.
// modin is the input kind of the curve read last (shown by switch 2).
MenuOutcome switchmenu(store::Settings s, std::int32_t modin);

// Leaves the graphics: ends and closes the plot file when it is open, and
// sets the default video mode.
void closegraphics();

}  // namespace vanto::tools
