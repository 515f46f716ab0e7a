// Whole pages through the plot pass: a plot of one or more curves put into
// the store and the settings as the plot dialogue loop puts them, and drawn
// by the plot pass on the screen or into a plot file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/format.hpp"
#include "tests/vanto/curves/plotharness.hpp"
#include "vanto/plot/plot.hpp"
#include "vanto/store/store.hpp"

namespace pageharness {

struct CurveSpec {
  vanto::store::Curve c;
  std::int32_t modin = 1;
  std::int32_t modpl = 1;
  float fakt = 1.0F;
  std::int32_t iun = 0;
  std::string text;
};

struct Plot {
  std::int32_t lay = 1;
  std::int32_t ifee = 0;
  std::string com = "COMMENT LINE";
  float xmin = 0.0F, xmax = 0.0F, ymin = 0.0F, ymax = 0.0F;
  std::string xtext = "ENERGY/MeV";
  std::string ytext = "FLUX";
  std::int32_t ikold = 0;
  float x1 = 0.0F, x2 = 0.0F;
  std::vector<CurveSpec> curves;
};

inline vanto::store::Curve curve(const std::vector<float>& x, const std::vector<float>& y,
                                 const std::vector<float>& dy = {}) {
  vanto::store::Curve c;
  for (std::size_t i = 0; i < x.size(); ++i) c.x[i + 1] = x[i];
  for (std::size_t i = 0; i < y.size(); ++i) c.y[i + 1] = y[i];
  for (std::size_t i = 0; i < dy.size(); ++i) c.dy[i + 1] = dy[i];
  c.np = static_cast<std::int32_t>(x.size());
  c.n = static_cast<std::int32_t>(y.size());
  return c;
}

// The settings and the store of the plot, from the settings of program
// start (tick lengths, symbol height).
inline vanto::store::Settings stored(const Plot& p) {
  namespace fmt = platform::fmt;
  vanto::store::reset();
  vanto::store::create();
  vanto::store::Settings s;
  s.lay = p.lay;
  s.ifee = p.ifee;
  s.com = fmt::text_field(p.com, 20);
  s.xtext = fmt::text_field(p.xtext, 20);
  s.ytext = fmt::text_field(p.ytext, 20);
  s.limits = {p.xmin, p.xmax, p.ymin, p.ymax};
  s.ikold = p.ikold;
  s.x1 = p.x1;
  s.x2 = p.x2;
  for (const CurveSpec& c : p.curves) {
    vanto::store::append(c.c, static_cast<vanto::store::InputKind>(c.modin));
    s.curves.push_back({c.modpl, c.fakt, c.iun, fmt::text_field(c.text, 20), fmt::text_field("", 20)});
  }
  s.ncurves = static_cast<std::int32_t>(p.curves.size());
  return s;
}

// Draws the plot on one pass of the plot pass. Returns the lay the page
// was drawn with; the plot's limits become those the pass settled.
inline std::int32_t drawplot(Plot& p, vanto::devices::Pass pass) {
  vanto::store::Curve work;
  const vanto::plot::PlotResult r = vanto::plot::draw_plot(stored(p), work, pass);
  p.xmin = r.page.limits.xmin;
  p.xmax = r.page.limits.xmax;
  p.ymin = r.page.limits.ymin;
  p.ymax = r.page.limits.ymax;
  return r.page.lay;
}

// The plot file of a plot-file pass of the plot (a copy of p, so that the
// limits the screen pass settles are not used), and its path.
struct PlotFileResult {
  std::string text;
  std::vector<std::string> body;
  plotharness::fs::path path;
};
inline PlotFileResult plotfile(Plot p, const std::string& name) {
  PlotFileResult r;
  {
    plotharness::PlotCapture cap(name);
    drawplot(p, vanto::devices::Pass::plot_file);
    r.path = cap.path();
    r.body = cap.body();
  }
  std::ifstream in(r.path, std::ios::binary);
  r.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

// A screen pass of the plot (on a copy of p).
inline void screen(Plot p) {
  plotharness::workdir();
  drawplot(p, vanto::devices::Pass::screen);
}

}  // namespace pageharness
