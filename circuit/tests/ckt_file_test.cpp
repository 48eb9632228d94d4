// The circuit file: its exact text, round trips, every refusal of a bad file with its
// message, the load, save and directory commands, and the rescue write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "circuit/ckt_file.h"
#include "circuit/tests/fixture.h"
#include "platform/base/files.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;
using testing::MakeCircuit;
using testing::RecordingScreen;

// Each test works in a fresh current folder (the commands use the current directory).
class CktFile : public ::testing::Test {
 protected:
  static void Write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  static std::string Read(const std::string& name) { return suite::read_file(name).value_or("<none>"); }
  // The order of these members matters: the folder must exist before its path is taken and made
  // current, and destruction runs in reverse, so in_dir_ goes before temp_.
  suite::testing::TempDir temp_;
  const fs::path dir_ = temp_.path();
  suite::testing::ScopedCurrentFolder in_dir_{dir_};
};

// Covers a source, passive parts, a three-node op amp, a four-node controlled source and a meter.
// The entries given without all fields come out with -1 for missing nodes and 0 for the value, as
// kSampleText shows.
Circuit Sample() {
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CAP", 2, 0, -1, -1, 1.5e-7f},
                           {"OA741", 2, 0, 3}, {"VCVS", 4, 0, 3, 0, -2.5f}, {"VM", 4, 0}});
  c.ODN = 6;
  return c;
}

// The device count, then one line per device with type, FN, TN, ON, PN and value. After them come
// the model levels, op amp, conveyor, resistor tolerance, capacitor and inductor, internal
// resistances, and last ODN with ODT. Some lines end in a space and some do not, and the
// comparison is exact, so the spaces must stay.
const char* kSampleText =
    "6 \n"
    "VS 1 0 -1 -1 1 \n"
    "RES 1 2 -1 -1 1000 \n"
    "CAP 2 0 -1 -1 1.5e-07 \n"
    "OA741 2 0 3 -1 0 \n"
    "VCVS 4 0 3 0 -2.5 \n"
    "VM 4 0 -1 -1 0 \n"
    "1 1 1 1 1 \n"
    "2 75 5 1.5 0.5 200000 6.28\n"
    "50 10000 3 4.5 50 200 100 \n"
    "0.05\n"
    "0.05 500 0.05 500\n"
    "10 10 10 10\n"
    "6 1 \n";

TEST_F(CktFile, WritesTheFileLineByLine) {
  Circuit c = Sample();
  EXPECT_EQ(CIRCUIT_FILE_TEXT(c), kSampleText);
  ASSERT_EQ(WRITE_USER_NETWORK_TO_FILE(c, "AMP.CKT"), 1);
  EXPECT_EQ(Read("AMP.CKT"), kSampleText);
}

// Equal texts alone would not reveal a field that is never written, since both sides would omit
// it. Several fields are therefore also read directly from d, among them 7, 8 and 9 for the
// conveyor's neighbouring EOS, IBX and IBY.
TEST_F(CktFile, RoundTripKeepsDevicesLevelsAndParameters) {
  Circuit c = Sample();
  WRITE_MODEL_LEVELS(c, 5, 3, 2, 1, 2);
  WRITE_OP_AMP(c, 1.25f, 50, 0.1f, 0.02f, 0.003f, 123456, 12.5f);
  WRITE_CURRENT_CONVEYOR(c, 60, 2000, 4, 3.3f, 7, 8, 9);
  SET_RES_TOL(c, 0.01f);
  WRITE_CAP(c, 0.1f, 100);
  WRITE_IND(c, 0.2f, 50);
  WRITE_INTERNAL_RESISTANCES(c, 1, 2, 3, 4);
  c.ODT = 2;
  ASSERT_EQ(WRITE_USER_NETWORK_TO_FILE(c, "RT.CKT"), 1);
  Circuit d;
  // The reader returns 0 for full success, 1 when only the devices could be used and 2 for a
  // refused file, whereas the writer returns 1 for success.
  ASSERT_EQ(READ_USER_NETWORK_FROM_FILE(d, "RT.CKT"), 0);
  EXPECT_EQ(CIRCUIT_FILE_TEXT(d), CIRCUIT_FILE_TEXT(c));
  EXPECT_EQ(d.CC.EOS, 7);
  EXPECT_EQ(d.CC.IBX, 8);
  EXPECT_EQ(d.CC.IBY, 9);
  EXPECT_EQ(d.ML.OA, 5);
  EXPECT_EQ(d.ODT, 2);
  EXPECT_EQ(DTYPE(d, 4), "OA741");
  EXPECT_EQ(UPN(d, 4), -1);
}

// Turns each space into a tab and two spaces and each line end into CR LF. Writing the loaded
// circuit must give the plain form again, so the reader may not keep any of the extra white space.
TEST_F(CktFile, AcceptsCrLfAndAnyWhiteSpace) {
  std::string text = kSampleText;
  std::string crlf;
  for (char ch : text) {
    if (ch == '\n') crlf += "\r\n";
    else if (ch == ' ') crlf += "\t  ";
    else crlf += ch;
  }
  Write("WIN.CKT", crlf);
  Circuit c;
  EXPECT_EQ(READ_USER_NETWORK_FROM_FILE(c, "WIN.CKT"), 0);
  EXPECT_EQ(CIRCUIT_FILE_TEXT(c), kSampleText);
}

TEST_F(CktFile, BadFilesAreRefusedWithTheirReason) {
  // A valid model section, appended to many of the cases so that the fault in the device part is
  // the only reason for the refusal.
  const std::string models = "1 1 1 1 1\n2 75 5 1.5 0.5 200000 6.28\n50 10000 3 4.5 50 200 100\n0.05\n"
                             "0.05 500 0.05 500\n10 10 10 10\n0 1\n";
  struct Case {
    const char* name;
    std::string text;
    // The devices read before the faulty one stay in the table: a fault in device 3 leaves 2,
    // while a bad count leaves 0.
    int devicesKept;
    // Only the beginning of the message, so a case can leave open how the sentence ends, as "huge
    // count" does.
    std::string reason;
  };
  // All 51 lines are well formed, which leaves the count itself as the only thing to refuse.
  std::string fiftyOne = "51\n";
  for (int i = 0; i < 51; ++i) fiftyOne += "RES 1 0 -1 -1 1\n";
  const std::vector<Case> cases = {
      {"empty file", "", 0, "The device count is missing or not a whole number."},
      {"count not a number", "two\n", 0, "The device count is missing or not a whole number."},
      {"51 devices", fiftyOne + models, 0, "It holds 51 devices; at most 50 fit."},
      {"negative count", "-3\n" + models, 0, "The device count is out of range."},
      {"huge count", "99999999999999999999\n", 0, "The device count is"},
      {"truncated device list", "3\nRES 1 0 -1 -1 1\nCAP 1 0 -1 -1 1e-6\n", 2, "Device 3: the file ends"},
      {"truncated device line", "2\nRES 1 0 -1 -1 1\nCAP 1 0 -1\n", 1, "Device 2: a node is missing"},
      {"bad value", "2\nRES 1 0 -1 -1 1\nCAP 1 0 -1 -1 1u\n" + models, 1, "Device 2: the value is missing"},
      {"value out of range", "1\nRES 1 0 -1 -1 1e39\n" + models, 0, "Device 1: the value"},
      {"nan value", "1\nRES 1 0 -1 -1 nan\n" + models, 0, "Device 1: the value"},
      {"node above 99", "1\nRES 1 100 -1 -1 1\n" + models, 0, "Device 1: node 100 is outside 0 to 99."},
      {"used node of -1", "1\nRES -1 2 -1 -1 1\n" + models, 0, "Device 1: node -1 is outside"},
      {"unused node below -1", "1\nRES 1 2 -2 -1 1\n" + models, 0, "Device 1: node -2 is outside"},
      {"fractional node", "1\nRES 1.5 2 -1 -1 1\n" + models, 0, "Device 1: a node is missing or not a whole"},
      {"unknown type", "2\nRES 1 0 -1 -1 1\nDIODE 1 0 -1 -1 1\n" + models, 1, "Device 2: unknown type DIODE."},
      {"type too long", "1\nOA7410 1 0 2 -1 0\n" + models, 0, "Device 1: unknown type OA7410."},
  };
  for (const Case& k : cases) {
    Write("BAD.CKT", k.text);
    Circuit c;
    WRITE_MODEL_LEVELS(c, 3, 2, 1, 1, 2);  // must survive the refusal
    std::string reason;
    EXPECT_EQ(READ_USER_NETWORK_FROM_FILE(c, "BAD.CKT", &reason), 2) << k.name;
    EXPECT_EQ(c.ND, k.devicesKept) << k.name;
    // The entries after the kept devices must be empty, so a half-read line may not leave its type
    // behind.
    for (int i = k.devicesKept + 1; i <= kMaxDevices; ++i) EXPECT_TRUE(DTYPE(c, i).empty()) << k.name;
    // rfind with position 0 can match only at the start, which makes this a prefix test; the full
    // reason is printed on failure.
    EXPECT_EQ(reason.rfind(k.reason, 0), 0u) << k.name << ": " << reason;
    EXPECT_EQ(c.ML.OA, 3) << k.name;
    EXPECT_EQ(c.ML.VS, 2) << k.name;
  }
  Circuit c;
  std::string reason;
  EXPECT_EQ(READ_USER_NETWORK_FROM_FILE(c, "ABSENT.CKT", &reason), 2);
  EXPECT_EQ(reason, "The file cannot be opened.");
}

// A fault after the device list gives 1 instead of 2, and both devices stay usable. The last case
// is complete in form but names output device 3 in a circuit of 2, so the value is checked against
// the device count.
TEST_F(CktFile, BadModelSectionKeepsTheDevices) {
  const std::string devices = "2\nRES 1 0 -1 -1 1\nCAP 1 0 -1 -1 1e-6\n";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"no models", devices},
      {"truncated op amp line", devices + "1 1 1 1 1\n2 75 5\n"},
      {"level out of range", devices + "6 1 1 1 1\n"},
      {"output device beyond the table", devices + "1 1 1 1 1\n2 75 5 1.5 0.5 200000 6.28\n50 10000 3 4.5 50 200 100\n"
                                                   "0.05\n0.05 500 0.05 500\n10 10 10 10\n3 1\n"},
  };
  for (const auto& [name, text] : cases) {
    Write("PART.CKT", text);
    Circuit c;
    EXPECT_EQ(READ_USER_NETWORK_FROM_FILE(c, "PART.CKT"), 1) << name;
    EXPECT_EQ(c.ND, 2) << name;
    EXPECT_EQ(DTYPE(c, 2), "CAP") << name;
  }
}

TEST_F(CktFile, LoadReportsEachOutcomeInItsWindow) {
  ASSERT_EQ(WRITE_USER_NETWORK_TO_FILE(Sample(), "GOOD.CKT"), 1);
  // Its level line is valid and sets the op amp level to 3 before the file ends. The test can thus
  // tell a true reset, level 1, from a level left over from the partial read.
  Write("HALF.CKT", "1\nRES 1 0 -1 -1 1\n3 3 1 1 1\n");
  // The count alone rules this file out, and its lower-case suffix shows that the pick list
  // accepts either case.
  Write("bad.ckt", "60\n");
  Write("NOTES.TXT", "not a circuit");
  struct Case {
    std::string pick, message, fileName;
  };
  const std::vector<Case> cases = {
      {"GOOD.CKT", "GOOD.CKT has been successfully loaded into ZEKO.\n", "GOOD"},
      {"HALF.CKT",
       "Warning: Error detected while reading HALF.CKT.\n         Device models have been initialized.\n", "HALF"},
      {"bad.ckt", "Error: bad.ckt is not a valid ZEKO circuit.\n       It holds 60 devices; at most 50 fit.\n", "NONAME"},
  };
  for (const Case& k : cases) {
    // The level 4 set here is neither the default nor the 3 in HALF.CKT, so the checks below show
    // where the final level came from.
    Circuit c = MakeCircuit({{"RES", 1, 0, -1, -1, 5}});
    c.ML.OA = 4;
    RecordingScreen s;
    s.pick = k.pick;
    EXPECT_EQ(LOAD_USER_NETWORK(c, s), 1);
    // NOTES.TXT is left out, and the lower-case name sorts after the capitals.
    EXPECT_EQ(s.pickList, (std::vector<std::string>{"GOOD.CKT", "HALF.CKT", "bad.ckt"}));
    ASSERT_EQ(s.windows.size(), 1u);
    EXPECT_EQ(s.windows[0].title, "Load Zeko .CKT file.");
    EXPECT_EQ(s.windows[0].text, k.message);
    EXPECT_EQ(c.FILE_NAME, k.fileName);
    if (k.pick == "HALF.CKT") {
      EXPECT_EQ(c.ND, 1);
      EXPECT_EQ(c.ML.OA, 1);  // the models were reset
    }
    // READ_USER_NETWORK_FROM_FILE on its own would leave no devices after a bad count, so the load
    // command has to protect the circuit in memory from a refused file.
    if (k.pick == "bad.ckt") {  // not a circuit: the one in memory is kept
      EXPECT_EQ(c.ND, 1);
      EXPECT_EQ(c.ML.OA, 4);
    }
  }
}

TEST_F(CktFile, LoadWithoutCircuitFilesSaysSo) {
  Circuit c = MakeCircuit({{"RES", 1, 0, -1, -1, 5}});
  RecordingScreen s;
  EXPECT_EQ(LOAD_USER_NETWORK(c, s), 1);
  ASSERT_EQ(s.windows.size(), 1u);
  EXPECT_EQ(s.windows[0].text, "ERROR: no circuit has been loaded.");
  EXPECT_EQ(c.ND, 1);  // nothing chosen, nothing lost
  // In a folder without circuit files the directory command answers 2, against 1 when a name was
  // picked.
  EXPECT_EQ(ZEKO_DIR(c, s), 2);
}

TEST_F(CktFile, DirectoryListsAtMostSixty) {
  // The names run from C100 to C160, all of one length, so text order equals number order and
  // C100.CKT must come first.
  for (int i = 0; i < 61; ++i) Write("C" + std::to_string(100 + i) + ".CKT", "0\n");
  Circuit c;
  RecordingScreen s;
  s.pick = "C100.CKT";
  EXPECT_EQ(ZEKO_DIR(c, s), 1);
  EXPECT_EQ(s.pickList.size(), 60u);
  EXPECT_EQ(s.pickList.front(), "C100.CKT");
  // The list is cut to 60 and still offered; the box only warns about the surplus.
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0].text, "Too many .CKT files.");
  EXPECT_EQ(c.NAME, "C100.CKT");
}

TEST_F(CktFile, SaveAsksForAValidNameAndBeforeOverwriting) {
  Circuit c = Sample();
  RecordingScreen s;
  // The first name is too long and the second has a character that is not allowed. Each brings a
  // box and a new question until "amp" is accepted. The boxes show the names in capitals with the
  // suffix, so that is done before the message is made.
  s.answers = {"abcdefghijk", "a-b", "amp"};
  EXPECT_EQ(SAVE_USER_NETWORK(c, s), 1);
  ASSERT_EQ(s.boxes.size(), 2u);
  EXPECT_EQ(s.boxes[0].text, "ABCDEFGHIJK.CKT is not a valid file name.");
  EXPECT_EQ(s.boxes[1].text, "A-B.CKT is not a valid file name.");
  EXPECT_EQ(Read("AMP.CKT"), kSampleText);
  EXPECT_EQ(c.FILE_NAME, "AMP");

  // This circuit differs from Sample(), so the content of AMP.CKT shows whether it was
  // overwritten.
  Circuit other = MakeCircuit({{"RES", 1, 0, -1, -1, 2}});
  RecordingScreen no;
  no.answers = {"AMP", "n"};
  // Declining to overwrite also returns 1; only the unchanged file shows that nothing was saved.
  EXPECT_EQ(SAVE_USER_NETWORK(other, no), 1);
  ASSERT_EQ(no.prompts.size(), 2u);
  EXPECT_EQ(no.prompts[1], "File AMP.CKT already exists. Do you want to write over it (Y/N)?  ");
  EXPECT_EQ(Read("AMP.CKT"), kSampleText);

  RecordingScreen yes;
  // The lower-case name must lead to the existing AMP.CKT, and "yes" counts as much as a single Y.
  yes.answers = {"amp", "yes"};
  EXPECT_EQ(SAVE_USER_NETWORK(other, yes), 1);
  EXPECT_EQ(Read("AMP.CKT"), CIRCUIT_FILE_TEXT(other));

  RecordingScreen esc;  // an empty entry leaves without saving
  EXPECT_EQ(SAVE_USER_NETWORK(other, esc), 1);
}

TEST_F(CktFile, SaveThatCannotBeWrittenShowsCantOpen) {
  fs::create_directories("AMP.CKT");  // a folder of that name: the file cannot be created
  Circuit c = Sample();
  RecordingScreen s;
  // The second answer is there for the overwrite question, as something named AMP.CKT already
  // exists.
  s.answers = {"AMP", "Y"};
  EXPECT_EQ(SAVE_USER_NETWORK(c, s), 0);
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0].text, "Can't open AMP.CKT.");
  // The failed save must not remove or replace the folder that was in its way.
  EXPECT_TRUE(fs::is_directory("AMP.CKT"));
}

TEST_F(CktFile, FatalErrorSavesTheRescueFile) {
  Circuit c = Sample();
  RecordingScreen s;
  EXPECT_EQ(ZEKO_ERROR(c, s, "failure allocating g in dc_analysis()"), 1);
  EXPECT_EQ(Read("ZEKO.CKT"), kSampleText);
  ASSERT_EQ(s.windows.size(), 1u);
  EXPECT_EQ(s.windows[0].title, "Zeko ERROR MESSAGE");
  EXPECT_EQ(s.windows[0].text,
            "\nfailure allocating g in dc_analysis()\nNetwork saved as ZEKO.CKT.\nNow exiting to system.");
  EXPECT_TRUE(s.boxes.empty());

  // The rescue file from the first half has to go first, because a folder cannot be created where
  // a file of that name exists.
  fs::remove("ZEKO.CKT");
  fs::create_directories("ZEKO.CKT");  // a folder in the way: the write fails
  RecordingScreen f;
  // The result is 1 whether or not the rescue write worked. The difference shows in the extra box
  // and in the window text, which then lacks the line saying the network was saved.
  EXPECT_EQ(ZEKO_ERROR(c, f, "out of memory"), 1);
  ASSERT_EQ(f.boxes.size(), 1u);
  EXPECT_EQ(f.boxes[0].text, "Can't open ZEKO.CKT.");
  EXPECT_EQ(f.windows[0].text, "\nout of memory\nNow exiting to system.");
}

TEST(FileNames, SuffixAndValidity) {
  EXPECT_EQ(REMOVE_SUFFIX("AMP.CKT"), "AMP");
  EXPECT_EQ(REMOVE_SUFFIX("amp"), "amp");
  EXPECT_EQ(REMOVE_SUFFIX("a.b.c"), "a.b");
  // Folders are dropped together with the suffix, for both kinds of slash. The dots in CKT.V2 and
  // dir.x belong to folders and must not be taken for the start of a suffix.
  EXPECT_EQ(REMOVE_SUFFIX("C:\\CKT.V2\\amp.cir"), "amp");
  EXPECT_EQ(REMOVE_SUFFIX("dir.x/amp"), "amp");
  EXPECT_TRUE(VALID_FILE_NAME("abc"));
  // Eight characters is the longest name accepted; the nine on the next line are refused.
  EXPECT_TRUE(VALID_FILE_NAME("ABCD1234"));
  EXPECT_FALSE(VALID_FILE_NAME("ABCDEFGHI"));
  EXPECT_FALSE(VALID_FILE_NAME("A-B"));
  EXPECT_FALSE(VALID_FILE_NAME("A B"));
}

}  // namespace
}  // namespace zeko
