// Numeric evaluation of the coefficient texts from the current symbol values.
//
// A coefficient text is a sum of blank-separated products.  A product starts with a
// token that does not begin with a letter (a number such as "+1.0", "-1,0" or 0.001, or
// a lone "+") and goes on with tokens that begin with a letter: a name, or a name with
// "^" and an integer exponent.
#pragma once

#include <string_view>

#include "tfplot/outcome.h"
#include "tfplot/plot_context.h"

namespace tfplot {

// The factor of one name token: the name's value raised to the exponent, or 1 for a name
// that is not among the context's names (whatever the exponent).
double evaluate_term(const PlotContext& pc, std::string_view token);

// The value of one coefficient text; a text without any token is 0.
double evaluate_coefficient(const PlotContext& pc, std::string_view text);

// Fills the numerator and denominator values and degrees from the texts and the current
// values.  The window commits the grid cell being edited before it calls this.
void evaluate_coefficients(PlotContext& pc);

// Failure when the evaluated denominator is the zero polynomial (every analysis refuses
// it rather than divide by it).
Outcome check_denominator(const PlotContext& pc);

}  // namespace tfplot
