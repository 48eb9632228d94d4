// The device store, node maps, built-in parts, and the nullor model of every device
// type at every model level.
#include <gtest/gtest.h>

#include "circuit/models.h"
#include "circuit/tests/fixture.h"

namespace zeko {
namespace {

using testing::Branches;
using testing::MakeCircuit;

// Nodes 0, 3, 7 and 12 are in use and become 0, 1, 2 and 3; the returned count leaves out node 0.
// A number that is unused, negative or beyond the highest node maps to -1, so callers can look up
// any number without a range check of their own.
TEST(NodeMaps, UsedNodesKeepTheirOrderAndGapsClose) {
  Circuit c = MakeCircuit({{"RES", 3, 7, -1, -1, 1}, {"RES", 12, 0, -1, -1, 1}});
  EXPECT_EQ(MAKE_NODE_MAPS(c), 3);
  EXPECT_EQ(U2M(c, 0), 0);
  EXPECT_EQ(U2M(c, 3), 1);
  EXPECT_EQ(U2M(c, 7), 2);
  EXPECT_EQ(U2M(c, 12), 3);
  EXPECT_EQ(U2M(c, 5), -1);
  EXPECT_EQ(U2M(c, -1), -1);
  EXPECT_EQ(U2M(c, 100), -1);
}

// Nothing touches node 0 here, yet it keeps number 0, so 4 and 9 become 1 and 2. Were the lowest
// used node taken as the reference instead, the resistor would run from 0 to 1. DFN and DTN return
// the mapped numbers, not the ones the device was entered with.
TEST(NodeMaps, NodeZeroIsTheReferenceEvenWhenUnused) {
  Circuit c = MakeCircuit({{"RES", 4, 9, -1, -1, 1}});
  EXPECT_EQ(MAKE_NODE_MAPS(c), 2);
  EXPECT_EQ(U2M(c, 0), 0);
  EXPECT_EQ(DFN(c, 1), 1);
  EXPECT_EQ(DTN(c, 1), 2);
}

// Levels and part parameters are first overwritten with small distinct numbers, so a field that
// the reset missed would show its leftover value. The device count and the ODN and ODT settings
// must come through unchanged.
TEST(Store, InitializeRestoresEveryModelButKeepsDevicesAndOutput) {
  Circuit c = MakeCircuit({{"RES", 1, 0, -1, -1, 5}});
  c.ODN = 1;
  c.ODT = 2;
  WRITE_MODEL_LEVELS(c, 5, 4, 2, 1, 2);
  WRITE_OP_AMP(c, 1, 2, 3, 4, 5, 6, 7);
  WRITE_CURRENT_CONVEYOR(c, 1, 2, 3, 4, 5, 6, 7);
  EXPECT_EQ(c.CC.EOS, 5);  // the argument order puts EOS fifth
  EXPECT_EQ(c.CC.IBX, 6);
  WRITE_INTERNAL_RESISTANCES(c, 1, 2, 3, 4);
  INITIALIZE_ZEKO_MODELS(c);
  EXPECT_EQ(c.ML.OA, 1);
  EXPECT_EQ(c.ML.VS, 1);
  EXPECT_EQ(c.OA.A0, 200000);
  EXPECT_EQ(c.CC.RX, 50);
  EXPECT_EQ(c.AMETER.RES, 10);
  EXPECT_EQ(c.ND, 1);
  EXPECT_EQ(c.ODN, 1);
  EXPECT_EQ(c.ODT, 2);
}

TEST(BuiltInParts, ExactNamesSelectTheirSetsOthersTheEditableOnes) {
  Circuit c;
  // 9 occurs in neither built-in op amp set read below, so seeing it in OAXXX proves that the
  // values came from the editable set.
  c.OA.RIN = 9;
  SELECT_OP_AMP(c, "OA741");
  EXPECT_EQ(c.OAXXX.RIN, 2);
  EXPECT_EQ(c.OAXXX.A0, 200000);
  EXPECT_FLOAT_EQ(c.OAXXX.BW, 6.28318f);
  SELECT_OP_AMP(c, "OA032");
  EXPECT_EQ(c.OAXXX.RIN, 1000000);
  EXPECT_EQ(c.OAXXX.A0, 12000);
  // A prefix of a built-in name is not a match: "OA74" falls back to the editable set just as the
  // plain "OA" does.
  SELECT_OP_AMP(c, "OA74");
  EXPECT_EQ(c.OAXXX.RIN, 9);
  SELECT_OP_AMP(c, "OA");
  EXPECT_EQ(c.OAXXX.RIN, 9);
  SELECT_CC(c, "CC846");
  EXPECT_EQ(c.CCXXX.RX, 67);
  EXPECT_EQ(c.CCXXX.IBY, 3000);
  EXPECT_EQ(c.CCXXX.EOS, 25);
  SELECT_CC(c, "CCII-");
  EXPECT_EQ(c.CCXXX.RX, 50);
}

TEST(BuiltInParts, A741AtLevelThreeIgnoresTheEditableParameters) {
  Circuit c = MakeCircuit({{"OA741", 1, 2, 3}});
  c.ML.OA = 3;
  // These values differ from the built-in ones, so the branches below would change if MODEL read
  // the editable set instead of the part's own.
  WRITE_OP_AMP(c, 7, 8, 0, 0, 0, 9, 1);
  MODEL(c);
  std::vector<std::string> b = Branches(c);
  // b[0] is branch 1. The gain appears as a resistance: 1 ohm between copies of the two inputs
  // turns their difference into a current, which then flows through 200000 ohms, giving 200000
  // times the input difference.
  EXPECT_EQ(b[0], "RES(6,3)=75");
  EXPECT_EQ(b[1], "RES(1,2)=2e+06");
  EXPECT_EQ(b[4], "RES(5,0)=200000");
}

struct ModelCase {
  const char* name;
  testing::Dev dev;
  int level;  // of the device's family
  std::vector<std::string> branches;
  int nn;
};

// Types outside the first three families fall through to ML.VS. That is intended for VS, CS, VM
// and AM, which share this level; for types such as SC or CAP the table below uses level 1 and the
// setting does not matter.
void SetLevel(Circuit& c, const std::string& type, int level) {
  if (IS_OP_AMP(type)) c.ML.OA = static_cast<int16_t>(level);
  else if (IS_CONVEYOR(type)) c.ML.CC = static_cast<int16_t>(level);
  else if (type == "RES") c.ML.RES = static_cast<int16_t>(level);
  else c.ML.VS = static_cast<int16_t>(level);
}

// Each device is modelled alone and its complete branch list, order included, must match, together
// with the node count. Nodes that the model adds are numbered after the device's own, so an added
// or reordered branch or node in a model changes the expected text here.
TEST(NullorModels, EveryDeviceAtEveryLevel) {
  // Values can be checked by hand. VS of 5 V is 5 A through 1 ohm at level 1 and 0.5 A through its
  // 10 ohms at level 2; VCCS of 0.01 is a resistor of 1 / 0.01 = 100 ohms. Gain 0 has its own
  // cases because that division would fail. With the + input grounded, nodes 1 and 3 are the only
  // ones used, so the output is node 2 in the list.
  const std::vector<ModelCase> cases = {
      {"SC", {"SC", 1, 2}, 1, {"NOR(1,2)", "NUL(1,2)"}, 2},
      {"OC", {"OC", 1, 2}, 1, {"NOR(1,3)", "NUL(2,3)"}, 3},
      {"NUL", {"NUL", 1, 2}, 1, {"NUL(1,2)"}, 2},
      {"NOR", {"NOR", 1, 2}, 1, {"NOR(1,2)"}, 2},
      {"CAP", {"CAP", 1, 2, -1, -1, 1e-6f}, 1, {"CAP(1,2)=1e-06"}, 2},
      {"RES", {"RES", 1, 2, -1, -1, 1000}, 1, {"RES(1,2)=1000"}, 2},
      {"RES of 0 is a short", {"RES", 1, 2, -1, -1, 0}, 1, {"NOR(1,2)", "NUL(1,2)"}, 2},
      {"RES at no level", {"RES", 1, 2, -1, -1, 1000}, 3, {"-"}, 2},
      {"IND", {"IND", 1, 2, -1, -1, 0.5f}, 1,
       {"RES(1,3)=-1", "NUL(1,4)", "NOR(2,3)", "RES(2,4)=1", "CAP(3,4)=0.5"}, 4},
      {"VM level 1", {"VM", 1, 2}, 1, {"NOR(1,3)", "NUL(2,3)"}, 3},
      {"VM level 2", {"VM", 1, 2}, 2, {"RES(1,2)=1e+07"}, 2},
      {"AM level 1", {"AM", 1, 2}, 1, {"NOR(1,2)", "NUL(1,2)"}, 2},
      {"AM level 2", {"AM", 1, 2}, 2, {"RES(1,2)=10"}, 2},
      {"VS level 1", {"VS", 1, 2, -1, -1, 5}, 1, {"NOR(1,2)", "CS(2,3)=5", "RES(3,2)=1", "NUL(3,1)"}, 3},
      {"VS level 2", {"VS", 1, 2, -1, -1, 5}, 2, {"NOR(1,3)", "NUL(1,3)", "RES(3,2)=10", "CS(2,3)=0.5"}, 3},
      {"VS of 0 V", {"VS", 1, 2, -1, -1, 0}, 2, {"NOR(1,2)", "NUL(1,2)"}, 2},
      {"CS level 1", {"CS", 1, 2, -1, -1, 2}, 1, {"CS(1,2)=2"}, 2},
      {"CS level 2", {"CS", 1, 2, -1, -1, 2}, 2, {"NOR(1,3)", "NUL(1,3)", "RES(3,2)=1e+07", "CS(3,2)=2"}, 3},
      {"VCVS", {"VCVS", 1, 2, 3, 4, 10}, 1,
       {"NOR(1,2)", "NUL(4,5)", "RES(5,3)=1", "NOR(5,6)", "NUL(6,1)", "NOR(3,7)", "NUL(7,2)", "RES(6,7)=10"}, 7},
      {"VCVS t = o", {"VCVS", 1, 2, 2, 3, 10}, 1,
       {"NOR(1,2)", "NUL(3,4)", "RES(4,2)=1", "NOR(4,5)", "NUL(5,1)", "RES(5,2)=10"}, 5},
      {"VCVS of gain 0", {"VCVS", 1, 2, 3, 4, 0}, 1, {"NOR(1,2)", "NUL(1,2)"}, 4},
      {"CCVS", {"CCVS", 1, 2, 3, 4, 100}, 1,
       {"NOR(1,2)", "NUL(3,4)", "NOR(3,5)", "NUL(5,1)", "NOR(4,6)", "NUL(6,2)", "RES(5,6)=100"}, 6},
      {"CCVS sharing nodes", {"CCVS", 1, 2, 1, 2, 100}, 1, {"NOR(1,2)", "NUL(1,2)", "RES(1,2)=100"}, 2},
      {"CCVS of gain 0", {"CCVS", 1, 2, 3, 4, 0}, 1, {"NOR(1,2)", "NUL(1,2)", "NOR(3,4)", "NUL(3,4)"}, 4},
      {"VCCS", {"VCCS", 1, 2, 3, 4, 0.01f}, 1,
       {"RES(5,6)=100", "NOR(1,5)", "NUL(5,3)", "NOR(2,6)", "NUL(6,4)"}, 6},
      {"VCCS of gain 0", {"VCCS", 1, 2, 3, 4, 0}, 1, {"NOR(1,5)", "NUL(2,5)"}, 5},
      {"CCCS", {"CCCS", 1, 2, 3, 4, 2}, 1,
       {"RES(6,2)=1", "NUL(3,4)", "NOR(3,5)", "NUL(5,6)", "NOR(1,6)", "NOR(4,7)", "NUL(7,2)", "RES(5,7)=2"}, 7},
      {"CCCS t = p", {"CCCS", 1, 2, 3, 2, 2}, 1,
       {"RES(5,2)=1", "NUL(3,2)", "NOR(3,4)", "NUL(4,5)", "NOR(1,5)", "RES(4,2)=2"}, 5},
      {"CCCS of gain 0", {"CCCS", 1, 2, 3, 4, 0}, 1, {"NOR(1,5)", "NUL(2,5)", "NOR(3,4)", "NUL(3,4)"}, 5},
      {"OA level 1", {"OA", 1, 2, 3}, 1, {"NOR(3,0)", "NUL(1,2)"}, 3},
      {"OA level 2", {"OA", 1, 2, 3}, 2,
       {"NOR(3,0)", "CS(1,0)=1.75e-06", "CS(2,0)=1.25e-06", "RES(1,4)=1", "CS(4,1)=0.005", "NUL(2,4)"}, 4},
      {"OA level 3", {"OA", 1, 2, 3}, 3,
       {"RES(6,3)=75", "RES(1,2)=2e+06", "NUL(1,4)", "NOR(4,5)", "RES(5,0)=200000", "NUL(5,6)", "NOR(6,0)",
        "NUL(2,7)", "RES(4,7)=1", "NOR(7,0)"},
       7},
      {"OA level 3, + input grounded", {"OA", 1, 0, 3}, 3,
       {"RES(5,2)=75", "RES(1,0)=2e+06", "NUL(1,3)", "NOR(3,4)", "RES(4,0)=200000", "NUL(4,5)", "NOR(5,0)",
        "RES(3,0)=1"},
       5},
      {"OA level 4", {"OA", 1, 2, 3}, 4,
       {"RES(3,7)=75", "RES(1,2)=2e+06", "CS(1,0)=1.75e-06", "CS(2,0)=1.25e-06", "CS(4,1)=0.005", "RES(1,4)=1",
        "NUL(4,5)", "NOR(5,6)", "RES(6,0)=200000", "NUL(6,7)", "NOR(7,0)", "NUL(2,8)", "RES(5,8)=1", "NOR(8,0)"},
       8},
      {"OA level 5", {"OA", 1, 2, 3}, 5,
       {"RES(6,3)=75", "RES(1,2)=2e+06", "NUL(1,4)", "NOR(4,5)", "RES(5,0)=200000", "CAP(5,0)=1.59236e-07",
        "NUL(5,6)", "NOR(6,0)", "NUL(2,7)", "RES(4,7)=1", "NOR(7,0)"},
       7},
      {"CCII+ level 1", {"CC", 1, 2, 3}, 1,
       {"NOR(3,5)", "NUL(2,1)", "NUL(1,5)", "RES(1,4)=1", "RES(4,5)=1", "NOR(4,0)"}, 5},
      {"CCII- level 1", {"CCII-", 1, 2, 3}, 1, {"NOR(3,1)", "NUL(2,1)"}, 3},
      {"CCI+ level 1", {"CCI+", 1, 2, 3}, 1,
       {"NOR(3,6)", "NUL(2,1)", "NOR(1,5)", "NOR(2,4)", "RES(4,0)=1", "NUL(4,5)", "RES(5,0)=1", "NUL(6,5)",
        "RES(6,0)=1"},
       6},
      {"CCI- level 1", {"CCI-", 1, 2, 3}, 1,
       {"NOR(3,6)", "NUL(2,1)", "NOR(1,5)", "NOR(2,4)", "RES(4,0)=1", "NUL(4,5)", "RES(5,0)=1", "NUL(6,5)",
        "RES(6,0)=-1"},
       6},
      {"CCII+ level 2", {"CC844", 1, 2, 3}, 2,
       {"NOR(3,6)", "NUL(2,4)", "NUL(4,6)", "RES(4,5)=1", "RES(5,6)=1", "NOR(5,0)", "NOR(1,4)", "CS(4,7)=5e-05",
        "RES(7,4)=1", "NUL(7,1)", "CS(4,0)=2e-07", "CS(2,0)=1e-07"},
       7},
      {"CCII+ level 3", {"CC", 1, 2, 3}, 3,
       {"-", "NOR(3,5)", "NUL(3,5)", "RES(5,0)=3e+06", "CAP(5,0)=4.5e-12", "RES(2,0)=1e+10", "RES(1,4)=50",
        "NOR(5,7)", "NUL(2,4)", "NUL(4,7)", "RES(4,6)=1", "RES(6,7)=1", "NOR(6,0)"},
       7},
      {"CCII+ level 4", {"CC", 1, 2, 3}, 4,
       {"-", "NOR(3,6)", "NUL(3,6)", "RES(6,0)=3e+06", "CAP(6,0)=4.5e-12", "RES(2,0)=1e+10", "RES(4,5)=50",
        "NOR(1,4)", "CS(4,7)=5e-05", "RES(7,4)=1", "NUL(7,1)", "CS(4,0)=2e-07", "CS(2,0)=1e-07", "NOR(6,9)",
        "NUL(2,5)", "NUL(5,9)", "RES(5,8)=1", "RES(8,9)=1", "NOR(8,0)"},
       9},
  };
  for (const ModelCase& mc : cases) {
    Circuit c = MakeCircuit({mc.dev});
    SetLevel(c, mc.dev.type, mc.level);
    DELETE_MODELED_NETWORK(c);
    MODEL(c);
    // Comparing text rather than fields makes a failure print both whole branch lists side by
    // side.
    EXPECT_EQ(Branches(c), mc.branches) << mc.name;
    EXPECT_EQ(c.NN, mc.nn) << mc.name;
  }
}

// The unknown device still takes a branch slot, left without a type and shown as "-", and
// modelling goes on with the next device, so the resistor becomes branch 2.
TEST(NullorModels, UnknownTypeSaysOopsAndAddsNothing) {
  Circuit c = MakeCircuit({{"XYZ", 1, 2}, {"RES", 1, 0, -1, -1, 1}});
  testing::RecordingScreen s;
  MODEL(c, s);
  EXPECT_EQ(s.printed, "oops\n");
  EXPECT_EQ(Branches(c), (std::vector<std::string>{"-", "RES(1,0)=1"}));
}

TEST(NullorModels, ToleranceDrawsTheSameSequenceEachRunAndNewValuesEachAnalysis) {
  // The old model is deleted before each run, so the two resistors are branches 1 and 2 again
  // instead of following the earlier ones.
  auto values = [](Circuit& c) {
    DELETE_MODELED_NETWORK(c);
    MODEL(c);
    return std::vector<float>{BVAL(c, 1), BVAL(c, 2)};
  };
  Circuit a = MakeCircuit({{"RES", 1, 0, -1, -1, 1000}, {"RES", 1, 2, -1, -1, 1000}});
  a.ML.RES = 2;
  // The random state is part of the Circuit. The copy has to be made before a draws anything; then
  // both start from the same state and give equal values, while a second run of a continues its
  // sequence.
  Circuit b = a;
  const auto first = values(a), again = values(b);
  EXPECT_EQ(first, again);
  const auto second = values(a);
  EXPECT_NE(first, second);
  for (float v : {first[0], first[1], second[0], second[1]}) {
    // The limits are 5 % either side of 1000 ohms.
    EXPECT_GE(v, 950);
    EXPECT_LE(v, 1050);
  }
}

TEST(NullorModels, RandomFactorSpansMinusOneToOne) {
  Circuit c;
  // lo and hi start at the opposite ends, so the first sample can replace either. If the values
  // are spread evenly, each tail of width 0.001 gets about 100000 x 0.001 / 2 = 50 samples, enough
  // for the last two checks.
  float lo = 1, hi = -1;
  for (int i = 0; i < 100000; ++i) {
    const float r = RND(c);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_GE(lo, -1.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_LT(lo, -0.999f);
  EXPECT_GT(hi, 0.999f);
}

TEST(NullorModels, ManyLevelFourOpAmpsFitTheBranchTable) {
  Circuit c;
  // Inputs use nodes 1 to 10 and outputs 11 to 20, so no two amplifiers share a node other than
  // ground.
  for (int i = 1; i <= 10; ++i) SD(c, i, "OA", i, 0, i + 10, -1, 0);
  c.ND = 10;
  c.ML.OA = 4;
  MODEL(c);
  EXPECT_GT(c.NB - 1, 100);
  // Reading back the last branch shows that entries past 100 were really stored. It is a resistor
  // because the second input is grounded; with a free second input the level 4 list ends in a NOR.
  EXPECT_EQ(BTYPE(c, c.NB - 1), "RES");
}

}  // namespace
}  // namespace zeko
