// Reading number fields. An ENDF number field (platform::parse_real_field):
// the 11-column fields of the data records of the tapes in tests/data/endf,
// in the order they stand on the tapes (energies and cross sections,
// "1.234567+6" and its kin), and their integer fields
// (platform::parse_int_field); the time per field is the time of one
// iteration, items_per_second counts fields. And the numbers of a column
// file: 5000 plain decimal fields (energy, value, uncertainty as a spectrum
// file writes them) and 5000 with an exponent, each read as a free-format
// real field.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/format.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path data_dir = fs::path(__FILE__).parent_path().parent_path() / "tests" / "data" / "endf";

// The six fields of each record of a table of pairs (MF 3 data records
// and their like: six numbers of 11 columns, each with a point), and the
// integer fields of the tapes' CONT records; as views into one copy of the
// records, as a reader finds them in the tape's buffer.
struct Fields {
  std::string records;
  std::vector<std::string_view> reals, ints;
};

const Fields& fields() {
  static const Fields f = [] {
    Fields out;
    std::vector<std::pair<std::size_t, bool>> at;  // record offsets, and whether they hold reals
    for (const char* name : {"endfb81_n-023_V_051_mf3.endf", "endfb81_n-048_Cd_110.endf",
                             "jeff33_H1_sandy.endf", "njoy_t404_endfb4_14mat.endf"}) {
      std::ifstream in(data_dir / name);
      std::string line;
      while (std::getline(in, line)) {
        if (line.size() < 66) continue;
        std::vector<std::string> six;
        for (std::size_t j = 0; j < 6; ++j) six.push_back(line.substr(11 * j, 11));
        const bool reals = std::all_of(six.begin(), six.end(), [](const std::string& s) {
          return s.find('.') != std::string::npos;
        });
        const bool ints = std::all_of(six.begin() + 2, six.end(), [](const std::string& s) {
          return s.find_first_not_of(" 0123456789-") == std::string::npos;
        });
        if (!reals && !ints) continue;
        at.emplace_back(out.records.size(), reals);
        out.records += line.substr(0, 66) + "\n";
      }
    }
    for (const auto& [offset, reals] : at) {
      const std::string_view rec(out.records.data() + offset, 66);
      for (std::size_t j = reals ? 0 : 2; j < 6; ++j) (reals ? out.reals : out.ints).push_back(rec.substr(11 * j, 11));
    }
    return out;
  }();
  return f;
}

void BM_parse_real_field(benchmark::State& state) {
  const std::vector<std::string_view>& f = fields().reals;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::parse_real_field(f[i]));
    if (++i == f.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["fields"] = static_cast<double>(f.size());
}

void BM_parse_int_field(benchmark::State& state) {
  const std::vector<std::string_view>& f = fields().ints;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::parse_int_field(f[i]));
    if (++i == f.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["fields"] = static_cast<double>(f.size());
}

BENCHMARK(BM_parse_real_field);
BENCHMARK(BM_parse_int_field);

std::vector<std::string> column_fields(bool exponent) {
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
  const std::vector<std::string> f = column_fields(exponent);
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
