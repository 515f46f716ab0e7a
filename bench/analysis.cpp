// The comparisons below a plot on the curves of the store: the fold table
// of FO and the ratio plot of RA, for a spectrum of 5000 bins with its
// uncertainties and two cross sections of 5000 points (lin-lin and
// log-log), the curve table being that of a long ENDF section
// (VANTO_MAX_POINTS=1000000).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "vanto/analysis/fold.hpp"
#include "vanto/analysis/ratio.hpp"
#include "vanto/store/store.hpp"

namespace store = vanto::store;

namespace {

constexpr std::int32_t points = 5000;

// x from 1e-3 to 20 evenly in ln x; y of the kind asked for.
void append(store::InputKind kind, store::Law law, bool with_dy, double slope) {
  store::Curve c;
  const std::int32_t np = kind == store::InputKind::histogram ? points + 1 : points;
  for (std::int32_t i = 1; i <= np; ++i) {
    const double s = static_cast<double>(i - 1) / (np - 1);
    const double x = 1.0E-3 * std::pow(2.0E4, s);
    c.x[i] = static_cast<float>(x);
    c.y[i] = static_cast<float>(std::pow(x, slope) * (1.5 + std::sin(40.0 * s)));
    c.dy[i] = with_dy ? 0.05F * c.y[i] : 0.0F;
  }
  c.np = np;
  c.n = points;
  store::append(c, kind, store::ReadLaws{kind, store::one_law(np, law)});
}

void make_plot() {
  static bool made = false;
  if (made) return;
  made = true;
  ::setenv("VANTO_MAX_POINTS", "1000000", 1);  // read at the first use of the limit
  store::make_work();
  store::create();
  append(store::InputKind::histogram, store::Law::histogram, true, -1.0);
  append(store::InputKind::points, store::Law::linlin, false, 0.5);
  append(store::InputKind::points, store::Law::loglog, false, -0.5);
  store::settings.curves = {{1, 1.0F, 1, "SPECTRUM", "", store::EnergyUnit::MeV},
                            {2, 1.0F, 0, "LINLIN", "", store::EnergyUnit::MeV},
                            {2, 1.0F, 0, "LOGLOG", "", store::EnergyUnit::MeV}};
  store::settings.ncurves = 3;
}

void BM_FoldTable(benchmark::State& state) {
  make_plot();
  for (auto _ : state) {
    const auto lines = vanto::analysis::fold_table(std::nullopt);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_FoldTable)->Unit(benchmark::kMillisecond);

void BM_RatioPlot(benchmark::State& state) {
  make_plot();
  for (auto _ : state) {
    const auto lines = vanto::analysis::ratio_plot(1, store::maxpoints());
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_RatioPlot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
