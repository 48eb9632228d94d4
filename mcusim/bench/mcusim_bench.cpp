// Simulated instruction cycles per second of the core on three 16C84 workloads, and
// gpsim's figure for the same HEX files measured in the same run (the "cycles/s"
// counter of the gpsim rows; gpsim's start-up is taken out by timing two run
// lengths and dividing the difference).
#include <benchmark/benchmark.h>

#include <chrono>

#include "mcusim/tests/cross_tools.h"
#include "platform/base/files.h"

using namespace mcusim;
using namespace mcusim::testing;

namespace {

struct Workload {
  const char* name;
  const char* text;
};

const Workload workloads[] = {
    {"tight_loop",
     "LOOP INCF 12,F\n DECFSZ 13,F\n GOTO LOOP\n INCF 14,F\n GOTO LOOP\n"},
    {"timer_interrupt",
     " GOTO MAIN\n ORG 4\n INCF 20,F\n BCF 11,2\n RETFIE\n"
     "MAIN BSF 3,5\n MOVLW 0\n CLRWDT\n MOVWF 1\n BCF 3,5\n MOVLW 0A0H\n MOVWF 11\n"
     "LOOP INCF 22,F\n MOVF 22,W\n ADDWF 23,F\n GOTO LOOP\n"},
    {"indirect_loop",
     "START MOVLW 12\n MOVWF 4\nNEXT MOVF 0,W\n ADDLW 3\n MOVWF 0\n INCF 4,F\n MOVLW 48\n"
     " SUBWF 4,W\n BTFSS 3,2\n GOTO NEXT\n GOTO START\n"},
};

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
    benchmark::RegisterBenchmark((std::string("gpsim/") + w.name).c_str(), BM_Gpsim, &w)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}

const int registered = register_all();

}  // namespace
