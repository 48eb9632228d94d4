/*
 * Finds the zeros and poles of the transfer function held in a PlotContext. Coefficients are
 * evaluated first, because the search needs the trimmed degrees and a nonzero leading value. Each
 * root is then sought by Newton steps that shrink until the squared residual stops growing, and
 * divided out so that the next search runs on a polynomial one degree lower. The results and the
 * plot type go back into the context, where the drawing code picks them up.
 */
#include "tfplot/roots.h"

#include <cmath>

#include "tfplot/coefficients.h"

namespace tfplot {

namespace {

constexpr double tolerance = 1e-8;
constexpr double residual_tolerance = 1e-7;
constexpr double step_divisor = 4.0;
constexpr int max_trials = 41;
constexpr int max_iterations = 51;

// P(z) for the polynomial A[0..degree], with the powers of z by the real-coefficient
// recurrence z^k = 2 Re(z) z^(k-1) - |z|^2 z^(k-2).
Complex value_at(const std::vector<Complex>& a, int degree, Complex z, std::vector<Complex>& powers) {
  // The caller reuses these powers for the derivative, so they must belong to the point evaluated
  // last.
  powers[0] = 1.0;
  if (degree >= 1) powers[1] = z;
  double twice_re = 2 * z.real(), norm = std::norm(z);
  for (int k = 2; k <= degree; ++k) powers[k] = twice_re * powers[k - 1] - norm * powers[k - 2];
  Complex f = 0;
  for (int k = 0; k <= degree; ++k) f += a[k] * powers[k];
  return f;
}

Complex rounded(Complex r) {
  return {std::abs(r.real()) < tolerance ? 0.0 : r.real(), std::abs(r.imag()) < tolerance ? 0.0 : r.imag()};
}

}  // namespace

bool find_roots(int n, std::span<const double> c, std::vector<Complex>& roots) {
  roots.assign(static_cast<size_t>(std::max(n, 0)), Complex{});
  if (n <= 0) return true;
  std::vector<Complex> a(static_cast<size_t>(n) + 1), powers(static_cast<size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) a[k] = c[static_cast<size_t>(k)];

  // Degree 1 skips this loop and goes straight to the linear formula at the end.
  for (int i = n; i >= 2; --i) {
    Complex z{0.1, 1.0};
    Complex f = value_at(a, i, z, powers);
    double e = std::norm(f);
    Complex root;
    bool found = false;
    for (int iteration = 1; !found; ++iteration) {
      Complex g = 0;
      for (int k = 1; k <= i; ++k) g += static_cast<double>(k) * a[k] * powers[k - 1];
      Complex dz = 0;  // f = 0: z is already a root
      if (f != Complex{}) {
        dz = -f / g;
        // At a stationary point Newton has no direction: step off it.
        if (g == Complex{} || !std::isfinite(dz.real()) || !std::isfinite(dz.imag()))
          dz = Complex{0.1, 0.1} * (1.0 + std::abs(z));
      }
      for (int trial = 1;; ++trial) {
        Complex z1 = z + dz;
        Complex f1 = value_at(a, i, z1, powers);
        double e1 = std::norm(f1);
        if (e1 > e) {
          if (trial < max_trials) {
            dz /= step_divisor;
            continue;
          }
          // After 40 reductions the step is negligible, so only a small residual can still make
          // this point a root.
          if (std::abs(f1.real()) <= residual_tolerance && std::abs(f1.imag()) <= residual_tolerance) {
            root = z1;
            found = true;
            break;
          }
          return false;
        }
        if (std::abs(dz.real()) <= tolerance && std::abs(dz.imag()) <= tolerance) {
          root = z1;
          found = true;
          break;
        }
        if (iteration >= max_iterations) return false;
        // Accepting z1 also keeps `powers` valid, since value_at has just filled it for z1.
        z = z1;
        f = f1;
        e = e1;
        break;
      }
      // NaN coefficients never satisfy either test; the iteration limit ends them.
    }
    roots[static_cast<size_t>(i) - 1] = rounded(root);
    // Synthetic division by (s - root), using the unrounded root. For {2, 3, 1} and root -1 this
    // gives {0, 2, 1}; the shift below drops the remainder and leaves {2, 1}, whose root is -2.
    for (int k = i - 1; k >= 0; --k) a[k] += a[k + 1] * root;
    for (int k = 1; k <= i; ++k) a[k - 1] = a[k];
  }
  roots[0] = rounded(-a[0] / a[1]);
  return true;
}

Outcome find_poles_and_zeros(PlotContext& pc) {
  evaluate_coefficients(pc);
  pc.plot_type = PlotType::none;
  if (Outcome d = check_denominator(pc); !d) return d;
  bool zeros_ok = find_roots(pc.numerator_degree, pc.numerator_values, pc.zeros);
  bool poles_ok = find_roots(pc.denominator_degree, pc.denominator_values, pc.poles);
  if (!zeros_ok || !poles_ok) {
    // A failed search leaves its vector unspecified, so neither list may survive.
    pc.zeros.clear();
    pc.poles.clear();
    return Outcome::failure(messages::error_title, messages::convergence);
  }
  if (pc.numerator_degree == 0 && pc.denominator_degree == 0)
    return Outcome::failure(messages::error_title, messages::no_roots);
  return Outcome::success();
}

Outcome pole_zero_plot(PlotContext& pc) {
  Outcome r = find_poles_and_zeros(pc);
  if (r) pc.plot_type = PlotType::pole_zero;
  return r;
}

}  // namespace tfplot
