// Cross-checks of the root finder and of the frequency curves against numpy and scipy.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>

#include "tfplot/frequency_plots.h"
#include "tfplot/grf_file.h"
#include "tfplot/roots.h"
#include "tfplot/time_response.h"
#include "tfplot/tests/python_oracle.h"
#include "tfplot/tests/test_support.h"

namespace tfplot {
namespace {

using test::run_oracle;
using test::TempDir;

// Seventeen significant digits bring a double back unchanged from text, so the exchange with
// Python adds no error of its own to the tight tolerances below.
std::string exact(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Every number gets a leading blank, so the result can directly follow a keyword such as "coef" or
// "gain".
std::string numbers(const double* v, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += " " + exact(v[i]);
  return s;
}

// The Butterworth denominators of the given orders, from scipy.
std::map<int, std::vector<double>> butterworth(const std::vector<std::string>& orders) {
  std::vector<std::string> args{"butter"};
  args.insert(args.end(), orders.begin(), orders.end());
  auto out = run_oracle(args);
  std::map<int, std::vector<double>> m;
  // An empty map stands for an oracle that could not run; the callers' size assertions turn it
  // into a message naming the Python packages needed.
  if (!out) return m;
  std::istringstream in(*out);
  std::string line;
  while (std::getline(in, line)) {
    // A line holds the order and then its coefficients; reading stops at the end of the line, so
    // their number need not be known.
    std::istringstream l(line);
    int n = 0;
    l >> n;
    double c;
    while (l >> c) m[n].push_back(c);
  }
  return m;
}

// A transfer-function file whose coefficient lines are the plain numbers given.
std::string grf_of(const std::vector<double>& num, const std::vector<double>& den) {
  auto lines = [](const std::vector<double>& c) {
    std::vector<std::string> out;
    // Positive values need an explicit sign, while negative ones bring their own: {1, 0, -6}
    // becomes " +1", "0", " -6". The index in the vector is the power of s.
    for (double v : c) out.push_back(v == 0 ? "0" : (v > 0 ? " +" : " ") + exact(v));
    return out;
  };
  // Plain numbers need no symbols, so the name line and the value section stay empty; the single
  // inner list is the only numerator.
  return test::grf_text("", lines(den), {lines(num)}, "");
}

// Compares the oracle's errors with the limit for their quantity. The expected count matters as
// much as the limits: without it, a case missing from the oracle's answer would pass unnoticed.
void check_errors(const std::string& text, const std::map<std::string, double>& tolerance, size_t expected) {
  auto errors = test::oracle_errors(text);
  EXPECT_EQ(errors.size(), expected);
  std::map<std::string, double> worst;
  for (const auto& [key, err] : errors) {
    // The quantity is what follows the first blank of the key, so case names must not contain
    // blanks; they use underscores instead.
    std::string quantity = key.substr(key.find(' ') + 1);
    ASSERT_TRUE(tolerance.count(quantity)) << key;
    EXPECT_LE(err, tolerance.at(quantity)) << key;
    // A quantity seen for the first time starts from 0 here.
    worst[quantity] = std::max(worst[quantity], err);
  }
  for (const auto& [q, e] : worst) std::cout << "largest " << q << " error: " << e << "\n";
}

TEST(CrossCheck, RootsAgainstNumpy) {
  TempDir dir;
  auto butter = butterworth({"2", "3", "4", "5", "6", "7", "8"});
  ASSERT_EQ(butter.size(), 7u) << "python3 with numpy and scipy is needed (python3-numpy, python3-scipy)";

  struct Case {
    std::string name;
    std::vector<double> num, den;
  };
  std::vector<Case> cases;
  for (auto& [n, den] : butter) cases.push_back({"butterworth" + std::to_string(n), {1}, den});
  // Coefficients run from the constant term upwards, so {2, 2, 1} is the polynomial in the
  // comment.
  cases.push_back({"pair", {1, 1}, {2, 2, 1}});                 // s^2 + 2 s + 2, zero -1
  cases.push_back({"imaginary", {0, 1}, {1, 0, 1}});            // s^2 + 1, zero 0
  cases.push_back({"first_order", {1}, {1, 1}});                // 1 + s
  cases.push_back({"real_roots", {-6, 11, -6, 1}, {24, 50, 35, 10, 1}});  // zeros 1 2 3, poles -1 -2 -3 -4
  cases.push_back({"notch", {1, 0.1, 1}, {1, 2, 2, 1}});

  std::string file;
  for (const Case& c : cases) {
    PlotContext pc;
    ASSERT_TRUE(parse_grf(pc, grf_of(c.num, c.den), "x.grf")) << c.name;
    ASSERT_TRUE(pole_zero_plot(pc)) << c.name;
    auto add = [&](const std::string& name, const std::vector<double>& coef, const std::vector<Complex>& roots) {
      // A constant has no roots and gets no entry. The Butterworth cases therefore add one entry
      // each, for their poles, and "first_order" also adds just one; this explains the sum of
      // counts at the end.
      if (coef.size() < 2) return;
      file += "case " + name + "\ncoef" + numbers(coef.data(), coef.size()) + "\nroots";
      for (Complex r : roots) file += " " + exact(r.real()) + " " + exact(r.imag());
      file += "\n";
    };
    add(c.name + "_poles", c.den, pc.poles);
    add(c.name + "_zeros", c.num, pc.zeros);
  }
  test::write_text(dir / "roots.txt", file);
  auto out = run_oracle({"roots", (dir / "roots.txt").string()});
  ASSERT_TRUE(out);
  check_errors(*out, {{"roots", 1e-10}}, 7 + 2 + 2 + 1 + 2 + 2);
}

TEST(CrossCheck, CurvesAgainstScipyFreqs) {
  TempDir dir;
  auto butter = butterworth({"5"});
  ASSERT_EQ(butter.size(), 1u) << "python3 with numpy and scipy is needed (python3-numpy, python3-scipy)";

  struct Case {
    std::string name;
    std::string grf;
    double lo, hi;
  };
  const Case cases[] = {
      {"first_order", grf_of({1}, {1, 1}), 0.1, 10},
      {"butterworth5", grf_of({1}, butter[5]), 0.01, 100},
      {"notch", grf_of({1, 0.1, 1}, {1, 2, 2, 1}), 0.1, 10},
      {"band_pass", grf_of({0, 1}, {1, 0.2, 1}), 0.1, 10},
      // A high-pass R C from symbols: H = s R1 C1 / (1 + s R1 C1), corner 1000 rad/s.
      {"rc_high_pass", test::grf_text("R1 C1 ", {" +1", " +1.0 R1 C1"}, {{"0", " +1.0 R1 C1"}},
                                      "1000\n1e-06\n10\n100000\n0.1\n0\n"), 10, 1e5},
  };
  std::string file;
  for (const Case& c : cases) {
    PlotContext pc;
    ASSERT_TRUE(parse_grf(pc, c.grf, "x.grf")) << c.name;
    // The limits replace those read from the file and must be set before the curves are computed,
    // as the points are spread between them.
    pc.set_angular_limit(0, c.lo);
    pc.set_angular_limit(1, c.hi);
    ASSERT_TRUE(gain_plot(pc)) << c.name;
    // All three plot commands write into the same y array, so gain and phase are copied before the
    // next command overwrites them. Delay comes last and is read from the context directly.
    std::array<double, curve_points> gain = pc.y;
    ASSERT_TRUE(phase_plot(pc)) << c.name;
    std::array<double, curve_points> phase = pc.y;
    ASSERT_TRUE(delay_plot(pc)) << c.name;
    // A hidden point or a broken stroke would have no comparable value. The flags checked are
    // those left by the delay plot.
    for (int16_t f : pc.point_flags) ASSERT_EQ(f, point_normal) << c.name;
    file += "case " + c.name + "\n";
    // The evaluated coefficients are sent, not the texts, because the oracle gets no symbol
    // values: for "rc_high_pass", R1 C1 is 1000 * 1e-06, so the denominator goes out as 1 and
    // 0.001.
    file += "num" + numbers(pc.numerator_values.data(), static_cast<size_t>(pc.numerator_degree) + 1) + "\n";
    file += "den" + numbers(pc.denominator_values.data(), static_cast<size_t>(pc.denominator_degree) + 1) + "\n";
    file += "limits " + exact(c.lo) + " " + exact(c.hi) + "\n";
    file += "gain" + numbers(gain.data(), gain.size()) + "\n";
    file += "phase" + numbers(phase.data(), phase.size()) + "\n";
    file += "delay" + numbers(pc.y.data(), pc.y.size()) + "\n";
  }
  test::write_text(dir / "curves.txt", file);
  auto out = run_oracle({"curves", (dir / "curves.txt").string()});
  // Five cases with four quantities each give 20 errors.
  ASSERT_TRUE(out);
  // Gain in dB and phase in degrees, absolute; delay relative to the curve's largest value.
  check_errors(*out, {{"gain", 1e-10}, {"phase", 1e-10}, {"delay", 1e-10}, {"slope", 1e-6}}, 5 * 4);
}

TEST(CrossCheck, TimeResponsesAgainstScipy) {
  TempDir dir;
  auto butter = butterworth({"4"});
  ASSERT_EQ(butter.size(), 1u) << "python3 with numpy and scipy is needed (python3-numpy, python3-scipy)";
  struct Case {
    std::string name;
    std::vector<double> num, den;
    double end_time;
  };
  const Case cases[] = {
      {"first_order", {1}, {1, 1}, 5},
      {"butterworth4", {1}, butter[4], 20},
      {"resonance", {2, 1}, {4, 0.5, 1}, 15},      // (s + 2) / (s^2 + 0.5 s + 4)
      {"band_pass", {0, 1}, {1, 1, 1}, 10},        // s / (s^2 + s + 1)
      {"slow_and_fast", {10}, {10, 11, 1}, 8},     // 10 / ((s + 1) (s + 10))
  };
  std::string file;
  for (const Case& c : cases)
    for (ResponseMode mode : {ResponseMode::impulse, ResponseMode::step}) {
      PlotContext pc;
      ASSERT_TRUE(parse_grf(pc, grf_of(c.num, c.den), "x.grf")) << c.name;
      // Set after parsing, so that the file cannot override it, and before the response is
      // computed over that time.
      pc.end_time = c.end_time;
      ASSERT_TRUE(time_response(pc, mode)) << c.name;
      bool step = mode == ResponseMode::step;
      file += "case " + c.name + (step ? "_step" : "_impulse") + "\n";
      // These are the case's own numbers rather than the context's evaluated ones, so an error in
      // writing or parsing the file would show up as a difference too.
      file += "num" + numbers(c.num.data(), c.num.size()) + "\n";
      file += "den" + numbers(c.den.data(), c.den.size()) + "\n";
      file += "end " + exact(c.end_time) + "\nstep " + (step ? "1" : "0") + "\n";
      // Point 0 is left out; the 200 values sent are y[1] to y[200].
      file += "y" + numbers(pc.y.data() + 1, 200) + "\n";
    }
  test::write_text(dir / "responses.txt", file);
  auto out = run_oracle({"responses", (dir / "responses.txt").string()});
  ASSERT_TRUE(out);
  // Relative to the largest value of each response.
  check_errors(*out, {{"average", 1e-8}}, 5 * 2);
}

}  // namespace
}  // namespace tfplot
