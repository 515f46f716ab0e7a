// The line primitives: every line, move and pen change of a plot. Points
// arrive in axis units (plotline), frame centimetres (frameline) or integer
// units (pixline); plotline and frameline clamp them into the frame
// (0 .. 24.99 x 0 .. 15 cm) and add the 3.0 cm offset of the frame on the
// page. The screen pass draws in window coordinates (page centimetres, y
// up); the plot-file pass writes HP-GL lines in plotter units.
#include "vanto/devices/primitives.hpp"

#include <cmath>

#include "platform/numbers.hpp"
#include "platform/video.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/page/page.hpp"

namespace vanto::devices {

namespace {

namespace video = platform::video;

bool plotfile_pass() { return state.pass == Pass::plot_file; }

bool draws(PenCode pen) { return pen == PenCode::draw || pen == PenCode::draw_lift; }
bool moves(PenCode pen) { return pen == PenCode::move || pen == PenCode::move_lift; }
bool lifts(PenCode pen) { return static_cast<std::int32_t>(pen) <= 0; }

// Into 0 .. hi; a value that is not a number goes to 0.
float clamp(float v, float hi) {
  if (!(v > 0.0F)) return 0.0F;
  return v > hi ? hi : v;
}

// The plot-file pass of a point in plotter units.
void plotfile_point(std::int32_t ix, std::int32_t iy, PenCode pen) {
  if (draws(pen)) hppen(true);
  if (moves(pen)) hppen(false);
  hpmove(ix, iy);
  if (lifts(pen)) hplift(ix, iy);
}

}  // namespace

std::int32_t plotterx(float x) {
  return platform::int_of(static_cast<double>(x) * 2970.0 / static_cast<double>(page::width));
}

std::int32_t plottery(float y) {
  return platform::int_of(static_cast<double>(y) * 2100.0 / static_cast<double>(page::height));
}

void plotline(float x, float y, PenCode pen) {
  float fx = clamp(page::framex(x), page::framewidth());
  float fy = clamp(page::framey(y), page::block.ylen);
  state.lastpos = FramePoint{fx, fy};
  fx = fx + page::frame_offset;
  fy = fy + page::frame_offset;
  if (plotfile_pass()) {
    plotfile_point(plotterx(fx), plottery(fy), pen);
    return;
  }
  if (draws(pen)) video::lineto_w(fx, fy);
  if (moves(pen)) video::moveto_w(fx, fy);
  if (lifts(pen)) video::moveto_w(fx, fy);
}

void frameline(float x, float y, PenCode pen) {
  const float fx = clamp(x, page::framewidth()) + page::frame_offset;
  const float fy = clamp(y, page::block.ylen) + page::frame_offset;
  if (plotfile_pass()) {
    plotfile_point(plotterx(fx), plottery(fy), pen);
    return;
  }
  video::lineto_w(fx, fy);
}

void pixline(std::int32_t ix, std::int32_t iy, PenCode pen, Pass pass) {
  if (pass == Pass::plot_file) {
    plotfile_point(ix, iy, pen);
    return;
  }
  if (draws(pen)) state.pixpen_down = true;
  if (moves(pen)) state.pixpen_down = false;
  if (state.pixpen_down) {
    video::lineto(ix, iy);
  } else {
    video::moveto(ix, iy);
  }
  if (lifts(pen)) video::moveto(ix, iy);
}

void setpen(std::int32_t icol) {
  state.pen = icol;
  video::setcolor(icol);
  if (plotfile_pass()) hpselect((icol >= 1 && icol <= 8) ? icol : 1);
}

void pointmark(float px, float py) {
  if (plotfile_pass()) {
    hplift(plotterx(px), plottery(py));
    hppoint();
    return;
  }
  video::rectangle_w(true, px - 0.09F, py + 0.09F, px + 0.09F, py - 0.09F);
}

IntPoint strokestart(float px, float py) {
  if (plotfile_pass()) {
    const IntPoint at{plotterx(px), plottery(py)};
    hplift(at.x, at.y);
    return at;
  }
  video::moveto_w(px, py);
  const video::PixelPoint at = video::getcurrentposition();
  return IntPoint{at.x, at.y};
}

void strokeend(float px, float py, IntPoint start) {
  if (plotfile_pass()) {
    hplift(start.x, start.y);
    return;
  }
  video::moveto_w(px, py);
}

}  // namespace vanto::devices
