// The line primitives: every line, move and pen change of a plot. Points
// arrive in axis units (plotline), frame centimetres (frameline) or integer
// units (pixline); plotline and frameline clamp them into the frame
// (0 .. 24.99 x 0 .. 15 cm) and add the 3.0 cm offset of the frame on the
// page. The screen pass draws in window coordinates (page centimetres, y
// up); the plot-file pass writes HP-GL lines in plotter units.
#include "vanto/devices/primitives.hpp"

#include <cmath>

#include "platform/format.hpp"
#include "platform/numbers.hpp"
#include "platform/video.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/layout/pageblock.hpp"
#include "vanto/layout/ranges.hpp"

namespace vanto::devices {

FramePoint lastpos;

namespace {

using layout::page;
namespace video = platform::video;

bool pixpen_down = false;  // pen state of pixline on the screen

bool plotfile_pass() { return page.iplot == 1; }

// Into 0 .. hi; a value that is not a number goes to 0.
float clamp(float v, float hi) {
  if (!(v > 0.0F)) return 0.0F;
  return v > hi ? hi : v;
}

// The plot-file pass of a point in page centimetres.
void plotfile_point(float x, float y, std::int32_t pen) {
  if (pen == 2 || pen == -2) hppen(1);
  if (pen == 3 || pen == -3) hppen(0);
  const std::int32_t ix = plotterx(x);
  const std::int32_t iy = plottery(y);
  hpmove(ix, iy);
  if (pen <= 0) hplift(ix, iy);
}

}  // namespace

std::int32_t plotterx(float x) {
  return platform::int_of(static_cast<double>(x) * 2970.0 / static_cast<double>(page_width));
}

std::int32_t plottery(float y) {
  return platform::int_of(static_cast<double>(y) * 2100.0 / static_cast<double>(page_height));
}

void plotline(float x, float y, std::int32_t pen) {
  float fx = clamp(layout::framex(x), layout::framewidth());
  float fy = clamp(layout::framey(y), page.ylen);
  lastpos = FramePoint{fx, fy};
  fx = fx + frame_offset;
  fy = fy + frame_offset;
  if (plotfile_pass()) {
    plotfile_point(fx, fy, pen);
    return;
  }
  if (pen == 2 || pen == -2) video::lineto_w(fx, fy);
  if (pen == 3 || pen == -3) video::moveto_w(fx, fy);
  if (pen <= 0) video::moveto_w(fx, fy);
}

void frameline(float x, float y, std::int32_t pen) {
  const float fx = clamp(x, layout::framewidth()) + frame_offset;
  const float fy = clamp(y, page.ylen) + frame_offset;
  if (plotfile_pass()) {
    plotfile_point(fx, fy, pen);
    return;
  }
  video::lineto_w(fx, fy);
}

void pixline(std::int32_t ix, std::int32_t iy, std::int32_t pen, std::int32_t iplotflag) {
  if (iplotflag == 1) {
    if (pen == 2 || pen == -2) hppen(1);
    if (pen == 3 || pen == -3) hppen(0);
    hpmove(ix, iy);
    if (pen <= 0) hplift(ix, iy);
    return;
  }
  if (pen == 2 || pen == -2) pixpen_down = true;
  if (pen == 3 || pen == -3) pixpen_down = false;
  if (pixpen_down) {
    video::lineto(ix, iy);
  } else {
    video::moveto(ix, iy);
  }
  if (pen <= 0) video::moveto(ix, iy);
}

void setpen(std::int32_t icol) {
  page.pen = icol;
  video::setcolor(icol);
  if (plotfile_pass()) {
    const std::int32_t p = (icol >= 1 && icol <= 8) ? icol : 1;
    hpline(platform::fmt::X(1) + "SP" + platform::fmt::I(1, p) + ";");
  }
}

}  // namespace vanto::devices
