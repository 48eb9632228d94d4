// The console library's complex numbers: polar conversion, arithmetic and the matrix product.
#include "conlib/cmplx.h"

#include "conlib/build_config.h"

#include <gtest/gtest.h>

namespace {

using conlib::cmplx;

// The expected angles miss the exact -90 and 180 by 2e-8 and 4e-8, so a tolerance of 1e-8 tells
// the library's factors from exact ones.
TEST(Complex, PolarConversionUsesTheLibraryDegreeFactors) {
  cmplx c{0, -1};
  conlib::conv2polar(&c);
  EXPECT_DOUBLE_EQ(c.x, 1);
  EXPECT_NEAR(c.y, -89.99999998, 1e-8);
  c = {-1, 0};
  conlib::conv2polar(&c);
  EXPECT_NEAR(c.y, 179.99999996, 1e-8);
  c = {-1, -0.0};  // never -180
  conlib::conv2polar(&c);
  EXPECT_GT(c.y, 0);
  // Parts this small come back unconverted; a real conversion would give an angle of 45.
  c = {1e-31, 1e-31};
  conlib::conv2polar(&c);
  EXPECT_EQ(c.x, 1e-31);
  EXPECT_EQ(c.y, 1e-31);
  c = {2, 90};
  conlib::conv2rect(&c);
  EXPECT_NEAR(c.x, 0, 1e-6);
  EXPECT_NEAR(c.y, 2, 1e-9);
}

// Ten round trips would add up any mismatch between the two degree factors, so a tolerance of
// 1e-12 holds only if they cancel in this build.
TEST(Complex, RotavisBuildKeepsAnglesThroughRoundTrips) {
  conlib::Setup setup(conlib::Build::rotavis);
  cmplx c{1, -120};
  for (int i = 0; i < 10; ++i) {
    conlib::conv2rect(&c);
    conlib::conv2polar(&c);
  }
  EXPECT_NEAR(c.y, -120, 1e-12);
  c = {0, -1};
  conlib::conv2polar(&c);
  EXPECT_NEAR(c.y, -90, 1e-12);
}

TEST(Complex, ArithmeticAndDivisionThroughPolarForm) {
  cmplx r;
  conlib::cmplx_mul({1, 2}, {3, 4}, &r);
  EXPECT_EQ(r.x, -5);
  EXPECT_EQ(r.y, 10);
  cmplx a{1, 2};
  conlib::cmplx_add(a, a, &a);  // the result may overwrite an operand
  EXPECT_EQ(a.x, 2);
  EXPECT_EQ(a.y, 4);
  conlib::cmplx_sub({1, 1}, {0.5, 2}, &r);
  EXPECT_EQ(r.x, 0.5);
  EXPECT_EQ(r.y, -1);
  conlib::cmplx_div({1, 0}, {0, 2}, &r);
  EXPECT_NEAR(r.x, 1.1e-7, 2e-8);  // the two degree factors do not cancel exactly
  EXPECT_GT(r.x, 0);
  EXPECT_NEAR(r.y, -0.5, 1e-12);
}

TEST(Complex, MatrixProduct) {
  const cmplx a[6] = {{1, 0}, {0, 1}, {2, 0}, {0, 0}, {1, 1}, {0, -1}};  // 2 x 3
  const cmplx b[6] = {{1, 0}, {0, 0}, {0, 1}, {1, 0}, {1, 0}, {2, 0}};  // 3 x 2
  cmplx c[4];
  ASSERT_EQ(conlib::cmplx_matrix_mul(a, b, c, 2, 3, 3, 2), 0);
  // row 0: [1, i, 2] . columns [1, i, 1]^T and [0, 1, 2]^T
  EXPECT_EQ(c[0].x, 1 - 1 + 2);
  EXPECT_EQ(c[0].y, 0);
  EXPECT_EQ(c[1].x, 4);
  EXPECT_EQ(c[1].y, 1);
  // row 1: [0, 1+i, -i]
  EXPECT_EQ(c[2].x, -1);
  EXPECT_EQ(c[2].y, 0);
  // Second column [0, 1, 2]: (1+i)*1 - i*2 = 1 - i.
  EXPECT_EQ(c[3].x, 1);
  EXPECT_EQ(c[3].y, -1);
  // The inner sizes are 3 and 2 here, so the product is refused; the nines show whether the output
  // was written before the sizes were checked.
  cmplx untouched[4] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}};
  EXPECT_EQ(conlib::cmplx_matrix_mul(a, a, untouched, 2, 3, 2, 3), -1);
  EXPECT_EQ(untouched[0].x, 9);
}

}  // namespace
