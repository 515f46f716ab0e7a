// The plot pass. Pen numbers: the frame and axes are drawn with colour 13
// (plotter pen 1); the curves of a screen pass take the colours 10..15,
// then 2, 3, ...; on the plot-file pass they take 1, 2, ... (pens above 8
// become plotter pen 1).
#include "vanto/plot/plot.hpp"

#include <span>

#include "vanto/curves/curve.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/primitives.hpp"

namespace vanto::plot {

layout::PageRequest page_request(const store::Settings& s, store::InputKind modin, bool short_ticks) {
  layout::PageRequest rq;
  rq.lay = s.lay;
  rq.modin = modin;
  rq.per_lethargy = s.ifee == 1;
  rq.limits = s.limits;
  rq.ticks = short_ticks ? store::Ticks{0.5F, 0.5F} : s.ticks;
  rq.titles = layout::Titles{s.xtext, s.ytext};
  return rq;
}

namespace {

// The style of curve k as the settings give it, with its pen.
curves::CurveStyle style(const store::Settings& s, const store::CurveEntry& e, store::InputKind modin,
                         std::int32_t pen) {
  curves::CurveStyle st;
  st.pen = pen;
  st.modin = modin;
  st.modpl = e.modpl;
  st.fakt = e.fakt;
  st.bars = e.iun == 1;
  st.per_lethargy = s.ifee == 1;
  st.symbol_height = s.symbol_height;
  st.text = e.text;
  return st;
}

// The law ranges curve k is drawn by between its points: its own, with
// VANTO_INTERP=law; else none (straight lines).
std::span<const store::LawRange> laws_drawn(std::int32_t k) {
  if (curves::between_points() != curves::Between::law) return {};
  const auto t = store::tabulation(k);
  return t ? t->laws : std::span<const store::LawRange>{};
}

}  // namespace

PlotResult draw_plot(const store::Settings& s, store::Curve& work, devices::Pass pass) {
  const devices::Context ctx = devices::context(pass);
  PlotResult r;
  const curves::IntegralMarks marks{s.ikold, s.x1, s.x2};
  std::int32_t pen = 0;
  for (std::int32_t k = 1; k <= s.ncurves; ++k) {
    store::InputKind modin = store::InputKind::histogram;
    if (!store::read(k, work, modin)) {
      r.complete = false;
      break;
    }
    r.last_modin = modin;
    if (k == 1) {
      // The first screen pass on a Hercules adapter draws with short ticks.
      const bool short_ticks = devices::graphinit(pass);
      r.page = layout::startpage(ctx, work, page_request(s, modin, short_ticks));
      r.started = true;
      pen = pass == devices::Pass::plot_file ? 0 : 9;
    }
    pen = pen + 1;
    if (pen >= 16) pen = 2;
    devices::setpen(ctx, pen);
    curves::CurveStyle st = style(s, s.curves[static_cast<std::size_t>(k - 1)], modin, pen);
    st.laws = laws_drawn(k);
    r.factors.push_back(curves::drawcurve(ctx, work, k, st, s.com, marks, store::kept_logs(k)));
  }
  return r;
}

}  // namespace vanto::plot
