#include "vanto/dialogue/plotloop.hpp"

#include <cstdlib>
#include <string>

#include "platform/console.hpp"
#include "platform/video.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/plot/plot.hpp"
#include "vanto/plot/table.hpp"
#include "vanto/tools/integral.hpp"
#include "vanto/tools/switchmenu.hpp"

namespace vanto::dialogue {

using platform::fmt::text_field;
using store::settings;

namespace {

// Takes over what a pass settled: the limits (the automatic y range), the
// titles as drawn and, after a screen pass, the tick lengths it drew with
// (the grid rule, the short ticks of a Hercules screen). The tick lengths
// of a plot-file pass were chosen for it alone.
void take_over(const plot::PlotResult& r, devices::Pass pass) {
  if (!r.started) return;
  settings.limits = r.page.limits;
  settings.xtext = r.page.titles.xtext;
  settings.ytext = r.page.titles.ytext;
  if (pass == devices::Pass::screen) settings.ticks = r.page.ticks;
}

// Takes over the settings the menu edited, and the input kind typed at
// switch 2 into every stored curve.
tools::MenuResult take_over(tools::MenuOutcome&& m) {
  settings = std::move(m.settings);
  if (m.modin) {
    const auto kind = static_cast<store::InputKind>(std::abs(*m.modin));
    for (std::int32_t k = 1; k <= settings.ncurves; ++k) store::set_modin(k, kind);
  }
  return m.result;
}

// Says once which logarithmic axes a limit <= 0 made linear, and how to
// set the ranges; again only when that changes.
void say_made_linear(const layout::MadeLinear& now, layout::MadeLinear& said) {
  if (now == said) return;
  said = now;
  if (!now.any()) return;
  if (now.x && now.y) {
    platform::console::line(" x, y axes linear, not log: a value <= 0 in their ranges; see switches 7, 8");
  } else {
    platform::console::line(std::string(now.x ? " x" : " y") +
                            " axis linear, not log: a value <= 0 in its range; see switches 7 and 8");
  }
}

}  // namespace

void plotloop(store::Curve& c, const NewCurve& nc) {
  settings.symbol_height = 0.3F;
  const std::string title = store::energy_title(nc.xunit);
  if (!title.empty()) settings.xtext = title;
  settings.x1 = settings.x2 = 0.0F;
  settings.ikold = 0;
  settings.ik = 0;

  if (nc.new_plot) {
    settings.ifee = nc.per_lethargy ? 1 : 0;
    settings.lay = nc.lay;
    settings.limits = store::Limits{c.x[1], c.x[c.np], 0.0F, 0.0F};
    settings.ncurves = 0;
    settings.curves.clear();
    settings.ytext.replace(0, 6, settings.ifee == 1 ? "F(E)*E" : "F(E)  ");
  }
  if (!store::exists()) {
    settings.limits = store::Limits{c.x[1], c.x[c.np], 0.0F, 0.0F};
    store::create();
  } else if (nc.new_plot) {
    store::rewind();
  }

  ++settings.ncurves;
  settings.curves.push_back({nc.modpl, 1.0F, nc.bars ? 1 : 0, text_field(nc.text, 20), text_field(nc.com, 20)});
  settings.com = text_field(nc.com, 20);
  store::append(c, nc.modin, nc.read);

  // The plot cycle: (integral) -> draw every stored curve -> menu.
  store::InputKind curmodin = nc.modin;
  devices::Pass pass = devices::Pass::screen;
  store::Ticks plotfile_ticks;
  layout::MadeLinear said_linear;  // the axes made linear that were said last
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
    plot::PlotResult drawn;
    if (pass == devices::Pass::plot_file) {
      store::Settings s = settings;
      s.ticks = plotfile_ticks;
      // A name ending in .csv takes the plotted numbers as a table.
      drawn = devices::is_table(s.plotfile) ? plot::write_table(s, c) : plot::draw_plot(s, c, pass);
    } else {
      drawn = plot::draw_plot(settings, c, pass);
    }
    take_over(drawn, pass);
    if (drawn.started && pass == devices::Pass::screen) say_made_linear(drawn.page.nonpositive, said_linear);
    if (drawn.started) curmodin = drawn.last_modin;
    if (!drawn.complete) break;
    tools::MenuOutcome m = tools::switchmenu(settings, static_cast<std::int32_t>(curmodin));
    plotfile_ticks = m.plotfile_ticks;
    const tools::MenuResult result = take_over(std::move(m));
    pass = result == tools::MenuResult::plot_file ? devices::Pass::plot_file : devices::Pass::screen;
    cycling = result != tools::MenuResult::accepted;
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
