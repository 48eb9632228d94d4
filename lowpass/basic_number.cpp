/*
 * Converts between single-precision values and their text form, in two independent functions
 * without shared state. Writing reduces the value to at most seven digits and a decimal exponent,
 * then picks plain or E notation. Reading first gathers a blank-free copy of the number, because
 * std::from_chars would stop at a blank, and converts that.
 */
#include "lowpass/basic_number.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace lowpass {

std::string basicNumberText(float value) {
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return value > 0 ? " Inf" : "-Inf";
  // Negative zero compares equal too and loses its sign.
  if (value == 0) return " 0";
  // Seven significant digits: d.dddddde±XX.
  char buf[32];
  // Taking the magnitude fixes the layout for the slicing below: digit, point, six decimals, 'e',
  // then the signed exponent at buf + 9. One byte is held back for the terminator atoi needs.
  auto res = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(double(value)),
                           std::chars_format::scientific, 6);
  *res.ptr = 0;
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, buf + 8);
  int exponent = std::atoi(buf + 9);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());

  std::string body;
  // 1000 has digits "1" and exponent 3, giving "1000"; 12.5 has "125" and 1, giving "12.5". 0.05
  // needs one zero and one digit and becomes ".05", but 0.01234567 would need eight places and
  // becomes "1.234567E-02".
  if (exponent >= 0 && exponent < 7) {
    // Integer part of exponent + 1 digits, the rest after the point.
    if (n <= exponent + 1) {
      body = digits + std::string(exponent + 1 - n, '0');
    } else {
      body = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
  } else if (exponent < 0 && (-exponent - 1) + n <= 7) {
    body = "." + std::string(-exponent - 1, '0') + digits;
  } else {
    body = digits.substr(0, 1);
    if (n > 1) body += "." + digits.substr(1);
    body += exponent < 0 ? "E-" : "E+";
    int ae = std::abs(exponent);
    if (ae < 10) body += '0';
    body += std::to_string(ae);
  }
  return (value < 0 ? "-" : " ") + body;
}

double readBasicNumber(std::string_view text, bool* overflow) {
  // Gather the characters that form a number, skipping blanks, then convert.
  std::string number;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  auto digitsInto = [&](std::string& out) {
    bool any = false;
    for (skipBlanks(); i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); skipBlanks()) {
      out += text[i++];
      any = true;
    }
    return any;
  };
  skipBlanks();
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    // A plus is dropped, as from_chars rejects it in front of a number.
    if (text[i] == '-') number += '-';
    ++i;
  }
  bool mantissa = digitsInto(number);
  skipBlanks();
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    // digitsInto has to stand first: after "12" the || would otherwise skip it and lose the
    // decimals.
    mantissa = digitsInto(number) || mantissa;
  }
  if (!mantissa) {
    if (overflow) *overflow = false;
    return 0;
  }
  skipBlanks();
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    size_t mark = i;
    // Built apart from number, so "2e" without exponent digits still reads as 2. A 'd' mark also
    // becomes 'e'.
    std::string exp = "e";
    ++i;
    skipBlanks();
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) exp += text[i++];
    std::string expDigits;
    if (digitsInto(expDigits)) {
      // A very long exponent only needs to stay very large.
      if (expDigits.size() > 5) expDigits = "99999";
      number += exp + expDigits;
    } else {
      i = mark;
    }
  }
  double v = 0;
  auto res = std::from_chars(number.data(), number.data() + number.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Beyond a double either way: the power of ten of the first significant digit
    // tells a tiny number (".000...1", "1e-400") from a huge one.
    const size_t e = number.find('e');
    const std::string_view mant(number.data(), e == std::string::npos ? number.size() : e);
    const long exp10 = e == std::string::npos ? 0 : std::strtol(number.c_str() + e + 1, nullptr, 10);
    const size_t point = std::min(mant.find('.'), mant.size());
    const size_t first = mant.find_first_of("123456789");
    // Counts from the point: "123" gives 2, ".001" gives -3. Adding the exponent tells "1e400"
    // (400, infinite) from "1e-400" (-400, zero).
    const long order = first < point ? long(point - first) - 1 : -long(first - point);
    const bool tiny = order + exp10 < 0;
    v = tiny ? 0.0 : (number[0] == '-' ? -HUGE_VAL : HUGE_VAL);
  }
  // The value is returned even when flagged: "1e39" yields 1e39 with *overflow true.
  if (overflow) *overflow = !(std::isfinite(v) && std::fabs(v) <= FLT_MAX);
  return v;
}

}  // namespace lowpass
