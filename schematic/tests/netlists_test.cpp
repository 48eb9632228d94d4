// The analyser's and the simulator's netlists, byte for byte, also under a decimal-comma locale.
#include "schematic/netlists.h"

#include "netlist_drawings.h"
#include "platform/base/files.h"
#include "platform/testing/run_program.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace schematic {
namespace {

using namespace schematic::testing;

// One drawing with the two texts expected from it. The strings leave out what the cases have in
// common: the analyser's title line, which repeats the netlist's path, and the simulator's command
// part with its empty line. check_all_cases puts both back in front before it compares.
struct NetlistCase {
  const char* name;
  void (*build)(SchematicDocument&);
  const char* crc;  // after the title line
  const char* cir;  // after the command file and its empty line
};

// The two programs get different lines from one drawing. The analyser gets Q1 as Gbe_Q1 and
// Hgm_Q1, SPICE as a single Q line with a model name. For the analyser the battery is a short, so
// C1 runs from 2 to 0; SPICE keeps V_B1 between 3 and 0, so C1 runs from 2 to 3. K1 has no SPICE
// line, and its symbolic = 0 comes out as the 1 in the last field.
const NetlistCase kCases[] = {
    {"RC", build_rc_drawing, "V1 1 0 1 1\nG1 1 2 1 0\nC1 2 0 1 0\n.OUT 2\n.END\n",
     "V1 1 0 AC 1\nRG1 1 2 1\nC1 2 0 1\n.END\n"},
    {"op amp", build_op_amp_drawing, "O1 3 0 1 2\nG1 0 3 1 0\n.END\n", "EO1 3 0 1 2 1E6\nRG1 0 3 1\n.END\n"},
    {"transistor", build_transistor_drawing, "G1 1 2 1 0\nGbe_Q1 2 0 0.001 0\nHgm_Q1 3 0 2 0 0.04 0\n.END\n",
     "RG1 1 2 1\nQ1 3 2 0 QNPN\n.END\n"},
    {"mutual inductance", build_mutual_drawing, "K1 1 0 2 0 0.5 1 2 1\n.END\n", ".END\n"},
    {"battery", build_battery_drawing, "G1 1 2 1 0\nC1 2 0 1 0\n.END\n", "RG1 1 2 1\nC1 2 3 1\nV_B1 3 0 DC 9\n.END\n"},
};

// Formats numbers under whatever LC_NUMERIC is in force, so the plain test and the decimal-comma
// test can share it. A failed ASSERT leaves only this function: the remaining cases are skipped,
// but the calling test goes on.
void check_all_cases() {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SchematicDocument doc;
    c.build(doc);
    doc.file_path = "C:\\CIRC\\RC.SCH";
    const std::string crc_path = crc_netlist_path(doc);
    EXPECT_EQ(crc_path, "C:\\CIRC\\RC.CRC");
    const NetlistText crc = crc_netlist(doc, crc_path);
    ASSERT_TRUE(crc.ok()) << crc.error;
    EXPECT_EQ(crc.text, std::string("File: C:\\CIRC\\RC.CRC\n") + c.crc);
    const NetlistText cir = cir_netlist(doc, std::string("* commands\n.AC DEC 10 1 100\n"));
    ASSERT_TRUE(cir.ok()) << cir.error;
    EXPECT_EQ(cir.text, std::string("* commands\n.AC DEC 10 1 100\n\n") + c.cir);
  }
}

TEST(Netlists, ExamplesByteForByte) { check_all_cases(); }

// Builds a decimal-comma locale in a temporary folder (the system may have none).
class DecimalComma {
 public:
  // ok_ turns true only when setlocale accepts the freshly built locale; an early return leaves it
  // false and the test skips itself.
  DecimalComma() {
    const auto made =
        suite::testing::run({.argv = {"localedef", "-i", "de_DE", "-f", "ISO-8859-1", (dir_ / "de_DE.ISO-8859-1").string()}});
    // localedef can exit with a non-zero status for mere warnings and still write the locale, so
    // only a missing result counts as failure.
    if (made.status != 0 && !std::filesystem::exists(dir_ / "de_DE.ISO-8859-1")) return;
    // Must come before setlocale, which looks up the locale in the folder LOCPATH names.
    setenv("LOCPATH", dir_.path().c_str(), 1);
    ok_ = std::setlocale(LC_NUMERIC, "de_DE.ISO-8859-1") != nullptr;
  }
  // The locale belongs to the whole process, so it goes back to "C" for the tests that follow.
  // This body runs before dir_ is destroyed, while the locale's files still exist.
  ~DecimalComma() {
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
  }
  bool ok() const { return ok_; }

 private:
  TempDir dir_;
  bool ok_ = false;
};

TEST(Netlists, ExamplesUnderADecimalCommaLocale) {
  DecimalComma locale;
  if (!locale.ok()) GTEST_SKIP() << "no decimal-comma locale could be built";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%g", 2.5);
  ASSERT_STREQ(buf, "2,5");  // the locale is really in force
  check_all_cases();
  SchematicDocument doc;
  build_transistor_drawing(doc);
  // Element 1 is Q1, placed after G1. The first value is Hgm and the second Gbe, but the netlist
  // writes Gbe first: 1.5, then 0.0025, both with a point.
  doc.elements[1]->values = {2.5e-3, 1.5, 1};
  EXPECT_NE(crc_netlist(doc, "x.CRC").text.find("Gbe_Q1 2 0 1.5 0\nHgm_Q1 3 0 2 0 0.0025 0\n"), std::string::npos);
  EXPECT_EQ(symtra_argument("B.CRC", {true, true, 2.5}), "B.CRC,2,2.5");
  EXPECT_EQ(*parse_approximation_error("2.5"), 2.5);
}

TEST(Netlists, SpiceLinesOfTheOtherKinds) {
  SchematicDocument doc;
  EditorState ed;
  // SPICE's F and H lines take their controlling current from a named voltage source, so a 0 V
  // source is written across the controlling terminals, here 3 and 4, ahead of the F line.
  place(doc, ed, kCCCS, 0, 0, 0);                  // (40,0) (40,60) (0,10) (0,50)
  // The name Y2 comes out as H2: SPICE tells the kind of an element by its first letter, so the
  // letter has to follow the kind and not the drawing's name.
  place(doc, ed, kCCVS, 0, 100, 0).name = "Y2";    // (140,0) (140,60) (100,10) (100,50)
  place(doc, ed, kVCCS, 0, 200, 0).values[0] = 0.5;
  place(doc, ed, kVCVS, 0, 300, 0);
  place(doc, ed, kMosP, 0, 400, 0);                // D (440,0) G (400,20) S (440,40)
  // Written as a resistance, 1 / 0.001 = 1000, with an R put before the name; without it the line
  // would read as another controlled source G1.
  place(doc, ed, kConductance, 0, 500, 0).values[0] = 0.001;
  place(doc, ed, kCurrentSource, 1, 600, 0);
  // Like the mutual inductance, the transformer adds no line and raises no error.
  place(doc, ed, kTransformer, 0, 700, 0);
  // The empty line stays even without commands. SPICE takes the first line as the title, so an
  // element written there would be lost.
  const NetlistText cir = cir_netlist(doc, std::nullopt);  // no command file
  ASSERT_TRUE(cir.ok());
  EXPECT_EQ(cir.text,
            "\n"
            "V_CS_1 3 4 0\nF1 1 2 V_CS_1 1\n"
            "V_CS_2 7 8 0\nH2 5 6 V_CS_2 1\n"
            "G1 9 10 11 12 0.5\n"
            "E1 13 14 15 16 1\n"
            "M1 17 18 19 19 MOSP\n"
            "RG1 20 21 1000\n"
            "I1 22 23 AC 1\n"
            ".END\n");
}

TEST(Netlists, ValuesThatAreNotFiniteAreRefused) {
  SchematicDocument doc;
  build_rc_drawing(doc);
  doc.elements[1]->values[0] = 0;  // G1 = 0: an infinite resistance
  const NetlistText cir = cir_netlist(doc, std::nullopt);
  EXPECT_FALSE(cir.ok());
  EXPECT_EQ(cir.error, "Value of G1 is not a finite number !");
  // Only the simulator's netlist divides by the conductance, so the same drawing passes here and
  // fails above.
  EXPECT_TRUE(crc_netlist(doc, "x").ok());  // the analyser takes a conductance of 0
  doc.elements[2]->values[0] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(crc_netlist(doc, "x").error, "Value of C1 is not a finite number !");
}

TEST(Netlists, AnalyserArgument) {
  EXPECT_EQ(symtra_argument("noname.CRC", {}), "noname.CRC,0,0");
  EXPECT_EQ(symtra_argument("/a/B.CRC", {true, true, 2.5}), "/a/B.CRC,2,2.5");
  EXPECT_EQ(symtra_argument("/a/B.CRC", {true, false, 5}), "/a/B.CRC,1,5");
  // The error is written with ten significant digits.
  EXPECT_EQ(symtra_argument("/a/B.CRC", {true, false, 1.0 / 3}), "/a/B.CRC,1,0.3333333333");
  EXPECT_EQ(symtra_argument("/my, dir.v2/B.CRC", {true, true, 5}), "/my, dir.v2/B.CRC,2,5");
  SchematicDocument unsaved;
  EXPECT_EQ(crc_netlist_path(unsaved), "noname.CRC");
  // The dot in the folder name is not taken for an extension: .CRC is appended to "amp".
  unsaved.file_path = "/home/u/my.proj/amp";
  EXPECT_EQ(crc_netlist_path(unsaved), "/home/u/my.proj/amp.CRC");
}

TEST(Netlists, ApproximationErrorAsTyped) {
  EXPECT_EQ(parse_approximation_error("5"), 5.0);
  EXPECT_EQ(parse_approximation_error("100"), 100.0);
  // Above 100 there is no value at all, unlike text without a number, which gives 0.
  EXPECT_EQ(parse_approximation_error("100.5"), std::nullopt);
  EXPECT_EQ(parse_approximation_error("abc"), 0.0);
  EXPECT_EQ(parse_approximation_error(" 2.5%"), 2.5);
  EXPECT_EQ(parse_approximation_error("-3"), -3.0);  // no lower bound
  EXPECT_EQ(parse_approximation_error("1.00000000001"), 1.0);  // only 9 characters count
}

TEST(Netlists, SimulatorRun) {
  const SimulatorRun r = simulator_run("/opt/spice/run_spice.sh", "/w/AMP.SCH");
  EXPECT_EQ(r.program, "/opt/spice/run_spice.sh");
  EXPECT_EQ(r.args, std::vector<std::string>{"/w/AMP.cir"});
  EXPECT_EQ(r.working_dir, "/opt/spice");
  const SimulatorRun d = simulator_run("", "/w/AMP.SCH");
  EXPECT_EQ(d.program, "/PSPICE.BAT");
  EXPECT_EQ(d.working_dir, "");
  SchematicDocument unsaved;
  // Gives the unsaved drawing an absolute path first. The simulator starts in its own program's
  // folder, where a relative netlist path would point elsewhere.
  ensure_spice_path(unsaved);
  EXPECT_EQ(unsaved.file_path, (std::filesystem::current_path() / "noname.sch").string());
  EXPECT_EQ(cir_netlist_path(unsaved), (std::filesystem::current_path() / "noname.CIR").string());
  const SimulatorRun n = simulator_run("run.sh", unsaved.file_path);
  EXPECT_EQ(n.args[0], (std::filesystem::current_path() / "noname.cir").string());  // absolute
}

}  // namespace
}  // namespace schematic

namespace schematic {
namespace {

TEST(NetlistFiles, WrittenBeforeAnythingStarts) {
  TempDir dir;
  SchematicDocument doc;
  build_rc_drawing(doc);
  doc.file_path = (dir / "rc.sch").string();
  std::string error;
  const auto arg = write_crc_netlist(doc, {true, false, 5}, &error);
  ASSERT_TRUE(arg) << error;
  EXPECT_EQ(*arg, (dir / "rc.CRC").string() + ",1,5");
  EXPECT_EQ(suite::read_file(dir / "rc.CRC").value(),
            "File: " + (dir / "rc.CRC").string() + "\nV1 1 0 1 1\nG1 1 2 1 0\nC1 2 0 1 0\n.OUT 2\n.END\n");

  // The command file is stored in capitals and asked for in lower case below, so the lookup has to
  // ignore case.
  ASSERT_TRUE(suite::write_file_atomic(dir / "SIMCOM.TXT", ".AC DEC 1 1 10\n"));
  ASSERT_TRUE(write_spice_netlist(doc, dir / "simcom.txt", &error)) << error;
  EXPECT_EQ(suite::read_file(dir / "rc.CIR").value(), ".AC DEC 1 1 10\n\nV1 1 0 AC 1\nRG1 1 2 1\nC1 2 0 1\n.END\n");

  // An old netlist stays as it was when the new one cannot be written.
  doc.elements[1]->values[0] = 0;
  EXPECT_FALSE(write_spice_netlist(doc, dir / "simcom.txt", &error));
  EXPECT_EQ(error, "Value of G1 is not a finite number !");
  EXPECT_EQ(suite::read_file(dir / "rc.CIR").value(), ".AC DEC 1 1 10\n\nV1 1 0 AC 1\nRG1 1 2 1\nC1 2 0 1\n.END\n");
  // G1 is still 0 here, which the analyser's netlist accepts, so the error can only come from the
  // missing folder.
  doc.file_path = (dir / "missing" / "rc.sch").string();
  EXPECT_FALSE(write_crc_netlist(doc, {}, &error));
  EXPECT_NE(error.find("Cannot write the netlist"), std::string::npos);
  // A comma in the path is no obstacle: the analyser splits at the last two.
  doc.elements[1]->values[0] = 1;
  doc.file_path = (dir / "a,b.sch").string();
  EXPECT_EQ(write_crc_netlist(doc, {}, &error), (dir / "a,b.CRC").string() + ",0,0");
  EXPECT_TRUE(std::filesystem::exists(dir / "a,b.CRC"));
}

TEST(NetlistFiles, MissingCommandFileGivesNoCommandPart) {
  TempDir dir;
  SchematicDocument doc;
  build_rc_drawing(doc);
  doc.file_path = (dir / "rc.sch").string();
  std::string error;
  // A missing command file is no failure; only its text is left out.
  ASSERT_TRUE(write_spice_netlist(doc, dir / "simcom.txt", &error)) << error;
  EXPECT_EQ(suite::read_file(dir / "rc.CIR").value(), "\nV1 1 0 AC 1\nRG1 1 2 1\nC1 2 0 1\n.END\n");
}

}  // namespace
}  // namespace schematic
