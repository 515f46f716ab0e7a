#include "vanto/tools/integral.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/console.hpp"

namespace vanto::tools {

namespace con = platform::console;
namespace fmt = platform::fmt;

IntegralResult integrate(const store::Curve& c, float x1, float x2, std::int32_t iun,
                         store::InputKind modin) {
  IntegralResult r;
  const auto& x = c.x;
  const auto& y = c.y;
  const auto& dy = c.dy;
  const std::int32_t np = c.np;
  auto add = [&](float w, float q, float u) {
    r.value += w * q;
    if (iun == 1) r.squares += (w * u) * (w * u);
  };
  if (modin == store::InputKind::histogram) {
    // Bins: a partial bin counts with the share of its width in the range.
    for (std::int32_t i = 1; i <= np - 1; ++i) {
      float delta = x[i + 1] - x[i];
      float q = delta * y[i];
      float u = delta * dy[i];
      if (x[i] > x2) break;
      if (x[i + 1] < x1) continue;
      float lo = std::max(x[i], x1);
      float hi = std::min(x[i + 1], x2);
      float w = x[i] == x[i + 1] ? 0.0F : (hi - lo) / delta;
      add(w, q, u);
    }
    return r;
  }
  // Points: each stands for the interval from half-way to the previous
  // point to half-way to the next. The first interval begins half the
  // first spacing below x(1); a single point has no spacing and no width.
  if (np < 1) return r;
  float first_spacing = np >= 2 ? x[2] - x[1] : 0.0F;
  float a = x[1] - first_spacing / 2.0F;
  for (std::int32_t i = 1; i <= np; ++i) {
    float d = i < np ? x[i + 1] - x[i] : (np >= 2 ? x[np] - x[np - 1] : 0.0F);
    float b = x[i] + d / 2.0F;
    float q = y[i] * (b - a);
    float u = dy[i] * (b - a);
    if (x2 < a) break;
    if (x1 > b) {
      a = b;
      continue;
    }
    float lo = std::max(a, x1);
    float hi = std::min(b, x2);
    float w = b == a ? 0.0F : (hi - lo) / (b - a);
    add(w, q, u);
    a = b;
  }
  return r;
}

void xintegral(const store::Curve& c, float x1, float x2, std::string_view text, std::int32_t iun,
               store::InputKind modin) {
  IntegralResult r = integrate(c, x1, x2, iun, modin);
  con::line(" integral for file " + fmt::A(20, fmt::printable(fmt::text_field(text, 20))));
  con::line(" between x1=" + fmt::PE(12, 4, x1) + " and x2=" + fmt::PE(12, 4, x2) + " :");
  con::line("");
  std::string result = " INT=" + fmt::PE(12, 4, r.value);
  // The percentage needs a non-zero integral; without one the line ends
  // after the value.
  if (iun == 1 && r.value != 0.0F) {
    float p = 100.0F * std::sqrt(r.squares) / r.value;
    result += " +- " + fmt::F(12, 3, p) + " %";
  }
  con::lines({result, "", "", " press enter to continue", ""});
  con::wait_enter();
}

}  // namespace vanto::tools
