// The plotter's polynomial root finder: a damped Newton iteration in complex arithmetic
// from one fixed starting point, with deflation after each root.
#pragma once

#include <span>
#include <vector>

#include "tfplot/outcome.h"
#include "tfplot/plot_context.h"

namespace tfplot {

// Finds the n roots of c[0] + c[1] s + ... + c[n] s^n (c[n] != 0).  On success `roots`
// holds them, roots[k] being the root at position k + 1 (the first found is at position
// n, the last, from the linear remainder, at position 1); real or imaginary parts below
// 1e-8 in magnitude are stored as 0.  Degree 0 gives success with no roots.  Fails when
// the iteration does not converge; `roots` is then unspecified.
bool find_roots(int n, std::span<const double> c, std::vector<Complex>& roots);

// Evaluates the coefficients and finds the zeros and poles into `pc`, with the checks of
// the pole/zero map and the delay plot: a zero denominator, a failed search, and both
// degrees 0.  The plot type becomes 0.
Outcome find_poles_and_zeros(PlotContext& pc);

// The "Pole/Zero" command: the roots, then plot type 4.
Outcome pole_zero_plot(PlotContext& pc);

}  // namespace tfplot
