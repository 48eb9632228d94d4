// The root finder and the pole-zero plot's checks.
#include "tfplot/roots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tfplot {
namespace {

// Coefficients run from the constant term up, and the degree is passed apart from them, so the
// array holds degree + 1 entries.
TEST(FindRoots, ComplexPairWithTheSecondFromTheLinearRemainder) {
  std::vector<Complex> r;
  const double c[] = {2, 2, 1};  // s^2 + 2 s + 2
  ASSERT_TRUE(find_roots(2, c, r));
  ASSERT_EQ(r.size(), 2u);
  // Newton from 0.1 + 1 j finds -1 + 1 j (position 2); the remainder gives its conjugate.
  EXPECT_NEAR(r[1].real(), -1, 1e-8);
  EXPECT_NEAR(r[1].imag(), 1, 1e-8);
  EXPECT_NEAR(r[0].real(), -1, 1e-8);
  EXPECT_NEAR(r[0].imag(), -1, 1e-8);
}

TEST(FindRoots, TinyPartsAreStoredAsZero) {
  std::vector<Complex> r;
  const double c[] = {1, 0, 1};  // s^2 + 1
  ASSERT_TRUE(find_roots(2, c, r));
  for (Complex z : r) {
    // Exact comparison: a leftover such as 1e-17 would pass a tolerance but fails here.
    EXPECT_EQ(z.real(), 0.0);
    EXPECT_NEAR(std::abs(z.imag()), 1, 1e-8);
  }
  const double d[] = {-6, 11, -6, 1};  // (s - 1)(s - 2)(s - 3): real roots
  ASSERT_TRUE(find_roots(3, d, r));
  std::vector<double> re;
  for (Complex z : r) {
    EXPECT_EQ(z.imag(), 0.0);
    re.push_back(z.real());
  }
  // The order in which the roots are found is left open here, so they are sorted before being
  // compared.
  std::sort(re.begin(), re.end());
  EXPECT_NEAR(re[0], 1, 1e-8);
  EXPECT_NEAR(re[1], 2, 1e-8);
  EXPECT_NEAR(re[2], 3, 1e-8);
}

TEST(FindRoots, LowDegreesAndFailures) {
  // Starts with one stale root, so the empty result for degree 0 shows that the vector is cleared.
  std::vector<Complex> r{1.0};
  const double k[] = {5};
  EXPECT_TRUE(find_roots(0, k, r));
  EXPECT_TRUE(r.empty());
  const double lin[] = {4, 2};
  ASSERT_TRUE(find_roots(1, lin, r));
  EXPECT_EQ(r[0], Complex(-2, 0));
  const double origin[] = {0, 1};
  ASSERT_TRUE(find_roots(1, origin, r));
  EXPECT_EQ(r[0], Complex(0, 0));
  // A polynomial whose value cannot be computed never converges, and says so.
  const double bad[] = {1, NAN, 1};
  EXPECT_FALSE(find_roots(2, bad, r));
}

TEST(PoleZeroPlot, ChecksAndPlotType) {
  PlotContext pc;
  // (s + 1) / (s^2 + 2 s + 2): two poles and one zero, at -1.
  pc.denominator_texts = {" +2", " +2", " +1"};
  pc.numerator_texts = {" +1", " +1"};
  ASSERT_TRUE(pole_zero_plot(pc));
  EXPECT_EQ(pc.plot_type, PlotType::pole_zero);
  ASSERT_EQ(pc.poles.size(), 2u);
  ASSERT_EQ(pc.zeros.size(), 1u);
  EXPECT_EQ(pc.zeros[0], Complex(-1, 0));

  // The same context is used again, so the type none below shows that a refusal withdraws the
  // pole_zero set by the earlier success.
  pc.denominator_texts = {" +3"};
  pc.numerator_texts = {" +1"};
  Outcome r = pole_zero_plot(pc);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.title, "Error");
  EXPECT_EQ(r.text, "No poles - No zeros !");
  EXPECT_EQ(pc.plot_type, PlotType::none);

  // The numerator still has a root at -1, yet the zero denominator is what gets reported.
  pc.denominator_texts = {"0", "0"};
  pc.numerator_texts = {" +1", " +1"};
  r = pole_zero_plot(pc);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.text, "The denominator is zero !");
  EXPECT_EQ(pc.plot_type, PlotType::none);
}

}  // namespace
}  // namespace tfplot
