// Step and impulse responses, their refusals, and the polynomial remainder.
#include "tfplot/time_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tfplot {
namespace {

PlotContext function_of(std::vector<std::string> num, std::vector<std::string> den, double end_time) {
  PlotContext pc;
  pc.numerator_texts = std::move(num);
  pc.denominator_texts = std::move(den);
  pc.end_time = end_time;
  return pc;
}

// Largest deviation of points 1 to 200 from f at half a step before each point.
double deviation(const PlotContext& pc, const std::function<double(double)>& f) {
  double h = pc.end_time / 200, worst = 0;
  for (int j = 1; j <= 200; ++j) worst = std::max(worst, std::abs(pc.y[j] - f((j - 0.5) * h)));
  return worst;
}

TEST(TimeResponse, FirstOrderLowPass) {
  PlotContext pc = function_of({" +1"}, {" +1", " +1"}, 5);  // 1 / (s + 1), h = 0.025
  ASSERT_TRUE(time_response(pc, ResponseMode::impulse));
  EXPECT_EQ(pc.plot_type, PlotType::impulse);
  EXPECT_NEAR(pc.y[1], 0.98760, 5e-6);
  EXPECT_LT(deviation(pc, [](double t) { return std::exp(-t); }), 3e-5);
  EXPECT_EQ(pc.point_flags[0], point_hidden);
  EXPECT_EQ(pc.point_flags[1], point_new_stroke);
  EXPECT_EQ(pc.point_flags[2], point_normal);
  EXPECT_NEAR(pc.data_high, pc.y[1], 1e-15);

  ASSERT_TRUE(time_response(pc, ResponseMode::step));
  EXPECT_EQ(pc.plot_type, PlotType::step);
  EXPECT_NEAR(pc.y[1], 0.012396, 5e-7);
  EXPECT_LT(deviation(pc, [](double t) { return 1 - std::exp(-t); }), 3e-5);
}

TEST(TimeResponse, NumeratorsOfFullDegree) {
  // s / (s + 1): the impulse response leaves out the impulse at 0 and is -e^-t; the step
  // response needs no division and is e^-t.
  PlotContext pc = function_of({"0", " +1"}, {" +1", " +1"}, 5);
  ASSERT_TRUE(time_response(pc, ResponseMode::impulse));
  EXPECT_LT(deviation(pc, [](double t) { return -std::exp(-t); }), 3e-5);
  ASSERT_TRUE(time_response(pc, ResponseMode::step));
  EXPECT_LT(deviation(pc, [](double t) { return std::exp(-t); }), 3e-5);

  // (s^2 + 1) / (s + 1) = s - 1 + 2 / (s + 1): its step response after t = 0 is
  // 1 - 2 e^-t (N is divided by s D; dividing by D alone lost the -1 of the quotient).
  pc = function_of({" +1", "0", " +1"}, {" +1", " +1"}, 5);
  ASSERT_TRUE(time_response(pc, ResponseMode::step));
  EXPECT_LT(deviation(pc, [](double t) { return 1 - 2 * std::exp(-t); }), 1e-4);
  ASSERT_TRUE(time_response(pc, ResponseMode::impulse));
  EXPECT_LT(deviation(pc, [](double t) { return 2 * std::exp(-t); }), 1e-4);

  // A numerator that the denominator divides exactly leaves nothing after t = 0.
  pc = function_of({" +1", " +1"}, {" +1", " +1"}, 5);
  ASSERT_TRUE(time_response(pc, ResponseMode::impulse));
  EXPECT_EQ(deviation(pc, [](double) { return 0.0; }), 0.0);
  ASSERT_TRUE(time_response(pc, ResponseMode::step));  // H / s = 1 / s: a unit step
  EXPECT_LT(deviation(pc, [](double) { return 1.0; }), 1e-9);
  pc = function_of({" +1", " +1"}, {" +2"}, 5);  // (s + 1) / 2: no poles, only impulses at 0
  ASSERT_TRUE(time_response(pc, ResponseMode::impulse));
  EXPECT_EQ(deviation(pc, [](double) { return 0.0; }), 0.0);
  ASSERT_TRUE(time_response(pc, ResponseMode::step));  // (s + 1) / 2 s: a step of 1/2
  EXPECT_LT(deviation(pc, [](double) { return 0.5; }), 1e-9);
  pc = function_of({"0", " +1", " +1"}, {" +1", " +1"}, 5);  // s (s + 1) / (s + 1)
  ASSERT_TRUE(time_response(pc, ResponseMode::step));
  EXPECT_EQ(deviation(pc, [](double) { return 0.0; }), 0.0);
}

TEST(TimeResponse, Refusals) {
  PlotContext pc = function_of({" +1"}, {" +1", " +1"}, 0);
  pc.plot_type = PlotType::gain;
  Outcome r = time_response(pc, ResponseMode::step);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.title, "Error");
  EXPECT_EQ(r.text, "Invalid End Time !");
  EXPECT_EQ(pc.plot_type, PlotType::none);
  pc.end_time = -1;
  EXPECT_EQ(time_response(pc, ResponseMode::impulse).text, "Invalid End Time !");

  pc = function_of({" +3"}, {" +2"}, 1);
  EXPECT_EQ(time_response(pc, ResponseMode::impulse).text, "No poles - No zeros !");
  pc = function_of({" +3", " +1"}, {"0"}, 1);
  EXPECT_EQ(time_response(pc, ResponseMode::step).text, "The denominator is zero !");
}

TEST(PolynomialRemainder, Table) {
  EXPECT_EQ(polynomial_remainder({1, 0, 1}, {1, 1}), (std::vector<double>{2}));
  EXPECT_EQ(polynomial_remainder({1, 0, 1}, {0, 1, 1}), (std::vector<double>{1, -1}));
  EXPECT_EQ(polynomial_remainder({1, 1}, {1, 1}), (std::vector<double>{0}));
  EXPECT_EQ(polynomial_remainder({0, 1}, {1, 1}), (std::vector<double>{-1}));
}

}  // namespace
}  // namespace tfplot
