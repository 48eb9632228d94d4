// The circuit road from drawing to graph, headless: the editor opens the RC example,
// starts the real analyser, which writes the transfer function and starts the plotter
// (a stub here, recording its argument); the plotter's reader takes the file.  And the
// example simulator batch file runs Debian's ngspice on the editor's SPICE netlist.
#include "schematic/schema_window.h"

#include "platform/base/files.h"
#include "rc_drawing.h"
#include "schematic/settings_profile.h"
#include "platform/testing/run_program.h"
#include "platform/testing/stub_program.h"
#include "test_util.h"
#include "tfplot/coefficients.h"
#include "tfplot/grf_file.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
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

// Also from a folder whose name holds a comma and a dot: the analyser takes the last
// two commas of its argument as the separators.
TEST_F(EndToEnd, DrawingAnalysedAndPlotted) {
  for (const char* folder : {".", "my, dir.v2"}) {
    SCOPED_TRACE(folder);
    const fs::path here = dir_ / folder;
    fs::create_directories(here);
    if (folder != std::string(".")) fs::copy_file(dir_ / "rc.sch", here / "rc.sch");
    fs::remove(dir_ / "plotted");
    SchemaWindow w(dir_ / "SYMTRA.INI");
    ASSERT_TRUE(w.open_file((here / "rc.sch").string()));
    EXPECT_EQ(w.windowTitle(), "Trawin - rc.sch");
    w.command(508);
    const fs::path grf = fs::weakly_canonical(here / "rc.grf");
    std::string plotted = wait_for(dir_ / "plotted", 60);
    ASSERT_FALSE(plotted.empty());
    EXPECT_EQ(plotted.back(), '\n');
    plotted.pop_back();
    EXPECT_EQ(fs::weakly_canonical(plotted), grf);
    EXPECT_TRUE(fs::exists(here / "rc.out"));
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
}

// The source drives the bases and gates of one transistor of each kind, whose collectors
// and drains share the load G1 to ground, their emitters and sources grounded.  Each kind
// counts its own names, so the PNP and the P-channel MOS are renamed Q2 and M2 (as in
// their dialogs), since SPICE wants one name per device.
void build_four_transistors(SchematicDocument& doc) {
  EditorState ed;
  testing::place(doc, ed, kVoltageSource, 0, 100, 110);  // + (110,110), - (110,170)
  testing::place(doc, ed, kGround, 0, 100, 170);
  int x = 200;
  for (int kind : {kBjtNpn, kBjtPnp, kMosN, kMosP}) {
    ElementRecord& t = testing::place(doc, ed, kind, 0, x, 90);  // C (x+40,90), B (x,110), E (x+40,130)
    if (kind == kBjtPnp || kind == kMosP) t.name[1] = '2';
    testing::add_wire(doc, x == 200 ? 110 : x - 100, 110, x, 110);
    if (x > 200) {
      testing::add_wire(doc, x - 60, 90, x + 40, 90);
      testing::add_wire(doc, x - 60, 130, x + 40, 130);
    }
    x += 100;
  }
  testing::place(doc, ed, kConductance, 0, 540, 80);  // G1: (540,90)-(600,90)
  testing::place(doc, ed, kGround, 0, 590, 90);
  testing::place(doc, ed, kGround, 0, 530, 130);
  testing::place(doc, ed, kOutputMarker, 0, 540, 80);  // on the collectors
}

// The whole road on the example's folder, as ./run starts it: the example command file,
// the example batch file, the real analyser; for the RC drawing and the transistors.
TEST_F(EndToEnd, ExampleRoadOnEveryTransistorKind) {
  if (!suite::testing::find_program("ngspice")) GTEST_SKIP() << "ngspice is not installed";
  fs::copy_file(std::string(SUITE_SOURCE) + "/examples/simcom.txt", dir_ / "simcom.txt");
  fs::current_path(dir_.path());
  const std::string batch = std::string(SUITE_SOURCE) + "/examples/ngspice_batch.sh";
  ASSERT_TRUE(write_profile_string(dir_ / "SYMTRA.INI", "PSPICE", "PATH", batch));
  SchemaWindow w(dir_ / "SYMTRA.INI");
  std::vector<std::string> said;
  w.message_hook = [&](const std::string& t) { said.push_back(t); };
  build_four_transistors(w.document());
  w.document().file_path = (dir_ / "amp.sch").string();
  w.command(508);
  EXPECT_EQ(wait_for(dir_ / "plotted", 60), (dir_ / "amp.grf").string() + "\n");
  tfplot::PlotContext pc;
  const tfplot::Outcome r = tfplot::read_grf(pc, dir_ / "amp.grf");
  ASSERT_TRUE(r) << r.text;
  for (const char* name : {"Gbe_Q1", "Hgm_Q2", "Gbe_M1", "Hgm_M2", "G1"})
    EXPECT_NE(std::find(pc.names.begin(), pc.names.end(), name), pc.names.end()) << name;

  w.command(707);
  std::string out;
  for (int i = 0; i < 120 && out.find("vm(2)") == std::string::npos; ++i) {
    QTest::qWait(250);
    out = suite::read_file(dir_ / "amp.out").value_or("");
  }
  const std::string cir = suite::read_file(dir_ / "amp.CIR").value_or("");
  for (const char* line : {"Q1 ", "Q2 ", "M1 ", "M2 "}) EXPECT_NE(cir.find(std::string("\n") + line), std::string::npos);
  for (const char* model : {" QNPN\n", " QPNP\n", " MOSN\n", " MOSP\n"}) EXPECT_NE(cir.find(model), std::string::npos) << cir;
  EXPECT_NE(out.find("vm(2)"), std::string::npos) << out;
  EXPECT_EQ(out.find("could not find a valid modelname"), std::string::npos) << out;
  QTest::qWait(300);
  EXPECT_TRUE(said.empty()) << said.front();
}

// ./run with no program starts the editor on the example, in examples/, and what the road
// writes there is left out of git.  The script runs in a copy of the checkout's frame with
// its set-up, build and editor replaced by stubs.
TEST_F(EndToEnd, RunStartsTheExampleInItsFolder) {
  const fs::path top = dir_ / "checkout";
  for (const char* d : {"scripts", "build/bin", "examples"}) fs::create_directories(top / d);
  fs::copy_file(std::string(SUITE_SOURCE) + "/run", top / "run");
  fs::copy_file(std::string(SUITE_SOURCE) + "/.gitignore", top / ".gitignore");
  for (const char* s : {"scripts/setup", "scripts/build"}) std::ofstream(top / s) << "#!/bin/sh\nexit 0\n";
  const fs::path rec = dir_ / "schema.rec";
  suite::testing::write_recording_stub(top / "build/bin/schema", rec, true);
  for (const char* s : {"run", "scripts/setup", "scripts/build", "build/bin/schema"})
    fs::permissions(top / s, fs::perms::owner_all);
  const auto ran = suite::testing::run({.argv = {(top / "run").string()}, .merge_output = true});
  EXPECT_EQ(ran.status, 0) << ran.out;
  EXPECT_EQ(suite::read_file(rec).value_or(""),
            (top / "examples").string() + "\n" + (top / "examples" / "rc.sch").string() + "\n");

  if (!suite::testing::find_program("git")) GTEST_SKIP() << "git is not installed";
  for (const char* f : {"rc.CRC", "rc.grf", "rc.out", "rc.CIR", "noname.CRC"}) std::ofstream(top / "examples" / f) << "x\n";
  std::ofstream(top / "examples" / "mine.sch") << "x\n";
  const auto init = suite::testing::run({.argv = {"git", "-C", top.string(), "init", "-q"}, .merge_output = true});
  ASSERT_EQ(init.status, 0) << init.out;
  EXPECT_EQ(suite::testing::run({.argv = {"git", "-C", top.string(), "status", "--porcelain", "--untracked-files=all",
                                          "examples"}})
                .out,
            "?? examples/mine.sch\n");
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
