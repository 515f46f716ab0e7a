// The one page block of the program and its page mapping.
#include "vanto/page/page.hpp"

#include <cmath>

namespace vanto::page {

PageBlock block;

void reset() { block = PageBlock{}; }

namespace {

// Page mapping of one axis; lx the length of the axis in frame cm. The
// logarithmic sum ends in "- 0.0F", which leaves every float as it is; an
// axis of no range or not positive maps by the default, unchanged.
AxisMapping mapping_of(bool log, float org, float step, float lo, float hi, float lx) {
  if (!log) {
    if (!(hi > lo)) return AxisMapping{};
    return AxisMapping{step, org, lo, lx, hi - lo};
  }
  if (!(org > 0.0F && lo > 0.0F && hi > lo)) return AxisMapping{};
  return AxisMapping{step, std::log10(org / lo), 0.0F, lx, std::log10(hi / lo)};
}

}  // namespace

float framewidth(const PageBlock& pb) { return 1.666F * pb.xlen; }

AxisMapping xmapping(const PageBlock& pb) {
  return mapping_of(logx(pb.laypg), pb.xorg, pb.xstep, pb.xlo, pb.xhi, framewidth(pb));
}

AxisMapping ymapping(const PageBlock& pb) {
  return mapping_of(logy(pb.laypg), pb.yorg, pb.ystep, pb.ylo, pb.yhi, pb.ylen);
}

float framex(const PageBlock& pb, float u) { return xmapping(pb).of(u); }

float framey(const PageBlock& pb, float v) { return ymapping(pb).of(v); }

}  // namespace vanto::page
