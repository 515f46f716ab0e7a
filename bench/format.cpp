// Reading the numbers of a column file: 5000 plain decimal fields (energy,
// value, uncertainty as a spectrum file writes them) and 5000 with an
// exponent, each read as a free-format real field.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/format.hpp"

namespace {

std::vector<std::string> fields(bool exponent) {
  std::vector<std::string> out;
  char buf[32];
  for (int i = 1; i <= 5000; ++i) {
    const double v = 0.01 * i + 1.0 / (i + 7);
    std::snprintf(buf, sizeof buf, exponent ? "%.5E" : "%.5f", exponent ? v * 1e6 : v);
    out.emplace_back(buf);
  }
  return out;
}

void read_fields(benchmark::State& state, bool exponent) {
  const std::vector<std::string> f = fields(exponent);
  for (auto _ : state) {
    float sum = 0.0F;
    for (const std::string& s : f) sum += platform::parse_real_field(s).value_or(0.0F);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.size()));
}

void BM_ReadPlainReals(benchmark::State& state) { read_fields(state, false); }
void BM_ReadExponentReals(benchmark::State& state) { read_fields(state, true); }
BENCHMARK(BM_ReadPlainReals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadExponentReals)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
