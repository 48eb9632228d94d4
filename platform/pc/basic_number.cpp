#include "platform/pc/basic_number.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace pc::basic {

namespace {

// The seven significant digits of |value| > 0 without trailing zeros, and the power of
// ten of the last one, so that |value| = digits x 10^x.  The eighth digit of the exact
// decimal expansion decides: 5 or more rounds up.
void seven_digits(float value, std::string& digits, int& x) {
  // A float's exact expansion has fewer than 120 significant digits.
  char buf[160];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(value)),
                                 std::chars_format::scientific, 120);
  std::string all;
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') all += *p;
  int exponent = 0;  // of the first digit
  std::from_chars(p + 1 + (p[1] == '+'), res.ptr, exponent);
  digits = all.substr(0, 7);
  if (all[7] >= '5') {
    int i = 6;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    } else {
      ++digits[i];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  x = exponent - static_cast<int>(digits.size()) + 1;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string str(float value) {
  if (std::isnan(value)) return " NAN";
  if (std::isinf(value)) return value > 0 ? " INF" : "-INF";
  if (value == 0) return " 0";
  std::string s = value < 0 ? "-" : " ";
  std::string d;
  int x = 0;
  seven_digits(value, d, x);
  const int c = static_cast<int>(d.size());
  if (std::abs(x) <= 7 && x + c <= 7) {
    if (x + c <= 0) {
      s += '.';
      s.append(-(x + c), '0');
      s += d;
    } else if (x >= 0) {
      s += d;
      s.append(x, '0');
    } else {
      s += d.substr(0, x + c);
      s += '.';
      s += d.substr(x + c);
    }
    return s;
  }
  s += d[0];
  if (c > 1) {
    s += '.';
    s += d.substr(1);
  }
  const int e = x + c - 1;
  s += e < 0 ? "E-" : "E+";
  if (std::abs(e) < 10) s += '0';
  s += std::to_string(std::abs(e));
  return s;
}

double val(std::string_view text) {
  // Gather the characters that form the number, leaving out blanks, then convert.
  std::string number;
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && is_blank(text[i])) ++i;
  };
  auto digits_into = [&](std::string& out) {
    bool any = false;
    for (skip_blanks(); i < text.size() && is_digit(text[i]); skip_blanks()) {
      out += text[i++];
      any = true;
    }
    return any;
  };
  skip_blanks();
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  bool mantissa = digits_into(number);
  skip_blanks();
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    mantissa = digits_into(number) || mantissa;
  }
  if (!mantissa) return 0;
  skip_blanks();
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    ++i;
    skip_blanks();
    std::string exp = "e";
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) exp += text[i++];
    std::string exp_digits;
    // An exponent without digits is no exponent: "7e+" is 7.
    if (digits_into(exp_digits)) {
      // A very long exponent only needs to stay very large (or very small).
      const size_t lead = exp_digits.find_first_not_of('0');
      exp_digits.erase(0, lead == std::string::npos ? exp_digits.size() - 1 : lead);
      if (exp_digits.size() > 5) exp_digits = "99999";
      number += exp + exp_digits;
    }
  }
  double v = 0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Beyond a double either way: the power of ten of the first significant digit
    // tells a tiny number (".000...1", "1e-400") from a huge one.
    const size_t e = number.find('e');
    const std::string_view mant(number.data(), e == std::string::npos ? number.size() : e);
    long exp10 = 0;
    if (e != std::string::npos) {
      const char* first = number.data() + e + 1;
      std::from_chars(first + (*first == '+'), number.data() + number.size(), exp10);
    }
    const size_t point = std::min(mant.find('.'), mant.size());
    const size_t first = mant.find_first_of("123456789");
    const long order = first < point ? long(point - first) - 1 : -long(first - point);
    const bool tiny = order + exp10 < 0;
    v = tiny ? 0.0 : (number[0] == '-' ? -HUGE_VAL : HUGE_VAL);
  }
  return v;
}

bool fits_single(double value) { return std::isfinite(value) && std::fabs(value) <= FLT_MAX; }

float to_single(double value) {
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  if (std::fabs(value) > FLT_MAX) return value > 0 ? inf : -inf;
  return static_cast<float>(value);
}

}  // namespace pc::basic
