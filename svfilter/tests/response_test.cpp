// The response sweep, the design record's defaults, recalculation after failures, and the post checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "svfilter/recalculate.h"
#include "svfilter/response_engine.h"
#include "svfilter/tests/design_fixture.h"

namespace {

using svf::DesignRecord;
using svftest::Design;

// At 2000 Hz, twice the default fc, mode 0 gives the ideal second-order Butterworth figures: 10
// log10(1 + 2^4) = 12.30 dB of loss, and -136.7 degrees on top of the -180 found at 0 Hz. Mode 1
// lies only 0.13 dB away, so the tolerance has to stay tight.
TEST(RunDesign, DefaultDesignAtTwoKilohertz) {
  struct Case {
    float mode, gain, phase;
  } cases[] = {{1, -12.17f, -316.5f}, {0, -12.30f, -316.7f}};
  for (const Case& c : cases) {
    DesignRecord d;
    d.resistorMode = c.mode;
    svf::RunDesign(d);
    EXPECT_EQ(d.sweepPoints, 1);
    EXPECT_NEAR(d.gainArr[1], c.gain, 0.005) << c.mode;
    EXPECT_NEAR(d.phaseArr[1], c.phase, 0.05) << c.mode;
  }
  // The reference at 0 Hz is 0 dB.
  DesignRecord d;
  d.respFreq = 0;
  svf::RunDesign(d);
  EXPECT_NEAR(d.gainArr[1], 0, 1e-5);
  EXPECT_NEAR(d.phaseArr[1], -180, 1e-5);
}

// The negative real axis is the ambiguous direction: a low-pass gives -180 there, while a notch, a
// high-pass or an InvChebyschev type gives +180. Just off the axis, (-1, 1) is still 135 for a
// low-pass, and the origin counts as angle 0.
TEST(VectorAngle, Quadrants) {
  struct Case {
    float x, y;
    const char* response;
    const char* type;
    float angle;
  } cases[] = {
      {0, 1, "Lowpass", "Butterworth", 90},     {0, -1, "Lowpass", "Butterworth", -90},
      {1, 0, "Lowpass", "Butterworth", 0},      {-1, 0, "Lowpass", "Butterworth", -180},
      {-1, 0, "Notch", "Butterworth", 180},     {-1, 0, "Lowpass", "InvChebyschev", 180},
      {-1, 0, "Highpass", "Butterworth", 180},  {1, 1, "Lowpass", "Butterworth", 45},
      {1, -1, "Lowpass", "Butterworth", -45},   {-1, 1, "Lowpass", "Butterworth", 135},
      {-1, -1, "Lowpass", "Butterworth", -135}, {0, 0, "Lowpass", "Butterworth", 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(svf::VectorAngle(c.x, c.y, c.response, c.type, svf::kPi), c.angle, 1e-4)
        << c.x << "," << c.y << " " << c.response;
}

// The limits are powers of ten. 1000 gives 1 to 5, or 10 Hz to 100 kHz, while 1001 already rounds
// up to the next decade and gives 2 to 6. The range stays four decades wide at the extremes too:
// 100000 stops at 6 and 0.01 at -3.
TEST(SweepDecades, FourDecadesAroundTheDesignFrequency) {
  struct Case {
    float fc;
    int lo, hi;
  } cases[] = {{1000, 1, 5}, {1001, 2, 6}, {100000, 2, 6}, {0.05f, -3, 1},
               {0.01f, -3, 1}, {10, -1, 3}, {99, 0, 4}};
  for (const Case& c : cases) {
    const svf::SweepRange r = svf::SweepDecades(c.fc);
    EXPECT_EQ(r.lo, c.lo) << c.fc;
    EXPECT_EQ(r.hi, c.hi) << c.fc;
  }
}

struct Gauge : svf::DesignScreen {
  int started = 0;
  std::vector<int> blocks;
  void SweepStarted() override { ++started; }
  void SweepBlock(int n) override { blocks.push_back(n); }
};

// Order 10 makes five sections, and four decades at 50 steps each make 201 points, with fc at
// index 101. The progress count runs over sections times points, 5 x 201 = 1005, but the arrays
// must be filled per point only.
TEST(EvalResponse, SweepOfSeveralSectionsStaysInTheArrays) {
  DesignRecord d = Design("Lowpass", "Butterworth", 10, 1000, 1000, 0);
  svf::RunDesign(d);
  // Copied after RunDesign so that both records hold the same components and differ only in how
  // they are evaluated.
  DesignRecord single = d;
  d.respMode = "frequencysweep";
  Gauge g;
  svf::EvalResponse(d, g);
  ASSERT_EQ(d.sweepPoints, 201);
  EXPECT_FLOAT_EQ(d.freqArr[1], 10);
  EXPECT_NEAR(d.freqArr[101], 1000, 1e-3);
  EXPECT_FLOAT_EQ(d.freqArr[201], 100000);
  EXPECT_EQ(d.freqArr[202], 0);  // five sections still fill points 1..201 only
  EXPECT_EQ(d.gainArr[202], 0);
  EXPECT_EQ(g.started, 1);
  EXPECT_EQ(g.blocks.size(), 10u);  // 1005 points, a block every 100
  EXPECT_EQ(g.blocks.back(), 9);
  // Each point is the product over all sections: the same as one evaluation there.
  for (int j : {1, 80, 101, 130, 201}) {
    single.respMode = "singlefrequency";
    single.evalFreq = d.freqArr[j];
    svf::EvalResponse(single);
    EXPECT_NEAR(d.gainArr[j], single.gainArr[1], 1e-3) << j;
    EXPECT_NEAR(d.phaseArr[j], single.phaseArr[1], 1e-3) << j;
  }
  EXPECT_NEAR(d.gainArr[101], -3.0103, 1e-3);
  // Ten poles: the phase runs far beyond -360 degrees, unwrapped.
  EXPECT_LT(d.phaseArr[201], -1700);
}

TEST(EvalResponse, MagnitudeFloor) {
  DesignRecord d = Design("Notch", "Butterworth", 4, 1000, 1000, 0);
  d.pairCount = 1;
  d.sectionF0[0][1] = 1000;
  d.sectionQ[0][1] = d.designQ[0][1] = 1;
  d.lpGain[0][1] = d.hpGain[0][1] = 1;
  d.rZ1[0][1] = d.rZ2[0][1] = d.rZ3[0][1] = 10000;
  d.respMode = "frequencysweep";
  svf::EvalResponse(d);
  ASSERT_FLOAT_EQ(d.freqArr[101], 1000);
  EXPECT_NEAR(d.gainArr[101], -257.08, 0.01);
  EXPECT_NEAR(d.gainArr[1], 0, 1e-3);
}

TEST(DesignRecord, DefaultsFitTheArrays) {
  DesignRecord d;
  d.sweepPoints = 7;
  svf::SetDefaults(d);
  EXPECT_EQ(d.sweepPoints, svf::kMaxPoints);
  // Points are numbered from 1, so the arrays need one element more than the number of points.
  EXPECT_LT(d.sweepPoints, d.freqArr.size());
  EXPECT_EQ(d.fc, 1000);
  EXPECT_EQ(d.resistorMode, 1);
  EXPECT_EQ(d.respFreq, 2000);
}

struct Messages : svf::DesignScreen {
  std::vector<std::string> shown;
  int edits = 0, panels = 0;
  void ShowMessage(std::string_view m) override { shown.emplace_back(m); }
  void EditForm() override { ++edits; }
  void DrawPanel() override { ++panels; }
};

TEST(Recalculate, FailingDesignFallsBackToTheLastGood) {
  DesignRecord d;
  Messages m;
  d.fc = 2000;
  svf::Recalculate(d, m);  // a good design, kept
  EXPECT_TRUE(m.shown.empty());
  EXPECT_EQ(m.panels, 1);

  // A real prototype pole with a band three times the centre frequency.
  d.responseType = "Bandpass";
  d.order = 6;
  d.fc = 1000;
  d.bandwidth = 3000;
  d.bpQ = d.fc / d.bandwidth;
  svf::Recalculate(d, m);
  EXPECT_EQ(m.shown, std::vector<std::string>{"ImgMsgTryBandwidth"});
  EXPECT_EQ(d.responseType, "Lowpass");
  EXPECT_EQ(d.fc, 2000);
  EXPECT_EQ(d.bpQ, 2);
  EXPECT_EQ(d.restoredFlag, 0);
  EXPECT_EQ(d.unrealisable, 0);
  // The default respFreq of 2000 Hz now equals the restored fc, so the reading is the half-power
  // point, not the -12 dB seen with fc at 1000.
  EXPECT_NEAR(d.gainArr[1], -3.01, 0.2);  // 1% resistors
}

// The failing design is itself saved as the last good one, so the first failure restores it, the
// second attempt fails again, and only then do the defaults load. That is why the message appears
// twice.
TEST(Recalculate, FailureRightAfterRestoringLoadsTheDefaults) {
  DesignRecord d = Design("Bandpass", "Chebyschev", 10, 1000, 1);
  Messages m;
  svf::SaveLastGood(d);  // the last good design fails as well
  svf::Recalculate(d, m);
  EXPECT_EQ(m.shown, (std::vector<std::string>{"ImgMsgNotRealizable", "ImgMsgNotRealizable"}));
  EXPECT_EQ(d.responseType, "Lowpass");
  EXPECT_EQ(d.filterType, "Butterworth");
  EXPECT_EQ(d.order, 2);
  EXPECT_EQ(d.designError, 0);
  EXPECT_NEAR(d.gainArr[1], -12.17, 0.01);
}

// The same second-order input is changed silently once and with a message the next time, so the
// result depends on what the earlier call left behind. The calls must keep this order; raising the
// order to 4 ends the forcing.
TEST(CheckRules, TunedCircuitForSecondOrderBands) {
  DesignRecord d = Design("Bandpass", "Chebyschev", 2, 1000, 100);
  Messages m;
  svf::CheckRules(d, m);
  EXPECT_EQ(d.filterType, "Tuned");  // silently, the first time
  EXPECT_TRUE(m.shown.empty());
  d.filterType = "Chebyschev";
  svf::CheckRules(d, m);
  EXPECT_EQ(d.filterType, "Tuned");
  EXPECT_EQ(m.shown, std::vector<std::string>{"ImgMsgTunedOnly"});
  d.order = 4;
  svf::CheckRules(d, m);
  EXPECT_EQ(d.filterType, "Chebyschev");
  EXPECT_EQ(d.tunedForced, 0);

  DesignRecord q = Design("Notch", "Tuned", 2, 1000, 1);
  svf::CheckRules(q, m);
  EXPECT_EQ(m.shown.back(), "ImgMsgMaxQ");
  EXPECT_EQ(q.bpQ, 1);
  // The edges are geometric about fc: with a width of 1000, sqrt(500^2 + 1000^2) = 1118.03, less
  // or plus 500. Their product is 1000^2.
  EXPECT_NEAR(q.fl, 618.03, 0.01);
  EXPECT_NEAR(q.fh, 1618.03, 0.01);
}

TEST(PostChecks, NotchFallbackDesignsWhatItShows) {
  DesignRecord d = Design("Notch", "Chebyschev", 6, 3000, 100);
  svf::RunDesign(d);
  d.sectionGain[1][1] = 1.1f;  // the section gains multiply to 1.1
  Messages m;
  svf::PostChecks(d, m);
  EXPECT_EQ(m.shown, std::vector<std::string>{"ImgMsgLowerOrder"});
  EXPECT_EQ(d.order, 4);
  EXPECT_EQ(d.fc, 1000);
  EXPECT_EQ(d.bandwidth, 1000);
  EXPECT_EQ(d.bpQ, 1);
  // The sections are those of a 1000 Hz wide band: a design at bpQ = 30 would have
  // sections near 1000 Hz with Q in the tens.
  EXPECT_EQ(d.pairCount, 2);
  EXPECT_LT(d.designQ[0][2], 5);
  // The two sections of a band design mirror each other about fc, so their frequencies multiply to
  // 1000^2.
  EXPECT_NEAR(d.sectionF0[0][1] * d.sectionF0[0][2], 1e6, 10);
}

// The warning is the only message, so the design is kept rather than replaced, and the flag is
// cleared once it has been reported.
TEST(PostChecks, StabilityWarning) {
  DesignRecord d = Design("Lowpass", "Chebyschev", 8, 40000);
  d.rippleDb = 3;
  Messages m;
  svf::Recalculate(d, m);
  EXPECT_EQ(m.shown, std::vector<std::string>{"ImgMsgUnstable"});
  EXPECT_EQ(d.stabilityWarn, 0);
}

}  // namespace
