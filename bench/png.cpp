// The screen PNG (VANTO_SCREEN=png:PATH), written again at every wait whose
// picture changed: one VGA plot screen encoded, with few curves and with
// many (a frame, ticks, a grid and N curves of 5000 points).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/video.hpp"
#include "screen/png.hpp"

namespace v = platform::video;

namespace {

void draw_plot(int curves) {
  v::select_adapter(*v::parse_adapter("vga"));
  v::setvideomode(v::Mode::vga_16color);
  v::setwindow(true, 0.0, 0.0, 29.7, 21.0);
  v::setcolor(15);
  v::rectangle_w(false, 3.0, 3.0, 28.0, 18.0);
  for (int k = 1; k < 10; ++k) {  // ticks and a grid
    const double x = 3.0 + 2.5 * k, y = 3.0 + 1.5 * k;
    v::moveto_w(x, 3.0);
    v::lineto_w(x, 3.3);
    v::moveto_w(3.0, y);
    v::lineto_w(28.0, y);
  }
  for (int c = 0; c < curves; ++c) {
    v::setcolor(2 + c % 14);
    v::moveto_w(3.0, 10.5);
    for (int i = 0; i < 5000; ++i) {
      const double x = 3.0 + 24.99 * i / 4999.0;
      const double y = 10.5 + 7.0 * std::sin(0.01 * i + 0.1 * c);
      v::lineto_w(x, y);
    }
  }
}

void BM_PngScreen(benchmark::State& state) {
  draw_plot(static_cast<int>(state.range(0)));
  const v::Framebuffer fb = v::framebuffer();
  const auto palette = v::palette();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = screen::png::encode(fb.width, fb.height, fb.pixels, palette);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngScreen)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
