/*
 * Computes 200 points of a step or impulse response by inverting the Laplace transform
 * numerically, one time step after another. time_response takes the coefficients from the plot
 * context, adds a pole at 0 for a step, and reduces the numerator below the denominator's degree.
 * vlach_singhal_impulse needs that form, scaled to a leading denominator coefficient of 1; its
 * samples go back into the context with flags and data range.
 */
#include "tfplot/time_response.h"

#include <array>
#include <cmath>
#include <complex>

#include "tfplot/coefficients.h"

namespace tfplot {

namespace {

struct PadePole {
  Complex z, k;
};

// One pole of each conjugate pair of the approximation, with its residue.
constexpr std::array<PadePole, 5> pade_poles{{
    {{11.83009373916819, 1.593753005885813}, {16286.62368050479, -139074.7115516051}},
    {{11.22085377939519, 4.792964167565669}, {-28178.11171305162, 74357.58237274176}},
    {{9.933383722175002, 8.033106334266296}, {14629.74025233142, -19181.80818501836}},
    {{7.781146264464616, 11.36889164904993}, {-2870.418161032078, 1674.109484084304}},
    {{4.234522494797, 14.95704378128156}, {132.1659412474876, 17.47674798877164}},
}};

constexpr int response_steps = 200;

}  // namespace

// Long division that keeps only the remainder; coefficients run from the constant up and d's last
// must not be zero. {1, 0, 1} by {1, 1}: f = 1 leaves {1, -1, 0}, then f = -1 leaves {2, 0},
// trimmed to {2}.
std::vector<double> polynomial_remainder(std::vector<double> n, const std::vector<double>& d) {
  int q = static_cast<int>(d.size()) - 1;
  for (int deg = static_cast<int>(n.size()) - 1; deg >= q; --deg) {
    double f = n[static_cast<size_t>(deg)] / d[static_cast<size_t>(q)];
    for (int k = 0; k <= q; ++k) n[static_cast<size_t>(deg - q + k)] -= f * d[static_cast<size_t>(k)];
    n[static_cast<size_t>(deg)] = 0;  // exactly, whatever the rounding
  }
  size_t m = n.size();
  while (m > 1 && n[m - 1] == 0) --m;
  n.resize(std::max<size_t>(m, 1));
  return n;
}

// The input is a pulse of height 1 over the first step, and dividing by h gives it area 1, so y[j]
// is close to the response at (j - 0.5) h. For 1 / (s + 1) and h = 0.025, y[1] is (1 - e^-0.025) /
// 0.025 = 0.98760.
std::vector<double> vlach_singhal_impulse(const std::vector<double>& a, const std::vector<double>& b, double h) {
  const size_t n = a.size() - 1;  // a[n] = 1
  std::vector<double> y(response_steps + 1, 0.0);
  if (n == 0) return y;  // no poles: nothing after t = 0
  struct Pole {
    Complex p, k, w;
    std::vector<Complex> B;  // B[1] ... B[n]; index 0 unused
  };
  std::array<Pole, 5> poles;
  for (size_t i = 0; i < poles.size(); ++i) {
    Pole& P = poles[i];
    P.p = pade_poles[i].z / h;
    P.k = pade_poles[i].k / h;
    P.w = 1.0 / P.p;
    P.B.assign(n + 1, Complex{});
    P.B[1] = a[0];
    for (size_t k = 2; k <= n; ++k) P.B[k] = a[k - 1] + P.w * P.B[k - 1];
    // The last entry becomes a reciprocal pivot, so the sum over B in the time loop stops at n -
    // 1.
    P.B[n] = 1.0 / (P.B[n] + P.p);
  }
  std::vector<double> x(n + 1, 0.0), next(n + 1, 0.0);
  for (int j = 1; j <= response_steps; ++j) {
    std::fill(next.begin(), next.end(), 0.0);
    for (const Pole& P : poles) {
      // The -1 brings in the pulse, in the first step only; later steps run on from the state x.
      Complex acc = j == 1 ? -1.0 : 0.0;
      for (size_t k = 1; k + 1 <= n; ++k) acc += P.B[k] * x[k];
      Complex u = (x[n] - P.w * acc) * P.B[n];
      next[n] -= (P.k * u).real();
      for (size_t k = n - 1; k >= 1; --k) {
        u = (u + x[k]) * P.w;
        next[k] -= (P.k * u).real();
      }
    }
    // Swapped only after all five poles, since each must see the previous step's state.
    x.swap(next);
    double sum = 0;
    for (size_t k = 1; k <= b.size() && k <= n; ++k) sum += b[k - 1] * x[k];
    y[static_cast<size_t>(j)] = sum / h;
  }
  return y;
}

Outcome time_response(PlotContext& pc, ResponseMode mode) {
  // Cleared first and set again only at the end, so a refusal leaves no plot type behind.
  pc.plot_type = PlotType::none;
  evaluate_coefficients(pc);
  if (!(std::isfinite(pc.end_time) && pc.end_time > 0))
    return Outcome::failure(messages::error_title, messages::bad_end_time);
  if (Outcome r = check_denominator(pc); !r) return r;
  if (pc.numerator_degree == 0 && pc.denominator_degree == 0)
    return Outcome::failure(messages::error_title, messages::no_roots);
  pc.reset_data_range();
  const double h = pc.end_time / response_steps;

  std::vector<double> num(pc.numerator_values.begin(), pc.numerator_values.begin() + pc.numerator_degree + 1);
  std::vector<double> den(pc.denominator_values.begin(), pc.denominator_values.begin() + pc.denominator_degree + 1);
  // The step response is the impulse response of H(s) / s.
  if (mode == ResponseMode::step) den.insert(den.begin(), 0.0);
  // The quotient dropped here stands for impulses at t = 0. For an impulse response {0, 1} over
  // {1, 1} becomes -1 / (s + 1); for a step the denominator is {0, 1, 1} and needs no division.
  if (num.size() >= den.size()) num = polynomial_remainder(num, den);

  const double lead = den.back();
  std::vector<double> a(den.size()), b(num.size());
  for (size_t k = 0; k < den.size(); ++k) a[k] = den[k] / lead;
  for (size_t k = 0; k < num.size(); ++k) b[k] = num[k] / lead;
  std::vector<double> y = vlach_singhal_impulse(a, b, h);

  pc.point_flags.fill(point_normal);
  // Nothing is computed for t = 0, so point 0 is hidden and the curve starts at point 1.
  pc.point_flags[0] = point_hidden;
  pc.point_flags[1] = point_new_stroke;
  pc.y[0] = 0;
  for (int j = 1; j <= response_steps; ++j) {
    double v = y[static_cast<size_t>(j)];
    // An overflowed value is hidden and kept out of the data range.
    if (!std::isfinite(v)) {
      pc.point_flags[static_cast<size_t>(j)] = point_hidden;
      pc.y[static_cast<size_t>(j)] = 0;
      continue;
    }
    pc.y[static_cast<size_t>(j)] = v;
    pc.widen_data_range(v);
  }
  pc.plot_type = mode == ResponseMode::step ? PlotType::step : PlotType::impulse;
  return Outcome::success();
}

}  // namespace tfplot
