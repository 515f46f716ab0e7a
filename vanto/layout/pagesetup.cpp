// The page set-up. The moves to the axis origin around the settling of the
// scales are part of the plot file: the first pair is mapped with the new
// ranges and the scales of the page before.
#include "vanto/layout/pagesetup.hpp"

#include "vanto/devices/primitives.hpp"
#include "vanto/page/page.hpp"

namespace vanto::layout {

namespace {

using devices::PenCode;
using devices::plotline;

constexpr std::int32_t frame_colour = 13;

}  // namespace

void newpage(const Ranges& r, std::int32_t lay) {
  page::PageBlock& pb = page::block;
  pb.laypg = lay;
  pb.xlo = r.xlo;
  pb.xhi = r.xhi;
  pb.ylo = r.ylo;
  pb.yhi = r.yhi;
  pb.xoff = page::frame_offset;
  pb.xlen = 15.0F;
  pb.ylen = 15.0F;
}

Scales settlescales() {
  page::PageBlock& pb = page::block;
  const Scales s = axisscale(pb.laypg, Ranges{pb.xlo, pb.xhi, pb.ylo, pb.yhi}, pb.xlen, pb.ylen);
  pb.xorg = s.xorg;
  pb.xstep = s.xstep;
  pb.yorg = s.yorg;
  pb.ystep = s.ystep;
  // The page mapping must follow an axis that axisscale made linear.
  pb.laypg = s.lay;
  return s;
}

PageStart pagesetup(const devices::Context& ctx, const Ranges& r, std::int32_t lay,
                    const store::Ticks& ticks, const Titles& titles) {
  newpage(r, lay);
  plotline(ctx, 0.0F, 0.0F, PenCode::lift);
  plotline(ctx, 0.0F, 0.0F, PenCode::move_lift);
  const Scales s = settlescales();
  plotline(ctx, 0.0F, 0.0F, PenCode::lift);
  plotline(ctx, 0.0F, 0.0F, PenCode::move_lift);
  const AxesDrawn drawn = drawaxes(ctx, ticks, titles, s.first);
  plotline(ctx, 0.0F, 0.0F, PenCode::move_lift);
  return PageStart{s.lay, store::Limits{}, drawn.ticks, drawn.titles, MadeLinear{}};
}

PageStart startpage(const devices::Context& ctx, const store::Curve& first, const PageRequest& rq) {
  const Settled settled = prepranges(first, rq.lay, rq.modin, rq.per_lethargy, rq.limits);
  devices::setpen(ctx, frame_colour);
  PageStart p = pagesetup(ctx, settled.shown, settled.lay, rq.ticks, rq.titles);
  p.limits = settled.limits;
  p.nonpositive = settled.nonpositive;
  return p;
}

PageStart settlepage(const store::Curve& first, const PageRequest& rq) {
  const Settled settled = prepranges(first, rq.lay, rq.modin, rq.per_lethargy, rq.limits);
  newpage(settled.shown, settled.lay);
  const Scales s = settlescales();
  return PageStart{s.lay, settled.limits, rq.ticks, rq.titles, settled.nonpositive};
}

}  // namespace vanto::layout
