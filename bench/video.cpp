// The emulated adapter's hot paths: lines in window coordinates (a plot of
// 50 curves of 5000 points, line by line and as runs), single pixels, and
// reading the whole screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/video.hpp"

namespace v = platform::video;

namespace {

void start_vga() {
  v::select_adapter(*v::parse_adapter("vga"));
  v::setvideomode(v::Mode::vga_16color);
  v::setwindow(true, 0.0, 0.0, 29.7F, 21.0F);
}

// 50 curves x 5000 points across the frame, in window centimetres.
void BM_Curves50x5000(benchmark::State& state) {
  start_vga();
  for (auto _ : state) {
    for (int c = 0; c < 50; ++c) {
      v::setcolor(2 + c % 14);
      v::moveto_w(3.0, 3.0);
      for (int i = 0; i < 5000; ++i) {
        const float x = 3.0F + 24.99F * static_cast<float>(i) / 4999.0F;
        const float y = 10.5F + 7.0F * std::sin(0.01F * static_cast<float>(i) + 0.1F * static_cast<float>(c));
        v::lineto_w(x, y);
      }
    }
    benchmark::DoNotOptimize(v::framebuffer().version);
  }
  state.SetItemsProcessed(state.iterations() * 50 * 5000);
}
BENCHMARK(BM_Curves50x5000)->Unit(benchmark::kMillisecond);

// The same curves, each drawn as one run (by pixel columns, being dense).
void BM_Curves50x5000Runs(benchmark::State& state) {
  start_vga();
  std::vector<float> x(5000), y(5000);
  for (auto _ : state) {
    for (int c = 0; c < 50; ++c) {
      v::setcolor(2 + c % 14);
      v::moveto_w(3.0, 3.0);
      for (int i = 0; i < 5000; ++i) {
        x[static_cast<std::size_t>(i)] = 3.0F + 24.99F * static_cast<float>(i) / 4999.0F;
        y[static_cast<std::size_t>(i)] =
            10.5F + 7.0F * std::sin(0.01F * static_cast<float>(i) + 0.1F * static_cast<float>(c));
      }
      v::polyline_w(x, y);
    }
    benchmark::DoNotOptimize(v::framebuffer().version);
  }
  state.SetItemsProcessed(state.iterations() * 50 * 5000);
}
BENCHMARK(BM_Curves50x5000Runs)->Unit(benchmark::kMillisecond);

void BM_SetPixel(benchmark::State& state) {
  start_vga();
  std::int32_t i = 0;
  for (auto _ : state) {
    v::setpixel(i % 640, (i / 640) % 480);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetPixel);

// Every pixel read once, as the printer dump does.
void BM_GetPixelWholeScreen(benchmark::State& state) {
  start_vga();
  for (auto _ : state) {
    std::int32_t sum = 0;
    for (std::int32_t y = 0; y < 480; ++y)
      for (std::int32_t x = 0; x < 640; ++x) sum += v::getpixel(x, y);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_GetPixelWholeScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
