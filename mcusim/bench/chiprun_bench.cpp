// Simulated instruction cycles per second of the front panel's run mode: the program
// runs in slices from the window's timer, the panel drawing what changed once a frame
// (time scale 1) or only at the end (time scale 1000, the fast mode); and the editor's
// assembly of a text full of errors.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include "mcusim/tests/cross_tools.h"
#include "mcusim/ui/ped_window.h"
#include "mcusim/ui/pwindow.h"

namespace {

void BM_WindowRun(benchmark::State& state) {
  mcusim::testing::TempDir tmp;
  chiprun::PWindow w;
  w.show();
  w.action(203)->trigger();  // 16C84
  chiprun::PEdWindow* ed = w.editor();
  ed->edit()->setPlainText("LOOP INCF 12,F\n DECFSZ 13,F\n GOTO LOOP\n INCF 14,F\n MOVWF 6\n GOTO LOOP\n");
  ed->save_to(tmp.path() / "bench.asm");
  ed->command(400);
  w.command(static_cast<int>(state.range(0)) == 1 ? 501 : 502);  // time scale 1 or 1000
  uint64_t cycles = 0;
  double seconds = 0;
  for (auto _ : state) {
    const uint32_t before = w.core().ICNTR.value;
    QElapsedTimer t;
    t.start();
    w.button(501)->click();
    while (t.elapsed() < 200) QCoreApplication::processEvents();
    w.button(502)->click();
    seconds += static_cast<double>(t.nsecsElapsed()) / 1e9;
    cycles += w.core().ICNTR.value - before;
  }
  state.counters["cycles/s"] = static_cast<double>(cycles) / seconds;
  ed->edit()->document()->setModified(false);
}
BENCHMARK(BM_WindowRun)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The editor's assembly of a text whose every line is wrong: 30,000 error lines
// inserted and shown, then dropped again by the assembly of the corrected text.
void BM_EditorErrorLines(benchmark::State& state) {
  mcusim::testing::TempDir tmp;
  chiprun::PWindow w;
  w.action(203)->trigger();  // 16C84
  chiprun::PEdWindow* ed = w.editor();
  QString bad, good;
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
    bad += " MOVLW 300\n";
    good += "; fine\n";
  }
  ed->save_to(tmp.path() / "errors.asm");
  for (auto _ : state) {
    state.PauseTiming();
    ed->edit()->setPlainText(bad);
    state.ResumeTiming();
    ed->command(400);
    benchmark::DoNotOptimize(ed->edit()->document()->blockCount());
  }
  state.counters["lines"] = static_cast<double>(state.range(0));
  ed->edit()->setPlainText(good);
  ed->edit()->document()->setModified(false);
}
BENCHMARK(BM_EditorErrorLines)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SUITE_BATCH", "1");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
