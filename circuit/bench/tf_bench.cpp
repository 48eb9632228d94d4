// T(s) of LC ladders of 5 to 40 capacitors (modelling, resistive equivalent, state
// equations, LeVerrier), the root finder on their denominators, and, in the same run,
// ngspice's batch .pz of the same ladders (its process start included, and measured
// alone as BM_NgspiceStart).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "circuit/roots.h"
#include "circuit/transfer_function.h"
#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"

namespace {

using namespace zeko;

// A doubly terminated LC ladder of n reactive elements (shunt capacitors and series
// inductors in turn; each inductor's model holds one capacitor): n capacitors in T(s),
// and 40 of them still fit the table of 50 devices.  Unit values keep every
// coefficient of the largest ladder in range.
Circuit Ladder(int n) {
  Circuit c;
  int d = 0, node = 2;
  SD(c, ++d, "VS", 1, 0, -1, -1, 1);
  SD(c, ++d, "RES", 1, 2, -1, -1, 1);
  for (int k = 1; k <= n; ++k) {
    if (k % 2) {
      SD(c, ++d, "CAP", node, 0, -1, -1, 1);
    } else {
      SD(c, ++d, "IND", node, node + 1, -1, -1, 1);
      ++node;
    }
  }
  SD(c, ++d, "RES", node, 0, -1, -1, 1);
  SD(c, ++d, "VM", node, 0, -1, -1, 0);
  c.ND = static_cast<int16_t>(d);
  return c;
}

class Capture : public ZekoScreen {
 public:
  TRANSFER_FUNCTION_PARAMETERS tf;
  void TransferFunctionMenu(Circuit&, TRANSFER_FUNCTION_PARAMETERS& t) override { tf = t; }
};

void BM_TransferFunction(benchmark::State& state) {
  const Circuit ladder = Ladder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Circuit c = ladder;
    Capture screen;
    benchmark::DoNotOptimize(GET_TF(c, screen));
    benchmark::DoNotOptimize(screen.tf.DEN.data());
  }
}
BENCHMARK(BM_TransferFunction)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_Roots(benchmark::State& state) {
  Circuit c = Ladder(static_cast<int>(state.range(0)));
  Capture screen;
  GET_TF(c, screen);
  for (auto _ : state) {
    std::vector<FCOMPLEX> roots;
    benchmark::DoNotOptimize(GET_ROOTS(screen.tf.N, screen.tf.DEN, roots));
  }
}
BENCHMARK(BM_Roots)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

// The same ladder for ngspice at 1 k, 1 uF and 1 H (its pole search wants practical
// element values; the poles scale by 1000).
void RunNgspice(const std::string& deck, const std::filesystem::path& dir) {
  std::ofstream(dir / "deck.cir") << deck;
  suite::testing::run({.argv = {"ngspice", "-b", (dir / "deck.cir").string()}, .merge_output = true});
}

void BM_NgspicePz(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::ostringstream d;
  d << "ladder\nVin 1 0 dc 1 ac 1\nRs 1 2 1k\n";
  int node = 2;
  for (int k = 1; k <= n; ++k) {
    if (k % 2) {
      d << "C" << k << " " << node << " 0 1u\n";
    } else {
      d << "L" << k << " " << node << " " << node + 1 << " 1\n";
      ++node;
    }
  }
  d << "RL " << node << " 0 1k\n.control\npz 1 0 " << node << " 0 vol pol\nprint all\nquit\n.endc\n.end\n";
  suite::testing::TempDir dir;
  for (auto _ : state) RunNgspice(d.str(), dir.path());
}
BENCHMARK(BM_NgspicePz)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NgspiceStart(benchmark::State& state) {
  suite::testing::TempDir dir;
  for (auto _ : state) RunNgspice("empty\nR1 1 0 1k\n.control\nquit\n.endc\n.end\n", dir.path());
}
BENCHMARK(BM_NgspiceStart)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
