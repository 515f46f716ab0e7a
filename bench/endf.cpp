// Section search on a long ENDF tape, next to reading the same file with
// cat into /dev/null (the limit the disk cache sets).
//
// The tape is made at run time in a temporary directory, as bench/run.py
// makes it: the materials of the whole tapes of tests/data (H-1, the 14 of
// the ENDF/B-IV tape, Cd-110) again and again, numbered on in MAT order
// (MAT 100, 101, ...), to the size asked for (MB). Searched for: the last
// MF 3 section of the last material, by the directory (the reader's
// search) and record by record (the plain search it falls back to); and
// the listing of all materials. Counters: the share of the tape the search
// read, and the peak resident memory, which must not grow with the tape's
// size. And the records the search by the directory reads, read with pread
// and looked at through a mapping of the tape (why the tape is not mapped).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/format.hpp"
#include "vanto/readers/endf.hpp"
#include "vanto/readers/records.hpp"

namespace {

namespace fs = std::filesystem;
using vanto::readers::detail::find_material;
using vanto::readers::detail::find_section;
using vanto::readers::detail::Records;
using vanto::readers::detail::Tape;

const fs::path data_dir = fs::path(__FILE__).parent_path().parent_path() / "tests" / "data" / "endf";

fs::path temp_dir() {
  static const fs::path dir = fs::temp_directory_path() / ("vanto_bench_endf_" + std::to_string(::getpid()));
  return dir;
}

std::vector<std::string> lines_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) out.push_back(line + "\n");
  return out;
}

// The materials of a tape, without its first record and its end record:
// each up to its MEND record.
std::vector<std::vector<std::string>> materials_of(const fs::path& p) {
  const std::vector<std::string> lines = lines_of(p);
  std::vector<std::vector<std::string>> out(1);
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    out.back().push_back(lines[i]);
    if (lines[i].compare(66, 9, "   0 0  0") == 0) out.emplace_back();
  }
  out.pop_back();
  return out;
}

struct Made {
  fs::path path;
  std::int32_t last_mat = 0, last_mt = 0;
};

// The tape of at least mb megabytes, made once per size.
const Made& tape_of(std::int64_t mb) {
  static std::map<std::int64_t, Made> made;
  auto it = made.find(mb);
  if (it != made.end()) return it->second;
  fs::create_directories(temp_dir());
  Made m;
  m.path = temp_dir() / ("tape_" + std::to_string(mb) + "MB.endf");
  std::vector<std::vector<std::string>> round;
  for (const char* name : {"jeff33_H1_sandy.endf", "njoy_t404_endfb4_14mat.endf", "endfb81_n-048_Cd_110.endf"}) {
    for (auto& mat : materials_of(data_dir / name)) round.push_back(std::move(mat));
  }
  std::ofstream out(m.path, std::ios::binary);
  out << lines_of(data_dir / "jeff33_H1_sandy.endf").front();
  std::int64_t size = 0;
  std::int32_t mat = 100;
  while (size < mb * 1000000) {
    for (const std::vector<std::string>& material : round) {
      const std::string number = platform::fmt::I(4, mat);
      for (std::string line : material) {
        if (line.compare(66, 4, "   0") != 0) line.replace(66, 4, number);
        size += static_cast<std::int64_t>(line.size());
        out << line;
        if (line.compare(70, 2, " 3") == 0 && line.compare(72, 3, "  0") != 0) m.last_mt = std::stoi(line.substr(72, 3));
      }
      m.last_mat = mat++;
    }
  }
  out << std::string(66, ' ') << "  -1 0  0\n";
  out.close();
  return made.emplace(mb, m).first->second;
}

double peak_rss_mb() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;  // kB on Linux
}

// The records of a Tape in order only: the plain search.
class InOrder final : public Records {
 public:
  explicit InOrder(Tape& t) : t_(t) {}
  std::optional<std::string_view> next() override { return t_.next(); }
  std::optional<std::string_view> next_where(std::size_t first, std::size_t width,
                                             const vanto::readers::detail::FieldTest& test) override {
    return t_.next_where(first, width, test);
  }
  void backspace() override { t_.backspace(); }
  void rewind() override { t_.rewind(); }

 private:
  Tape& t_;
};

void search(benchmark::State& state, Records& tape, const Made& m) {
  std::string material;
  if (!find_material(tape, m.last_mat) || !find_section(tape, m.last_mat, m.last_mt, material)) {
    state.SkipWithError("the last section is not found");
  }
  benchmark::DoNotOptimize(material);
}

void finish(benchmark::State& state, const Made& m, std::int64_t bytes_read) {
  const auto size = static_cast<std::int64_t>(fs::file_size(m.path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
  state.counters["tape_MB"] = static_cast<double>(size) / 1.0E6;
  if (bytes_read >= 0) {
    state.counters["read_share"] = static_cast<double>(bytes_read) / static_cast<double>(state.iterations()) /
                                   static_cast<double>(size);
  }
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

// The reader's search: by the directory, the tape opened for each search.
void BM_find_section_by_directory(benchmark::State& state) {
  const Made& m = tape_of(state.range(0));
  std::int64_t bytes = 0;
  for (auto _ : state) {
    Tape tape;
    if (!tape.open(m.path.string())) state.SkipWithError("cannot open the tape");
    search(state, tape, m);
    bytes += tape.bytes_read();
  }
  finish(state, m, bytes);
}

// The plain search, record by record through the same buffer.
void BM_find_section_record_by_record(benchmark::State& state) {
  const Made& m = tape_of(state.range(0));
  std::int64_t bytes = 0;
  for (auto _ : state) {
    Tape tape;
    if (!tape.open(m.path.string())) state.SkipWithError("cannot open the tape");
    InOrder plain(tape);
    search(state, plain, m);
    bytes += tape.bytes_read();
  }
  finish(state, m, bytes);
}

// The physical limit: cat of the same file into /dev/null (a process start
// included, about a millisecond).
void BM_cat_to_dev_null(benchmark::State& state) {
  const Made& m = tape_of(state.range(0));
  const std::string cmd = "cat '" + m.path.string() + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cat failed");
  }
  finish(state, m, -1);
}

// The listing of the whole tape (0,0 at the mat, mt prompt): one pass
// through the tape.
void BM_list_tape(benchmark::State& state) {
  const Made& m = tape_of(state.range(0));
  Tape tape;
  if (!tape.open(m.path.string())) state.SkipWithError("cannot open the tape");
  std::size_t materials = 0;
  for (auto _ : state) {
    materials = vanto::readers::detail::list_materials(tape).size();
    benchmark::DoNotOptimize(materials);
  }
  state.counters["materials"] = static_cast<double>(materials);
  finish(state, m, -1);
}

// Where the search by the directory reads on the tape: for each material
// the records around its MEND record and its directory records (found here
// by a plain pass over the tape).
struct Landing {
  std::int64_t mend = 0, directory = 0, directory_bytes = 0;
};

const std::vector<Landing>& landings_of(const Made& m) {
  static std::map<std::string, std::vector<Landing>> found;
  auto it = found.find(m.path.string());
  if (it != found.end()) return it->second;
  std::vector<Landing> out;
  std::ifstream in(m.path, std::ios::binary);
  std::string line;
  std::int64_t at = 0, dir_start = -1, dir_end = 0;
  while (std::getline(in, line)) {
    const auto next = at + static_cast<std::int64_t>(line.size()) + 1;
    const bool directory_record = line.size() >= 75 && line.compare(70, 5, " 1451") == 0 &&
                                  line.compare(0, 22, std::string(22, ' ')) == 0 && line[32] != ' ';
    if (directory_record) {
      if (dir_start < 0) dir_start = at;
      dir_end = next;
    }
    if (line.size() >= 75 && line.compare(66, 9, "   0 0  0") == 0 && dir_start >= 0) {
      out.push_back({at, dir_start, dir_end - dir_start});
      dir_start = -1;
    }
    at = next;
  }
  return found.emplace(m.path.string(), std::move(out)).first->second;
}

// Those bytes read with pread, as the search reads them: a few records at
// each MEND record, then the directory.
void BM_landings_by_pread(benchmark::State& state) {
  const Made& m = tape_of(state.range(0));
  const std::vector<Landing>& ls = landings_of(m);
  std::vector<char> buf(Tape::buffer_size);
  std::int64_t sum = 0;
  for (auto _ : state) {
    const int fd = ::open(m.path.c_str(), O_RDONLY | O_CLOEXEC);
    for (const Landing& l : ls) {
      sum += ::pread(fd, buf.data(), 1106, l.mend - 82);
      sum += ::pread(fd, buf.data(), static_cast<std::size_t>(l.directory_bytes) + 240, l.directory - 240);
    }
    ::close(fd);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["materials"] = static_cast<double>(ls.size());
}

// The same records looked at through a mapping of the tape: one byte of
// each page they lie in, then the mapping given back.
void BM_landings_by_mapping(benchmark::State& state) {
  const Made& m = tape_of(state.range(0));
  const std::vector<Landing>& ls = landings_of(m);
  const auto size = static_cast<std::size_t>(fs::file_size(m.path));
  std::int64_t sum = 0;
  for (auto _ : state) {
    const int fd = ::open(m.path.c_str(), O_RDONLY | O_CLOEXEC);
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) state.SkipWithError("cannot map the tape");
    const auto* d = static_cast<const volatile char*>(p);
    const auto last = static_cast<std::int64_t>(size) - 1;
    for (const Landing& l : ls) {
      sum += d[l.mend - 82] + d[std::min(l.mend + 1000, last)];
      for (std::int64_t o = l.directory - 240; o < l.directory + l.directory_bytes; o += 4096) sum += d[o];
      sum += d[l.directory + l.directory_bytes - 1];
    }
    ::munmap(p, size);
    ::close(fd);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["materials"] = static_cast<double>(ls.size());
}

BENCHMARK(BM_cat_to_dev_null)->Arg(55)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_find_section_by_directory)->Arg(55)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_find_section_record_by_record)->Arg(55)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_list_tape)->Arg(55)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_landings_by_pread)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_landings_by_mapping)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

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
