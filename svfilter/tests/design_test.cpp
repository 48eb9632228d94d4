// The design steps: section tables, topology and variant choice, component values, whole designs.
#include <gtest/gtest.h>

#include <cmath>

#include "svfilter/component_values.h"
#include "svfilter/design_driver.h"
#include "svfilter/eng_numbers.h"
#include "svfilter/pole_pairs.h"
#include "svfilter/tests/design_fixture.h"

namespace {

using svf::DesignRecord;
using svftest::Design;

// The pole pairs alone, as the driver asks for them.
DesignRecord Poles(const std::string& response, const std::string& type, float order, float fc,
                   float bandwidth = 1000) {
  DesignRecord d = Design(response, type, order, fc, bandwidth);
  d.protoOrder = response == "Bandpass" || response == "Notch" ? std::floor(order / 2) : order;
  d.pairCount = std::floor((d.protoOrder + 1) / 2);
  svf::ClearDesign(d);
  svf::SetParity(d);
  svf::FETCHFQ(d.invChebF3db, d.chebF3db, d.unrealisable, d.rippleDb, d.aminDb, d.pi, d.designQ,
               d.parity, d.protoOrder, d.poleFreqNorm, d.sectionF0, d.sectionQ, d.pairCount, d.fc,
               d.responseType, d.filterType, d.order, d.designError, d.zeroFreqNorm, d.sectionFz,
               d.zeroQ, d.bpQ);
  return d;
}

TEST(FETCHFQ, ButterworthSections) {
  DesignRecord d = Poles("Lowpass", "Butterworth", 2, 1000);
  EXPECT_EQ(d.pairCount, 1);
  EXPECT_FLOAT_EQ(d.sectionF0[0][1], 1000);
  EXPECT_NEAR(d.sectionQ[0][1], 0.7071, 1e-4);
  d = Poles("Lowpass", "Butterworth", 3, 1000);
  EXPECT_EQ(d.pairCount, 2);
  EXPECT_EQ(d.sectionQ[0][1], 0.5f);
  EXPECT_NEAR(d.sectionQ[0][2], 1, 1e-6);
  EXPECT_EQ(d.designQ[0][2], d.sectionQ[0][2]);
}

TEST(FETCHFQ, BesselTableOrderFive) {
  DesignRecord d = Poles("Lowpass", "Bessel", 5, 1000);
  ASSERT_EQ(d.pairCount, 3);
  const float f0[] = {1504.7f, 1558.76f, 1758.12f}, q[] = {0.5f, 0.56354f, 0.91652f};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(d.sectionF0[0][k], f0[k - 1], 1e-3) << k;
    EXPECT_FLOAT_EQ(d.sectionQ[0][k], q[k - 1]) << k;
  }
}

TEST(FETCHFQ, ChebyshevMinus3dBFrequency) {
  DesignRecord d = Poles("Lowpass", "Chebyschev", 3, 1000);
  // Default ripple 2 dB first: the odd order shows its -3 dB frequency.
  const double eps2 = std::sqrt(std::pow(10.0, 0.2) - 1);
  EXPECT_NEAR(d.chebF3db, 1000 * std::cosh(std::acosh(1 / eps2) / 3), 0.01);

  auto withRipple = [](float ripple, float order, const std::string& response) {
    DesignRecord r = Design(response, "Chebyschev", order, 1000);
    r.rippleDb = ripple;
    svf::RunDesign(r);
    return r;
  };
  const double e1 = std::sqrt(std::pow(10.0, 0.1) - 1);
  const double c1 = std::cosh(std::acosh(1 / e1) / 3);
  EXPECT_NEAR(withRipple(1, 3, "Lowpass").chebF3db, 1000 * c1, 0.01);  // about 1094.6 Hz
  EXPECT_NEAR(withRipple(1, 3, "Highpass").chebF3db, 1000 / c1, 0.01);
  EXPECT_EQ(withRipple(1, 4, "Lowpass").chebF3db, 0);       // even order
  EXPECT_EQ(withRipple(3.0103f, 3, "Lowpass").chebF3db, 0);  // eps >= 1
  // The real pole of an odd order and sections by rising Q.
  DesignRecord r = withRipple(1, 5, "Lowpass");
  EXPECT_EQ(r.designQ[0][1], 0.5f);
  EXPECT_LT(r.designQ[0][2], r.designQ[0][3]);
}

TEST(FETCHFQ, InverseChebyshevZeros) {
  DesignRecord d = Poles("Lowpass", "InvChebyschev", 3, 1000);
  ASSERT_EQ(d.pairCount, 2);
  EXPECT_EQ(d.sectionQ[0][1], 0.5f);
  EXPECT_EQ(d.sectionFz[0][1], 0);
  EXPECT_NEAR(d.sectionFz[0][2], 1000 / std::cos(M_PI / 6), 0.01);
  d = Poles("Lowpass", "InvChebyschev", 4, 1000);
  // The highest-Q section gets the lowest zero.
  EXPECT_NEAR(d.sectionFz[0][2], 1000 / std::cos(M_PI / 8), 0.01);
  EXPECT_NEAR(d.sectionFz[0][1], 1000 / std::cos(3 * M_PI / 8), 0.05);
  EXPECT_LT(d.sectionQ[0][1], d.sectionQ[0][2]);
  // The -3 dB point lies below the stop-band edge; a high-pass mirrors it.
  EXPECT_LT(d.invChebF3db, 1000);
  DesignRecord h = Poles("Highpass", "InvChebyschev", 4, 1000);
  EXPECT_NEAR(h.invChebF3db, 1000.0 * 1000 / d.invChebF3db, 0.01);
  EXPECT_NEAR(h.sectionFz[0][2], 1000 * std::cos(M_PI / 8), 0.01);
}

TEST(FETCHFQ, BandTransformations) {
  DesignRecord d = Poles("Bandpass", "Tuned", 2, 1000, 100);
  ASSERT_EQ(d.unrealisable, 0);
  ASSERT_EQ(d.pairCount, 1);
  EXPECT_NEAR(d.sectionF0[0][1], 1000, 1e-3);
  EXPECT_NEAR(d.sectionQ[0][1], 10, 1e-4);

  // A real prototype pole and a band at least twice the centre frequency.
  d = Poles("Bandpass", "Tuned", 2, 1000, 2000);
  EXPECT_EQ(d.unrealisable, 1);
  EXPECT_EQ(d.sectionF0[0][1], 0);  // nothing written

  d = Poles("Notch", "Butterworth", 4, 1000, 500);
  ASSERT_EQ(d.unrealisable, 0);
  ASSERT_EQ(d.pairCount, 2);
  EXPECT_NEAR(d.sectionF0[0][1] * d.sectionF0[0][2] / 1e6, 1, 1e-5);
  EXPECT_NEAR(d.sectionQ[0][1], d.sectionQ[0][2], 1e-4);
  EXPECT_EQ(d.sectionFz[0][1], 1000);
  EXPECT_EQ(d.sectionFz[0][2], 1000);

  d = Poles("Bandpass", "Butterworth", 10, 1000, 200);
  EXPECT_EQ(d.pairCount, 5);  // INT((order + 1) / 2)
  EXPECT_EQ(d.designError, 0);
  d = Poles("Bandpass", "Chebyschev", 10, 1000, 1);  // Q far above 400
  EXPECT_EQ(d.designError, 1);
}

TEST(SelectTopology, DefaultDesign) {
  for (float mode : {0.0f, 1.0f}) {
    DesignRecord d = Design("Lowpass", "Butterworth", 2, 1000, 1000, mode);
    svf::RunDesign(d);
    EXPECT_EQ(d.topologyName, "Inverting");
    EXPECT_EQ(d.topologyAB, "A");
    EXPECT_EQ(d.subcktKind[1], "PP3");
    EXPECT_EQ(d.cExt[1], 0);
    EXPECT_NEAR(d.rF12[0][1], 159155, 1);
    EXPECT_NEAR(d.rQ[0][1], 44590, 1);
    EXPECT_EQ(d.rG[0][1], 50000);
    EXPECT_EQ(d.r2A[0][1], 50000);
    EXPECT_EQ(d.sectionQ[2][1], 0);
    if (mode == 1) {
      EXPECT_EQ(d.rF12[1][1], 158000);
      EXPECT_EQ(d.rQ[1][1], 44200);
      EXPECT_NEAR(d.sectionF0[1][1], 1007.3, 0.05);
      EXPECT_NEAR(d.sectionQ[1][1], 0.7104, 1e-4);
    } else {
      // With "Exact" the as-built slot stays empty.
      EXPECT_EQ(d.rF12[1][1], 0);
      EXPECT_EQ(d.rQ[1][1], 0);
      EXPECT_EQ(d.sectionF0[1][1], 0);
    }
  }
}

// One section built directly, as the response engine builds it.
DesignRecord Section(float f0, float q, const std::string& topology = "Auto",
                     const std::string& override = "") {
  DesignRecord d = Design("Lowpass", "Butterworth", 2, f0);
  d.topologyMode = topology;
  d.topologyOverride = override;
  d.parity = "EVEN";
  d.pairCount = 1;
  d.sectionIdx = 1;
  d.sectionF0[0][1] = f0;
  d.sectionQ[0][1] = d.designQ[0][1] = q;
  svf::SelectTopology(d);
  return d;
}

TEST(SelectTopology, ExternalCapacitorDecades) {
  struct Case {
    float f0, cExt;
  } cases[] = {{1000, 0}, {100, 0}, {10, 1e-8f}, {1, 1e-7f}, {0.1f, 1e-6f}};
  for (const Case& c : cases) {
    DesignRecord d = Section(c.f0, 0.7071f);
    EXPECT_FLOAT_EQ(d.cExt[1], c.cExt) << c.f0;
    EXPECT_LE(d.rF12[0][1], 5e6f) << c.f0;
    const double K = d.topologyAB == "A" ? 1 : 0.31454;
    EXPECT_NEAR(d.rF12[0][1] * (d.cExt[1] + 1e-9) * c.f0 * 2 * M_PI / K, 1, 1e-5) << c.f0;
  }
}

TEST(SelectTopology, VariantRules) {
  struct Case {
    float f0, q;
    const char* topology;
    const char* override;
    const char* variant;
  } cases[] = {
      {1000, 0.7071f, "Noninverting", "", "B"},  // Q <= 1
      {1000, 1.5f, "Noninverting", "", "A"},
      {1000, 0.7071f, "Auto", "", "A"},
      {20, 0.7071f, "Auto", "", "B"},            // 10 < f0 < 30
      {20, 0.7071f, "Auto", "a", "A"},
      {20, 2, "Noninverting", "A", "A"},
      {1000, 0.7071f, "Auto", "B", "B"},
      {12000, 0.7071f, "Auto", "", "B"},         // f0 >= 10000
      {5000, 25, "Auto", "", "B"},               // f0 Q > 100000
      {500, 25, "Auto", "", "B"},                // Q > 20
      {500, 15, "Auto", "", "A"},
      // A noninverting section with Q <= 1 has no variant-A RQ: the override keeps B.
      {1000, 0.7071f, "Noninverting", "A", "B"},
      {1000, 1.0f, "Noninverting", "a", "B"},
  };
  for (const Case& c : cases) {
    DesignRecord d = Section(c.f0, c.q, c.topology, c.override);
    EXPECT_EQ(d.topologyAB, c.variant) << c.f0 << " " << c.q << " " << c.topology << c.override;
    EXPECT_GT(d.rQ[0][1], 0) << c.f0 << " " << c.q << " " << c.topology << c.override;
    EXPECT_GT(d.rQ[1][1], 0) << c.f0 << " " << c.q << " " << c.topology << c.override;
  }
}

// In every formula set the as-built slot must be what the rounded resistors give:
// within the 1% series' half step of the design, and the gains following the Q.
TEST(SelectTopology, AsBuiltValuesFollowTheRoundedResistors) {
  struct Case {
    float f0, q;
    const char* topology;
    const char* variant;
  } cases[] = {
      {1000, 0.7071f, "Inverting", "A"},    {1000, 5, "Inverting", "A"},
      {20, 0.7071f, "Inverting", "B"},      {15000, 2, "Inverting", "B"},
      {1000, 3, "Noninverting", "A"},       {1000, 0.7071f, "Noninverting", "B"},
      {20, 4, "Noninverting", "B"},         {1000, 0.55f, "Noninverting", "B"},
  };
  for (const Case& c : cases) {
    DesignRecord d = Section(c.f0, c.q, c.topology);
    ASSERT_EQ(d.topologyAB, c.variant) << c.f0 << " " << c.q << " " << c.topology;
    const float q1 = d.sectionQ[1][1], f1 = d.sectionF0[1][1];
    EXPECT_NEAR(q1 / c.q, 1, 0.03) << c.f0 << " " << c.q << " " << c.topology;
    EXPECT_NEAR(f1 / c.f0, 1, 0.015) << c.f0 << " " << c.q << " " << c.topology;
    // The rounded resistors are standard values.
    for (float r : {d.rF12[1][1], d.rQ[1][1], d.rG[1][1]}) {
      float again = r;
      svf::STD1PCT(again);
      EXPECT_TRUE(r == 50000 || again == r) << r;
    }
    const bool inverting = std::string(c.topology) == "Inverting";
    const bool a = std::string(c.variant) == "A";
    if (inverting) {
      EXPECT_FLOAT_EQ(d.bpGain[1][1], a ? q1 : q1 * 0.31454f);
      EXPECT_FLOAT_EQ(d.hpGain[1][1], a ? 1 : 0.09894f);
    } else {
      const float bp = d.bpGain[1][1];
      EXPECT_FLOAT_EQ(bp, 50000 / d.rG[1][1]);
      EXPECT_FLOAT_EQ(d.lpGain[1][1], a ? 1 / q1 : bp / q1 * 3.179f);
      EXPECT_FLOAT_EQ(d.hpGain[1][1], a ? 1 / q1 : bp / (q1 * 3.179f));
    }
  }
}

TEST(SelectTopology, QCompensation) {
  // Passes the entry test but the predicted Q stays below 1.05 Q.
  DesignRecord d = Section(5000, 3);
  EXPECT_EQ(d.topologyName, "Inverting");
  EXPECT_EQ(d.topologyAB, "A");
  EXPECT_NEAR(d.predictedQ[0][1], 3.06, 0.01);
  EXPECT_EQ(d.sectionQ[0][1], 3);
  EXPECT_EQ(d.sectionQ[2][1], 0);
  EXPECT_EQ(d.qCompUsed, 0);

  // A fast, sharp section is compensated: its built Q is lowered, the design Q kept.
  d = Section(40000, 2);
  EXPECT_GT(d.predictedQ[0][1], 1.05 * 2);
  EXPECT_EQ(d.sectionQ[2][1], 1);
  EXPECT_EQ(d.qCompUsed, 1);
  const double ratio = d.topologyAB == "A" ? 2 : 4946.8 / 25000;
  EXPECT_NEAR(d.sectionQ[0][1], 1 / (1 / 2.0 + (ratio + 3) * 40000 / 4e6), 1e-5);
  EXPECT_EQ(d.designQ[0][1], 2);
  svf::RestoreQ(d);
  EXPECT_EQ(d.sectionQ[0][1], 2);
}

TEST(SelectTopology, StabilityAndKinds) {
  EXPECT_EQ(Section(20000, 30).stabilityWarn, 1);
  EXPECT_EQ(Section(20000, 20).stabilityWarn, 0);
  EXPECT_EQ(Section(60000, 2).stabilityWarn, 1);
  EXPECT_EQ(Section(1000, 2, "Noninverting").subcktKind[1], "PP1");

  DesignRecord d = Section(1000, 1.004f, "Noninverting");
  EXPECT_EQ(d.topologyAB, "A");
  EXPECT_EQ(d.rQ[0][1], 0);  // above 5 MOhm: not fitted
  EXPECT_EQ(d.rQ[1][1], 0);

  // A noninverting variant-B section of low Q reduces its gain until RQ is positive.
  d = Section(1000, 0.55f, "Noninverting");
  EXPECT_EQ(d.topologyAB, "B");
  EXPECT_GT(d.rQ[0][1], 0);
  EXPECT_LT(d.bpGain[0][1], 1);
  EXPECT_NE(d.rG[0][1], 50000);
  EXPECT_EQ(d.subcktKind[1], "PP2");

  DesignRecord n = Design("Notch", "Butterworth", 4, 1000, 500);
  svf::RunDesign(n);
  EXPECT_EQ(n.subcktKind[1], "PP4");
  DesignRecord o = Design("Lowpass", "Butterworth", 3, 1000);
  svf::RunDesign(o);
  EXPECT_EQ(o.subcktKind[1], "LP ");
  EXPECT_EQ(o.subcktKind[2], "PP3");
  o.responseType = "Highpass";
  svf::RunDesign(o);
  EXPECT_EQ(o.subcktKind[1], "HP ");
  DesignRecord ic = Design("Lowpass", "InvChebyschev", 4, 1000);
  ic.topologyMode = "Inverting";
  svf::RunDesign(ic);
  EXPECT_EQ(ic.subcktKind[2], "PP6");
}

TEST(COMPCALC, RealPole) {
  DesignRecord d = Design("Lowpass", "Butterworth", 3, 1000, 1000, 0);
  svf::RunDesign(d);
  EXPECT_EQ(d.cP[1], 1e-9f);
  EXPECT_NEAR(d.rP[0][1], 159155, 1);
  EXPECT_EQ(d.sectionGain[0][1], 1);
  d.resistorMode = 1;
  svf::RunDesign(d);
  EXPECT_EQ(d.rP[1][1], 158000);
  EXPECT_NEAR(d.sectionF0[1][1], 1007.3, 0.05);
  // Lower frequencies take larger decades, keeping Rp between 50 and 500 kOhm.
  for (float fc : {0.5f, 3.0f, 300.0f, 30000.0f}) {
    d.fc = fc;
    svf::RunDesign(d);
    EXPECT_GE(d.rP[1][1], 49900) << fc;
    EXPECT_LE(d.rP[1][1], 505000) << fc;
    EXPECT_NEAR(d.sectionF0[1][1] / fc, 1, 0.013) << fc;
  }
}

TEST(COMPCALC, NotchNetwork) {
  DesignRecord d = Design("Notch", "Butterworth", 4, 1000, 500, 0);
  d.sectionIdx = 1;
  d.sectionF0[0][1] = 1000;
  d.sectionFz[0][1] = 1000;
  d.lpGain[0][1] = d.hpGain[0][1] = 1;
  svf::COMPCALC(d);
  EXPECT_FLOAT_EQ(d.rZ1[0][1], 10000);
  EXPECT_FLOAT_EQ(d.rZ2[0][1], 10000);
  EXPECT_FLOAT_EQ(d.rZ3[0][1], 10000);
  EXPECT_FLOAT_EQ(d.sectionGain[0][1], 1);

  // A low-pass gain of 0.1 puts Rz1 at 1 kOhm: all three are lifted together.
  d.lpGain[0][1] = 0.1f;
  svf::COMPCALC(d);
  EXPECT_FLOAT_EQ(d.rZ1[0][1], 2000);
  EXPECT_FLOAT_EQ(d.rZ2[0][1], 20000);
  EXPECT_FLOAT_EQ(d.rZ3[0][1], 20000);
  EXPECT_FLOAT_EQ(d.sectionGain[0][1], 1);

  // A section that is neither real pole nor zero section is left alone.
  DesignRecord b = Design("Lowpass", "Butterworth", 4, 1000, 1000, 0);
  b.sectionIdx = 2;
  b.rZ1[0][2] = 123;
  svf::COMPCALC(b);
  EXPECT_EQ(b.rZ1[0][2], 123);
  EXPECT_EQ(b.sectionGain[0][2], 0);
}

TEST(COMPCALC, InverseChebyshevZeroFrequencyAsBuilt) {
  for (const char* response : {"Lowpass", "Highpass"}) {
    DesignRecord d = Design(response, "InvChebyschev", 6, 1000);
    svf::RunDesign(d);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_GE(std::min({d.rZ1[1][k], d.rZ2[1][k], d.rZ3[1][k]}), 1970) << response << k;
      // The rounded network moves the zero by about a per cent at most.
      EXPECT_NEAR(d.sectionFz[1][k] / d.sectionFz[0][k], 1, 0.02) << response << k;
    }
  }
}

TEST(RunDesign, FailuresEndEarly) {
  DesignRecord d = Design("Bandpass", "Tuned", 2, 1000, 2500);
  svf::RunDesign(d);
  EXPECT_EQ(d.unrealisable, 1);
  EXPECT_EQ(d.rF12[0][1], 0);
  d = Design("Bandpass", "Tuned", 2, 1000, 1);
  svf::RunDesign(d);
  EXPECT_EQ(d.designError, 1);
  EXPECT_EQ(d.rF12[0][1], 0);
  // A band design below order 2 becomes order 2.
  d = Design("Bandpass", "Tuned", 1, 1000, 100);
  svf::RunDesign(d);
  EXPECT_EQ(d.order, 2);
  EXPECT_EQ(d.protoOrder, 1);
  EXPECT_EQ(d.chipCount, 1);
}

}  // namespace

namespace {

// Every design the form admits, built with standard 1% resistors: each section as
// built stays within the series' half step of its design, and so do the zeros.
TEST(RunDesign, AsBuiltDesignsStayNearTheExactOnes) {
  int sections = 0;
  for (const char* type : {"Butterworth", "Chebyschev", "InvChebyschev", "Bessel"})
    for (const char* response : {"Lowpass", "Highpass", "Bandpass", "Notch"})
      for (int n = 2; n <= 10; ++n)
        for (float fc : {0.5f, 20.0f, 1000.0f, 15000.0f}) {
          const std::string r = response;
          const bool band = r == "Bandpass" || r == "Notch";
          if (band && (n % 2 == 1 || std::string(type) == "InvChebyschev")) continue;
          DesignRecord d = Design(response, band && n == 2 ? "Tuned" : type, n, fc, fc / 5, 1);
          svf::RunDesign(d);
          const std::string name = std::string(type) + "/" + r + "/" + std::to_string(n) + "/" +
                                   std::to_string(fc);
          ASSERT_EQ(d.unrealisable + d.designError, 0) << name;
          ASSERT_TRUE(std::isfinite(d.gainArr[1])) << name;
          for (int k = 1; k <= d.pairCount; ++k, ++sections) {
            const bool realPole = k == 1 && d.sectionQ[0][1] == 0.5f;
            EXPECT_NEAR(d.sectionF0[1][k] / d.sectionF0[0][k], 1, 0.015) << name << " " << k;
            if (!realPole) {
              EXPECT_NEAR(d.sectionQ[1][k] / d.sectionQ[0][k], 1, 0.05) << name << " " << k;
            }
            // A zero moves with the section's rounded frequency and Q as well as with
            // its own network, so a little further than one resistor would move it.
            if (d.sectionFz[0][k] > 0 && !realPole) {
              EXPECT_NEAR(d.sectionFz[1][k] / d.sectionFz[0][k], 1, 0.035) << name << " " << k;
            }
          }
        }
  EXPECT_GT(sections, 400);
}

}  // namespace
