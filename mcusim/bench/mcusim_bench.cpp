// Simulated instruction cycles per second of the core on three 16C84 workloads, in its
// run without display and stepping instruction by instruction (the "cycles/s" counter).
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

int register_all() {
  for (const Workload& w : workloads) {
    benchmark::RegisterBenchmark((std::string("core/") + w.name).c_str(), BM_Core, &w)->UseRealTime();
    benchmark::RegisterBenchmark((std::string("core_stepping/") + w.name).c_str(), BM_CoreStepping, &w)
        ->UseRealTime();
  }
  return 0;
}

const int registered = register_all();

}  // namespace
