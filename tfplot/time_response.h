// Step and impulse responses of H(s) = N(s) / D(s) at 200 equal steps from 0 to the end
// time, by the Vlach-Singhal numerical inversion of the Laplace transform: a Pade
// approximation of the exponential (orders 8 over 10) used as a one-step formula on the
// state equations of H.  No poles are computed.
#pragma once

#include <vector>

#include "tfplot/outcome.h"
#include "tfplot/plot_context.h"

namespace tfplot {

enum class ResponseMode { step, impulse };

// The remainder of the division of n (degree m) by d (degree q, d[q] != 0), with its
// degree lowered past zero leading coefficients (never below 0; an exact division gives
// the zero polynomial of degree 0).
std::vector<double> polynomial_remainder(std::vector<double> n, const std::vector<double>& d);

// The 200 values y_1 ... y_200 of the impulse response of b(s) / a(s) (a monic of degree
// n >= 1, b of degree below n) at t_j = j h, as the one-step formula gives them.
std::vector<double> vlach_singhal_impulse(const std::vector<double>& a, const std::vector<double>& b, double h);

// Computes the curve into the context's y values (points 1 to 200; point 0 is not drawn,
// point 1 starts the stroke), sets the plot type (5 step, 6 impulse); on failure the
// outcome holds the message.  A function whose numerator is not of lower degree than its
// denominator (than s times it, for the step) loses the impulses at t = 0, which the plot
// does not show: the numerator is replaced by the remainder of that division.
Outcome time_response(PlotContext& pc, ResponseMode mode);

}  // namespace tfplot
