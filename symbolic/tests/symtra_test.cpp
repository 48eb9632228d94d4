// The analyser's window under the offscreen platform, and the program itself run as
// the schematic editor runs it, with a stub plotter that records its arguments.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>

#include "platform/testing/run_program.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/stub_program.h"
#include "symbolic/symtra_window.h"
#include "symbolic/tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using symbolic::SymtraWindow;

// The tests' application, made by main before any test runs.
QApplication* app() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

class Symtra : public symtest::TempDirTest {
 protected:
  void SetUp() override {
    symtest::TempDirTest::SetUp();
    app();
    qputenv("SUITE_BATCH", "1");
    // A stub plotter on PATH, and symtra copied alone into a folder of its own so that
    // no plotter beside it is found first.
    suite::testing::write_recording_stub(dir / "path" / "plotwin", dir / "plotted");
    fs::create_directories(dir / "bin");
    fs::copy_file(fs::path(SUITE_BIN) / "symtra", dir / "bin" / "symtra");
  }

  struct Result {
    int code;
    std::string err;
  };
  Result run(const std::vector<std::string>& args, const fs::path& cwd) {
    std::vector<std::string> argv{(dir / "bin" / "symtra").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = suite::testing::run({.argv = argv, .folder = cwd, .timeout_seconds = 60});
    EXPECT_FALSE(r.timed_out);
    return {r.status, r.err};
  }
  std::string plotted() {
    return suite::testing::wait_for_file(dir / "plotted", std::chrono::seconds(3), [] { QTest::qWait(10); })
        .value_or("");
  }
  // An RC ladder of `n` nodes: long enough an expansion to watch.
  fs::path ladder(const fs::path& where, int n) {
    std::vector<std::string> lines = {"V1 1 0 1 0"};
    for (int k = 1; k < n; ++k) {
      lines.push_back("G" + std::to_string(k) + " " + std::to_string(k) + " " + std::to_string(k + 1) + " 1 0");
      lines.push_back("C" + std::to_string(k) + " " + std::to_string(k + 1) + " 0 1 0");
    }
    lines.push_back(".OUT " + std::to_string(n));
    lines.push_back(".END");
    return netlist(where.string(), lines);
  }
  suite::testing::ScopedEnv path = suite::testing::path_with_first(dir / "path");
};

const std::vector<std::string> kRc = {"V1 1 0 1 1", "G1 1 2 1 0", "C1 2 0 1 0", ".OUT 2", ".END"};

TEST_F(Symtra, CommandLineAnalysesStartsThePlotterAndEnds) {
  fs::create_directories(dir / "my.work");
  for (const fs::path& d : {dir, dir / "my.work"}) {
    SCOPED_TRACE(d.string());
    fs::remove(dir / "plotted");
    netlist((d / "rc.CRC").string(), kRc);
    Result r = run({(d / "rc.CRC").string() + ",0,0"}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(d / "rc.out"));
    EXPECT_TRUE(fs::exists(d / "rc.grf"));
    EXPECT_EQ(plotted(), (d / "rc.grf").string() + "\n");
  }
}

TEST_F(Symtra, RelativePathInTheMixedMode) {
  netlist("rc.CRC", kRc);
  Result r = run({"./rc,2,5"}, dir);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(plotted(), "./rc.grf\n");
  EXPECT_NE(slurp(dir / "rc.out").find(")  S^0"), std::string::npos);
}

TEST_F(Symtra, EveryFatalMessageReachesTheBox) {
  netlist("bad.crc", {"G1 1 0 1 0", "Q1 1 0 1 0", ".OUT 1", ".END"});
  netlist("noend.crc", {"G1 1 0 1 0", ".OUT 1"});
  netlist("noout.crc", {"G1 1 0 1 0", ".END"});
  netlist("sing.crc", {"G1 1 0 1 0", "H1 1 0 2 0 1 0", ".OUT 1", ".END"});
  netlist("big.crc", {"G1 128 0 1 0", ".OUT 1", ".END"});
  netlist("e.crc", {"G1 1 0 1 0", ".OUT 1", ".END"});
  fs::create_directory(dir / "e.out");
  struct Case {
    const char* arg;
    std::string line;
  } cases[] = {
      {"missing,0,0", "ERROR !: Input file cannot be open -> missing.crc"},
      {"bad,0,0", "ERROR !: Not valid symbol in input file -> Q1 1 0 1 0"},
      {"noend,0,0", "ERROR !: .END missing in input file -> noend.crc"},
      {"noout,0,0", "ERROR !: .OUT missing in input file -> noout.crc"},
      {"sing,0,0", "ERROR !: ERROR! Singular matrix."},
      {"big,0,0", "ERROR !: Too Big Coefficient!"},
      {"e,0,0", "ERROR !: ERRORE! Non posso aprire  -> e.out"},
      {"e,7,0", "ERROR !: Not valid analysis mode -> 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    Result r = run({c.arg}, dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.line + "\n"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir / "plotted"));
}

TEST_F(Symtra, WithoutArgumentsTheMenuWindow) {
  SymtraWindow w(symbolic::CommandLine{});
  w.show();
  EXPECT_EQ(w.size(), QSize(400, 300));
  EXPECT_EQ(w.windowTitle(), "Symtra");
  QStringList texts;
  for (QAction* a : w.menuBar()->actions()) {
    texts << a->text();
    EXPECT_EQ(a->menu(), nullptr);
  }
  EXPECT_EQ(texts, (QStringList{"&File", "&Start", "&Edit", "&Graph", "&Exit"}));
  QSignalSpy finished(&w, &SymtraWindow::finished);
  w.action(SymtraWindow::Start)->trigger();
  EXPECT_TRUE(finished.wait(5000));
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
}

TEST_F(Symtra, EditAndGraphStartTheirPrograms) {
  // The text viewer stands in for Notepad; with no file chosen it is started on ".crc".
  fs::path viewer = dir / "path" / "viewer";
  fs::copy_file(dir / "path" / "plotwin", viewer);
  qputenv("SUITE_TEXT_VIEWER", QByteArray(viewer.c_str()));
  SymtraWindow w(symbolic::CommandLine{});
  w.action(SymtraWindow::Edit)->trigger();
  EXPECT_EQ(plotted(), ".crc\n");
  fs::remove(dir / "plotted");
  SymtraWindow fresh(symbolic::CommandLine{});
  fresh.action(SymtraWindow::Graph)->trigger();
  EXPECT_EQ(plotted(), ".grf\n");
  // No viewer that can be started: a box says so.
  qputenv("SUITE_TEXT_VIEWER", "no-such-viewer-here");
  testing::internal::CaptureStderr();
  fresh.action(SymtraWindow::Edit)->trigger();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.rfind("Symtra: Cannot show .crc: no text viewer could be started !", 0), 0u) << said;
  qunsetenv("SUITE_TEXT_VIEWER");
}

TEST_F(Symtra, WithANetlistTheSmallWindowWithoutMenu) {
  fs::path p = netlist("rc.crc", kRc);
  symbolic::CommandLine cl = symbolic::parse_command_line(p.string() + ",0,0");
  SymtraWindow w(cl);
  EXPECT_EQ(w.size(), QSize(150, 100));
  EXPECT_TRUE(w.menuBar()->actions().isEmpty());
  QSignalSpy finished(&w, &SymtraWindow::finished);
  w.show();
  EXPECT_TRUE(finished.wait(10000));
  EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
  EXPECT_EQ(plotted(), (dir / "rc.grf").string() + "\n");
}

TEST_F(Symtra, ProgressDisplayScreenshot) {
  fs::path p = ladder(dir / "lad.crc", 9);
  SymtraWindow w(symbolic::parse_command_line(p.string() + ",0,0"));
  QImage shot;
  int drawn = 0, shot_percent = 0;
  QObject::connect(&w, &SymtraWindow::progressDrawn, [&](int, int percent) {
    ++drawn;
    if (shot.isNull() && percent >= 30) {
      shot = w.centralWidget()->grab().toImage();
      shot_percent = percent;
    }
  });
  QSignalSpy finished(&w, &SymtraWindow::finished);
  w.show();
  ASSERT_TRUE(finished.wait(60000));
  ASSERT_FALSE(shot.isNull()) << "progress drawn " << drawn << " times";
  shot.save(QString::fromStdString((dir / "progress.png").string()));
  if (const char* keep = std::getenv("SYMTRA_SCREENSHOT")) shot.save(keep);
  // The clock: white face, black rim, a hand from the centre; the bar in its colour.
  auto at = [&](int x, int y) { return shot.pixelColor(x, y); };
  EXPECT_EQ(at(75, 25), QColor(Qt::black));
  EXPECT_EQ(at(63, 25), QColor(Qt::black));
  EXPECT_EQ(at(30, 60), QColor(255, 0, 140));
  EXPECT_EQ(at(120, 45), QColor(Qt::white));
  EXPECT_EQ(at(25, 50), QColor(Qt::black));
  EXPECT_EQ(at(5, 5), QColor(128, 128, 128));
  // The extents: the face (63,13)-(87,37), the frame (25,40)-(125,65) and the bar
  // (26,41)-(p+27,64) each end one pixel before their right and bottom coordinates.
  const QColor grey(128, 128, 128);
  struct Edge {
    int x, y;
    QColor colour;
  } edges[] = {{86, 25, Qt::black}, {87, 25, grey},  {75, 36, Qt::black}, {75, 37, grey},
               {124, 50, Qt::black}, {125, 50, grey}, {60, 64, Qt::black}, {60, 65, grey},
               {shot_percent + 25, 50, QColor(255, 0, 140)}, {shot_percent + 26, 50, Qt::white},
               {shot_percent + 27, 50, Qt::white}};
  for (const Edge& e : edges) EXPECT_EQ(at(e.x, e.y), e.colour) << e.x << "," << e.y;
  int hand = 0;
  for (int y = 14; y < 37; ++y)
    for (int x = 64; x < 87; ++x)
      if (at(x, y) == QColor(Qt::black) && (std::abs(x - 75) > 2 || std::abs(y - 25) > 2)) ++hand;
  EXPECT_GT(hand, 3);
  // The window starts the (stub) plotter when it is done; let it finish before the
  // folder it writes into is removed.
  EXPECT_EQ(plotted(), (dir / "lad.grf").string() + "\n");
}

TEST_F(Symtra, ClosingDuringTheExpansionStopsCleanly) {
  fs::path p = ladder(dir / "lad.crc", 9);
  SymtraWindow w(symbolic::parse_command_line(p.string() + ",0,0"));
  int starts_refused = 0;
  QObject::connect(&w, &SymtraWindow::progressDrawn, [&](int, int) {
    if (starts_refused++ == 0) {
      // A second start is refused while the expansion runs.
      w.command(SymtraWindow::Start);
      QCoreApplication::processEvents();
      w.close();
    }
  });
  QSignalSpy finished(&w, &SymtraWindow::finished);
  w.show();
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
  EXPECT_EQ(w.analyses(), 1);
  EXPECT_FALSE(w.analysing());
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(fs::exists(dir / "lad.out"));
  EXPECT_FALSE(fs::exists(dir / "lad.grf"));
  QTest::qWait(100);
  EXPECT_FALSE(fs::exists(dir / "plotted"));
}

TEST_F(Symtra, ASignalStopsTheAnalysisAndWritesNothing) {
  // In the window: the signal arrives while the expansion runs.
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    fs::path p = ladder(dir / "lad.crc", 9);
    SymtraWindow w(symbolic::parse_command_line(p.string() + ",0,0"));
    bool raised = false;
    QObject::connect(&w, &SymtraWindow::progressDrawn, [&](int, int) {
      if (!raised) ::raise(sig);
      raised = true;
    });
    QSignalSpy finished(&w, &SymtraWindow::finished);
    w.show();
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(fs::exists(dir / "lad.out"));
    EXPECT_FALSE(fs::exists(dir / "lad.grf"));
  }
  // Outside the analysis the signals are the system's again.
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);

  // The program in batch mode, beside the files of an earlier good run, stopped while
  // it waits for its netlist (a fifo that nobody writes).
  netlist("d.crc", kRc);
  ASSERT_EQ(run({"d,0,0"}, dir).code, 0);
  std::string out = slurp(dir / "d.out"), grf = slurp(dir / "d.grf");
  plotted();  // the good run's plotter has done its work
  fs::remove(dir / "plotted");
  fs::remove(dir / "d.crc");
  ASSERT_EQ(::mkfifo((dir / "d.crc").c_str(), 0600), 0);
  auto started =
      suite::testing::start({.argv = {(dir / "bin" / "symtra").string(), "d,0,0"}, .folder = dir, .timeout_seconds = 20});
  ASSERT_GT(started.pid(), 0);
  fs::path wchan = "/proc/" + std::to_string(started.pid()) + "/wchan";
  for (int i = 0; i < 1000 && slurp(wchan).find("partner") == std::string::npos; ++i) QTest::qWait(10);
  ::kill(started.pid(), SIGTERM);
  const auto stopped = started.wait();
  ASSERT_FALSE(stopped.timed_out);
  EXPECT_EQ(stopped.status, 1);  // its own exit, not the signal's
  EXPECT_NE(stopped.err.find("stopped by SIGTERM"), std::string::npos);
  EXPECT_EQ(slurp(dir / "d.out"), out);
  EXPECT_EQ(slurp(dir / "d.grf"), grf);
  QTest::qWait(100);
  EXPECT_FALSE(fs::exists(dir / "plotted"));
}

}  // namespace
