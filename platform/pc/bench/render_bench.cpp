// How fast the PC's display is painted (the window repaints on every blink tick and
// after every change) and how fast console text goes onto the screen.
#include <benchmark/benchmark.h>

#include "platform/pc/machine.h"

namespace {

void fill(pc::Machine& m) {
  auto& s = m.screen();
  for (int r = 1; r <= s.rows(); ++r)
    for (int c = 1; c <= s.columns(); ++c) s.set_cell(c, r, {uint8_t(0xB0 + (r + c) % 48), uint8_t(r * 7 + c)});
}

void BM_RenderTextVga(benchmark::State& state) {
  pc::Machine m;
  fill(m);
  pc::Frame f;
  for (auto _ : state) {
    m.render(f);
    benchmark::DoNotOptimize(f.pixels.data());
  }
}
BENCHMARK(BM_RenderTextVga);

void BM_ConsoleTextWithScrolling(benchmark::State& state) {
  pc::Machine m;
  auto& s = m.screen();
  s.window(2, 2, 79, 24);
  const std::string line = "The quick brown fox jumps over the lazy dog 0123456789\r\n";
  for (auto _ : state) s.cputs(line);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(line.size()));
}
BENCHMARK(BM_ConsoleTextWithScrolling);

void BM_SaveRestoreFullScreen(benchmark::State& state) {
  pc::Machine m;
  fill(m);
  for (auto _ : state) {
    auto saved = m.screen().save(1, 1, 80, 25);
    m.screen().restore(1, 1, 80, 25, *saved);
  }
}
BENCHMARK(BM_SaveRestoreFullScreen);

}  // namespace
