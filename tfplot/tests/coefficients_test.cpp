// Evaluating the coefficients of a transfer-function file, and its number texts.
#include "tfplot/coefficients.h"

#include <gtest/gtest.h>

#include "tfplot/number_text.h"

namespace tfplot {
namespace {

PlotContext with_symbols() {
  PlotContext pc;
  pc.names = {"R1", "C1", "R12"};
  pc.values[0] = 1000;
  pc.values[1] = 1e-06;
  pc.values[2] = 2;
  return pc;
}

struct CoefficientCase {
  const char* text;
  double expected;
};

TEST(EvaluateCoefficient, Table) {
  PlotContext pc = with_symbols();
  const CoefficientCase cases[] = {
      {" +1.0 R1 C1", 0.001},          // unit product of two symbols
      {" -1,0 R12^2", -4},             // the analyser's comma form of -1, and an exponent
      {" +1.0 Q9", 1},                 // a name not on the name line counts as 1
      {" +1.0 Q9^7", 1},               // whatever its exponent
      {" +0.001", 0.001},              // a pure number
      {" -2.5e-3", -0.0025},
      {" +1.0 R1 -1,0 C1", 1000 - 1e-06},
      {" +250 R1 C1", 0.25},           // a coefficient other than 1
      {" +1.0 R1  + 3.5 ", 1003.5},    // mixed mode: a positive numeric rest
      {" +1.0 R1  -0.5 ", 999.5},      // and a negative one
      {" + R1", 0},                    // a lone "+" starts a product of 0
      {"0", 0},                        // a power without products
      {"", 0},                         // a line without any token
      {"   ", 0},
      {"R1", 0},                       // the first token is always read as a number
      {" +1.0 R1^3", 1e9},
      {" +1.0 R1^0", 1},
      {" +1.0 R", 1},                  // "R" is not "R1": names compare whole
      {" +2 R1 R12 C1", 2 * 1000 * 2 * 1e-06},
  };
  for (const auto& c : cases) EXPECT_NEAR(evaluate_coefficient(pc, c.text), c.expected, 1e-12 * (1 + std::abs(c.expected))) << '"' << c.text << '"';
}

TEST(EvaluateTerm, NamesAndExponents) {
  PlotContext pc = with_symbols();
  EXPECT_DOUBLE_EQ(evaluate_term(pc, "R1"), 1000);
  EXPECT_DOUBLE_EQ(evaluate_term(pc, "R12"), 2);
  EXPECT_DOUBLE_EQ(evaluate_term(pc, "R12^10"), 1024);
  EXPECT_DOUBLE_EQ(evaluate_term(pc, "C1^2"), 1e-12);
  EXPECT_DOUBLE_EQ(evaluate_term(pc, "X^2"), 1);
}

TEST(EvaluateCoefficients, DegreesDropZeroLeadingCoefficients) {
  PlotContext pc = with_symbols();
  pc.numerator_texts = {"0"};
  pc.denominator_texts = {" +1", " +1.0 R1 C1", "0", " +1.0 R1 -1000 "};  // the last is 0
  evaluate_coefficients(pc);
  EXPECT_EQ(pc.numerator_degree, 0);
  EXPECT_EQ(pc.numerator_values[0], 0);
  EXPECT_EQ(pc.denominator_degree, 1);
  EXPECT_DOUBLE_EQ(pc.denominator_values[0], 1);
  EXPECT_DOUBLE_EQ(pc.denominator_values[1], 0.001);
  EXPECT_TRUE(check_denominator(pc));

  // Never below degree 0; a zero denominator is refused.
  pc.denominator_texts = {"0", "0", "0"};
  evaluate_coefficients(pc);
  EXPECT_EQ(pc.denominator_degree, 0);
  Outcome r = check_denominator(pc);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.title, "Error");
  EXPECT_EQ(r.text, "The denominator is zero !");

  // A symbol value of 0 can zero a denominator too.
  pc.denominator_texts = {" +1.0 R1"};
  pc.values[0] = 0;
  evaluate_coefficients(pc);
  EXPECT_FALSE(check_denominator(pc));
}

TEST(NumberText, LeadingNumbers) {
  EXPECT_EQ(leading_number("+1.0"), 1.0);
  EXPECT_EQ(leading_number("-1,0"), -1.0);
  EXPECT_EQ(leading_number("  0.628319\r"), 0.628319);
  EXPECT_EQ(leading_number("1e-06"), 1e-06);
  EXPECT_EQ(leading_number(".5"), 0.5);
  EXPECT_EQ(leading_number("2e"), 2.0);
  EXPECT_FALSE(leading_number("+"));
  EXPECT_FALSE(leading_number("inf"));
  EXPECT_FALSE(leading_number("nan"));
  EXPECT_FALSE(leading_number(""));
  EXPECT_EQ(leading_number("1e999"), HUGE_VAL);
  EXPECT_EQ(leading_number("1e-999"), 0.0);
  EXPECT_EQ(leading_integer("1"), 1);
  EXPECT_EQ(leading_integer("-3x"), -3);
  EXPECT_FALSE(leading_integer("x"));
}

}  // namespace
}  // namespace tfplot
