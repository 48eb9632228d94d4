// The solvability test, the dc analysis with its device voltages and currents and its
// refusals, and the LU routines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "circuit/allocate.h"
#include "circuit/linear_solver.h"
#include "circuit/tests/fixture.h"

namespace zeko {
namespace {

using testing::MakeCircuit;
using testing::RecordingScreen;

struct DcRun {
  int result;
  RecordingScreen screen;
};

DcRun Dc(Circuit& c) {
  DcRun r;
  r.result = DC_ANALYSIS(c, r.screen);
  return r;
}

TEST(DcAnalysis, TenVoltsAcrossOneKilohm) {
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 10}, {"RES", 1, 0, -1, -1, 1000}});
  DcRun r = Dc(c);
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.screen.dc.size(), 3u);
  EXPECT_FLOAT_EQ(r.screen.dc[1].first, 10);
  EXPECT_FLOAT_EQ(r.screen.dc[1].second, -0.01f);
  EXPECT_FLOAT_EQ(r.screen.dc[2].first, 10);
  EXPECT_FLOAT_EQ(r.screen.dc[2].second, 0.01f);
  EXPECT_TRUE(r.screen.windows.empty());
  EXPECT_TRUE(c.EQ.G.empty());  // the equations are released after the pages
}

TEST(DcAnalysis, InvertingAmplifierShowsTheOutputNode) {
  // 1 V, 1 k in, 10 k feedback, ideal op amp: -10 V out, 1 mA through the resistors.
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 1},
                           {"RES", 1, 2, -1, -1, 1000},
                           {"RES", 2, 3, -1, -1, 10000},
                           {"OA", 2, 0, 3}});
  DcRun r = Dc(c);
  ASSERT_EQ(r.result, 1);
  EXPECT_NEAR(r.screen.dc[4].first, -10, 1e-5);
  EXPECT_NEAR(r.screen.dc[2].second, 1e-3, 1e-9);
  EXPECT_NEAR(r.screen.dc[3].second, 1e-3, 1e-9);
  // The feedback current flows from the output node into the op amp.
  EXPECT_NEAR(r.screen.dc[4].second, 1e-3, 1e-9);
}

TEST(DcAnalysis, EveryDeviceKindGivesItsVoltageAndCurrent) {
  // 2 V source; VCVS x3 of V(1); CCCS x2 of the ammeter's current (sensed in series);
  // the inductor carries current, the capacitor none; VCCS of 1 mA/V.
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 2},
                           {"RES", 1, 2, -1, -1, 1000},
                           {"AM", 2, 8},
                           {"VCVS", 3, 0, 1, 0, 3},
                           {"RES", 3, 0, -1, -1, 600},
                           {"CCCS", 4, 0, 8, 0, 2},
                           {"RES", 4, 0, -1, -1, 500},
                           {"IND", 1, 5, -1, -1, 1},
                           {"RES", 5, 0, -1, -1, 200},
                           {"CAP", 1, 6, -1, -1, 1e-6f},
                           {"RES", 6, 0, -1, -1, 100},
                           {"VCCS", 7, 0, 1, 0, 1e-3f},
                           {"RES", 7, 0, -1, -1, 1000},
                           {"VM", 7, 0}});
  DcRun r = Dc(c);
  ASSERT_EQ(r.result, 1) << r.screen.AllText();
  const auto& d = r.screen.dc;
  EXPECT_NEAR(d[3].second, 2e-3, 1e-8);       // ammeter current 2 V / 1 k
  EXPECT_NEAR(d[4].first, 6, 1e-5);           // VCVS output
  EXPECT_NEAR(d[4].second, -0.01, 1e-7);      // its current feeding 600 ohms
  EXPECT_NEAR(d[7].first, -2, 1e-5);          // 2 x 2 mA leaves node 4 through the CCCS
  EXPECT_NEAR(d[6].second, 4e-3, 1e-8);
  EXPECT_NEAR(d[8].first, 0, 0);              // an inductor shows no voltage
  EXPECT_NEAR(d[8].second, 0.01, 1e-7);       // 2 V / 200 ohms
  EXPECT_NEAR(d[10].second, 0, 0);
  EXPECT_NEAR(d[11].first, 0, 1e-6);          // nothing flows through the capacitor
  EXPECT_NEAR(d[12].second, 2e-3, 1e-8);      // VCCS: 1 mA/V x 2 V, from node 7 to 0
  EXPECT_NEAR(d[14].first, -2, 1e-5);         // so node 7 sits at -2 V
  EXPECT_NEAR(d[14].second, 0, 0);
}

TEST(DcAnalysis, RefusalsSayWhy) {
  struct Case {
    const char* name;
    Circuit c;
    std::string_view text;
  };
  Circuit zeroMeter = MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 0, -1, -1, 1}, {"VM", 1, 0}});
  zeroMeter.ML.VS = 2;
  zeroMeter.VMETER.RES = 0;
  std::vector<Case> cases = {
      {"a nullator alone", MakeCircuit({{"NUL", 1, 0}, {"RES", 1, 0, -1, -1, 1}}), kTopologicallyUnsolvable},
      {"two sources in parallel",
       MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"VS", 1, 0, -1, -1, 2}, {"RES", 1, 0, -1, -1, 1}}),
       kTopologicallyUnsolvable},
      {"a floating node", MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"RES", 2, 3, -1, -1, 1}}), kTopologicallyUnsolvable},
      {"1 ohm against -1 ohm",
       MakeCircuit({{"CS", 0, 1, -1, -1, 1}, {"RES", 1, 0, -1, -1, 1}, {"RES", 1, 0, -1, -1, -1}}),
       kAlgebraicallyUnsolvable},
      {"a capacitor alone at dc", MakeCircuit({{"CS", 0, 1, -1, -1, 1}, {"CAP", 1, 0, -1, -1, 1}}),
       kAlgebraicallyUnsolvable},
      {"a voltmeter of 0 ohms", zeroMeter, kZeroResistance},
  };
  for (Case& k : cases) {
    DcRun r = Dc(k.c);
    EXPECT_EQ(r.result, 2) << k.name;
    ASSERT_EQ(r.screen.windows.size(), 1u) << k.name;
    EXPECT_EQ(r.screen.windows[0].title, "Error");
    EXPECT_EQ(r.screen.windows[0].text, k.text) << k.name;
    EXPECT_TRUE(r.screen.dc.empty()) << k.name;
  }
}

TEST(DcAnalysis, EmptyCircuitDoesNothing) {
  Circuit c;
  DcRun r = Dc(c);
  EXPECT_EQ(r.result, 1);
  EXPECT_TRUE(r.screen.windows.empty());
  EXPECT_TRUE(r.screen.dc.empty());
}

TEST(Solvability, FirstCheckCountsNullorsAcrossTheWholeTable) {
  Circuit c = MakeCircuit({{"NUL", 1, 0}, {"NOR", 2, 0}, {"RES", 1, 2, -1, -1, 1}});
  MODEL(c);
  EXPECT_EQ(FIRST_CHECK(c), 1);
  EXPECT_EQ(SOLVABLE(c), 1);
  SB(c, c.NB++, "NORC", 1, 2, 1);
  EXPECT_EQ(FIRST_CHECK(c), -1);  // NORC counts as a norator
  EXPECT_EQ(SOLVABLE(c), 0);
}

TEST(Solvability, NullatorLoopFailsEvenWithATree) {
  // Nullators 1-2, 2-0, 1-0 form a loop; resistors alone would span the nodes.
  Circuit c = MakeCircuit({{"NUL", 1, 2}, {"NUL", 2, 0}, {"NUL", 1, 0},
                           {"NOR", 1, 0}, {"NOR", 2, 0}, {"NOR", 1, 2},
                           {"RES", 1, 0, -1, -1, 1}, {"RES", 2, 0, -1, -1, 1}});
  MODEL(c);
  EXPECT_EQ(FIRST_CHECK(c), 3);
  EXPECT_EQ(SOLVABLE(c), 0);
}

TEST(RowsAndColumns, MergingKeepsNumbersContiguous) {
  std::vector<int16_t> n = {0, 1, 2, 3, 4};
  MERGE_NUMBERS(n, 3, 1);
  EXPECT_EQ(n, (std::vector<int16_t>{0, 1, 2, 1, 3}));
  MERGE_NUMBERS(n, 4, 0);
  EXPECT_EQ(n, (std::vector<int16_t>{0, 1, 2, 1, 0}));
  MERGE_NUMBERS(n, 1, 3);  // already one number
  EXPECT_EQ(n, (std::vector<int16_t>{0, 1, 2, 1, 0}));
}

TEST(WorkStorage, AFailedAllocationIsTheFatalErrorWithItsMessage) {
  try {
    Allocate<float>(std::numeric_limits<std::size_t>::max() / 2, "failure allocating g in dc_analysis()");
    FAIL() << "no error";
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "failure allocating g in dc_analysis()");
  }
}

TEST(LinearSolver, SolvesInvertsAndRefusesSingularMatrices) {
  // Needs a row exchange: the first pivot is 0.
  std::vector<float> a = {0, 2, 1, 1, 1, 1, 2, 1, 3};
  std::vector<float> b = {0, 5, 4, 7};  // x = 1, 2, 1
  std::vector<float> saved = a;
  ASSERT_EQ(SOLVE_LINEAR_EQUATION(a.data(), b.data(), 3), 1);
  EXPECT_NEAR(b[1], 1, 1e-6);
  EXPECT_NEAR(b[2], 2, 1e-6);
  EXPECT_NEAR(b[3], 1, 1e-6);
  std::vector<float> inv(9);
  ASSERT_EQ(INVERT_SQUARE_MATRIX(saved.data(), 3, inv.data()), 1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0;
      for (int k = 0; k < 3; ++k) s += saved[i * 3 + k] * inv[k * 3 + j];
      EXPECT_NEAR(s, i == j ? 1 : 0, 1e-6) << i << j;
    }
  std::vector<float> zeroRow = {1, 2, 0, 0};
  std::vector<float> rhs = {0, 1, 1};
  EXPECT_EQ(SOLVE_LINEAR_EQUATION(zeroRow.data(), rhs.data(), 2), 0);
  std::vector<float> dependent = {1, 2, 2, 4};
  std::vector<float> copy = dependent;
  EXPECT_EQ(SOLVE_LINEAR_EQUATION(copy.data(), rhs.data(), 2), 0);
  EXPECT_EQ(INVERT_SQUARE_MATRIX(dependent.data(), 2, inv.data()), 0);
}

}  // namespace
}  // namespace zeko

namespace zeko {
namespace {

// A CCII+ transimpedance stage: 1 V through 1 k into x, y on a divider, 2 k at z.
Circuit ConveyorStage(const char* type, int level) {
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 1},
                           {"RES", 1, 2, -1, -1, 1000},
                           {"RES", 1, 4, -1, -1, 3000},
                           {"RES", 4, 0, -1, -1, 1000},
                           {type, 2, 4, 3},
                           {"RES", 3, 0, -1, -1, 2000}});
  c.ML.CC = static_cast<int16_t>(level);
  return c;
}

std::vector<std::pair<float, float>> DcPage(Circuit c) {
  RecordingScreen s;
  EXPECT_EQ(DC_ANALYSIS(c, s), 1) << s.AllText();
  return s.dc;
}

void ExpectSamePage(const std::vector<std::pair<float, float>>& got, const std::vector<std::pair<float, float>>& want,
                    double rel, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 1; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, rel * std::fabs(want[i].first) + 1e-6) << what << ", device " << i;
    EXPECT_NEAR(got[i].second, want[i].second, rel * std::fabs(want[i].second) + 1e-9) << what << ", device " << i;
  }
}

TEST(ConveyorLevels, OffsetLevelsAgreeWithTheIdealConveyorWhenTheOffsetsVanish) {
  for (const char* type : {"CC", "CCII-", "CCI+"}) {
    const auto ideal = DcPage(ConveyorStage(type, 1));
    ASSERT_EQ(ideal.size(), 7u);
    // 0.75 mA into x; CCI+ also draws it at y, which takes y to -2 V and x's current to 3 mA.
    const double vz = std::string(type) == "CCII-" ? 1.5 : std::string(type) == "CCI+" ? -6 : -1.5;
    EXPECT_NEAR(ideal[6].first, vz, 1e-4) << type;
    // Level 2 without offsets is the ideal conveyor.
    Circuit level2 = ConveyorStage(type, 2);
    WRITE_CURRENT_CONVEYOR(level2, 50, 10000, 3, 4.5f, 0, 0, 0);
    ExpectSamePage(DcPage(level2), ideal, 1e-4, std::string(type) + " level 2");
    // Level 4 without offsets is level 3, and both approach the ideal conveyor as Rx
    // shrinks and Ry, Rz grow (1 ohm against the 1 k source: 0.1 %, more where the CCI+
    // feeds its y current back into the divider).
    Circuit level3 = ConveyorStage(type, 3), level4 = ConveyorStage(type, 4);
    WRITE_CURRENT_CONVEYOR(level3, 1, 1e4f, 1e4f, 4.5f, 0, 0, 0);
    WRITE_CURRENT_CONVEYOR(level4, 1, 1e4f, 1e4f, 4.5f, 0, 0, 0);
    const auto three = DcPage(level3);
    // (Ry and Rz of 10 Gohm beside unit resistors cost single precision some digits.)
    ExpectSamePage(DcPage(level4), three, 1e-3, std::string(type) + " level 4");
    ExpectSamePage(three, ideal, 5e-3, std::string(type) + " level 3");
  }
}

TEST(ConveyorLevels, OffsetVoltageAndBiasCurrentsShiftTheOutput) {
  // Level 2: x follows y + EOS, and the x bias current is drawn through the x input.
  Circuit c = ConveyorStage("CC", 2);
  WRITE_CURRENT_CONVEYOR(c, 50, 10000, 3, 4.5f, 1000, 0, 0);  // 1 mV, no bias
  const auto page = DcPage(c);
  const double vy = 0.25, vx = vy + 1e-3, ix = (1 - vx) / 1000;
  EXPECT_NEAR(page[2].first, 1 - vx, 1e-6);
  EXPECT_NEAR(page[6].first, -2000 * ix, 1e-4);  // the offset moves it by 2 mV

  Circuit b = ConveyorStage("CC", 2);
  WRITE_CURRENT_CONVEYOR(b, 50, 10000, 3, 4.5f, 0, 1000, 0);  // 1 uA drawn at x
  const auto biased = DcPage(b);
  EXPECT_NEAR(biased[2].second, (1 - vy) / 1000, 1e-8);
  EXPECT_NEAR(biased[6].first, -2000 * ((1 - vy) / 1000 - 1e-6), 1e-4);
}

}  // namespace
}  // namespace zeko
