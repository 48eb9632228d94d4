// Stub programs on PATH record the argument vector and the folder they were started in.
#include "schematic/program_starts.h"

#include "platform/base/files.h"
#include "rc_drawing.h"
#include "schematic/settings_profile.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/stub_program.h"
#include "test_util.h"

#include <QThread>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <fstream>

namespace schematic {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Checks which program the schematic editor starts for an analysis or a simulation, in which
// folder and with which arguments. A test puts a recording stub where the real program would be,
// calls start_analysis, run_simulator or netlist_and_run on a small drawing, and compares the
// stub's record with the expected folder and argument lines. The bin folder comes first on PATH,
// so a stub there wins over an installed program of the same name. The current folder belongs to
// the whole process and shows up in the expected results, so the fixture saves it before a test
// and puts it back afterwards.
class ProgramStarts : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    fs::create_directories(dir_ / "bin");
  }
  // Runs before the members are destroyed, so the process has already left the temporary folder
  // when dir_ goes.
  void TearDown() override { fs::current_path(old_cwd_); }
  // A stub that writes its folder and then its arguments, one per line, to `record`.
  void stub(const fs::path& p, const fs::path& record) { suite::testing::write_recording_stub(p, record, true); }
  static std::string wait_for(const fs::path& p) {
    // A record that does not appear within five seconds gives an empty string, so the comparison
    // fails instead of the test hanging.
    return suite::testing::wait_for_file(p, std::chrono::seconds(5), {}, true).value_or("");
  }

  TempDir dir_;
  // Must stay below dir_: members are initialised in the order of declaration, and this one uses
  // dir_.
  suite::testing::ScopedEnv path_ = suite::testing::path_with_first(dir_ / "bin");
  fs::path old_cwd_;
};

TEST_F(ProgramStarts, AnalyserGetsTheNetlistAndTheMode) {
  stub(dir_ / "bin" / "symtra", dir_ / "symtra.rec");
  fs::create_directories(dir_ / "work");
  fs::current_path(dir_ / "work");
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  // The drawing lies outside the current folder, which tells two rules apart: the netlist goes
  // beside the drawing, the analyser starts in the current folder.
  doc.file_path = (dir_ / "RC.SCH").string();
  const std::string crc = (dir_ / "RC.CRC").string();
  const std::string cwd = (dir_ / "work").string();
  EXPECT_EQ(start_analysis(doc, {}), std::nullopt);
  EXPECT_EQ(wait_for(dir_ / "symtra.rec"), cwd + "\n" + crc + ",0,0\n");
  EXPECT_TRUE(fs::exists(crc));
  // Neither flag gives mode 0, the first alone 1, both together 2. The last number is the error in
  // percent, written as short as possible: 5, 2.5.
  EXPECT_EQ(start_analysis(doc, {true, false, 5}), std::nullopt);
  EXPECT_EQ(wait_for(dir_ / "symtra.rec"), cwd + "\n" + crc + ",1,5\n");
  EXPECT_EQ(start_analysis(doc, {true, true, 2.5}), std::nullopt);
  EXPECT_EQ(wait_for(dir_ / "symtra.rec"), cwd + "\n" + crc + ",2,2.5\n");

  // An unsaved drawing: noname.CRC in the current folder.
  SchematicDocument unsaved;
  testing::build_rc_drawing(unsaved);
  EXPECT_EQ(start_analysis(unsaved, {}), std::nullopt);
  EXPECT_EQ(wait_for(dir_ / "symtra.rec"), cwd + "\nnoname.CRC,0,0\n");
  EXPECT_TRUE(fs::exists(dir_ / "work" / "noname.CRC"));
}

TEST_F(ProgramStarts, NothingStartsWithoutAGoodNetlist) {
  stub(dir_ / "bin" / "symtra", dir_ / "symtra.rec");
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  doc.file_path = (dir_ / "no folder" / "RC.SCH").string();
  const auto error = start_analysis(doc, {});
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("Cannot write the netlist"), std::string::npos);
  doc.file_path = (dir_ / "RC.SCH").string();
  // Elements are indexed in the order of placement, so 2 is C1.
  doc.elements[2]->values[0] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(start_analysis(doc, {}), "Value of C1 is not a finite number !");
  // A stub started by mistake would write its record a little later, so its absence means
  // something only after a pause.
  QThread::msleep(200);
  EXPECT_FALSE(fs::exists(dir_ / "symtra.rec"));

  const fs::path profile = dir_ / "SYMTRA.INI";
  const fs::path batch = dir_ / "spice" / "run.sh";
  stub(batch, dir_ / "batch.rec");
  ASSERT_TRUE(write_profile_string(profile, "PSPICE", "PATH", batch.string()));
  fs::current_path(dir_.path());
  // C1 is made finite again, so the next message can only come from G1.
  doc.elements[2]->values[0] = 1;
  doc.elements[1]->values[0] = 0;  // an infinite resistance
  // The simulator netlist writes G1 as a resistor, so a conductance of 0, finite in itself, has no
  // finite value there.
  EXPECT_EQ(netlist_and_run(doc, profile), "Value of G1 is not a finite number !");
  QThread::msleep(200);
  EXPECT_FALSE(fs::exists(dir_ / "batch.rec"));
}

TEST_F(ProgramStarts, BatchFileRunsInItsFolderWithTheAbsoluteNetlist) {
  const fs::path profile = dir_ / "SYMTRA.INI";
  // The space in the folder name shows that the path is neither split nor cut on its way to the
  // start.
  const fs::path batch = dir_ / "spice tools" / "run_spice.sh";
  stub(batch, dir_ / "batch.rec");
  ASSERT_TRUE(write_profile_string(profile, "PSPICE", "PATH", batch.string()));
  fs::create_directories(dir_ / "work");
  fs::current_path(dir_ / "work");
  ASSERT_TRUE(suite::write_file_atomic(dir_ / "work" / "simcom.txt", ".AC DEC 1 1 10\n"));

  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  EXPECT_FALSE(run_simulator(doc, profile));  // an unsaved drawing has no path yet
  EXPECT_EQ(netlist_and_run(doc, profile), std::nullopt);  // likewise: does nothing
  EXPECT_FALSE(fs::exists(dir_ / "work" / "noname.CIR"));
  // From here on the drawing has a path, which is why run_simulator succeeds below after failing
  // above.
  EXPECT_EQ(write_simulator_netlist(doc), std::nullopt);  // gives it noname.sch
  EXPECT_TRUE(fs::exists(dir_ / "work" / "noname.CIR"));
  // The text of simcom.txt comes first, then an empty line and the elements. G1 appears as the
  // resistor RG1; the ground symbol and the output marker get no line.
  EXPECT_EQ(suite::read_file(dir_ / "work" / "noname.CIR").value(),
            ".AC DEC 1 1 10\n\nV1 1 0 AC 1\nRG1 1 2 1\nC1 2 0 1\n.END\n");
  ASSERT_TRUE(run_simulator(doc, profile));
  // The netlist that exists is passed (".CIR", as written), not a ".cir" that is not there.
  EXPECT_EQ(wait_for(dir_ / "batch.rec"),
            (dir_ / "spice tools").string() + "\n" + (dir_ / "work" / "noname.CIR").string() + "\n");
  EXPECT_EQ(fs::current_path(), dir_ / "work");  // this program's folder is unchanged

  doc.file_path = (dir_ / "AMP.SCH").string();
  EXPECT_EQ(netlist_and_run(doc, profile), std::nullopt);
  EXPECT_TRUE(fs::exists(dir_ / "AMP.CIR"));
  EXPECT_EQ(wait_for(dir_ / "batch.rec"), (dir_ / "spice tools").string() + "\n" + (dir_ / "AMP.CIR").string() + "\n");
}

TEST_F(ProgramStarts, BatchFileByBareNameIsFoundOnPath) {
  const fs::path profile = dir_ / "SYMTRA.INI";
  stub(dir_ / "bin" / "spicerun", dir_ / "batch.rec");
  // Written in small letters on purpose: the entry must still be found, and the write in capitals
  // further down must take its place.
  ASSERT_TRUE(write_profile_string(profile, "pspice", "path", "spicerun"));
  fs::current_path(dir_.path());
  SchematicDocument doc;
  doc.file_path = (dir_ / "x.sch").string();
  ASSERT_TRUE(run_simulator(doc, profile));
  // A bare name has no folder of its own, so the stub runs in the current one, not in bin. No
  // netlist was written here, and the small-letter name x.cir is passed all the same.
  EXPECT_EQ(wait_for(dir_ / "batch.rec"), dir_.path().string() + "\n" + (dir_ / "x.cir").string() + "\n");
  ASSERT_TRUE(write_profile_string(profile, "PSPICE", "PATH", (dir_ / "missing.sh").string()));
  EXPECT_FALSE(run_simulator(doc, profile));
}

}  // namespace
}  // namespace schematic
