// Expansion of ladder networks and an active filter in the complete and approximate
// modes, beside sympy's det + expand of the same determinants, and the merge of
// products on its own (it must grow linearly with the number of products).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/testing/python.h"
#include "platform/testing/temp_dir.h"
#include "symbolic/analysis.h"
#include "symbolic/matrix.h"
#include "symbolic/sop.h"

namespace {

namespace fs = std::filesystem;

fs::path bench_dir() {
  static const suite::testing::TempDir dir;
  return dir.path();
}

// An RC ladder of `n` nodes driven by V1 at node 1: G_k from node k to k + 1, C_k from
// node k + 1 to ground, values spread so that approximation has something to judge.
fs::path ladder(int n) {
  fs::path p = bench_dir() / ("ladder" + std::to_string(n) + ".crc");
  std::ofstream f(p);
  f << "File: " << p.string() << "\nV1 1 0 1 0\n";
  for (int k = 1; k < n; ++k) {
    f << "G" << k << " " << k << " " << k + 1 << " " << 1e-3 * k << " 0\n";
    f << "C" << k << " " << k + 1 << " 0 " << 1e-9 * (1 + 3 * k) << " 0\n";
  }
  f << ".OUT " << n << "\n.END\n";
  return p;
}

// A fourth-order low-pass: two unity-gain Sallen-Key sections with ideal op amps.
fs::path active_filter() {
  fs::path p = bench_dir() / "sallen_key4.crc";
  std::ofstream f(p);
  f << "File: " << p.string() << "\nV1 1 0 1 0\n"
    << "G1 1 2 1e-4 0\nG2 2 3 1.2e-4 0\nC1 2 4 2.2e-8 0\nC2 3 0 1e-8 0\nO1 4 0 3 4\n"
    << "G3 4 5 1e-4 0\nG4 5 6 0.8e-4 0\nC3 5 7 4.7e-8 0\nC4 6 0 1e-8 0\nO2 7 0 6 7\n"
    << ".OUT 7\n.END\n";
  return p;
}

// Build and expand the denominator and the output's numerator, as the writing pass does.
void expand(benchmark::State& state, const fs::path& netlist, int mode, double err) {
  int64_t products = 0;
  for (auto _ : state) {
    symbolic::Matrix m(netlist);
    m.Build(netlist);
    m.minor.app = static_cast<int16_t>(mode);
    m.minor.err = err;
    m.minor.cv = static_cast<int16_t>(mode == 1 && m.NAO > 0);
    products = 0;
    for (int i : {0, m.outnodi.at(0)}) {
      m.Calculate(i);
      products += m.StrDet[0].num();
      for (symbolic::SOP& s : m.StrDet) s.flush();
    }
    benchmark::DoNotOptimize(products);
  }
  state.counters["products"] = static_cast<double>(products);
}

void BM_Ladder(benchmark::State& state) {
  expand(state, ladder(static_cast<int>(state.range(0))), static_cast<int>(state.range(1)),
         state.range(1) == 0 ? 0.0 : 0.05);
}
BENCHMARK(BM_Ladder)->ArgsProduct({{4, 5, 6, 7, 8, 9, 10}, {0, 1, 2}})->ArgNames({"nodes", "mode"})
    ->Unit(benchmark::kMicrosecond);

void BM_ActiveFilter(benchmark::State& state) {
  expand(state, active_filter(), static_cast<int>(state.range(0)), state.range(0) == 0 ? 0.0 : 0.05);
}
BENCHMARK(BM_ActiveFilter)->DenseRange(0, 2)->ArgName("mode")->Unit(benchmark::kMicrosecond);

// A numeric conductance ladder of `sections` sections, analysed whole (both files
// written), with and without the kept minors: without them the expansion recomputes
// the same minors again and again.
fs::path numeric_ladder(int sections) {
  fs::path p = bench_dir() / ("numeric" + std::to_string(sections) + ".crc");
  std::ofstream f(p);
  f << "File: " << p.string() << "\nI1 1 0 1 1\n";
  for (int k = 1; k <= sections; ++k) {
    f << "G" << 2 * k - 1 << " " << k << " " << k + 1 << " 2 1\n";
    f << "G" << 2 * k << " " << k + 1 << " 0 3 1\n";
  }
  f << ".OUT " << sections + 1 << "\n.END\n";
  return p;
}

void BM_NumericLadder(benchmark::State& state) {
  fs::path p = numeric_ladder(static_cast<int>(state.range(0)));
  bool keep = state.range(1) != 0;
  for (auto _ : state) {
    symbolic::Matrix m(p);
    m.Build(p);
    if (!keep) m.minor_memory_bound = 0;
    m.FDT(bench_dir() / "numeric.out", bench_dir() / "numeric.grf", 0, 0);
  }
}
BENCHMARK(BM_NumericLadder)->ArgsProduct({{16, 20, 24}, {0, 1}})->Args({40, 1})->ArgNames({"sections", "keep"})
    ->Unit(benchmark::kMillisecond);

// sympy on the same determinants, timed inside python (det + expand only).
void sympy_time(benchmark::State& state, const fs::path& netlist) {
  std::string script = std::string(SUITE_SOURCE) + "/symbolic/bench/sympy_det_time.py";
  for (auto _ : state) {
    double seconds = -1;
    auto r = suite::testing::run_python({script, netlist.string(), "1"});
    if (r.status != 0 || std::sscanf(r.out.c_str(), "%lf", &seconds) != 1) seconds = -1;
    if (seconds < 0) {
      state.SkipWithError("sympy did not run");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_SympyLadder(benchmark::State& state) { sympy_time(state, ladder(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_SympyLadder)->DenseRange(4, 9)->ArgName("nodes")->UseManualTime()->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

void BM_SympyActiveFilter(benchmark::State& state) { sympy_time(state, active_filter()); }
BENCHMARK(BM_SympyActiveFilter)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

// The merge on its own: n products of which about a third repeat an earlier one.
void BM_Reduce(benchmark::State& state) {
  std::mt19937 rng(7);
  auto n = static_cast<int>(state.range(0));
  std::vector<symbolic::PROD> prods;
  for (int i = 0; i < n; ++i) {
    symbolic::PROD p;
    int key = static_cast<int>(rng() % static_cast<unsigned>(n * 2 / 3 + 1));
    p.pr = {static_cast<char>(key % 8), static_cast<char>(2 + key % 120), static_cast<char>(2 + key / 120 % 120), 1};
    p.pr.pop_back();
    p.coef = 1.0 + static_cast<double>(rng() % 1000);
    prods.push_back(p);
  }
  for (auto _ : state) {
    symbolic::SOP s;
    s.prod = prods;
    s.reduce();
    benchmark::DoNotOptimize(s.prod.data());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_Reduce)->RangeMultiplier(2)->Range(256, 4096)->Arg(5461)->Complexity();

}  // namespace
