// The page driver. Pen numbers: the frame and axes are drawn with colour 13
// (plotter pen 1); the curves of a screen pass take the colours 10..15,
// then 2, 3, ...; on the plot-file pass they take 1, 2, ... (pens above 8
// become plotter pen 1).
#include "vanto/layout/pagedriver.hpp"

#include <cstdlib>

#include "vanto/curves/curve.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/primitives.hpp"
#include "vanto/layout/axes.hpp"
#include "vanto/layout/pageblock.hpp"
#include "vanto/layout/ranges.hpp"

namespace vanto::layout {

namespace {

// What the driver keeps from one call to the next over the curves of a
// plot.
struct DriverState {
  std::int32_t lay = 1;     // effective lay of the present plot
  std::int32_t pen = 9;     // pen of the last curve
  std::int32_t curves = 0;  // curves drawn on the present page
  std::int32_t nx1 = 0;     // first decades of logarithmic axes
  std::int32_t ny1 = 0;
};
DriverState driver;

}  // namespace

void pagesetup(float xlo, float xhi, float ylo, float yhi, std::int32_t& lay,
               std::string& xtext, std::string& ytext) {
  page.laypg = lay;
  page.xlo = xlo;
  page.xhi = xhi;
  page.ylo = ylo;
  page.yhi = yhi;
  page.xoff = 3.0F;
  page.xlen = 15.0F;
  page.ylen = 15.0F;
  devices::plotline(0.0F, 0.0F, -1);
  devices::plotline(0.0F, 0.0F, -3);
  axisscale(lay, driver.nx1, driver.ny1);
  // The page mapping must follow an axis that axisscale made linear.
  page.laypg = lay;
  devices::plotline(0.0F, 0.0F, -1);
  devices::plotline(0.0F, 0.0F, -3);
  drawaxes(0.0F, 0.0F, lay, xtext, ytext, driver.nx1, driver.ny1);
  devices::plotline(0.0F, 0.0F, -3);
}

void plotpage(const store::Curve& c, std::int32_t& lay, std::int32_t modin, std::int32_t modpl,
              float fakt, std::string_view text, std::string_view com, float& xmin, float& xmax,
              float& ymin, float& ymax, std::int32_t iun, std::int32_t ifee, std::int32_t plotflag,
              std::string& xtext, std::string& ytext, std::int32_t ikold, float x1, float x2) {
  if (lay != 0) {
    lay = std::abs(lay);
    devices::graphinit(plotflag);
    const Ranges r = prepranges(c, lay, modin, ifee, xmin, xmax, ymin, ymax);
    driver.curves = 0;
    driver.pen = 13;
    devices::setpen(13);
    pagesetup(r.xlo, r.xhi, r.ylo, r.yhi, lay, xtext, ytext);
    driver.lay = lay;
    driver.pen = page.iplot == 1 ? 0 : 9;
  }
  driver.pen = driver.pen + 1;
  if (driver.pen >= 16) driver.pen = 2;
  devices::setpen(driver.pen);
  driver.curves = driver.curves + 1;
  curves::drawcurve(c, driver.lay, modin, modpl, fakt, text, com, iun, ifee, driver.curves,
                    driver.pen, ikold, x1, x2);
}

}  // namespace vanto::layout
