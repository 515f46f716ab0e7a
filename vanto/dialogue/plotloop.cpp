#include "vanto/dialogue/plotloop.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/program.hpp"
#include "screen/viewer.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/devices/screendevice.hpp"
#include "vanto/dialogue/ratioplot.hpp"
#include "vanto/plot/plot.hpp"
#include "vanto/plot/table.hpp"
#include "vanto/tools/compare.hpp"
#include "vanto/tools/integral.hpp"
#include "vanto/tools/switchmenu.hpp"
#include "vanto/tools/zoom.hpp"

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
void take_over(tools::MenuOutcome&& m) {
  settings = std::move(m.settings);
  if (m.modin) {
    const auto kind = static_cast<store::InputKind>(*m.modin);
    for (std::int32_t k = 1; k <= settings.ncurves; ++k) store::set_modin(k, kind);
  }
}

// Leaves the graphics: ends and closes the plot file when it is open, and
// puts the screen back into its text mode.
void closegraphics() {
  if (devices::hpisopen()) devices::hpclose();
  devices::leavegraphics();
}

// What the plot cycle does after a pass.
enum class Next { screen_pass, plot_file_pass, done };

// The limits before each zoom of the plot, the last on top.
using ZoomStack = std::vector<store::Limits>;

// Sets the limits a gesture over the plot asks for as switches 7 and 8
// would, with the numbers of the console line that says them; back takes
// the limits before the last zoom. False when nothing changes (back with
// no zoom before, limits of no width).
bool view_change(const platform::console::Gesture& g, ZoomStack& zooms) {
  if (g.kind == platform::console::Gesture::Kind::back) {
    if (zooms.empty()) return false;
    const tools::TypedLimits t = tools::as_typed(zooms.back(), "back");
    zooms.pop_back();
    settings.limits = t.limits;
    platform::console::line(t.line);
    return true;
  }
  const std::optional<store::Limits> l = tools::gesture_limits(settings.limits, page::block.laypg, g);
  if (!l) return false;
  const tools::TypedLimits t = tools::as_typed(*l, "zoom");
  zooms.push_back(settings.limits);
  settings.limits = t.limits;
  platform::console::line(t.line);
  return true;
}

}  // namespace

screen::pointer::PlotView plot_view(const std::vector<float>& factors, store::Curve& c) {
  const page::PageBlock& pb = page::block;
  screen::pointer::PlotView v;
  v.frame_x = page::frame_offset;
  v.frame_y = page::frame_offset;
  const auto axis = [](bool log, float org, float step, float lo, float hi, float length, const std::string& title) {
    screen::pointer::Axis a;
    a.log = log;
    a.org = org;
    a.step = step;
    a.lo = lo;
    a.hi = hi;
    a.length = length;
    // The title without the arrow drawn after it ("ENERGY/eV   ---->").
    a.title = std::string(platform::fmt::trim_right(title));
    const std::size_t arrow = a.title.find("-->");
    if (arrow != std::string::npos) a.title = std::string(platform::fmt::trim_right(a.title.substr(0, arrow)));
    while (!a.title.empty() && a.title.back() == '-') a.title.pop_back();
    a.title = std::string(platform::fmt::trim_right(a.title));
    a.title.erase(0, std::min(a.title.find_first_not_of(' '), a.title.size()));
    return a;
  };
  v.x = axis(page::logx(pb.laypg), pb.xorg, pb.xstep, pb.xlo, pb.xhi, page::framewidth(pb), settings.xtext);
  v.y = axis(page::logy(pb.laypg), pb.yorg, pb.ystep, pb.ylo, pb.yhi, pb.ylen, settings.ytext);
  const bool per_lethargy = settings.ifee == 1;
  for (std::int32_t k = 1; k <= settings.ncurves && static_cast<std::size_t>(k) <= factors.size(); ++k) {
    store::InputKind modin = store::InputKind::histogram;
    if (!store::read(k, c, modin)) break;
    const float f = factors[static_cast<std::size_t>(k - 1)];
    screen::pointer::Curve pc;
    pc.text = std::string(platform::fmt::trim_right(settings.curves[static_cast<std::size_t>(k - 1)].text));
    pc.histogram = modin == store::InputKind::histogram;
    const std::int32_t np = std::min(c.np, store::maxx());
    const std::int32_t n = pc.histogram ? np - 1 : np;
    for (std::int32_t i = 1; i <= np; ++i) pc.x.push_back(c.x[i]);
    for (std::int32_t i = 1; i <= n; ++i) pc.y.push_back(layout::asdrawn(c.y[i] * f, c, i, modin, per_lethargy));
    v.curves.push_back(std::move(pc));
  }
  return v;
}

namespace {

// The question below the plot and, when the user asks for it, the menu.
// The plot file is the loop's own: it is opened here for HP (a file that
// cannot be opened, which hpopen says, brings the question again), drawn
// by the next pass and ended and closed with the graphics before the menu
// (the menu's shell commands see it whole), at the end of the plot or of
// the program. plotfile_ticks takes the tick lengths of an HP pass.
// While a ratio plot is shown, before holds the plot before it, which RA
// or OK brings back; FO's table leaves the plot as it is. The zooms of a
// plot are undone on that plot only: a ratio plot starts and ends with none.
Next ask(store::InputKind modin, store::Ticks& plotfile_ticks, ZoomStack& zooms,
         std::optional<PlotBefore>& before) {
  for (;;) {
    const tools::Asked asked = tools::question(settings);
    switch (asked.answer) {
      case tools::Answer::view:
        // The plot file, when open, takes the next HP pass as it is.
        if (!view_change(asked.gesture, zooms)) continue;
        return Next::screen_pass;
      case tools::Answer::accepted:
        if (!before) return Next::done;
        closegraphics();
        end_ratio_plot(before);
        zooms.clear();
        return Next::screen_pass;
      case tools::Answer::ratio:
        if (before) {
          end_ratio_plot(before);
        } else if (!start_ratio_plot(asked.reference, before)) {
          continue;
        }
        zooms.clear();
        closegraphics();
        return Next::screen_pass;
      case tools::Answer::fold:
        tools::fold(settings);
        continue;
      case tools::Answer::plot_file:
        // A table (a .csv name) is written whole by the pass itself.
        if (!devices::is_table(settings.plotfile) && !devices::hpopen(settings.plotfile)) continue;
        plotfile_ticks = asked.plotfile_ticks;
        return Next::plot_file_pass;
      case tools::Answer::end:
        closegraphics();
        platform::stop_normal();
      case tools::Answer::change: break;
    }
    closegraphics();
    take_over(tools::switchmenu(settings, static_cast<std::int32_t>(modin)));
    return Next::screen_pass;
  }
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
  settings.curves.push_back(
      {nc.modpl, 1.0F, nc.bars ? 1 : 0, text_field(nc.text, 20), text_field(nc.com, 20), nc.curve_unit});
  settings.com = text_field(nc.com, 20);
  store::append(c, nc.modin, nc.read);

  // The plot cycle: (integral) -> draw every stored curve -> menu.
  store::InputKind curmodin = nc.modin;
  devices::Pass pass = devices::Pass::screen;
  store::Ticks plotfile_ticks;
  layout::MadeLinear said_linear;  // the axes made linear that were said last
  ZoomStack zooms;                 // the limits before each zoom
  std::optional<PlotBefore> before;  // the plot before the ratio plot shown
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
    // The plot as the screen pass drew it, for the pointer.
    if (pass == devices::Pass::screen) screen::viewer::set_plot(plot_view(drawn.factors, c));
    const Next next = ask(curmodin, plotfile_ticks, zooms, before);
    pass = next == Next::plot_file_pass ? devices::Pass::plot_file : devices::Pass::screen;
    cycling = next != Next::done;
  }
  // Once opened, the plot file is ended and closed here, whichever pass
  // came last.
  closegraphics();
}

void finish_session() { closegraphics(); }

}  // namespace vanto::dialogue
