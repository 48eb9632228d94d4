/*
 * Turns doubles into fixed-width text and typed text back into doubles. mkstr clamps the field,
 * then one of two routines, chosen by the build, scales the value and tracks its exponent;
 * fixed_field cuts the digits out of a 30-character print, and the exponent follows the trimmed
 * field. conv_str parses with leading_number, checks the range and sends an accepted value back
 * through mkstr, so the text comes back normalised.
 */
#include "conlib/strconv.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "conlib/build_config.h"
#include "platform/pc/machine.h"

namespace conlib {

namespace {

constexpr double kZero = 1e-33;
constexpr int kField = 30;   // the fixed-point text is right-aligned in 30 characters
constexpr int kPoint = 14;   // ... with its decimal point as the 15th of them

// Half a unit of the last decimal, 0.005 for two decimals; added before the text is cut, it makes
// the cut round.
double rounding(int decimals) { return 5.0 * std::pow(10.0, -(decimals + 1)); }

double round_half_away(double v, int decimals) {
  if (std::fabs(v) > kZero) return v > 0 ? v + rounding(decimals) : v - rounding(decimals);
  return 0.0;
}

// k is the point's 1-based place: width 8 with k = 6 gives "*****.**".
std::string asterisks(int width, int k) {
  std::string s(static_cast<size_t>(width), '*');
  if (k >= 1 && k <= width) s[static_cast<size_t>(k - 1)] = '.';
  return s;
}

// The w-character field of v with d decimals, cut (not rounded) after the d-th decimal;
// empty when the integer part needs more than k - 2 digits.
std::string fixed_field(double v, int w, int d) {
  int k = w - d;
  char text[400];
  int n = std::snprintf(text, sizeof text, "%*.15f", kField, v);
  if (n != kField) return {};  // longer than the 30 characters: far too wide anyway
  // Lines the point up with the k-th character: w = 8 and d = 2 give k = 6 and first = 9, so
  // text[9..16] has its point at text[14]. A digit at `first` would mean a number with its front
  // or sign cut off, hence the test below.
  int first = kPoint - (k - 1);
  if (first < 0) return {};
  char c = text[first];
  if (c != ' ' && c != '-' && c != '+') return {};
  return std::string(text + first, static_cast<size_t>(w));
}

std::string trim_left(const std::string& s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}

std::string exponent_text(int e) {
  char buf[16];
  if (e > 2)
    std::snprintf(buf, sizeof buf, "E+%03d", e);
  else if (e < 0)
    std::snprintf(buf, sizeof buf, "E-%03d", -e);
  else
    buf[0] = '\0';
  return buf;
}

std::string mkstr_rotavis(double v, int w, int d) {
  v = v > 0 ? v + rounding(d) : v - rounding(d);
  // Keeps "-0.00" from appearing: with two decimals -0.003 becomes -0.008, which is below 0.01 and
  // so turns into 0.
  if (std::fabs(v) < std::pow(10.0, -d)) v = 0;
  int e = 0;
  while (std::fabs(v) >= 1000 && w >= d + 10) {
    v /= 1000;
    e += 3;
  }
  std::string field = fixed_field(v, w, d);
  if (field.empty()) return asterisks(w, w - d);
  return trim_left(field) + exponent_text(e);
}

std::string mkstr_standard(double v, int w, int d, int mode) {
  const double base = mode == 0 ? 1000.0 : 10.0;
  const int step = mode == 0 ? 3 : 1;
  const double u = v;
  v = round_half_away(v, d);
  int e = 0;
  // A sign, three digits, the point and the five characters of "E+003" need 10 places beside the
  // decimals.
  if (w >= d + 10) {
    if (std::fabs(v) >= base) {
      while (std::fabs(v) >= base) {
        v /= base;
        e += step;
      }
    } else {
      while (std::fabs(v) > kZero && std::fabs(v) < 1) {
        v *= base;
        e -= step;
      }
    }
  }
  if (mode != 0 && (e == 1 || e == 2)) {
    v *= std::pow(10.0, e);
    e = 0;
  }
  if (e < 0) {
    // With e = -3 the limit is 100, so 0.25 (250 after scaling) is written without an exponent.
    // 0.05 stays at 50E-003 and is scaled again from the unrounded u, because the first rounding
    // grew with the scaling.
    double t = std::floor(std::pow(10.0, -e) * 0.1 + 0.5);
    if (std::fabs(v) >= t) {
      v *= std::pow(10.0, e);
      e = 0;
    } else {
      v = u * std::pow(10.0, -e);
    }
  }
  if (e != 0) v = round_half_away(v, d);
  std::string field = fixed_field(v, w, d);
  if (field.empty()) return asterisks(w, w - d);
  return trim_left(field) + exponent_text(e);
}

}  // namespace

std::string mkstr(double value, int width, int decimals, int mode) {
  // Decimals come first because the width's limits depend on them.
  decimals = std::clamp(decimals, 0, 15);
  width = std::clamp(width, decimals + 2, std::min(kField, decimals + 15));
  // Infinity must not reach the scaling loops: dividing it never brings it below the base.
  if (!std::isfinite(value)) return asterisks(width, width - decimals);
  if (build() == Build::rotavis) return mkstr_rotavis(value, width, decimals);
  return mkstr_standard(value, width, decimals, mode);
}

int cmplx_mkstr(cmplx c, std::string* first, std::string* second, int width, int decimals,
                int zero_flag, int mode) {
  *first = mkstr(c.x, width, decimals, mode);
  // Judged by the text, not the value: 0.001 shown as "0.00" in a narrow field counts as zero.
  bool reads_as_zero = first->find_first_of("-123456789+E") == std::string::npos;
  *second = mkstr(zero_flag && reads_as_zero ? 0.0 : c.y, width, decimals, mode);
  return 0;
}

namespace {

// The decimal number at the start of s: blanks, sign, digits, point, exponent.  Only
// that form is read (no "inf", "nan" or hexadecimal), as a typed entry would be.
double leading_number(const std::string& s) {
  size_t i = 0, n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  size_t start = i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  size_t end = i;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    // An exponent counts only when a digit follows, so "12e" reads as 12.
    if (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      end = j;
    }
  }
  return std::strtod(s.substr(start, end - start).c_str(), nullptr);
}

}  // namespace

int conv_str(std::string* text, double* value, double maximum, double minimum, int width,
             int decimals, int mode) {
  *value = leading_number(*text);
  if (*value > maximum || *value < minimum) {
    if (pc::Machine* m = pc::current()) m->beep();
    return -1;
  }
  *text = mkstr(*value, width, decimals, mode);
  return 0;
}

}  // namespace conlib
