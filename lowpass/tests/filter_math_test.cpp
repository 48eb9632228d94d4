// Prototype poles, scaling, component rounding, section synthesis and analysis,
// section response and sensitivities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lowpass/checked_arithmetic.h"
#include "lowpass/component_rounding.h"
#include "lowpass/prototype_poles.h"
#include "lowpass/section_response.h"
#include "lowpass/section_synthesis.h"

namespace lowpass {
namespace {

// Rounded to seven digits, so results built on it are compared with a tolerance.
constexpr double kTwoPi = 6.283186;

TEST(CheckedArithmetic, FailingStatementReportsItsFirstCodeAndLeavesTheTarget) {
  RecordingErrorHandler errors;
  Statement st(errors);
  float target = 7;
  // Two operations fail inside one statement, yet only one code may be reported: the list below
  // has four codes for four failing stores.
  EXPECT_FALSE(st.store(target, st.sqrt(-1) + st.div(1, 0)));
  EXPECT_EQ(target, 7);
  EXPECT_FALSE(st.store(target, st.div(1, 0)));
  // 1e39 is a valid double, so the overflow arises only in the store to a float.
  EXPECT_FALSE(st.store(target, 1e39));
  EXPECT_FALSE(st.store(target, st.log(0)));
  // A failed store also ends its statement, so the same object works normally afterwards.
  EXPECT_TRUE(st.store(target, 2.5));
  EXPECT_EQ(target, 2.5f);
  EXPECT_EQ(errors.codes, (std::vector<int>{pc::basic::illegal_function_call, pc::basic::division_by_zero, pc::basic::overflow,
                                            pc::basic::illegal_function_call}));
}

// The first error after a key waits for the user and later ones are only reported, until the count
// reaches the limit and the quit question comes up.
TEST(ErrorTrap, CountsErrorsSinceTheLastKey) {
  ErrorTrap trap;
  EXPECT_EQ(trap.classify(pc::basic::overflow), ErrorAction::ReportAndWait);
  EXPECT_EQ(trap.classify(pc::basic::overflow), ErrorAction::Report);
  EXPECT_EQ(trap.classify(pc::basic::device_fault), ErrorAction::PrinterProblem);
  // The printer fault above is not counted: two counted errors plus kErrorsBeforeQuitQuestion - 3
  // from this loop give one less than the limit, so the next error asks.
  for (int i = 3; i < ErrorTrap::kErrorsBeforeQuitQuestion; ++i) trap.classify(pc::basic::division_by_zero);
  EXPECT_EQ(trap.count(), ErrorTrap::kErrorsBeforeQuitQuestion - 1);
  EXPECT_EQ(trap.classify(pc::basic::division_by_zero), ErrorAction::AskQuit);
  // Resetting the count brings back the waiting report, as if no error had happened.
  trap.resetCount();
  EXPECT_EQ(trap.classify(pc::basic::illegal_function_call), ErrorAction::ReportAndWait);
  trap.setEnabled(false);
  EXPECT_EQ(trap.classify(pc::basic::illegal_function_call), ErrorAction::Unhandled);
}

TEST(PrototypePoles, ButterworthTwoPolesAt1kHz) {
  RecordingErrorHandler errors;
  SectionCoefficients s;
  computePrototypePoles(2, kButterworth, s, errors);
  scaleToCutoff(1000, s, errors);
  // b is (2 pi 1000)^2 and a is sqrt(2) times 2 pi 1000, which gives Q = 1/sqrt(2).
  EXPECT_NEAR(s.b[1], 3.9478e7, 0.0001e7);
  EXPECT_NEAR(s.a[1], 8885.8, 0.1);
  EXPECT_NEAR(qualityFactor(s.b[1], s.a[1]), 0.7071, 1e-4);
  EXPECT_EQ(s.b[2], 0);
  EXPECT_TRUE(errors.codes.empty());
}

TEST(PrototypePoles, ButterworthThreePolesBeforeScaling) {
  RecordingErrorHandler errors;
  SectionCoefficients s;
  computePrototypePoles(3, kButterworth, s, errors);
  // The pair of a three-pole Butterworth has Q = 1, hence a = b = 1; a = 0 in the second section
  // marks the real pole.
  EXPECT_FLOAT_EQ(s.a[1], 1);
  EXPECT_FLOAT_EQ(s.b[1], 1);
  EXPECT_EQ(s.a[2], 0);
  EXPECT_EQ(s.b[2], 1);
  scaleToCutoff(1000, s, errors);
  // A real pole's b is scaled once, a second-order section's twice.
  EXPECT_NEAR(s.b[2], kTwoPi * 1000, 0.01);
  EXPECT_NEAR(s.b[1], kTwoPi * 1000 * kTwoPi * 1000, 10);
}

// Synthesis, analysis and response tell a real pole by a = 0, so an odd order must give exactly
// one such section and an even order none.
TEST(PrototypePoles, EveryOddButterworthOrderEndsInExactlyOneRealPole) {
  RecordingErrorHandler errors;
  for (int n = 1; n <= kMaxPoles; ++n) {
    SectionCoefficients s;
    computePrototypePoles(n, kButterworth, s, errors);
    int realPoles = 0;
    for (int i = 1; i <= sectionCount(n); ++i) {
      EXPECT_EQ(s.b[i], 1) << n;
      if (s.a[i] == 0) ++realPoles;
    }
    EXPECT_EQ(realPoles, n % 2) << n;
    if (n % 2 == 1) {
      // The real pole has to come last, after the second-order sections.
      EXPECT_EQ(s.a[sectionCount(n)], 0) << n;
    }
  }
}

TEST(PrototypePoles, ChebyshevOnePoleIsOneOverEpsilon) {
  RecordingErrorHandler errors;
  for (float ripple : {0.1f, 0.5f, 1.0f, 3.0f}) {
    SectionCoefficients s;
    computePrototypePoles(1, ripple, s, errors);
    // Epsilon from the ripple in dB: 1 dB gives sqrt(1.2589 - 1) = 0.5088, so b is about 1.965.
    double e = std::sqrt(std::pow(10.0, ripple / 10.0) - 1);
    EXPECT_EQ(s.a[1], 0) << ripple;
    EXPECT_NEAR(s.b[1], 1 / e, 1e-5 / e) << ripple;
  }
  EXPECT_TRUE(errors.codes.empty());
}

TEST(PrototypePoles, BesselRowsComeFromTheTable) {
  RecordingErrorHandler errors;
  SectionCoefficients s;
  computePrototypePoles(3, kBessel, s, errors);
  EXPECT_FLOAT_EQ(s.a[1], 2.09482f);
  EXPECT_FLOAT_EQ(s.b[1], 2.0956f);
  EXPECT_EQ(s.a[2], 0);
  EXPECT_FLOAT_EQ(s.b[2], 1.32268f);
  // The same coefficients are filled again with a higher order; ten poles use five sections and
  // the sixth must read 0.
  computePrototypePoles(10, kBessel, s, errors);
  EXPECT_FLOAT_EQ(s.b[5], 4.856544f);
  EXPECT_EQ(s.b[6], 0);
}

TEST(PrototypePoles, SmallerOrderLeavesNoStaleSections) {
  RecordingErrorHandler errors;
  SectionCoefficients s;
  computePrototypePoles(10, kButterworth, s, errors);
  scaleToCutoff(1e6f, s, errors);
  // A leftover section would be scaled again in each round. Its b grows by (6.28e6)^2, about
  // 3.9e13, every time and would overflow a float on the third scaling, so an empty error list
  // shows that old sections are cleared.
  for (int round = 0; round < 20; ++round) {
    computePrototypePoles(2, kButterworth, s, errors);
    scaleToCutoff(1e6f, s, errors);
  }
  EXPECT_TRUE(errors.codes.empty());
  for (int i = 2; i <= kSectionSlots; ++i) EXPECT_EQ(s.b[i], 0) << i;
}

TEST(PrototypePoles, FixedQIsOneSectionWhateverTheOrder) {
  RecordingErrorHandler errors;
  for (int n : {2, 5, 10}) {
    SectionCoefficients s;
    // Filling with 3 stands in for an earlier design, so the zeros checked below must have been
    // written by the call.
    s.b.fill(3);
    s.a.fill(3);
    computePrototypePoles(n, -5.0f, s, errors);
    EXPECT_EQ(s.b[1], 1);
    EXPECT_FLOAT_EQ(s.a[1], 0.2f);
    EXPECT_EQ(s.b[2], 0);
    EXPECT_EQ(s.a[2], 0);
  }
}

// One order is just above the limit and one far above it; each reports one code and writes no
// section.
TEST(PrototypePoles, MorePolesThanTheTablesHoldAreRefused) {
  RecordingErrorHandler errors;
  SectionCoefficients s;
  computePrototypePoles(11, kBessel, s, errors);
  computePrototypePoles(999, kButterworth, s, errors);
  EXPECT_EQ(errors.codes, (std::vector<int>{pc::basic::subscript_out_of_range, pc::basic::subscript_out_of_range}));
  EXPECT_EQ(s.b[1], 0);
}

TEST(PrototypePoles, ScalingThatOverflowsReportsAndGoesOn) {
  RecordingErrorHandler errors;
  SectionCoefficients s;
  computePrototypePoles(2, kButterworth, s, errors);
  // a scales to about 8.9e30 and still fits a float, but b would reach about 3.9e61.
  scaleToCutoff(1e30f, s, errors);
  ASSERT_FALSE(errors.codes.empty());
  EXPECT_EQ(errors.codes[0], pc::basic::overflow);
  // A failed scaling leaves its target, so the coefficient keeps a finite value instead of
  // infinity.
  EXPECT_TRUE(std::isfinite(s.b[1]));
  EXPECT_TRUE(std::isfinite(s.a[1]));
}

// Mode 0 takes the nearest series value, 1 the next one above and -1 the next one below.
struct CapacitorCase {
  float value;
  int mode;
  float expected;
};

TEST(RoundCapacitor, SeriesCases) {
  // Nearest is meant by ratio, not by difference: 1.5 uF goes to 2.2 (factor 1.47) rather than 1.0
  // (factor 1.5), and 8.3 pF goes to 10. In modes 1 and -1 a value already in the series still
  // moves on, so 2.2 nF gives 3.3 or 1.0.
  const CapacitorCase cases[] = {
      {4.0e-9f, 0, 4.7e-9f},   {9.0e-9f, 0, 1.0e-8f},   {2.0e-9f, 0, 2.2e-9f},
      {1.2e-9f, 0, 1.0e-9f},   {2.2e-9f, 1, 3.3e-9f},   {2.2e-9f, -1, 1.0e-9f},
      {1.5e-6f, 0, 2.2e-6f},   {8.3e-12f, 0, 1.0e-11f}, {6.8e-9f, 1, 1.0e-8f},
      {1.0e-9f, -1, 6.8e-10f}, {2.5e-9f, 1, 3.3e-9f},   {3.0e-9f, 1, 3.3e-9f},
      {3.0e-9f, -1, 2.2e-9f},  {1.0e-8f, 1, 2.2e-8f},   {1.0e-8f, 0, 1.0e-8f},
  };
  RecordingErrorHandler errors;
  for (const auto& c : cases) {
    float result = c.value;
    roundCapacitor(c.value, result, c.mode, errors);
    // The tolerance is relative, since an absolute one would mean nothing for values from
    // picofarads to microfarads.
    EXPECT_NEAR(result, c.expected, c.expected * 1e-6) << c.value << " mode " << c.mode;
  }
  EXPECT_TRUE(errors.codes.empty());
}

TEST(RoundCapacitor, ASeriesValueStepsToItsNeighbourWhateverItsLastBit) {
  RecordingErrorHandler errors;
  for (float v : {2.2e-9f, 4.7e-7f, 1.0e-6f, 6.8e-12f}) {
    // One float step either side covers values that arithmetic left slightly off. Without a
    // tolerance in the rounding, a value just under 2.2 nF would step up only to 2.2 nF itself.
    for (float nudged : {std::nextafter(v, 0.0f), v, std::nextafter(v, 1.0f)}) {
      float up = 0, down = 0, same = 0;
      roundCapacitor(nudged, up, 1, errors);
      roundCapacitor(nudged, down, -1, errors);
      roundCapacitor(nudged, same, 0, errors);
      EXPECT_NEAR(same, v, v * 1e-6);
      // The closest neighbours in the series are 3.3 and 4.7, a factor of 1.42, so 1.3 separates a
      // real step from staying put.
      EXPECT_GT(up, v * 1.3f);
      EXPECT_LT(down, v / 1.3f);
    }
  }
}

TEST(RoundCapacitor, RefusesValuesThatAreNotPositiveOrNotFinite) {
  RecordingErrorHandler errors;
  for (float v : {0.0f, -1e-9f, std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN()}) {
    for (int mode : {-1, 0, 1}) {
      // The 5 shows that a refused value leaves the target alone; four values in three modes give
      // the 12 reports.
      float result = 5;
      roundCapacitor(v, result, mode, errors);
      EXPECT_EQ(result, 5);
    }
  }
  EXPECT_EQ(errors.codes.size(), 12u);
}

TEST(RoundToStandard1Percent, Cases) {
  // 10100 lies midway between 10000 and 10200 and goes down, while 10101 goes up. 9999 crosses
  // into the next decade, and zero or negative values pass through unchanged without an error.
  const std::pair<float, float> cases[] = {
      {10000, 10000}, {10100, 10000}, {10101, 10200}, {47000, 47500},
      {0, 0},         {-5, -5},       {1.0f, 1.0f},   {9999, 10000},
      {0.0123f, 0.0124f},
  };
  RecordingErrorHandler errors;
  for (auto [in, expected] : cases) {
    float x = in;
    roundToStandard1Percent(x, errors);
    EXPECT_NEAR(x, expected, std::fabs(expected) * 1e-6) << in;
  }
  EXPECT_TRUE(errors.codes.empty());
}

TEST(RoundToStandard1Percent, EveryValueOfTheSeriesStays) {
  const int e96[] = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137,
                     140, 143, 147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191,
                     196, 200, 205, 210, 215, 221, 226, 232, 237, 243, 249, 255, 261, 267,
                     274, 280, 287, 294, 301, 309, 316, 324, 332, 340, 348, 357, 365, 374,
                     383, 392, 402, 412, 422, 432, 442, 453, 464, 475, 487, 499, 511, 523,
                     536, 549, 562, 576, 590, 604, 619, 634, 649, 665, 681, 698, 715, 732,
                     750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};
  RecordingErrorHandler errors;
  for (int v : e96) {
    // Series values must survive in several decades, because scaling to three digits and back
    // could otherwise push one onto its neighbour.
    for (float scale : {1.0f, 10.0f, 100.0f}) {
      float x = v * scale;
      roundToStandard1Percent(x, errors);
      EXPECT_FLOAT_EQ(x, v * scale);
      // Just above a series value rounds back to it, as it lies below the midpoint.
      float above = v * scale * 1.002f;
      roundToStandard1Percent(above, errors);
      EXPECT_FLOAT_EQ(above, v * scale);
    }
  }
}

// The default design (three-pole Butterworth at 1 kHz, Rs 10 k) and friends.
struct Design {
  SectionCoefficients k;
  SectionCapacitors caps;
  RecordingErrorHandler errors;
  // The capacitors stay 0, so the first synthesis of each section chooses both. Errors from the
  // setup land in the same list the tests check later.
  Design(int n, FilterType r, float fc) {
    computePrototypePoles(n, r, k, errors);
    scaleToCutoff(fc, k, errors);
  }
};

struct RoundTripCase {
  CircuitTopology circuit;
  int n;
  FilterType r;
  float fc;
  float G;
};

// Runs designs of several types through synthesis and back. With unrounded resistors the analysis
// must return the coefficients that went in, whatever capacitors were picked.
TEST(SectionSynthesis, AnalysisOfExactPartsGivesTheDesignedSections) {
  const RoundTripCase cases[] = {
      {CircuitTopology::MFB, 3, kButterworth, 1000, 1},
      {CircuitTopology::SallenKey, 3, kButterworth, 1000, 1},
      {CircuitTopology::MFB, 8, 1.0f, 250, 2},
      {CircuitTopology::SallenKey, 8, 1.0f, 250, 2},
      {CircuitTopology::MFB, 7, kBessel, 40000, 0.5f},
      {CircuitTopology::SallenKey, 10, 3.0f, 12, 1.5f},
      {CircuitTopology::SallenKey, 2, -4.0f, 5000, 1},
  };
  for (const auto& c : cases) {
    Design d(c.n, c.r, c.fc);
    // The call replaces b and a with the analysed values, so the design needs its own copy to
    // compare with.
    SectionCoefficients designed = d.k;
    for (int i = 1; i <= sectionCount(c.n) && designed.b[i] != 0; ++i) {
      // Taken afresh for each section, because the Sallen-Key synthesis may change the gain it is
      // given.
      float G = c.G;
      SectionComponents parts;
      SynthesisNotes notes = synthesizeAndAnalyzeSection(c.circuit, i, 10000, G, ResistorMode::Exact,
                                                         d.k, d.caps, parts, d.errors);
      EXPECT_EQ(notes.bells, 0);
      // The 2e-5 leaves room for single-precision results stored at each step.
      EXPECT_NEAR(d.k.b[i], designed.b[i], designed.b[i] * 2e-5) << c.n << " section " << i;
      EXPECT_NEAR(d.k.a[i], designed.a[i], designed.a[i] * 2e-5) << c.n << " section " << i;
      EXPECT_GT(d.caps.C1[i], 0);
      // A real pole has no C2, and in the MFB circuit its gain reads 0, so these checks suit
      // second-order sections only.
      if (designed.a[i] != 0) {
        EXPECT_GE(d.caps.C2[i], d.caps.C2min[i]);
        EXPECT_NEAR(parts.gain, c.G, c.G * 1e-5);
      }
    }
    EXPECT_TRUE(d.errors.codes.empty()) << c.n;
  }
}

TEST(SectionSynthesis, StandardResistorsStayCloseAndAreInTheSeries) {
  Design d(4, kButterworth, 1000);
  SectionCoefficients designed = d.k;
  for (int i = 1; i <= 2; ++i) {
    float G = 1;
    SectionComponents parts;
    synthesizeAndAnalyzeSection(CircuitTopology::MFB, i, 10000, G, ResistorMode::Standard1Percent,
                                d.k, d.caps, parts, d.errors);
    for (float r : {parts.R1, parts.R2, parts.R3}) {
      // Rounding a resistor that is already in the series must return it bit for bit, hence the
      // exact comparison.
      float again = r;
      roundToStandard1Percent(again, d.errors);
      EXPECT_EQ(again, r);
    }
    // The square root of b follows the natural frequency. R3 is computed from the rounded R2, so
    // mainly its own rounding remains, and the root halves that.
    EXPECT_NEAR(std::sqrt(d.k.b[i]), std::sqrt(designed.b[i]), std::sqrt(designed.b[i]) * 0.02);
  }
}

TEST(SectionSynthesis, SallenKeyGainResistors) {
  Design d(4, kButterworth, 1000);
  // R3 takes Rs and R4 = (3 - 1) x 10 k = 20 k, which the analysis turns back into 1 + 2 = 3.
  float G = 3;
  SectionComponents parts;
  synthesizeAndAnalyzeSection(CircuitTopology::SallenKey, 1, 10000, G, ResistorMode::Exact, d.k,
                              d.caps, parts, d.errors);
  EXPECT_EQ(parts.R3, 10000);
  EXPECT_EQ(parts.R4, 20000);
  EXPECT_FLOAT_EQ(parts.gain, 3);

  float unity = 1;
  // At unity gain the amplifier is a plain follower: both gain resistors are absent and the
  // analysis must not divide by R3.
  synthesizeAndAnalyzeSection(CircuitTopology::SallenKey, 2, 10000, unity, ResistorMode::Exact, d.k,
                              d.caps, parts, d.errors);
  EXPECT_EQ(parts.R3, 0);
  EXPECT_EQ(parts.R4, 0);
  EXPECT_EQ(parts.gain, 1);

  float low = 0.5f;
  // The gain is passed by reference, so the caller sees it raised from 0.5 to 1 along with the
  // single bell.
  SynthesisNotes notes = synthesizeSallenKeySection(2, 10000, low, ResistorMode::Exact, d.k, d.caps,
                                                    parts, d.errors);
  EXPECT_EQ(notes.bells, 1);
  EXPECT_EQ(low, 1);
  EXPECT_TRUE(d.errors.codes.empty());
}

TEST(SectionSynthesis, CapacitorsPersistAndOnlyResistorsAreRecomputed) {
  Design d(2, kButterworth, 1000);
  float G = 1;
  SectionComponents first, second;
  synthesizeMfbSection(1, 10000, G, ResistorMode::Exact, d.k, d.caps, first, d.errors);
  float C1 = d.caps.C1[1], C2 = d.caps.C2[1];
  // The first call left positive capacitors, which count as settled. Rs would matter only if one
  // had to be chosen again.
  synthesizeMfbSection(1, 22000, G, ResistorMode::Exact, d.k, d.caps, second, d.errors);
  EXPECT_EQ(d.caps.C1[1], C1);
  EXPECT_EQ(d.caps.C2[1], C2);
  EXPECT_EQ(second.R1, first.R1);  // the resistors follow the capacitors, not Rs
}

TEST(SectionSynthesis, MfbEnteredC1TooLargeRechoosesC2) {
  Design d(2, kButterworth, 1000);
  float G = 1;
  SectionComponents parts;
  synthesizeMfbSection(1, 10000, G, ResistorMode::Exact, d.k, d.caps, parts, d.errors);
  float oldC2 = d.caps.C2[1];
  // The minus sign marks the value as an entry; the synthesis strips it and keeps the magnitude.
  d.caps.C1[1] = -oldC2;  // C2min = 4 Q^2 (1 + G) C1 = 4 C1 > C2
  SynthesisNotes notes = synthesizeMfbSection(1, 10000, G, ResistorMode::Exact, d.k, d.caps, parts, d.errors);
  EXPECT_EQ(notes.bells, 1);
  EXPECT_FLOAT_EQ(d.caps.C1[1], oldC2);
  // C2 is rounded up from 1.2 C2min, so it ends above that product and not merely above the limit.
  EXPECT_GT(d.caps.C2[1], 1.2f * d.caps.C2min[1]);
  EXPECT_NEAR(d.caps.C2min[1], 4 * oldC2, oldC2 * 1e-4);
  SectionAnalysis back = analyzeMfbSection(parts.R1, parts.R2, parts.R3, parts.R4, d.caps.C1[1],
                                           d.caps.C2[1], d.errors);
  // The resistors must fit the newly chosen C2; had they been worked out for the old one, b would
  // not come back.
  EXPECT_NEAR(back.b, d.k.b[1], d.k.b[1] * 2e-5);
  EXPECT_TRUE(d.errors.codes.empty());
}

TEST(SectionSynthesis, MfbEnteredC2TooSmallRechoosesC1BelowC1max) {
  Design d(2, kButterworth, 1000);
  float G = 1;
  SectionComponents parts;
  synthesizeMfbSection(1, 10000, G, ResistorMode::Exact, d.k, d.caps, parts, d.errors);
  float oldC1 = d.caps.C1[1];
  d.caps.C2[1] = -oldC1;  // C1max = C2 / (4 Q^2 (1 + G)) = C2 / 4 < C1
  SynthesisNotes notes = synthesizeMfbSection(1, 10000, G, ResistorMode::Exact, d.k, d.caps, parts, d.errors);
  EXPECT_EQ(notes.bells, 1);
  EXPECT_FLOAT_EQ(d.caps.C2[1], oldC1);
  float expected = 0;
  // Repeats the choice by hand from the stored C1max, with mode -1, so the exact comparison below
  // holds.
  roundCapacitor(d.caps.C1max[1] / 1.2f, expected, -1, d.errors);
  EXPECT_EQ(d.caps.C1[1], expected);
  // Rounding down leaves C1 below even the reduced limit, which keeps the root for the resistors
  // real.
  EXPECT_LT(d.caps.C1[1], d.caps.C1max[1] / 1.2f);
  EXPECT_TRUE(d.errors.codes.empty());
}

TEST(SectionSynthesis, EnteredCapacitorThatWorksIsKeptWithoutBell) {
  Design d(2, kButterworth, 1000);
  float G = 1;
  SectionComponents parts;
  synthesizeSallenKeySection(1, 10000, G, ResistorMode::Exact, d.k, d.caps, parts, d.errors);
  // The first run picks 10 nF for C1 and 47 nF for C2. With 1 nF entered, C2min falls to 2 nF, so
  // 47 nF is ample and stays.
  d.caps.C1[1] = -1e-9f;  // smaller than the chosen one: the chosen C2 still works
  SynthesisNotes notes = synthesizeSallenKeySection(1, 10000, G, ResistorMode::Exact, d.k, d.caps, parts, d.errors);
  EXPECT_EQ(notes.bells, 0);
  EXPECT_EQ(d.caps.C1[1], 1e-9f);
  // Twice C2min is the margin the synthesis itself uses when it chooses C2 for this circuit.
  EXPECT_GE(d.caps.C2[1], 2 * d.caps.C2min[1]);
}

TEST(SectionSynthesis, RealPoleSections) {
  Design d(1, kButterworth, 1000);
  float G = 1;
  SectionComponents parts;
  synthesizeAndAnalyzeSection(CircuitTopology::MFB, 1, 10000, G, ResistorMode::Exact, d.k, d.caps,
                              parts, d.errors);
  EXPECT_EQ(parts.R2, 0);
  EXPECT_EQ(parts.R3, 0);
  EXPECT_EQ(parts.R4, 0);
  // R2 is 0 here, so R2/R1 gives 0 without an error.
  EXPECT_EQ(parts.gain, 0);  // the MFB real pole's gain column stays empty
  EXPECT_EQ(d.caps.C2[1], 0);
  EXPECT_NEAR(d.caps.C1[1], 2.2e-8f, 1e-14);  // 1/(2 pi 1000 x 10 k) = 15.9 nF -> 22 nF
  // R1 is computed for the rounded capacitor, about 7.23 k with 22 nF, so the pole stays at 1 kHz
  // although C1 is larger than asked for.
  EXPECT_NEAR(d.k.b[1], kTwoPi * 1000, 0.05);
  EXPECT_EQ(d.k.a[1], 0);
}

TEST(SectionSynthesis, ArithmeticFaultsAreReportedAndTheSectionKeepsItsDesign) {
  // A resistor scale of 0 divides by zero while the capacitors are chosen; every
  // failing statement is reported and leaves its target, nothing becomes NaN.
  for (auto circuit : {CircuitTopology::MFB, CircuitTopology::SallenKey}) {
    Design d(3, kButterworth, 1000);
    SectionCoefficients designed = d.k;
    // Section 2 is the real pole and section 1 the pair, so both branches of each synthesis meet
    // the zero.
    for (int i = 2; i >= 1; --i) {
      float G = 1;
      SectionComponents parts;
      synthesizeAndAnalyzeSection(circuit, i, 0, G, ResistorMode::Standard1Percent, d.k, d.caps,
                                  parts, d.errors);
      for (float v : {parts.R1, parts.R2, parts.R3, parts.R4, parts.gain, d.caps.C1[i],
                      d.caps.C2[i], d.caps.C1max[i], d.caps.C2min[i]})
        EXPECT_TRUE(std::isfinite(v));
      // The analysis fails on the zero resistors and capacitors, so the designed coefficients are
      // not replaced.
      EXPECT_EQ(d.k.b[i], designed.b[i]);
      EXPECT_EQ(d.k.a[i], designed.a[i]);
    }
    ASSERT_FALSE(d.errors.codes.empty());
    // The first failure is the capacitor choice for the real pole, 1/(b Rs) with Rs = 0.
    EXPECT_EQ(d.errors.codes.front(), pc::basic::division_by_zero);
  }
}

TEST(SectionResponse, Cases) {
  RecordingErrorHandler errors;
  // The angular frequency for 1 kHz: w * w is b of a second-order section there, and w alone is b
  // of a real pole.
  const float w = static_cast<float>(kTwoPi * 1000);
  struct Case {
    float b, a, f, dB, deg;
  } cases[] = {
      {w * w, 1.4142136f * w, 1000, -3.0103f, -90.0f},
      {w, 0, 1000, -3.0103f, -45.0f},
      {w * w, 1.4142136f * w, 0, 0, 0},
      {w, 0, 0, 0, 0},
      {w * w, 1.4142136f * w, 10000, -40.0f, -171.9f},
      {w * w, 0.1f * w, 1000, 20.0f, -90.0f},  // Q = 10 peaks 20 dB
  };
  for (const auto& c : cases) {
    SectionResponse r = sectionResponse(c.b, c.a, c.f, errors);
    EXPECT_NEAR(r.gainDb, c.dB, 0.01) << c.f;
    EXPECT_NEAR(r.phaseDeg, c.deg, 0.1) << c.f;
  }
  // The squared terms reach about 1.6e63 here, far beyond a float, so the result is finite only if
  // they are formed in double.
  SectionResponse far = sectionResponse(w * w, 1.4142136f * w, 1e15f, errors);
  EXPECT_TRUE(std::isfinite(far.gainDb));
  // The phase has to run on towards -180; a plain arctangent of a ratio would fold it back towards
  // 0.
  EXPECT_NEAR(far.phaseDeg, -180, 0.01);
  EXPECT_TRUE(errors.codes.empty());
  // With b and a both 0 there is nothing to normalise by, and this must be reported.
  sectionResponse(0, 0, 1000, errors);
  EXPECT_EQ(errors.codes.front(), pc::basic::division_by_zero);
}

TEST(Sensitivities, MfbSecondOrderSection) {
  Design d(2, kButterworth, 1000);
  float G = 1;
  SectionComponents parts;
  synthesizeAndAnalyzeSection(CircuitTopology::MFB, 1, 10000, G, ResistorMode::Exact, d.k, d.caps,
                              parts, d.errors);
  auto s = sectionSensitivities(CircuitTopology::MFB, parts, d.caps.C1[1], d.caps.C2[1], d.k.b[1],
                                d.k.a[1], d.errors);
  // About -0.496 percent, since each of these parts enters the frequency under the square root.
  const double fall = (1 / std::sqrt(1.01) - 1) * 100;  // wn ~ 1/sqrt(R2 R3 C1 C2)
  // R1 sets gain and Q but does not appear in b, so the frequency stays.
  EXPECT_NEAR(s[0].fn, 0, 1e-3);
  for (int slot : {1, 2, 4, 5}) EXPECT_NEAR(s[slot].fn, fall, 2e-3) << slot;
  // Slot 3 is R4, which this circuit does not use, so its figures are exactly 0 rather than nearly
  // so.
  EXPECT_EQ(s[3].fn, 0);
  EXPECT_EQ(s[3].q, 0);
  for (const auto& p : s) EXPECT_TRUE(p.hasQ);
  // With R1 = R2, Q grows as sqrt(C2/C1): half a percent each way.
  EXPECT_NEAR(s[4].q, -0.5, 0.05);
  EXPECT_NEAR(s[5].q, 0.5, 0.05);
  EXPECT_TRUE(d.errors.codes.empty());
}

TEST(Sensitivities, SallenKeyUnityGainAndRealPole) {
  Design d(3, kButterworth, 1000);
  float G = 1;
  SectionComponents parts;
  // Section 2 of a three-pole design is its real pole; parts holds one section at a time, so it is
  // examined before section 1 is built.
  synthesizeAndAnalyzeSection(CircuitTopology::SallenKey, 2, 10000, G, ResistorMode::Exact, d.k,
                              d.caps, parts, d.errors);
  auto real = sectionSensitivities(CircuitTopology::SallenKey, parts, d.caps.C1[2], d.caps.C2[2],
                                   d.k.b[2], d.k.a[2], d.errors);
  // The pole is 1/(R1 C1) with no square root, so 1% more of either part costs the full 0.99
  // percent.
  EXPECT_NEAR(real[0].fn, (1 / 1.01 - 1) * 100, 1e-3);
  EXPECT_NEAR(real[4].fn, (1 / 1.01 - 1) * 100, 1e-3);
  // These parts are absent from a real pole and stored as 0, so they must not move anything.
  for (int slot : {1, 2, 3, 5}) EXPECT_EQ(real[slot].fn, 0) << slot;
  for (const auto& p : real) EXPECT_FALSE(p.hasQ);

  synthesizeAndAnalyzeSection(CircuitTopology::SallenKey, 1, 10000, G, ResistorMode::Exact, d.k,
                              d.caps, parts, d.errors);
  auto second = sectionSensitivities(CircuitTopology::SallenKey, parts, d.caps.C1[1], d.caps.C2[1],
                                     d.k.b[1], d.k.a[1], d.errors);
  // Unity gain leaves R3 and R4 at 0, and 1% more of nothing changes neither the frequency nor Q.
  EXPECT_EQ(second[2].fn, 0);
  EXPECT_EQ(second[2].q, 0);
  EXPECT_EQ(second[3].fn, 0);
  EXPECT_EQ(second[3].q, 0);
  // The Q figure returns once a is above 0 again.
  EXPECT_TRUE(second[0].hasQ);
  EXPECT_TRUE(d.errors.codes.empty());
}

}  // namespace
}  // namespace lowpass
