// The start of a page: the ranges settled from the first curve, the page
// block filled, the axis scales settled and the frame and axes drawn. The
// page block is written here only.
#pragma once

#include <cstdint>

#include "vanto/devices/device.hpp"
#include "vanto/layout/axes.hpp"
#include "vanto/layout/ranges.hpp"
#include "vanto/store/store.hpp"

namespace vanto::layout {

// What a new page is drawn from.
struct PageRequest {
  std::int32_t lay = 1;  // axis mode asked for, 1..4 (a negative one by its absolute value)
  store::InputKind modin = store::InputKind::histogram;  // input kind of the first curve
  bool per_lethargy = false;  // values per unit lethargy (ifee 1)
  store::Limits limits;       // the limits asked for
  store::Ticks ticks;         // tick lengths
  Titles titles;              // axis titles
};

// What the page settled and drew.
struct PageStart {
  std::int32_t lay = 1;  // the axis mode drawn, lowered from the one asked for where needed
  store::Limits limits;  // the limits as settled (the automatic y range filled in)
  store::Ticks ticks;    // the tick lengths drawn (the grid rule)
  Titles titles;         // the titles as drawn
  MadeLinear nonpositive;  // the log axes a limit <= 0 made linear
};

// Starts the page of a plot whose first curve is first on the pass of ctx:
// settles lay and the ranges (prepranges), selects the frame colour 13 and
// draws the page (pagesetup).
PageStart startpage(const devices::Context& ctx, const store::Curve& first, const PageRequest& rq);

// The same page settled without drawing anything: ranges, page block and
// axis scales as startpage leaves them (the titles as asked for). For the
// table of the plotted values, which is computed on that page.
PageStart settlepage(const store::Curve& first, const PageRequest& rq);

// Fills the page block for the displayed ranges r (newpage), settles the
// axis scales (settlescales) and draws frame, axes, ticks, labels and
// titles. Returns the page as drawn (its limits are left as they came).
PageStart pagesetup(const devices::Context& ctx, const Ranges& r, std::int32_t lay,
                    const store::Ticks& ticks, const Titles& titles);

// The page block of a new page: the displayed ranges r, lay, the frame
// offset 3.0 cm and the axis lengths 15.0; the scales of the page before
// stay until settlescales.
void newpage(const Ranges& r, std::int32_t lay);
// Settles the axis scales of the page block's ranges into it; the page
// mapping follows an axis made linear. Returns the scales with the lay.
Scales settlescales();

}  // namespace vanto::layout
