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

LogMapping xlogs, ylogs;

// Page mapping of one axis; lx the length of the axis in frame cm. The
// logarithmic sum ends in "- 0.0F", which leaves every float as it is; an
// axis of no range or not positive maps by the default, unchanged.
AxisMapping mapping_of(bool log, float org, float step, float lo, float hi, float lx, LogMapping& m) {
  if (!log) {
    if (!(hi > lo)) return AxisMapping{};
    return AxisMapping{step, org, lo, lx, hi - lo};
  }
  if (!(org > 0.0F && lo > 0.0F && hi > lo)) return AxisMapping{};
  if (m.org != org || m.lo != lo || m.hi != hi) {
    m = {org, lo, hi, std::log10(org / lo), std::log10(hi / lo)};
  }
  return AxisMapping{step, m.origin, 0.0F, lx, m.range};
}

}  // namespace

float framewidth(const PageBlock& pb) { return 1.666F * pb.xlen; }

AxisMapping xmapping(const PageBlock& pb) {
  return mapping_of(logx(pb.laypg), pb.xorg, pb.xstep, pb.xlo, pb.xhi, framewidth(pb), xlogs);
}

AxisMapping ymapping(const PageBlock& pb) {
  return mapping_of(logy(pb.laypg), pb.yorg, pb.ystep, pb.ylo, pb.yhi, pb.ylen, ylogs);
}

float framex(const PageBlock& pb, float u) { return xmapping(pb).of(u); }

float framey(const PageBlock& pb, float v) { return ymapping(pb).of(v); }

}  // namespace vanto::page
