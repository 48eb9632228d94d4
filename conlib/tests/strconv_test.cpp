// Number texts of both builds (mkstr, cmplx_mkstr) and the range-checked entry (conv_str).
#include "conlib/strconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "conlib/build_config.h"
#include "platform/pc/machine.h"

namespace {

struct Case {
  double v;
  int w, d, mode;
  const char* text;
};

class NumberText : public ::testing::Test {};

TEST_F(NumberText, EngineeringAndScientificForms) {
  const Case cases[] = {
      {1234.5678, 13, 3, 0, "1.235E+003"},
      {0.05, 13, 3, 0, "50.000E-003"},
      {0.5, 13, 3, 0, "0.500"},
      {0, 13, 3, 0, "0.000"},
      {1234.5678, 9, 3, 0, "1234.568"},     // no room for an exponent
      {123456.7, 9, 3, 0, "*****.***"},     // too wide: point as the 6th character
      {5, 5, 0, 0, "5."},                   // no decimals: the text ends with the point
      {-0.0001, 9, 3, 0, "-0.000"},         // a negative value rounding to zero
      {-0.0003, 13, 3, 0, "-300.000E-006"},
      {2.2e6, 13, 3, 0, "2.200E+006"},
      {999.9996, 13, 3, 0, "1.000E+003"},   // rounding carries into the next power
      {0.05, 13, 3, 1, "5.000E-002"},       // scientific: the plain boundary is also 0.1
      {0.5, 13, 3, 1, "0.500"},
      {12.5, 13, 3, 1, "12.500"},           // exponents 1 and 2 are written plainly
      {345.25, 13, 3, 1, "345.250"},
      {1234.5678, 13, 3, 1, "1.235E+003"},
      {1e-40, 13, 3, 0, "0.000"},           // below the zero threshold
  };
  for (const auto& c : cases)
    EXPECT_EQ(conlib::mkstr(c.v, c.w, c.d, c.mode), c.text)
        << c.v << " (" << c.w << "," << c.d << "," << c.mode << ")";
}

TEST_F(NumberText, RotavisForm) {
  conlib::Setup setup(conlib::Build::rotavis);
  const Case cases[] = {
      {1234.5678, 13, 3, 0, "1.234E+003"},  // mantissa cut, not rounded again
      {-0.0001, 9, 3, 0, "0.000"},          // rounds to zero: no minus sign
      {0.05, 13, 3, 1, "0.050"},            // small values never get an exponent
      {2.5e6, 13, 2, 0, "2.50E+006"},
  };
  for (const auto& c : cases) EXPECT_EQ(conlib::mkstr(c.v, c.w, c.d, c.mode), c.text) << c.v;
}

TEST_F(NumberText, NonFiniteAndHugeValuesGiveAsterisksAndEnd) {
  const double inf = std::numeric_limits<double>::infinity();
  for (auto build : {conlib::Build::spectro, conlib::Build::rotavis}) {
    conlib::Setup setup(build);
    EXPECT_EQ(conlib::mkstr(inf, 13, 3, 0), "*********.***");
    EXPECT_EQ(conlib::mkstr(-inf, 13, 3, 1), "*********.***");
    EXPECT_EQ(conlib::mkstr(std::nan(""), 9, 3, 0), "*****.***");
    EXPECT_EQ(conlib::mkstr(1e300, 9, 3, 0), "*****.***");
    // Arguments outside the callers' limits are brought inside, never overrun.
    EXPECT_LE(conlib::mkstr(-1.7e308, 200, 90, 0).size(), 35u);
  }
  EXPECT_EQ(conlib::mkstr(1.7e308, 13, 3, 0), "170.000E+306");
}

TEST_F(NumberText, ComplexPairHidesTheAngleOfAZeroMagnitude) {
  std::string a, b;
  conlib::cmplx_mkstr({0.0001, 45}, &a, &b, 9, 3, 1, 0);
  EXPECT_EQ(a, "0.000");
  EXPECT_EQ(b, "0.000");
  conlib::cmplx_mkstr({0.0001, 45}, &a, &b, 9, 3, 0, 0);
  EXPECT_EQ(b, "45.000");
  conlib::cmplx_mkstr({-0.0001, 45}, &a, &b, 9, 3, 1, 0);  // "-0.000" does not read as zero
  EXPECT_EQ(b, "45.000");
}

TEST_F(NumberText, EntryIsCheckedAgainstItsRange) {
  // The bell rings on the PC the program runs on.
  pc::Machine m;
  pc::run(m, [&] {
    std::string text = "abc";
    double v = -1;
    EXPECT_EQ(conlib::conv_str(&text, &v, 10, -10, 9, 3, 0), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(text, "0.000");
    text = "  12.5e1xyz";
    EXPECT_EQ(conlib::conv_str(&text, &v, 1000, 0, 13, 3, 0), 0);
    EXPECT_EQ(v, 125);
    EXPECT_EQ(text, "125.000");
    text = "inf";  // not a typed number
    EXPECT_EQ(conlib::conv_str(&text, &v, 1, -1, 9, 3, 0), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(m.bell_count(), 0);
    text = "20";
    EXPECT_EQ(conlib::conv_str(&text, &v, 10, 0, 9, 3, 0), -1);
    EXPECT_EQ(v, 20);
    EXPECT_EQ(text, "20");
    EXPECT_EQ(m.bell_count(), 1);
    return 0;
  });
  // Outside a program there is no bell to ring, and the check is the same.
  std::string text = "-20";
  double v = 0;
  EXPECT_EQ(conlib::conv_str(&text, &v, 10, 0, 9, 3, 0), -1);
  EXPECT_EQ(v, -20);
  EXPECT_EQ(m.bell_count(), 1);
}

}  // namespace
