/*
 * Samples a transfer function along the imaginary axis and leaves the curve in the plot context.
 * Gain and phase evaluate the two polynomials at s = jw, while the delay is summed from the poles
 * and zeros. The limits are checked before the first point, because the logarithmic spacing
 * divides by the lower one. Finite values pass through one helper that also widens the data range,
 * and the curve's plot type is set last.
 */
#include "tfplot/frequency_plots.h"

#include <cmath>
#include <numbers>

#include "tfplot/coefficients.h"
#include "tfplot/roots.h"

namespace tfplot {

namespace {

// A point whose value overflowed is not drawn, like a point where H has no value.
void set_point(PlotContext& pc, int i, double v) {
  // A hidden point leaves the data range alone, so a single overflow cannot stretch the value
  // axis.
  if (!std::isfinite(v)) {
    pc.point_flags[i] = point_hidden;
    pc.y[i] = 0;
    return;
  }
  pc.y[i] = v;
  pc.point_flags[i] = point_normal;
  pc.widen_data_range(v);
}

// A root a + jb adds -a / (a^2 + (w - b)^2), the slope of the phase of its factor (jw - root). A
// root at -2 gives 2 / 4 = 0.5 at w = 0. A root exactly at jw is left out, as it would divide by
// zero.
double root_delay_sum(const std::vector<Complex>& roots, double w) {
  double sum = 0;
  for (Complex r : roots) {
    double a = r.real(), b = r.imag();
    double d = a * a + (w - b) * (w - b);
    if (d != 0) sum += -a / d;
  }
  return sum;
}

}  // namespace

// With limits 1 and 100, point 100 lies at 1 * 100^0.5 = 10.
double point_frequency(const PlotContext& pc, int i) {
  double lo = pc.angular_limits[0], hi = pc.angular_limits[1];
  return lo * std::pow(hi / lo, i / 200.0);
}

// Horner's scheme from the highest power down, so c needs degree + 1 entries. For c = {1, 2} and s
// = 3, v becomes 2, then 2 * 3 + 1 = 7.
Complex polynomial_at(std::span<const double> c, int degree, Complex s) {
  Complex v = 0;
  for (int k = degree; k >= 0; --k) v = v * s + c[static_cast<size_t>(k)];
  return v;
}

Outcome check_frequency_limits(const PlotContext& pc) {
  double lo = pc.angular_limits[0], hi = pc.angular_limits[1];
  if (!(std::isfinite(lo) && std::isfinite(hi)) || lo <= 0 || hi <= 0 || lo >= hi)
    return Outcome::failure(messages::error_title, messages::bad_limits);
  return Outcome::success();
}

Outcome gain_plot(PlotContext& pc) {
  evaluate_coefficients(pc);
  if (Outcome r = check_frequency_limits(pc); !r) return r;
  if (Outcome r = check_denominator(pc); !r) return r;
  pc.plot_type = PlotType::none;
  pc.reset_data_range();
  for (int i = 0; i < curve_points; ++i) {
    Complex s{0, point_frequency(pc, i)};
    double n = std::abs(polynomial_at(pc.numerator_values, pc.numerator_degree, s));
    double d = std::abs(polynomial_at(pc.denominator_values, pc.denominator_degree, s));
    if (n == 0 || d == 0) {
      pc.point_flags[i] = point_hidden;
      continue;
    }
    // Subtracting the logarithms avoids the quotient n / d, which could overflow or underflow.
    set_point(pc, i, 20 * (std::log10(n) - std::log10(d)));
  }
  pc.plot_type = PlotType::gain;
  return Outcome::success();
}

Outcome phase_plot(PlotContext& pc) {
  // Cleared before the checks, so a refused phase plot leaves no plot type; gain_plot clears it
  // only after them.
  pc.plot_type = PlotType::none;
  evaluate_coefficients(pc);
  if (Outcome r = check_frequency_limits(pc); !r) return r;
  if (Outcome r = check_denominator(pc); !r) return r;
  pc.reset_data_range();
  for (int i = 0; i < curve_points; ++i) {
    Complex s{0, point_frequency(pc, i)};
    Complex n = polynomial_at(pc.numerator_values, pc.numerator_degree, s);
    Complex d = polynomial_at(pc.denominator_values, pc.denominator_degree, s);
    if (std::abs(d) == 0) {
      pc.point_flags[i] = point_hidden;
      continue;
    }
    // Signed zeros dropped: the principal value of a negative real is +180, and a zero
    // numerator has phase 0.
    Complex q = n / d;
    set_point(pc, i, std::atan2(q.imag() + 0.0, q.real() + 0.0) * 180 / std::numbers::pi);
  }
  pc.plot_type = PlotType::phase;
  return Outcome::success();
}

// Poles count positive and zeros negative, because the delay is the negative slope of the phase
// and the poles stand in the denominator.
double group_delay(const PlotContext& pc, double w) {
  return root_delay_sum(pc.poles, w) - root_delay_sum(pc.zeros, w);
}

Outcome delay_plot(PlotContext& pc) {
  if (Outcome r = find_poles_and_zeros(pc); !r) return r;
  if (Outcome r = check_frequency_limits(pc); !r) return r;
  pc.reset_data_range();
  for (int i = 0; i < curve_points; ++i) set_point(pc, i, group_delay(pc, point_frequency(pc, i)));
  pc.plot_type = PlotType::delay;
  return Outcome::success();
}

}  // namespace tfplot
