// Where a plotter user waits, on the analyser's own files for RC ladders of 6 and 9
// nodes: the text view (laid out anew, as after reading a file, and repainted), a step
// of its scroll bar, and the start of the program up to both windows shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/testing/temp_dir.h"
#include "platform/win/start_up.h"
#include "symbolic/analysis.h"
#include "tfplot/control_window.h"
#include "tfplot/grf_file.h"
#include "tfplot/plot_drawing.h"
#include "tfplot/plot_window.h"
#include "tfplot/plotwin.h"

namespace {

namespace fs = std::filesystem;

// The analyser's transfer-function file of an RC ladder of `n` nodes (complete mode).
fs::path ladder_grf(int n) {
  static std::map<int, fs::path> made;
  if (auto it = made.find(n); it != made.end()) return it->second;
  static const suite::testing::TempDir dir;
  fs::path crc = dir / ("ladder" + std::to_string(n) + ".crc");
  {
    std::ofstream f(crc);
    f << "File: ladder\nV1 1 0 1 0\n";
    for (int k = 1; k < n; ++k)
      f << "G" << k << " " << k << " " << k + 1 << " " << 1e-3 * k << " 0\nC" << k << " " << k + 1 << " 0 "
        << 1e-9 * (1 + 3 * k) << " 0\n";
    f << ".OUT " << n << "\n.END\n";
  }
  return made[n] = symbolic::analyse(crc, 0, 0);
}

tfplot::PlotContext read(int n) {
  tfplot::PlotContext pc;
  if (!tfplot::read_grf(pc, ladder_grf(n))) std::abort();
  return pc;
}

// The view laid out and painted as right after the file was read.
void BM_TextViewFirst(benchmark::State& state) {
  const tfplot::PlotContext read_one = read(static_cast<int>(state.range(0)));
  QImage bitmap(640, 440, QImage::Format_RGB32);
  int lines = 0;
  for (auto _ : state) {
    tfplot::PlotContext pc = read_one;
    lines = tfplot::draw_text_view(pc, bitmap);
  }
  state.counters["lines"] = lines;
}
BENCHMARK(BM_TextViewFirst)->Arg(6)->Arg(9)->ArgName("nodes")->Unit(benchmark::kMillisecond);

// The view painted again (a repaint of the window).
void BM_TextViewRepaint(benchmark::State& state) {
  tfplot::PlotContext pc = read(static_cast<int>(state.range(0)));
  QImage bitmap(640, 440, QImage::Format_RGB32);
  tfplot::draw_text_view(pc, bitmap);
  for (auto _ : state) tfplot::draw_text_view(pc, bitmap);
}
BENCHMARK(BM_TextViewRepaint)->Arg(6)->Arg(9)->ArgName("nodes")->Unit(benchmark::kMillisecond);

// One line down on the scroll bar of the plot window, with its repaint.
void BM_ScrollStep(benchmark::State& state) {
  tfplot::Plotwin app;
  if (!app.start(QString::fromStdString(ladder_grf(static_cast<int>(state.range(0))).string()))) std::abort();
  app.show();
  QCoreApplication::processEvents();
  tfplot::PlotView* view = app.plot_window()->view();
  QScrollBar* bar = view->scroll_bar();
  if (!bar) std::abort();
  for (auto _ : state) {
    if (app.context().text_scroll_position >= app.context().text_scroll_range) {
      state.PauseTiming();
      bar->triggerAction(QAbstractSlider::SliderToMinimum);
      bar->triggerAction(QAbstractSlider::SliderMove);
      view->repaint();
      state.ResumeTiming();
    }
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    view->repaint();
  }
}
BENCHMARK(BM_ScrollStep)->Arg(9)->ArgName("nodes")->Unit(benchmark::kMillisecond);

// From the file name to both windows shown and painted.
void BM_StartToBothWindows(benchmark::State& state) {
  const QString path = QString::fromStdString(ladder_grf(static_cast<int>(state.range(0))).string());
  for (auto _ : state) {
    tfplot::Plotwin app;
    if (!app.start(path)) std::abort();
    app.show();
    app.plot_window()->repaint();
    app.control_window()->repaint();
    QCoreApplication::processEvents();
    state.PauseTiming();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToBothWindows)->Arg(6)->Arg(9)->ArgName("nodes")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SUITE_BATCH", "1");
  QApplication app(argc, argv);
  suite::win::start_up();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
