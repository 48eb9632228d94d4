// The circuit road from drawing to graph, headless: the editor opens the RC example,
// starts the real analyser, which writes the transfer function and starts the plotter
// (a stub here, recording its argument); the plotter's reader takes the file.  And the
// example simulator batch file runs Debian's ngspice on the editor's SPICE netlist.
#include "schematic/schema_window.h"

#include "platform/base/files.h"
#include "schematic/settings_profile.h"
#include "platform/testing/run_program.h"
#include "platform/testing/stub_program.h"
#include "test_util.h"
#include "tfplot/coefficients.h"
#include "tfplot/grf_file.h"

#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace schematic {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    old_path_ = qgetenv("PATH");
    old_cwd_ = fs::current_path();
    for (const char* d : {"bin", "path", "work"}) fs::create_directories(dir_ / d);
    fs::current_path(dir_ / "work");
    // The analyser alone in a folder on PATH (no plotter beside it), a stub plotter.
    fs::copy_file(fs::path(SUITE_BIN) / "symtra", dir_ / "bin" / "symtra");
    suite::testing::write_recording_stub(dir_ / "path" / "plotwin", dir_ / "plotted");
    qputenv("PATH", QByteArray((dir_ / "bin").c_str()) + ":" + (dir_ / "path").c_str() + ":" + old_path_);
    fs::copy_file(std::string(SUITE_SOURCE) + "/examples/rc.sch", dir_ / "rc.sch");
  }
  void TearDown() override {
    qputenv("PATH", old_path_);
    fs::current_path(old_cwd_);
  }
  static std::string wait_for(const fs::path& p, int seconds) {
    return suite::testing::wait_for_file(p, std::chrono::seconds(seconds), [] { QTest::qWait(10); }).value_or("");
  }

  TempDir dir_;
  QByteArray old_path_;
  fs::path old_cwd_;
};

TEST_F(EndToEnd, DrawingAnalysedAndPlotted) {
  SchemaWindow w(dir_ / "SYMTRA.INI");
  ASSERT_TRUE(w.open_file((dir_ / "rc.sch").string()));
  EXPECT_EQ(w.windowTitle(), "Trawin - rc.sch");
  w.command(508);
  const fs::path grf = dir_ / "rc.grf";
  EXPECT_EQ(wait_for(dir_ / "plotted", 60), grf.string() + "\n");
  ASSERT_TRUE(fs::exists(grf));
  tfplot::PlotContext pc;
  const tfplot::Outcome r = tfplot::read_grf(pc, grf);
  ASSERT_TRUE(r) << r.text;
  // H = G1 / (G1 + s C1): the source is not symbolic, G1 and C1 are, both 1.
  EXPECT_EQ(pc.names, (std::vector<std::string>{"G1", "C1"}));
  tfplot::evaluate_coefficients(pc);
  ASSERT_EQ(pc.denominator_degree, 1);
  ASSERT_EQ(pc.numerator_degree, 0);
  EXPECT_DOUBLE_EQ(pc.denominator_values[0], 1);
  EXPECT_DOUBLE_EQ(pc.denominator_values[1], 1);
  EXPECT_DOUBLE_EQ(pc.numerator_values[0], 1);
}

TEST_F(EndToEnd, ExampleBatchFileRunsNgspice) {
  if (!suite::testing::find_program("ngspice")) GTEST_SKIP() << "ngspice is not installed";
  fs::copy_file(std::string(SUITE_SOURCE) + "/examples/simcom.txt", dir_ / "work" / "simcom.txt");
  const std::string batch = std::string(SUITE_SOURCE) + "/examples/ngspice_batch.sh";
  ASSERT_TRUE(write_profile_string(dir_ / "SYMTRA.INI", "PSPICE", "PATH", batch));
  SchemaWindow w(dir_ / "SYMTRA.INI");
  ASSERT_TRUE(w.open_file((dir_ / "rc.sch").string()));
  w.command(707);
  const std::string cir = suite::read_file(dir_ / "rc.CIR").value_or("");
  EXPECT_EQ(cir.substr(0, 8), "* Drawin");
  EXPECT_NE(cir.find("\nV1 1 0 AC 1\nRG1 1 2 1\nC1 2 0 1\n.END\n"), std::string::npos) << cir;
  // ngspice's table: at 0.01 Hz, |H| = 1 / sqrt(1 + (2 pi 0.01)^2).
  std::string out;
  for (int i = 0; i < 60 && out.find("vm(2)") == std::string::npos; ++i) {
    QTest::qWait(500);
    out = suite::read_file(dir_ / "rc.out").value_or("");
  }
  QTest::qWait(500);
  out = suite::read_file(dir_ / "rc.out").value_or("");
  ASSERT_NE(out.find("vm(2)"), std::string::npos) << out;
  const std::size_t row = out.find("\n0\t");
  ASSERT_NE(row, std::string::npos) << out;
  double f = 0, vm = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + row + 3, "%lf %lf", &f, &vm), 2);
  EXPECT_NEAR(f, 0.01, 1e-12);
  EXPECT_NEAR(vm, 1 / std::sqrt(1 + std::pow(2 * M_PI * 0.01, 2)), 1e-5);
}

}  // namespace
}  // namespace schematic
