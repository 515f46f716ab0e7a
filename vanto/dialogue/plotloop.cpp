#include "vanto/dialogue/plotloop.hpp"

#include <cstdlib>
#include <string>

namespace vanto::dialogue {

using store::fixed;
using store::settings;

namespace {

// The x-axis title that follows the energy unit; other units keep it.
void set_xtext(std::int32_t xunit) {
  if (xunit == 0) settings.xtext = fixed("ENERGY/eV", 20);
  if (xunit == 1) settings.xtext = fixed("ENERGY/MeV", 20);
  if (xunit == 2) settings.xtext = fixed("ENERGY/keV", 20);
}

}  // namespace

void plotloop(store::Curve& c, std::int32_t layarg, std::int32_t modin, std::int32_t modpl,
              float fakt, std::int32_t /*mode*/, std::string_view text, std::string_view com,
              std::int32_t xunit) {
  settings.symbol_height = 0.3F;
  set_xtext(xunit);
  settings.x1 = settings.x2 = 0.0F;
  settings.ikold = 0;
  settings.ik = 0;

  if (layarg < 0) settings.ifee = 1;
  if (layarg > 0) settings.ifee = 0;
  std::int32_t lay = std::abs(layarg);
  std::int32_t mark = modin < 0 ? 1 : 0;

  if (lay != 0) {
    settings.lay = lay;
    settings.xmin = c.x[1];
    settings.xmax = c.x[c.np];
    settings.ymin = settings.ymax = 0.0F;
    settings.ncurves = 0;
    settings.curves.clear();
    settings.lay_saved = lay;
    settings.ifee_saved = settings.ifee;
    settings.ytext.replace(0, 6, settings.ifee == 1 ? "F(E)*E" : "F(E)  ");
  }
  if (!store::exists()) {
    settings.ymin = settings.ymax = 0.0F;
    settings.xmin = c.x[1];
    settings.xmax = c.x[c.np];
    store::create();
  } else if (lay != 0) {
    store::rewind();
  }

  ++settings.ncurves;
  settings.curves.push_back({modpl, fakt, mark, fixed(text, 20)});
  settings.com = fixed(com, 20);
  store::append(c, modin);
}

void finish_session() {}

}  // namespace vanto::dialogue
