#include "vanto/dialogue/plotloop.hpp"

#include <cstdlib>
#include <string>

#include "platform/video.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/layout/pagedriver.hpp"
#include "vanto/tools/integral.hpp"
#include "vanto/tools/switchmenu.hpp"

namespace vanto::dialogue {

using platform::fmt::text_field;
using store::settings;

namespace {

// The x-axis title that follows the energy unit; other units keep it.
void set_xtext(std::int32_t xunit) {
  if (xunit == 0) settings.xtext = text_field("ENERGY/eV", 20);
  if (xunit == 1) settings.xtext = text_field("ENERGY/MeV", 20);
  if (xunit == 2) settings.xtext = text_field("ENERGY/keV", 20);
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
  settings.curves.push_back({modpl, fakt, mark, text_field(text, 20)});
  settings.com = text_field(com, 20);
  store::append(c, modin);

  // The plot cycle: (integral) -> draw every stored curve -> menu.
  std::int32_t curmodin = std::abs(modin);
  std::int32_t plotflag = 0;
  for (bool cycling = true; cycling;) {
    if (settings.ik != 0) {
      for (std::int32_t k = 1; k <= settings.ik && cycling; ++k) cycling = store::read(k, c, curmodin);
      if (!cycling) break;
      const store::CurveEntry& e = settings.curves[static_cast<std::size_t>(settings.ik - 1)];
      tools::xintegral(c, settings.x1, settings.x2, e.text, e.iun, curmodin);
      settings.ikold = settings.ik;
      settings.ik = 0;
      continue;
    }
    for (std::int32_t k = 1; k <= settings.ncurves && cycling; ++k) {
      if (!store::read(k, c, curmodin)) {
        cycling = false;
        break;
      }
      std::int32_t pagelay = 0;
      if (k == 1) {
        settings.lay = settings.lay_saved;
        settings.ifee = settings.ifee_saved;
        pagelay = settings.lay;
      }
      const store::CurveEntry e = settings.curves[static_cast<std::size_t>(k - 1)];
      layout::plotpage(c, pagelay, curmodin, e.modpl, e.fakt, e.text, settings.com, settings.xmin,
                       settings.xmax, settings.ymin, settings.ymax, e.iun, settings.ifee, plotflag,
                       settings.xtext, settings.ytext, settings.ikold, settings.x1, settings.x2);
      if (k == 1) settings.lay = pagelay;
      if (plotflag == 1) {
        settings.strix = settings.strix_saved;
        settings.striy = settings.striy_saved;
      }
      plotflag = 0;
    }
    if (!cycling) break;
    std::int32_t result = tools::switchmenu(curmodin);
    if (result == 2) plotflag = 1;
    cycling = result != 0;
  }
  // Once opened, the plot file is ended and closed here, whichever pass
  // came last.
  tools::closegraphics();
}

void finish_session() {
  if (devices::hpisopen()) devices::hpclose();
  platform::video::setvideomode(platform::video::Mode::text_default);
}

}  // namespace vanto::dialogue
