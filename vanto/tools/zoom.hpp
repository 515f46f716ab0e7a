// The ranges a gesture over the plot asks for (a band dragged, an arrow
// key, + or -), and how they are set: as switches 7 and 8 would set them
// with numbers typed, so that the console line that says them can be typed
// into an answer file to give the same view again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "vanto/store/store.hpp"

namespace vanto::tools {

// The limits a zoom, a pan or a scale asks for, from the limits now and
// the axis mode the plot was drawn with (lay 1..4: a logarithmic axis
// pans and scales by factors); none for a gesture that sets no limits
// (back, pick) or limits that leave no width.
std::optional<store::Limits> gesture_limits(const store::Limits& now, std::int32_t lay,
                                            const platform::console::Gesture& g);

// Limits as typed: each written as 1PE13.6 and read back by the reader of
// the answers, so that they are the floats those numbers give; and the
// console line that says them, in the form switches 7 and 8 take them:
// " zoom: 7 = xmin xmax   8 = ymin ymax" (what names the line: zoom,
// back).
struct TypedLimits {
  store::Limits limits;
  std::string line;
};
TypedLimits as_typed(const store::Limits& l, std::string_view what);

}  // namespace vanto::tools
