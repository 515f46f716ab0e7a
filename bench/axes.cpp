// One full page of axes (frame, ticks, labels, titles) as a plot starts
// it, drawn on the emulated VGA screen and written into the plot file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fontfile/fontfile.hpp"
#include "platform/video.hpp"
#include "platform/format.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/device.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/layout/pagesetup.hpp"
#include "vanto/page/page.hpp"
#include "vanto/store/store.hpp"

namespace {

using namespace vanto::layout;
namespace devices = vanto::devices;
namespace video = platform::video;

struct PageCase {
  std::int32_t lay;
  float xmin, xmax, ymin, ymax;
};

// lin/lin with short ticks, and log/log with a full grid and the digits.
const PageCase cases[] = {
    {1, 0.0F, 7.0F, 10.0F, 12.0F},
    {4, 0.5F, 50.0F, 1.0E-3F, 1.0E4F},
};

// The page of a plot whose first curve has no points, on the pass of ctx.
void page_of(const devices::Context& ctx, const PageCase& pc) {
  static const vanto::store::Curve none;
  PageRequest rq;
  rq.lay = pc.lay;
  rq.modin = vanto::store::InputKind::points;
  rq.limits = {pc.xmin, pc.xmax, pc.ymin, pc.ymax};
  rq.ticks = pc.lay == 1 ? vanto::store::Ticks{0.5F, 0.5F} : vanto::store::Ticks{25.0F, 15.0F};
  rq.titles = {platform::fmt::text_field("ENERGY/MeV", 20), platform::fmt::text_field("F(E)*E", 20)};
  startpage(ctx, none, rq);
}

// A font of solid 6 x 15 / 6 x 8 glyphs: every pixel of a label is set.
void solid_font() {
  auto& f = devices::fonts.font;
  for (int i = 1; i <= fontfile::glyphs; ++i) {
    f.widths[static_cast<std::size_t>(i - 1)] = 6;
    for (int j = 1; j <= 6; ++j) {
      for (int r = 1; r <= fontfile::big_rows; ++r) f.big[fontfile::pixel_offset(i, j, r)] = 1;
      for (int r = 1; r <= fontfile::small_rows; ++r) f.small[fontfile::pixel_offset(i, j, r)] = 1;
    }
  }
}

void BM_AxesScreen(benchmark::State& state, const PageCase& pc) {
  video::select_adapter({video::Adapter::vga, video::Monitor::color});
  video::setvideomode(video::Mode::vga_16color);
  video::setviewport(0, 0, 639, 479);
  video::setwindow(true, 0.0, 0.0, vanto::page::width, vanto::page::height);
  solid_font();
  vanto::page::block = vanto::page::PageBlock{};
  const devices::Context screen = devices::context(devices::Pass::screen);
  for (auto _ : state) {
    video::clearscreen();
    page_of(screen, pc);
    benchmark::DoNotOptimize(video::getpixel(65, 411));
  }
  video::setvideomode(video::Mode::text_default);
}
BENCHMARK_CAPTURE(BM_AxesScreen, linlin, cases[0]);
BENCHMARK_CAPTURE(BM_AxesScreen, loglog_grid, cases[1]);

void BM_AxesPlotFile(benchmark::State& state, const PageCase& pc) {
  char name[] = "/tmp/vanto-bench-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) {
    state.SkipWithError("no scratch file");
    return;
  }
  ::close(fd);
  ::setenv("SOURCE_DATE_EPOCH", "637416000", 1);
  const bool ok = devices::hpopen(name);
  if (!ok) {
    state.SkipWithError("plot file not opened");
    return;
  }
  vanto::page::block = vanto::page::PageBlock{};
  const devices::Context plotfile = devices::context(devices::Pass::plot_file);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::rewind(devices::plotfile.out.file);
    page_of(plotfile, pc);
    bytes += std::ftell(devices::plotfile.out.file);
  }
  devices::hpclose();
  std::remove(name);
  state.SetBytesProcessed(bytes);
}
BENCHMARK_CAPTURE(BM_AxesPlotFile, linlin, cases[0]);
BENCHMARK_CAPTURE(BM_AxesPlotFile, loglog_grid, cases[1]);

}  // namespace

BENCHMARK_MAIN();
