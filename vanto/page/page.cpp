// The one page block of the program and its page mapping.
#include "vanto/page/page.hpp"

#include <cmath>

namespace vanto::page {

PageBlock block;

void reset() { block = PageBlock{}; }

namespace {

// Page mapping of one axis; lx the length of the axis in frame cm.
float frame_of(float u, bool log, float org, float step, float lo, float hi, float lx) {
  if (!log) {
    if (!(hi > lo)) return u;
    return (step * u + org - lo) * lx / (hi - lo);
  }
  if (!(org > 0.0F && lo > 0.0F && hi > lo)) return u;
  return (step * u + std::log10(org / lo)) * lx / std::log10(hi / lo);
}

}  // namespace

float framewidth() { return 1.666F * block.xlen; }

float framex(float u) {
  return frame_of(u, logx(block.laypg), block.xorg, block.xstep, block.xlo, block.xhi, framewidth());
}

float framey(float v) {
  return frame_of(v, logy(block.laypg), block.yorg, block.ystep, block.ylo, block.yhi, block.ylen);
}

}  // namespace vanto::page
