/*
 * Turns the coefficient texts into numbers with the context's current symbol values.
 * evaluate_coefficients runs each text through evaluate_coefficient, which multiplies in one
 * symbol at a time by evaluate_term, and then sets both degrees from the values found. It has to
 * run again after a symbol value changes, and before check_denominator, which looks only at its
 * results.
 */
#include "tfplot/coefficients.h"

#include <algorithm>
#include <cmath>

#include "tfplot/number_text.h"

namespace tfplot {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_separator(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Calls f for each blank-separated token of text.
template <typename F>
void for_each_token(std::string_view text, F&& f) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_separator(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !is_separator(text[i])) ++i;
    if (i > start) f(text.substr(start, i - start));
  }
}

// The degree lowered past zero leading coefficients, never below 0.
int16_t effective_degree(const std::array<double, max_coefficients>& v, int read_degree) {
  int d = read_degree;
  while (d > 0 && v[static_cast<size_t>(d)] == 0) --d;
  return static_cast<int16_t>(d);
}

}  // namespace

double evaluate_term(const PlotContext& pc, std::string_view token) {
  std::string_view name = token;
  long exponent = 1;
  if (size_t caret = token.find('^'); caret != std::string_view::npos) {
    name = token.substr(0, caret);
    // A caret without a readable integer after it counts as exponent 0, which makes the factor 1.
    exponent = leading_integer(token.substr(caret + 1)).value_or(0);
  }
  for (size_t i = 0; i < pc.names.size(); ++i) {
    if (pc.names[i] == name) return std::pow(pc.values[i], static_cast<double>(exponent));
  }
  return 1.0;
}

double evaluate_coefficient(const PlotContext& pc, std::string_view text) {
  double sum = 0, product = 0;
  bool first = true;
  for_each_token(text, [&](std::string_view token) {
    if (first) {
      product = leading_number_or_zero(token);
      first = false;
    } else if (is_letter(token.front())) {
      product *= evaluate_term(pc, token);
    } else {
      // A token without a leading letter closes the running product: for "+2 R1 +3" with R1 = 4, 8
      // goes into the sum, 3 is left, and the return adds it to give 11.
      sum += product;
      product = leading_number_or_zero(token);
    }
  });
  return sum + product;
}

void evaluate_coefficients(PlotContext& pc) {
  pc.numerator_values.fill(0.0);
  pc.denominator_values.fill(0.0);
  for (int i = 0; i <= pc.numerator_read_degree() && i < max_coefficients; ++i)
    pc.numerator_values[static_cast<size_t>(i)] = evaluate_coefficient(pc, pc.numerator_texts[static_cast<size_t>(i)]);
  // Coefficients beyond the table are not evaluated, so the degree is capped to match before
  // effective_degree uses it as an index.
  pc.numerator_degree = effective_degree(pc.numerator_values, std::min(pc.numerator_read_degree(), max_coefficients - 1));
  for (int i = 0; i <= pc.denominator_read_degree() && i < max_coefficients; ++i)
    pc.denominator_values[static_cast<size_t>(i)] =
        evaluate_coefficient(pc, pc.denominator_texts[static_cast<size_t>(i)]);
  pc.denominator_degree =
      effective_degree(pc.denominator_values, std::min(pc.denominator_read_degree(), max_coefficients - 1));
}

Outcome check_denominator(const PlotContext& pc) {
  // Zero leading values were already skipped, so degree 0 with a zero value means that no
  // evaluated coefficient is left.
  if (pc.denominator_degree < 0 || (pc.denominator_degree == 0 && pc.denominator_values[0] == 0))
    return Outcome::failure(messages::error_title, messages::zero_denominator);
  return Outcome::success();
}

}  // namespace tfplot
