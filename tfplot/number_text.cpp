#include "tfplot/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace tfplot {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where the digits start: after leading blanks and an optional sign.
size_t after_blanks_and_sign(std::string_view text, bool& negative) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i;
}

}  // namespace

std::optional<double> leading_number(std::string_view text) {
  bool negative = false;
  const size_t i = after_blanks_and_sign(text, negative);
  // from_chars takes no sign and would take "inf" and "nan"; a number here starts with a
  // digit or with a point and a digit.
  bool starts = i < text.size() &&
                (is_digit(text[i]) || (text[i] == '.' && i + 1 < text.size() && is_digit(text[i + 1])));
  if (!starts) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
  if (ec == std::errc::invalid_argument) return std::nullopt;
  // Out of range: from_chars leaves v alone; the C library gives +-HUGE_VAL or 0.
  if (ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow from the exponent's sign.
    std::string_view rest(text.data() + i, text.size() - i);
    size_t e = rest.find_first_of("eE");
    bool underflow = e != std::string_view::npos && e + 1 < rest.size() && rest[e + 1] == '-';
    v = underflow ? 0.0 : HUGE_VAL;
  }
  return negative ? -v : v;
}

double leading_number_or_zero(std::string_view text) { return leading_number(text).value_or(0.0); }

std::optional<long> leading_integer(std::string_view text) {
  bool negative = false;
  const size_t i = after_blanks_and_sign(text, negative);
  if (i >= text.size() || !is_digit(text[i])) return std::nullopt;
  long v = 0;
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
  if (ec != std::errc()) return std::nullopt;
  return negative ? -v : v;
}

}  // namespace tfplot
