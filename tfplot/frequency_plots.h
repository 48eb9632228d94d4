// Gain in dB, phase in degrees and group delay in seconds of H(s) = N(s) / D(s) at the
// 201 logarithmically spaced angular frequencies between the context's limits.
#pragma once

#include <span>

#include "tfplot/outcome.h"
#include "tfplot/plot_context.h"

namespace tfplot {

// Angular frequency of point i (0 to 200): lo (hi / lo)^(i / 200).
double point_frequency(const PlotContext& pc, int i);

// c[0] + c[1] s + ... + c[degree] s^degree.
Complex polynomial_at(std::span<const double> c, int degree, Complex s);

// Failure unless 0 < lo < hi (both finite).
Outcome check_frequency_limits(const PlotContext& pc);

// Each computes the curve into the context's y values, point flags and data range and
// sets the plot type (1, 2, 3); on failure the outcome holds the message.  The window
// commits the edited cell before and repaints after.
Outcome gain_plot(PlotContext& pc);
Outcome phase_plot(PlotContext& pc);
Outcome delay_plot(PlotContext& pc);

// Group delay at angular frequency w of the context's zeros and poles.
double group_delay(const PlotContext& pc, double w);

}  // namespace tfplot
