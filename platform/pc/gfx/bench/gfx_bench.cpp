// Speed of the graphics library's hot paths: line drawing and full-screen fills in the
// EGA 640 x 350 and VGA 640 x 480 modes, flood fill and rendering.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/pc/gfx/graphics.h"
#include "platform/pc/gfx/render.h"

namespace pc::gfx {
namespace {

// Times the drawing calls and the renderer with the benchmark library. Each benchmark builds its
// own Bench ahead of the timed loop, which puts a VGA card into a graphics mode, EGA 640 x 350 by
// default, and then repeats its drawing or render call. Settings such as the write mode must
// follow the construction of Bench, because entering a mode resets them.
struct Bench {
  explicit Bench(int driver = ega, int mode = ega_hi) : card(Adapter::Vga), g(card) {
    g.init_graph(driver, mode);
  }
  // Declared ahead of g, which is constructed from it and uses it until it is destroyed.
  VideoCard card;
  Graphics g;
};

std::vector<int> random_coordinates(int count, int max_x, int max_y) {
  // The fixed seed gives each run the same lines, so timings can be compared.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> xs(0, max_x), ys(0, max_y);
  std::vector<int> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(xs(rng));
    out.push_back(ys(rng));
  }
  return out;
}

void BM_RandomLines(benchmark::State& state) {
  Bench b;
  b.g.set_write_mode(static_cast<int>(state.range(0)));
  const auto c = random_coordinates(2048, 639, 349);
  std::size_t i = 0;
  long long pixels = 0;
  for (auto _ : state) {
    const int x1 = c[i], y1 = c[i + 1], x2 = c[i + 2], y2 = c[i + 3];
    b.g.line(x1, y1, x2, y2);
    // A line covers one pixel per step along its longer axis, both ends included: (0,0) to (10,4)
    // counts 11.
    pixels += std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1;
    // The 4096 values wrap at 4092, so i goes no higher than 4088 and c[i + 3] stays in range.
    i = (i + 4) % (c.size() - 4);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomLines)->Arg(copy_put)->Arg(xor_put)->ArgName("write_mode");

void BM_HorizontalLines(benchmark::State& state) {
  Bench b;
  int y = 0;
  for (auto _ : state) {
    b.g.line(0, y, 639, y);
    y = (y + 1) % 350;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HorizontalLines);

void BM_FullScreenBar(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)) == 480 ? vga : ega,
          static_cast<int>(state.range(0)) == 480 ? vga_hi : ega_hi);
  b.g.set_fill_style(static_cast<int>(state.range(1)), 9);
  for (auto _ : state) {
    b.g.bar(0, 0, b.g.get_max_x(), b.g.get_max_y());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullScreenBar)
    ->Args({350, solid_fill})
    ->Args({350, hatch_fill})
    ->Args({480, solid_fill})
    ->Args({480, xhatch_fill})
    ->ArgNames({"lines", "pattern"});

void BM_ClearDevice(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.g.clear_device();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClearDevice);

void BM_FullScreenFloodFill(benchmark::State& state) {
  Bench b;
  int colour = 1;
  for (auto _ : state) {
    b.g.set_fill_style(solid_fill, colour);
    b.g.flood_fill(320, 175, 15);
    // Runs through 1 to 14 and back to 1, so the fill never paints the border colour 15, which
    // would stop the next pass at its first pixel.
    colour = colour % 14 + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullScreenFloodFill);

void BM_Render(benchmark::State& state) {
  Bench b;
  b.g.set_fill_style(hatch_fill, 12);
  b.g.bar(0, 0, 639, 349);
  for (auto _ : state) {
    auto image = render_rgb32(b.card);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Render);

}  // namespace
}  // namespace pc::gfx
