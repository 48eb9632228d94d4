// A whole design (pole pairs, three single-frequency evaluations with the sections'
// components) and the 201-point sweep of the largest design the form admits.
#include <benchmark/benchmark.h>

#include "svfilter/design_driver.h"
#include "svfilter/response_engine.h"

namespace {

svf::DesignRecord TenthOrderNotch() {
  svf::DesignRecord d;
  d.responseType = "Notch";
  d.filterType = "Chebyschev";
  d.order = 10;
  d.bandwidth = 200;
  d.bpQ = d.fc / d.bandwidth;
  return d;
}

void BM_RunDesign(benchmark::State& state) {
  svf::DesignRecord d = TenthOrderNotch();
  for (auto _ : state) {
    svf::RunDesign(d);
    benchmark::DoNotOptimize(d.gainArr[1]);
  }
}
BENCHMARK(BM_RunDesign);

void BM_Sweep(benchmark::State& state) {
  svf::DesignRecord d = TenthOrderNotch();
  svf::RunDesign(d);
  for (auto _ : state) {
    d.respMode = "frequencysweep";
    svf::EvalResponse(d);
    benchmark::DoNotOptimize(d.gainArr[201]);
  }
}
BENCHMARK(BM_Sweep);

}  // namespace
