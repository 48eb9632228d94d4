// Speed of the plotter's core on a tenth-order function: reading its file, evaluating
// the coefficient texts, and computing every frequency curve and the pole/zero map.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "tfplot/coefficients.h"
#include "tfplot/compose_plot.h"
#include "tfplot/frequency_plots.h"
#include "tfplot/grf_file.h"
#include "tfplot/roots.h"

namespace {

namespace fs = std::filesystem;
using tfplot::PlotContext;

// Butterworth polynomial of order n, cut-off 1 rad/s, increasing powers.
std::vector<double> butterworth(int n) {
  std::vector<std::complex<double>> c{1.0};
  for (int k = 1; k <= n; ++k) {
    std::complex<double> p = std::polar(1.0, std::numbers::pi * (2 * k + n - 1) / (2 * n));
    std::vector<std::complex<double>> next(c.size() + 1, 0.0);
    for (size_t i = 0; i < c.size(); ++i) {
      next[i + 1] += c[i];
      next[i] -= p * c[i];
    }
    c = next;
  }
  std::vector<double> out;
  for (auto v : c) out.push_back(v.real());
  return out;
}

// A tenth-order low-pass (Butterworth at 1000 rad/s) over a fourth-order numerator, its
// coefficients written as the analyser writes symbolic products: each power of s is a
// sum of four products of R and C symbols.
std::string tenth_order_file() {
  std::string names = "R1 C1 R2 C2 R3 C3 R4 C4 ";
  auto line = [](double c, int k) {
    std::string s;
    for (int i = 1; i <= 4; ++i) {
      char buf[64];
      std::snprintf(buf, sizeof buf, " +%g", c / 4);
      s += buf;
      if (k > 0) {
        std::string e = k > 1 ? "^" + std::to_string(k) : "";
        s += " R" + std::to_string(i) + e + " C" + std::to_string(i) + e;
      }
    }
    return s;
  };
  std::string text = names + "\n";
  std::vector<double> b = butterworth(10);
  for (int k = 0; k <= 10; ++k) text += line(b[static_cast<size_t>(k)], k) + "\n";
  text += std::string(30, '@') + "\n";
  const double binomial[] = {1, 4, 6, 4, 1};
  for (int k = 0; k <= 4; ++k) text += line(binomial[k], k) + "\n";
  text += std::string(30, '@') + "\n";
  for (int i = 0; i < 4; ++i) text += "1000\n1e-06\n";
  text += "10\n100000\n0.01\n0\n";
  return text;
}

struct Fixture {
  suite::testing::TempDir dir;
  fs::path file;
  Fixture() : file(dir.write("tenth.grf", tenth_order_file())) {}
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

PlotContext loaded() {
  PlotContext pc;
  if (!tfplot::read_grf(pc, fixture().file)) std::abort();
  return pc;
}

void BM_ReadGrf(benchmark::State& state) {
  for (auto _ : state) {
    PlotContext pc;
    benchmark::DoNotOptimize(tfplot::read_grf(pc, fixture().file));
  }
}
BENCHMARK(BM_ReadGrf);

void BM_EvaluateCoefficients(benchmark::State& state) {
  PlotContext pc = loaded();
  for (auto _ : state) {
    tfplot::evaluate_coefficients(pc);
    benchmark::DoNotOptimize(pc.denominator_values);
  }
}
BENCHMARK(BM_EvaluateCoefficients);

void BM_GainPlot(benchmark::State& state) {
  PlotContext pc = loaded();
  for (auto _ : state) benchmark::DoNotOptimize(tfplot::gain_plot(pc));
}
BENCHMARK(BM_GainPlot);

void BM_PhasePlot(benchmark::State& state) {
  PlotContext pc = loaded();
  for (auto _ : state) benchmark::DoNotOptimize(tfplot::phase_plot(pc));
}
BENCHMARK(BM_PhasePlot);

void BM_DelayPlot(benchmark::State& state) {  // includes finding the 14 roots
  PlotContext pc = loaded();
  for (auto _ : state) benchmark::DoNotOptimize(tfplot::delay_plot(pc));
}
BENCHMARK(BM_DelayPlot);

void BM_PoleZeroPlot(benchmark::State& state) {
  PlotContext pc = loaded();
  for (auto _ : state) benchmark::DoNotOptimize(tfplot::pole_zero_plot(pc));
}
BENCHMARK(BM_PoleZeroPlot);

// The whole path: read the file, then every frequency-domain analysis with its picture.
void BM_ReadAndAllCurves(benchmark::State& state) {
  for (auto _ : state) {
    PlotContext pc;
    if (!tfplot::read_grf(pc, fixture().file)) std::abort();
    tfplot::Picture picture;
    for (auto plot : {tfplot::gain_plot, tfplot::phase_plot, tfplot::delay_plot, tfplot::pole_zero_plot}) {
      if (!plot(pc)) std::abort();
      picture.clear();
      if (!tfplot::compose_plot(pc, picture)) std::abort();
    }
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(BM_ReadAndAllCurves);

}  // namespace
