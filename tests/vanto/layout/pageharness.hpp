// Whole pages through the page driver: a plot of one or more curves drawn
// as the plot dialogue loop draws it, on the screen or into a plot file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/vanto/curves/plotharness.hpp"
#include "vanto/layout/pagedriver.hpp"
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

// Draws every curve of the plot as the plot loop does: the first with the
// plot's lay, the others with lay 0, with the settings of program start
// (tick lengths, symbol height). Returns lay as the driver left it; the
// plot's limits are updated in place.
inline std::int32_t drawplot(Plot& p, std::int32_t plotflag) {
  vanto::store::reset();
  std::int32_t lay = p.lay;
  std::int32_t result = 0;
  std::string xtext = platform::fmt::text_field(p.xtext, 20);
  std::string ytext = platform::fmt::text_field(p.ytext, 20);
  for (std::size_t k = 0; k < p.curves.size(); ++k) {
    const CurveSpec& s = p.curves[k];
    std::int32_t l = k == 0 ? lay : 0;
    vanto::layout::plotpage(s.c, l, s.modin, s.modpl, s.fakt, platform::fmt::text_field(s.text, 20),
                            platform::fmt::text_field(p.com, 20), p.xmin, p.xmax, p.ymin, p.ymax, s.iun,
                            p.ifee, plotflag, xtext, ytext, p.ikold, p.x1, p.x2);
    if (k == 0) result = l;
  }
  return result;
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
    drawplot(p, 1);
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
  drawplot(p, 0);
}

}  // namespace pageharness
