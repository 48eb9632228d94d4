// The design's pole count within what the tables hold, and the fixed-Q section.
#include <gtest/gtest.h>

#include "lowpass/filter_design.h"
#include "lowpass/prototype_poles.h"

namespace lowpass {
namespace {

TEST(FilterDesign, StartValues) {
  FilterDesign d;
  EXPECT_EQ(d.circuit, CircuitTopology::MFB);
  EXPECT_EQ(kindOf(d.r), FilterKind::Butterworth);
  EXPECT_EQ(d.n, 3);
  EXPECT_EQ(d.fc, 1000);
  EXPECT_EQ(d.fx, 2000);
  EXPECT_EQ(d.Rs, 10000);
  EXPECT_EQ(d.G[1], 1);
  EXPECT_EQ(d.G[16], 1);
  EXPECT_EQ(d.significantDigits, 4);
  EXPECT_EQ(d.maxPoles, 8);
  EXPECT_EQ(d.maxRippleDb, 4);
  // Three poles make one second-order section and one real pole.
  EXPECT_EQ(d.sections(), 2);
}

// A false result means the count was cut to the limit, not that it was ignored: asking for 12
// leaves 8.
TEST(FilterDesign, PoleCountStaysWithinTheLimits) {
  FilterDesign d;
  EXPECT_TRUE(d.setPoleCount(5));
  EXPECT_EQ(d.n, 5);
  EXPECT_FALSE(d.setPoleCount(12));
  EXPECT_EQ(d.n, 8);
  EXPECT_FALSE(d.setPoleCount(1e30f));
  // 1e30 does not fit an int, so the limit has to apply before any conversion.
  EXPECT_EQ(d.n, 8);
  EXPECT_TRUE(d.setPoleCount(0));  // not above 0: nothing changes
  EXPECT_EQ(d.n, 8);
  EXPECT_TRUE(d.setMaxPoles(10));
  EXPECT_TRUE(d.setPoleCount(10));
  EXPECT_EQ(d.n, 10);
  EXPECT_FALSE(d.setMaxPoles(999));
  EXPECT_EQ(d.maxPoles, kMaxPoles);
  // The limit was itself cut to kMaxPoles, so 11 still ends at 10.
  EXPECT_FALSE(d.setPoleCount(11));
  EXPECT_EQ(d.n, 10);
}

TEST(FilterDesign, FixedQKeepsTwoPoles) {
  FilterDesign d;
  EXPECT_TRUE(d.setFixedQ(5));
  // The type value holds a fixed Q as its negative, which keeps it apart from a positive ripple.
  EXPECT_EQ(d.r, -5);
  EXPECT_EQ(d.n, 2);
  EXPECT_FALSE(d.setPoleCount(6));
  EXPECT_EQ(d.n, 2);
  EXPECT_EQ(d.sections(), 1);
  // Refused values leave the earlier Q in place.
  for (float q : {0.0f, -3.0f, 10000.0f}) {
    EXPECT_FALSE(d.setFixedQ(q)) << q;
    EXPECT_EQ(d.r, -5);
  }
  RecordingErrorHandler errors;
  SectionCoefficients s;
  computePrototypePoles(d.n, d.r, s, errors);
  // a is 1/Q, so 1/5 = 0.2.
  EXPECT_FLOAT_EQ(s.a[1], 0.2f);
  EXPECT_EQ(s.b[2], 0);
}

}  // namespace
}  // namespace lowpass
