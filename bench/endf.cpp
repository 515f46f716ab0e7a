// Section search on a long ENDF tape, next to reading the same file with
// cat into /dev/null (the limit the disk cache sets).
//
// The tape is made at run time in a temporary directory: the real tapes of
// tests/data repeated to the size asked for (MB), then the 14-material tape,
// whose last material (MAT 1296, MT 102) is searched for; and the listing
// of all materials of the tape. Counters:
// bytes_per_second of the search, and the peak resident memory, which must
// not grow with the tape's size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/textfile.hpp"
#include "vanto/readers/endf.hpp"
#include "vanto/readers/records.hpp"

namespace {

namespace fs = std::filesystem;
using vanto::readers::detail::find_material;
using vanto::readers::detail::find_section;

const fs::path data_dir = fs::path(__FILE__).parent_path().parent_path() / "tests" / "data" / "endf";

fs::path temp_dir() {
  static const fs::path dir = fs::temp_directory_path() / ("vanto_bench_endf_" + std::to_string(::getpid()));
  return dir;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tape of at least mb megabytes, made once per size.
const fs::path& tape_of(std::int64_t mb) {
  static std::map<std::int64_t, fs::path> made;
  auto it = made.find(mb);
  if (it != made.end()) return it->second;
  fs::create_directories(temp_dir());
  const fs::path path = temp_dir() / ("tape_" + std::to_string(mb) + "MB.endf");
  const std::vector<std::string> parts = {slurp(data_dir / "jeff33_H1_sandy.endf") + "\n",
                                          slurp(data_dir / "endfb81_n-048_Cd_110.endf"),
                                          slurp(data_dir / "endfb81_n-023_V_051_mf3.endf")};
  std::ofstream out(path, std::ios::binary);
  std::int64_t size = 0;
  while (size < mb * 1000000) {
    for (const std::string& p : parts) {
      out << p;
      size += static_cast<std::int64_t>(p.size());
    }
  }
  out << slurp(data_dir / "njoy_t404_endfb4_14mat.endf");
  out.close();
  return made.emplace(mb, path).first->second;
}

double peak_rss_mb() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;  // kB on Linux
}

void search(benchmark::State& state, vanto::readers::detail::Records& tape) {
  std::string material;
  if (!find_material(tape, 1296) || !find_section(tape, 1296, 102, material)) {
    state.SkipWithError("section MAT 1296 MT 102 not found");
  }
  benchmark::DoNotOptimize(material);
}

void finish(benchmark::State& state, const fs::path& path) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(path)));
  state.counters["tape_MB"] = static_cast<double>(fs::file_size(path)) / 1.0E6;
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

// The reader's search: the tape mapped into memory.
void BM_find_section_tape(benchmark::State& state) {
  const fs::path& path = tape_of(state.range(0));
  vanto::readers::detail::Tape tape;
  if (!tape.open(path.string())) state.SkipWithError("cannot open the tape");
  for (auto _ : state) {
    tape.rewind();
    search(state, tape);
  }
  finish(state, path);
}

// The same search through the line reader of platform::TextFile.
void BM_find_section_textfile(benchmark::State& state) {
  const fs::path& path = tape_of(state.range(0));
  platform::TextFile f;
  if (!f.open(path.string())) state.SkipWithError("cannot open the tape");
  vanto::readers::detail::TextRecords tape(f);
  for (auto _ : state) {
    tape.rewind();
    search(state, tape);
  }
  finish(state, path);
}

// The physical limit: cat of the same file into /dev/null (a process start
// included, about a millisecond).
void BM_cat_to_dev_null(benchmark::State& state) {
  const fs::path& path = tape_of(state.range(0));
  const std::string cmd = "cat '" + path.string() + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cat failed");
  }
  finish(state, path);
}

// The listing of the whole tape (0,0 at the mat, mt prompt): one pass
// through the mapped tape.
void BM_list_tape(benchmark::State& state) {
  const fs::path& path = tape_of(state.range(0));
  vanto::readers::detail::Tape tape;
  if (!tape.open(path.string())) state.SkipWithError("cannot open the tape");
  std::size_t materials = 0;
  for (auto _ : state) {
    materials = vanto::readers::detail::list_materials(tape).size();
    benchmark::DoNotOptimize(materials);
  }
  state.counters["materials"] = static_cast<double>(materials);
  finish(state, path);
}

BENCHMARK(BM_cat_to_dev_null)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_find_section_tape)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_find_section_textfile)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_list_tape)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(temp_dir(), ec);
  return 0;
}
