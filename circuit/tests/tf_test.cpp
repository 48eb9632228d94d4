// State equations, the LeVerrier-Faddeev recurrence, the coefficient range test and
// the refusals of "T(s) analysis".
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "circuit/tests/fixture.h"

namespace zeko {
namespace {

using testing::MakeCircuit;
using testing::RecordingScreen;
using testing::TransferFunction;

// The tolerance is rel times the largest wanted magnitude, not each coefficient's own, so a wanted
// zero can be checked too. With {1, 1000} and rel 1e-6, both entries may be off by 1e-3, the
// leading 1 included. The ASSERT on size leaves only this helper and not the calling test, which
// is why callers assert tf.N themselves before they index.
void ExpectPoly(const std::vector<double>& got, const std::vector<double>& want, double rel, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  double scale = 0;
  for (double w : want) scale = std::max(scale, std::fabs(w));
  for (std::size_t k = 0; k < want.size(); ++k)
    EXPECT_NEAR(got[k], want[k], rel * scale) << what << " coefficient " << k;
}

// Coefficients run from the highest power down, and DEN is scaled so that its leading one is 1.
// Here 1 / (1 + s R C) with R C = 1e-3 becomes 1000 / (s + 1000), and NUM is padded with a leading
// 0 to the length of DEN.
TEST(TransferFunction, RcLowPass) {
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CAP", 2, 0, -1, -1, 1e-6f},
                           {"VM", 2, 0}});
  auto tf = TransferFunction(c);
  ASSERT_EQ(tf.N, 1);
  ExpectPoly(tf.DEN, {1, 1000}, 1e-6, "DEN");
  ExpectPoly(tf.NUM, {0, 1000}, 1e-6, "NUM");
  EXPECT_EQ(c.ODN, 4);
  EXPECT_EQ(c.ODT, 1);
}

// Doubly terminated third-order Butterworth ladder: 0.5 / (s^3 + 2 s^2 + 2 s + 1).
Circuit LcLadder() {
  return MakeCircuit({{"VS", 1, 0, -1, -1, 1},
                      {"RES", 1, 2, -1, -1, 1},
                      {"CAP", 2, 0, -1, -1, 1},
                      {"IND", 2, 3, -1, -1, 2},
                      {"CAP", 3, 0, -1, -1, 1},
                      {"RES", 3, 0, -1, -1, 1},
                      {"VM", 3, 0}});
}

// At dc the inductor is a short and the capacitors are open, leaving two equal 1 ohm resistors as
// a divider; that is the 0.5 in the last numerator coefficient.
TEST(TransferFunction, ThirdOrderLcLadder) {
  Circuit c = LcLadder();
  auto tf = TransferFunction(c);
  ASSERT_EQ(tf.N, 3);
  ExpectPoly(tf.DEN, {1, 2, 2, 1}, 1e-5, "DEN");
  ExpectPoly(tf.NUM, {0, 0, 0, 0.5}, 1e-5, "NUM");
}

TEST(TransferFunction, AmmeterOutputAndInverter) {
  // Current through C of an RC driven by 1 V: s C / (1 + s R C); an ideal inverting
  // integrator gives -1/(s R C), whose numerator stays negative.
  Circuit a = MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CAP", 2, 3, -1, -1, 1e-6f},
                           {"AM", 3, 0}});
  auto tf = TransferFunction(a);
  ASSERT_EQ(tf.N, 1);
  ExpectPoly(tf.DEN, {1, 1000}, 1e-6, "DEN");
  // Dividing s C / (1 + s R C) by R C gives (s / R) / (s + 1000), so the s coefficient is 1/1000
  // and the constant is 0.
  ExpectPoly(tf.NUM, {1e-3, 0}, 1e-6, "NUM");
  EXPECT_EQ(a.ODT, 2);

  Circuit b = MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CAP", 2, 3, -1, -1, 1e-6f},
                           {"OA", 2, 0, 3}, {"VM", 3, 0}});
  tf = TransferFunction(b);
  ASSERT_EQ(tf.N, 1);
  ExpectPoly(tf.DEN, {1, 0}, 1e-6, "DEN");
  EXPECT_NEAR(tf.NUM[1], -1000, 1e-3);
}

// The meter sits across the inductor, so the output is a high-pass with R/L = 100 / 0.1 = 1000.
TEST(TransferFunction, InductorAloneIsFirstOrder) {
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 100}, {"IND", 2, 0, -1, -1, 0.1f},
                           {"VM", 2, 0}});
  auto tf = TransferFunction(c);
  ASSERT_EQ(tf.N, 1);
  ExpectPoly(tf.DEN, {1, 1000}, 1e-5, "DEN");
  EXPECT_NEAR(tf.NUM[0], 1, 1e-6);  // s / (s + R/L)
  // The wanted value is zero, so the allowance is taken from the denominator's constant: 1e-7 *
  // 1000 = 1e-4.
  EXPECT_NEAR(tf.NUM[1], 0, 1e-7 * tf.DEN[1]);
}

TEST(TransferFunction, SourceWithOutputResistanceIsReferredToOneVolt) {
  // 10 ohms inside the source, 990 outside: the dc gain is 1000/1000 of 1 V into C's node.
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 5}, {"RES", 1, 2, -1, -1, 990}, {"CAP", 2, 0, -1, -1, 1e-6f},
                           {"VM", 2, 0}});
  // The 10 ohms enter through this setting: 1 / (1000 * 1e-6) = 1000, while 990 ohms alone would
  // give about 1010, far outside the 1e-2 allowed below. The source value of 5 must not show in
  // the gain.
  c.ML.VS = 2;
  c.VMETER.RES = 1e12f;  // no load from the meter
  auto tf = TransferFunction(c);
  ASSERT_EQ(tf.N, 1);
  EXPECT_NEAR(tf.NUM[1] / tf.DEN[1], 1, 1e-5);
  EXPECT_NEAR(tf.DEN[1], 1000, 1e-2);
}

TEST(TransferFunction, ForwardAndBackwardRecurrenceAgree) {
  // A fifth-order ladder: the backward half from A^-1 must continue the forward half.
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 1},
                           {"RES", 1, 2, -1, -1, 1},
                           {"CAP", 2, 0, -1, -1, 0.618f},
                           {"IND", 2, 3, -1, -1, 1.618f},
                           {"CAP", 3, 0, -1, -1, 2},
                           {"IND", 3, 4, -1, -1, 1.618f},
                           {"CAP", 4, 0, -1, -1, 0.618f},
                           {"RES", 4, 0, -1, -1, 1},
                           {"VM", 4, 0}});
  auto tf = TransferFunction(c);
  ASSERT_EQ(tf.N, 5);
  // Butterworth of order 5 (element values rounded to 4 digits).
  ExpectPoly(tf.DEN, {1, 3.236, 5.236, 5.236, 3.236, 1}, 2e-3, "DEN");
  // The dc ratio depends only on the two 1 ohm resistors, so rounded element values cancel out of
  // it and it can be held much tighter than the coefficients above.
  EXPECT_NEAR(tf.NUM[5] / tf.DEN[5], 0.5, 1e-5);
}

TEST(TransferFunction, RefusalsSayWhy) {
  struct Case {
    const char* name;
    Circuit c;
    std::vector<std::string> lines;
  };
  Circuit level2 = MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000},
                                {"CAP", 2, 0, -1, -1, 1e-6f}, {"OA", 3, 2, 3}, {"VM", 3, 0}});
  // Set before the table is built, because the initializer list copies the circuit into its Case.
  level2.ML.OA = 2;
  // Each entry lists text that must appear in the refusal window; "neither" has two faults and
  // expects both in the same window. In "capacitor loop" the capacitor lies straight across the
  // source, which fixes its voltage, so it cannot act as an independent state.
  std::vector<Case> cases = {
      {"no devices", Circuit{}, {"There are no devices in the circuit."}},
      {"no capacitor", MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 0, -1, -1, 1}, {"VM", 1, 0}}),
       {"This circuit has no reactive device."}},
      {"two sources",
       MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"CS", 0, 2, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1},
                    {"CAP", 2, 0, -1, -1, 1}, {"VM", 2, 0}}),
       {"This circuit has more than one input source."}},
      {"a level-2 op amp's bias sources", level2, {"This circuit has more than one input source."}},
      {"no meter", MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1}, {"CAP", 2, 0, -1, -1, 1}}),
       {"This circuit has no output meter."}},
      {"neither", MakeCircuit({{"RES", 1, 0, -1, -1, 1}, {"CAP", 1, 0, -1, -1, 1}, {"VM", 1, 0}, {"AM", 1, 0}}),
       {"This circuit has no input source.", "This circuit has more than one output meter."}},
      {"capacitor loop",
       MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"CAP", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1},
                    {"RES", 2, 0, -1, -1, 1}, {"VM", 2, 0}}),
       {"Zeko cannot analyze certain types of circuit."}},
  };
  for (Case& k : cases) {
    RecordingScreen s;
    EXPECT_EQ(GET_TF(k.c, s), 0) << k.name;
    EXPECT_FALSE(s.gotTf) << k.name;
    // Stops the test before back() is called on an empty vector, which is undefined.
    ASSERT_FALSE(s.windows.empty()) << k.name;
    EXPECT_EQ(s.windows.back().title, "Unable to calculate T(s)") << k.name;
    for (const auto& line : k.lines) EXPECT_NE(s.windows.back().text.find(line), std::string::npos) << k.name;
  }
}

// The conductances 1/1 and 1/-1 cancel and nothing else touches node 3, so its voltage is
// undetermined although the RC on nodes 1 and 2 is solvable by itself.
TEST(TransferFunction, SingularEquivalentIsReported) {
  // Node 3 hangs on 1 and -1 ohm to ground: its row of G sums to zero.
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1}, {"CAP", 2, 0, -1, -1, 1},
                           {"VM", 2, 0}, {"RES", 3, 0, -1, -1, 1}, {"RES", 3, 0, -1, -1, -1}});
  RecordingScreen s;
  EXPECT_EQ(GET_TF(c, s), 0);
  ASSERT_FALSE(s.windows.empty());
  EXPECT_NE(s.windows.back().text.find("singular or ill conditioned"), std::string::npos);
}

// The limits are those of float although the vectors hold doubles: 1e-39 and 1e-40 lie below the
// smallest normal float, about 1.2e-38, and 1e39 lies above the largest, about 3.4e38. Small
// values are zeroed in place and the call still succeeds. The first argument is the degree, so 2
// means three coefficients.
TEST(CoefficientCheck, OverflowRefusedUnderflowZeroed) {
  std::vector<double> num = {1e-39, 1, 2}, den = {1, 1e-40, 3};
  EXPECT_EQ(CHECK_TF_COEF(2, num, den), 1);
  EXPECT_EQ(num[0], 0);
  EXPECT_EQ(den[1], 0);
  EXPECT_EQ(num[1], 1);
  std::vector<double> big = {1, 1e39, 0};
  EXPECT_EQ(CHECK_TF_COEF(2, num, big), 0);
  // NaN compares false with any bound, so a check that only asks whether a value exceeds the limit
  // would let it pass.
  std::vector<double> bad = {1, NAN, 0};
  EXPECT_EQ(CHECK_TF_COEF(2, num, bad), 0);
}

// R C = 1e-60 puts 1e60 in the denominator: fine for a double, beyond a float. Both element values
// are themselves ordinary floats.
TEST(CoefficientCheck, OverflowIsShownAndTheMenuSkipped) {
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1e-30f}, {"CAP", 2, 0, -1, -1, 1e-30f},
                           {"VM", 2, 0}});
  RecordingScreen s;
  EXPECT_EQ(GET_TF(c, s), 0);
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0].text, "Overflow in transfer funcution coefficients.");
}

TEST(TransferFunctionValue, HornerInOneOverSKeepsHighOrdersFinite) {
  // (s + 1)^40 over itself: omega^40 alone would overflow a double above 1e8 rad/s.
  TRANSFER_FUNCTION_PARAMETERS tf = MALLOC_TRANSFER_FUNCTION(40);
  // Binomial coefficients 40! / (k! (40-k)!), using tgamma(n + 1) = n!. NUM and DEN get identical
  // values, so rounding in them cannot move the quotient from 1.
  for (int k = 0; k <= 40; ++k)
    tf.NUM[k] = tf.DEN[k] = std::tgamma(41.0) / (std::tgamma(k + 1.0) * std::tgamma(41.0 - k));
  // At 1e12 the power s^40 would be 1e480, past the double limit of about 1.8e308; at 1e-3 the
  // powers of 1/s reach only 1e120.
  for (double w : {1e-3, 0.5, 1.0, 2.0, 1e4, 1e8, 1e12}) {
    const std::complex<double> v = TF_VALUE(tf, w);
    EXPECT_NEAR(std::abs(v - 1.0), 0, 1e-9) << w;
  }
  // A quotient of 1 would hide a wrong sign or swapped order, so a complex value is checked as
  // well: at w = 1000 it is 0.5 - 0.5j.
  TRANSFER_FUNCTION_PARAMETERS rc = MALLOC_TRANSFER_FUNCTION(1);
  rc.NUM = {0, 1000};
  rc.DEN = {1, 1000};
  for (double w : {10.0, 1000.0, 1e6}) {
    const std::complex<double> want = 1000.0 / std::complex<double>(1000, w);
    EXPECT_NEAR(std::abs(TF_VALUE(rc, w) - want), 0, 1e-12) << w;
  }
}

}  // namespace
}  // namespace zeko
