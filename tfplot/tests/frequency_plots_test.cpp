// Gain, phase and delay curves, and the limits and denominators they refuse.
#include "tfplot/frequency_plots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tfplot {
namespace {

// H(s) = 1 / (1 + s) from 0.1 to 10 rad/s.
PlotContext first_order() {
  PlotContext pc;
  pc.numerator_texts = {" +1"};
  pc.denominator_texts = {" +1", " +1.0 T"};
  pc.names = {"T"};
  pc.values[0] = 1;
  pc.set_angular_limit(0, 0.1);
  pc.set_angular_limit(1, 10);
  return pc;
}

TEST(FrequencyPlots, FirstOrderLowPass) {
  PlotContext pc = first_order();
  ASSERT_TRUE(gain_plot(pc));
  EXPECT_EQ(pc.plot_type, PlotType::gain);
  EXPECT_NEAR(pc.y[0], -10 * std::log10(1.01), 1e-12);
  EXPECT_NEAR(pc.y[200], -10 * std::log10(101), 1e-12);
  EXPECT_NEAR(pc.y[100], -10 * std::log10(2), 1e-12);  // the corner at 1 rad/s
  EXPECT_DOUBLE_EQ(pc.data_high, pc.y[0]);
  EXPECT_DOUBLE_EQ(pc.data_low, pc.y[200]);

  ASSERT_TRUE(phase_plot(pc));
  EXPECT_EQ(pc.plot_type, PlotType::phase);
  EXPECT_NEAR(pc.y[0], -std::atan(0.1) * 180 / std::numbers::pi, 1e-10);  // about -5.7
  EXPECT_NEAR(pc.y[100], -45, 1e-10);
  EXPECT_NEAR(pc.y[200], -std::atan(10.0) * 180 / std::numbers::pi, 1e-10);  // about -84.3

  ASSERT_TRUE(delay_plot(pc));
  EXPECT_EQ(pc.plot_type, PlotType::delay);
  for (int i = 0; i < curve_points; ++i) {
    double w = point_frequency(pc, i);
    EXPECT_NEAR(pc.y[i], 1 / (1 + w * w), 1e-12) << i;
    EXPECT_EQ(pc.point_flags[i], point_normal);
  }
  EXPECT_DOUBLE_EQ(point_frequency(pc, 0), 0.1);
  EXPECT_NEAR(point_frequency(pc, 200), 10, 1e-12);
}

TEST(FrequencyPlots, BadLimitsAreRefused) {
  const std::array<double, 2> limits[] = {{0, 10}, {-1, 10}, {1, 0}, {5, 5}, {10, 1}, {1, INFINITY}};
  for (auto [lo, hi] : limits) {
    PlotContext pc = first_order();
    pc.set_angular_limit(0, lo);
    pc.set_angular_limit(1, hi);
    pc.plot_type = PlotType::text;
    Outcome r = gain_plot(pc);
    EXPECT_FALSE(r) << lo << " " << hi;
    EXPECT_EQ(r.title, "Error");
    EXPECT_EQ(r.text, "Bad frequency limits !");
    EXPECT_EQ(pc.plot_type, PlotType::text);  // the gain plot leaves the type alone
    EXPECT_EQ(phase_plot(pc).text, "Bad frequency limits !");
    EXPECT_EQ(pc.plot_type, PlotType::none);
    EXPECT_EQ(delay_plot(pc).text, "Bad frequency limits !");
  }
}

TEST(FrequencyPlots, ZeroDenominatorIsRefused) {
  PlotContext pc = first_order();
  pc.values[0] = 0;
  pc.denominator_texts = {"0", " +1.0 T"};
  for (auto plot : {gain_plot, phase_plot, delay_plot}) {
    Outcome r = plot(pc);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.text, "The denominator is zero !");
  }
}

TEST(FrequencyPlots, PointsWhereHHasNoValueAreNotDrawn) {
  // D = s^2 + 1 vanishes at 1 rad/s, the first point.
  PlotContext pc = first_order();
  pc.denominator_texts = {" +1", "0", " +1"};
  pc.set_angular_limit(0, 1);
  ASSERT_TRUE(gain_plot(pc));
  EXPECT_EQ(pc.point_flags[0], point_hidden);
  EXPECT_EQ(pc.point_flags[1], point_normal);
  ASSERT_TRUE(phase_plot(pc));
  EXPECT_EQ(pc.point_flags[0], point_hidden);

  // N = 0: no gain anywhere, an empty data range; the phase of 0 is 0.
  pc.numerator_texts = {"0"};
  ASSERT_TRUE(gain_plot(pc));
  for (int16_t f : pc.point_flags) EXPECT_EQ(f, point_hidden);
  EXPECT_TRUE(pc.data_range_empty());
  ASSERT_TRUE(phase_plot(pc));
  EXPECT_EQ(pc.y[5], 0);
}

TEST(DelayPlot, ChecksInOrder) {
  PlotContext pc = first_order();
  pc.denominator_texts = {" +2"};
  pc.set_angular_limit(0, 0);  // also bad, but tested after the degrees
  EXPECT_EQ(delay_plot(pc).text, "No poles - No zeros !");
  EXPECT_EQ(pc.plot_type, PlotType::none);

  // A zero of the numerator at the origin counts against the delay.
  pc = first_order();
  pc.numerator_texts = {"0", " +1"};  // H = s / (1 + s)
  ASSERT_TRUE(delay_plot(pc));
  for (int i = 0; i < curve_points; i += 50) {
    double w = point_frequency(pc, i);
    EXPECT_NEAR(pc.y[i], 1 / (1 + w * w), 1e-12);  // the zero at 0 has a = 0: no delay
  }
  // A pole on the axis at the plotted frequency leaves its term out.
  pc.numerator_texts = {" +1"};
  pc.denominator_texts = {" +1", "0", " +1"};
  pc.set_angular_limit(0, 1);
  ASSERT_TRUE(delay_plot(pc));
  EXPECT_EQ(pc.y[0], 0);
}

}  // namespace
}  // namespace tfplot
