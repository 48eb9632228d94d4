// Simulated instruction cycles per second of the core on three 16C84 workloads, and
// gpsim's figure for the same HEX files measured in the same run (the "cycles/s"
// counter of the gpsim rows; gpsim's start-up is taken out by timing two run
// lengths and dividing the difference).
#include <benchmark/benchmark.h>

#include <chrono>

#include "mcusim/tests/cross_tools.h"
#include "mcusim/tests/workloads.h"
#include "platform/base/files.h"

using namespace mcusim;
using namespace mcusim::testing;

namespace {

struct Loaded {
  TempDir tmp;
  PicCore core;
  fs::path hex;
};

void load(Loaded& l, const Workload& w) {
  l.core.select_model(84);
  assemble_text(l.core, w.text, l.tmp.path(), std::string(w.name) + ".asm");
  auto text = suite::read_file(l.tmp.path() / (std::string(w.name) + ".hex"));
  l.hex = l.tmp.path() / "sim.hex";
  suite::write_file_atomic(l.hex, with_word(text ? *text : std::string(), 0x2007, 0x3FFB));
}

void BM_Core(benchmark::State& state, const Workload* w) {
  Loaded l;
  load(l, *w);
  l.core.set_TScale(1000);
  l.core.Stat = STAT_RUN;
  l.core.State = 1;
  uint64_t cycles = 0;
  for (auto _ : state) {
    uint32_t before = l.core.ICNTR.value;
    l.core.run(100000);
    cycles += static_cast<uint32_t>(l.core.ICNTR.value - before);
  }
  state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}

// The same instructions one `PicMachine` at a time, as a run that shows something
// steps, for comparison with the run's own step above.
void BM_CoreStepping(benchmark::State& state, const Workload* w) {
  Loaded l;
  load(l, *w);
  l.core.set_TScale(1000);
  l.core.Stat = STAT_RUN;
  l.core.State = 1;
  uint64_t cycles = 0;
  for (auto _ : state) {
    uint32_t before = l.core.ICNTR.value;
    for (int i = 0; i < 100000; ++i) l.core.PicMachine();
    cycles += static_cast<uint32_t>(l.core.ICNTR.value - before);
  }
  state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}

double gpsim_seconds(const Loaded& l, long cycles) {
  std::string script = "processor p16c84\nload sim.hex\nbreak c " + std::to_string(cycles) + "\nrun\nquit\n";
  suite::write_file_atomic(l.tmp.path() / "bench.stc", script);
  std::string out;
  auto t0 = std::chrono::steady_clock::now();
  run_tool({"gpsim", "-i", "-c", "bench.stc"}, out, l.tmp.path());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Gpsim(benchmark::State& state, const Workload* w) {
  if (!have_tool("gpsim")) {
    state.SkipWithError("gpsim not installed");
    return;
  }
  Loaded l;
  load(l, *w);
  const long small = 1000, large = 20000000;
  double rate = 0;
  for (auto _ : state) {
    double t_small = gpsim_seconds(l, small);
    double t_large = gpsim_seconds(l, large);
    rate = static_cast<double>(large - small) / std::max(1e-9, t_large - t_small);
    state.SetIterationTime(t_large - t_small);
  }
  state.counters["cycles/s"] = rate;
}

int register_all() {
  for (const Workload& w : workloads) {
    // wall time, as gpsim's figure is, so that both count the time the machine
    // gives to other work
    benchmark::RegisterBenchmark((std::string("core/") + w.name).c_str(), BM_Core, &w)->UseRealTime();
    benchmark::RegisterBenchmark((std::string("core_stepping/") + w.name).c_str(), BM_CoreStepping, &w)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("gpsim/") + w.name).c_str(), BM_Gpsim, &w)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}

const int registered = register_all();

}  // namespace
