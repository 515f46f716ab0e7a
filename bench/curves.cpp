// A full page of 50 curves of 5000 points each, drawn by the plot pass as a
// redraw draws it: (a) on the emulated screen, (b) into the plot file; each
// with histogram input drawn as a histogram and with point input drawn as
// a line, and on the screen both once more on logarithmic axes. The goal
// is a screen redraw in 3 ms at most. The line page also goes into PDF,
// SVG and PNG plot files beside the HP-GL file (the page writer module is
// copied beside this program by the build).
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "fontfile/fontfile.hpp"
#include "platform/format.hpp"
#include "platform/framing.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/plot/plot.hpp"
#include "vanto/store/store.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int ncurves = 50;
constexpr int npoints = 5000;

// A working directory with a font file (blocks of 4 columns as glyphs),
// removed at the end.
void workdir() {
  static const bool done = [] {
    const fs::path d = fs::temp_directory_path() / ("vanto-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    fs::current_path(d);
    static const fs::path dir = d;
    std::atexit([] {
      std::error_code ec;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(dir, ec);
    });
    fontfile::Font font;
    for (int i = 2; i <= fontfile::glyphs; ++i) {
      font.widths[static_cast<std::size_t>(i - 1)] = 4;
      for (int j = 1; j <= 4; ++j) {
        for (int r = 1; r <= fontfile::big_rows; ++r) font.big[fontfile::pixel_offset(i, j, r)] = 1;
        for (int r = 1; r <= fontfile::small_rows; ++r)
          font.small[fontfile::pixel_offset(i, j, r)] = 1;
      }
    }
    font.widths[0] = 4;
    std::vector<std::uint8_t> widths;
    for (const std::int32_t w : font.widths)
      for (int b = 0; b < 4; ++b) widths.push_back(static_cast<std::uint8_t>((w >> (8 * b)) & 0xFF));
    platform::framing::SeqFile f;
    platform::framing::create(f, "ZEVA.FON");
    platform::framing::write_record(f, widths);
    platform::framing::write_record(f, font.big);
    platform::framing::write_record(f, font.small);
    platform::framing::close(f);
    return true;
  }();
  (void)done;
}

// The store and settings of a page of ncurves curves: curve k a wavy
// spectrum over x = 1 .. 5001, each curve a little higher than the one
// before.
vanto::store::Settings makepage(std::int32_t modin, std::int32_t modpl, std::int32_t lay = 1) {
  namespace fmt = platform::fmt;
  vanto::store::reset();
  vanto::store::create();
  vanto::store::Settings s;
  s.limits = {1.0F, 5001.0F, 0.0F, 0.0F};
  s.lay = lay;
  s.xtext = fmt::text_field("ENERGY/keV", 20);
  s.ytext = fmt::text_field("FLUX", 20);
  s.com = fmt::text_field("BENCHMARK PAGE", 20);
  auto c = std::make_unique<vanto::store::Curve>();
  for (int k = 0; k < ncurves; ++k) {
    const std::int32_t np = modin == 1 ? npoints + 1 : npoints;
    for (std::int32_t i = 1; i <= np; ++i) {
      const auto fi = static_cast<float>(i);
      c->x[static_cast<std::size_t>(i)] = fi;
      c->y[static_cast<std::size_t>(i)] =
          static_cast<float>(k + 1) * (2.0F + std::sin(fi * 0.01F)) + std::sin(fi * 0.7F);
      c->dy[static_cast<std::size_t>(i)] = 0.1F;
    }
    c->np = np;
    c->n = npoints;
    vanto::store::append(*c, static_cast<vanto::store::InputKind>(modin));
    s.curves.push_back({modpl, 1.0F, 0, fmt::text_field("CURVE " + std::to_string(k + 1), 20), fmt::text_field("", 20)});
  }
  s.ncurves = ncurves;
  return s;
}

void drawpage(const vanto::store::Settings& s, vanto::devices::Pass pass) {
  static vanto::store::Curve work;
  vanto::plot::draw_plot(s, work, pass);
}

void screenpage(benchmark::State& state, std::int32_t modin, std::int32_t modpl, std::int32_t lay = 1) {
  workdir();
  const vanto::store::Settings s = makepage(modin, modpl, lay);
  for (auto _ : state) {
    drawpage(s, vanto::devices::Pass::screen);
    benchmark::ClobberMemory();
  }
  state.counters["segments/s"] = benchmark::Counter(
      static_cast<double>(ncurves) * npoints * (modpl == 1 ? 2 : 1), benchmark::Counter::kIsIterationInvariantRate);
}

void plotpage(benchmark::State& state, std::int32_t modin, std::int32_t modpl,
              const char* name = "bench.plt") {
  workdir();
  const vanto::store::Settings s = makepage(modin, modpl);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    if (!vanto::devices::hpopen(name)) {
      state.SkipWithError("the plot file cannot be opened");
      return;
    }
    drawpage(s, vanto::devices::Pass::plot_file);
    vanto::devices::hpclose();
    bytes += static_cast<std::int64_t>(fs::file_size(name));
  }
  state.SetBytesProcessed(bytes);
}

void BM_ScreenHistogram(benchmark::State& s) { screenpage(s, 1, 1); }
void BM_ScreenLine(benchmark::State& s) { screenpage(s, 2, 2); }
void BM_ScreenHistogramLogLog(benchmark::State& s) { screenpage(s, 1, 1, 4); }
void BM_ScreenLineLogLog(benchmark::State& s) { screenpage(s, 2, 2, 4); }
void BM_PlotFileHistogram(benchmark::State& s) { plotpage(s, 1, 1); }
void BM_PlotFileLine(benchmark::State& s) { plotpage(s, 2, 2); }
void BM_PlotFileLinePdf(benchmark::State& s) { plotpage(s, 2, 2, "bench.pdf"); }
void BM_PlotFileLineSvg(benchmark::State& s) { plotpage(s, 2, 2, "bench.svg"); }
void BM_PlotFileLinePng(benchmark::State& s) { plotpage(s, 2, 2, "bench.png"); }

BENCHMARK(BM_ScreenHistogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenHistogramLogLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenLineLogLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotFileHistogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotFileLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotFileLinePdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotFileLineSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotFileLinePng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
