// The one page block of the program and its page mapping.
#include "vanto/page/page.hpp"

#include <cmath>

namespace vanto::page {

PageBlock block;

void reset() { block = PageBlock{}; }

namespace {

// Buys a redraw of 14 ms instead of 29 (bench_curves BM_ScreenHistogramLogLog).
// The two logarithms of a logarithmic axis's mapping, kept for the origin
// and range they were taken of: every point of a pass maps with the same
// ones, so they are taken once a pass, not twice a point.
struct LogMapping {
  float org = 0.0F, lo = 0.0F, hi = 0.0F;  // 0: none taken yet
  float origin = 0.0F;                     // log10(org / lo)
  float range = 0.0F;                      // log10(hi / lo)
};

LogMapping xmapping, ymapping;

// Page mapping of one axis; lx the length of the axis in frame cm.
float frame_of(float u, bool log, float org, float step, float lo, float hi, float lx,
               LogMapping& m) {
  if (!log) {
    if (!(hi > lo)) return u;
    return (step * u + org - lo) * lx / (hi - lo);
  }
  if (!(org > 0.0F && lo > 0.0F && hi > lo)) return u;
  if (m.org != org || m.lo != lo || m.hi != hi) {
    m = {org, lo, hi, std::log10(org / lo), std::log10(hi / lo)};
  }
  return (step * u + m.origin) * lx / m.range;
}

}  // namespace

float framewidth(const PageBlock& pb) { return 1.666F * pb.xlen; }

float framex(const PageBlock& pb, float u) {
  return frame_of(u, logx(pb.laypg), pb.xorg, pb.xstep, pb.xlo, pb.xhi, framewidth(pb), xmapping);
}

float framey(const PageBlock& pb, float v) {
  return frame_of(v, logy(pb.laypg), pb.yorg, pb.ystep, pb.ylo, pb.yhi, pb.ylen, ymapping);
}

}  // namespace vanto::page
