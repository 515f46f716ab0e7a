/*
 * Swaps the stored curves and the global settings for a set of ratio curves, and later swaps them
 * back. The start computes the ratios first, builds new settings in a local copy, moves the old
 * state into the caller's optional, then fills the store and installs the copy. That optional is
 * the only link between start and end.
 */
#include "vanto/dialogue/ratioplot.hpp"

#include <string>
#include <utility>
#include <vector>

#include "platform/format.hpp"
#include "vanto/analysis/ratio.hpp"
#include "vanto/analysis/units.hpp"
#include "vanto/page/page.hpp"
#include "vanto/tools/compare.hpp"

namespace vanto::dialogue {

namespace {

using platform::fmt::text_field;
using store::settings;

// The input kind of stored curve k.
store::InputKind kind_of(std::int32_t k, store::Curve& scratch) {
  store::InputKind modin = store::InputKind::points;
  store::read(k, scratch, modin);
  return modin;
}

// The entry of the ratio of curve e (of input kind numerator) in a plot of
// comment com.
store::CurveEntry ratio_entry(const store::CurveEntry& e, store::InputKind numerator,
                              const analysis::Ratio& r, const std::string& com, store::EnergyUnit unit) {
  const bool histogram = r.kind == store::InputKind::histogram;
  std::int32_t modpl = e.modpl;
  // The mode carries over only if numerator and ratio are both histograms or both not; a histogram
  // whose ratio comes out as points gets 2.
  if (histogram != (numerator == store::InputKind::histogram)) modpl = histogram ? 1 : 2;
  return {modpl, 1.0F, r.has_dy ? 1 : 0, e.text, com, unit};
}

}  // namespace

bool start_ratio_plot(std::int32_t ref, std::optional<PlotBefore>& before) {
  std::vector<analysis::RatioLine> lines = tools::ratios(settings, ref);
  if (lines.empty()) return false;

  store::Settings s = settings;
  s.lay = page::logx(settings.lay) ? 2 : 1;
  s.ifee = 0;
  s.limits.ymin = s.limits.ymax = 0.0F;
  const analysis::CurveUnit unit = analysis::curve_unit(ref);
  if (const std::string title = store::energy_title(unit.unit); !title.empty()) s.xtext = title;
  s.ytext = text_field("RATIO", 20);
  const std::string& ref_text = settings.curves[static_cast<std::size_t>(ref - 1)].text;
  s.com = text_field("TO " + std::string(platform::fmt::trim_right(ref_text)), 20);
  s.ik = s.ikold = 0;
  s.curves.clear();

  // The kinds of the curves divided, before the store holds the ratios.
  store::Curve scratch;
  std::vector<store::InputKind> kinds;
  for (const analysis::RatioLine& l : lines) kinds.push_back(kind_of(l.k, scratch));

  // Whatever before already holds is replaced here, so end_ratio_plot has to run before another
  // start, or the original plot is lost.
  before = PlotBefore{store::take_curves(), settings};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const analysis::RatioLine& l = lines[i];
    const store::ReadLaws laws = analysis::to_work(l.ratio, scratch);
    store::append(scratch, l.ratio.kind, laws);
    // Entries follow the order of lines, not the old numbering: if lines holds k 1 and 3, they
    // become entries 1 and 2, taking old entries 0 and 2.
    s.curves.push_back(ratio_entry(before->settings.curves[static_cast<std::size_t>(l.k - 1)], kinds[i],
                                   l.ratio, s.com, unit.unit));
  }
  s.ncurves = static_cast<std::int32_t>(s.curves.size());
  settings = std::move(s);
  return true;
}

void end_ratio_plot(std::optional<PlotBefore>& before) {
  if (!before) return;
  store::put_back(std::move(before->curves));
  settings = std::move(before->settings);
  // Emptying the optional makes a repeated call return at once instead of restoring moved-from
  // data.
  before.reset();
}

}  // namespace vanto::dialogue
