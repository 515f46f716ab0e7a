#include "vanto/tools/zoom.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "platform/format.hpp"
#include "vanto/page/page.hpp"
#include "vanto/tools/detail.hpp"

namespace vanto::tools {

namespace fmt = platform::fmt;
using Kind = platform::console::Gesture::Kind;

namespace {

// What a pan moves (a tenth of the range) and a scale keeps (a half).
constexpr double pan_share = 0.1;
constexpr double scale_in = 0.5;

// One axis from lo to hi moved by a share of its range and scaled about
// its centre by factor; on a logarithmic axis in decades. The new limits
// are computed in double and given back as floats.
std::pair<float, float> moved(float lo, float hi, bool log, double share, double factor) {
  if (log && lo > 0.0F && hi > 0.0F) {
    const double a = std::log10(static_cast<double>(lo)), b = std::log10(static_cast<double>(hi));
    const double c = 0.5 * (a + b) + share * (b - a), h = 0.5 * (b - a) * factor;
    return {static_cast<float>(std::pow(10.0, c - h)), static_cast<float>(std::pow(10.0, c + h))};
  }
  const double a = lo, b = hi;
  const double c = 0.5 * (a + b) + share * (b - a), h = 0.5 * (b - a) * factor;
  return {static_cast<float>(c - h), static_cast<float>(c + h)};
}

// A number as typed: 1PE13.6 without its leading blanks.
std::string typed(float v) {
  const std::string s = fmt::PE(13, 6, v);
  return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

// The two numbers as typed, and the floats they read back as.
std::string typed_pair(float& lo, float& hi) {
  const std::string text = typed(lo) + " " + typed(hi);
  detail::read_text(text, {&lo, &hi});
  return text;
}

}  // namespace

std::optional<store::Limits> gesture_limits(const store::Limits& now, std::int32_t lay,
                                            const platform::console::Gesture& g) {
  store::Limits l = now;
  switch (g.kind) {
    case Kind::zoom:
      l = {g.xlo, g.xhi, g.ylo, g.yhi};
      break;
    case Kind::pan: {
      std::tie(l.xmin, l.xmax) = moved(now.xmin, now.xmax, page::logx(lay), pan_share * g.dx, 1.0);
      std::tie(l.ymin, l.ymax) = moved(now.ymin, now.ymax, page::logy(lay), pan_share * g.dy, 1.0);
      break;
    }
    case Kind::scale: {
      const double f = g.in > 0 ? scale_in : 1.0 / scale_in;
      std::tie(l.xmin, l.xmax) = moved(now.xmin, now.xmax, page::logx(lay), 0.0, f);
      std::tie(l.ymin, l.ymax) = moved(now.ymin, now.ymax, page::logy(lay), 0.0, f);
      break;
    }
    case Kind::back:
    case Kind::pick:
      return std::nullopt;
  }
  if (!(l.xmax > l.xmin) || !(l.ymax > l.ymin) || !std::isfinite(l.xmin) || !std::isfinite(l.xmax) ||
      !std::isfinite(l.ymin) || !std::isfinite(l.ymax)) {
    return std::nullopt;
  }
  return l;
}

TypedLimits as_typed(const store::Limits& l, std::string_view what) {
  TypedLimits t;
  t.limits = l;
  const std::string x = typed_pair(t.limits.xmin, t.limits.xmax);
  const std::string y = typed_pair(t.limits.ymin, t.limits.ymax);
  t.line = " " + std::string(what) + ": 7 = " + x + "   8 = " + y;
  return t;
}

}  // namespace vanto::tools
