/*
 * Splits entries such as "4.7n" into a number and a factor, and writes single-precision values
 * with a metric prefix. On entry, suffix_factor judges the last character and val reads the rest.
 * On output, engineering_text scales the value by thousands while counting the exponent, takes the
 * prefix for it from prefix_text, and rounds the mantissa before str writes it.
 */
#include "platform/pc/engineering_number.h"

#include <cmath>

#include "platform/pc/basic_number.h"

namespace pc::basic {

double suffix_factor(char c) {
  switch (c) {
    case 'f': case 'F': return 1e-15;
    case 'p': case 'P': return 1e-12;
    case 'n': case 'N': return 1e-9;
    case 'u': case 'U': case micro_sign: return 1e-6;
    case 'm': return 1e-3;
    case 'k': case 'K': return 1e3;
    case 'M': return 1e6;
    case 'G': case 'g': return 1e9;
    case 'T': case 't': return 1e12;
    default: return 0;
  }
}

EngineeringEntry engineering_entry(std::string_view entry) {
  // Factor 0 doubles as "no suffix", so an empty entry goes to val whole and back() is not called
  // on it.
  const double factor = entry.empty() ? 0 : suffix_factor(entry.back());
  if (factor == 0) return {val(entry), 1};
  return {val(entry.substr(0, entry.size() - 1)), factor};
}

namespace {

const char* prefix_text(int exponent, PrefixText style) {
  static const char* const letters[] = {"f", "p", "n", "u", "m", "", "k", "M", "G"};
  static const char* const blank_and_letters[] = {" f", " p", " n", " \xE6", " m", "", " k", " M", " G"};
  if (exponent < -15 || exponent > 9) return nullptr;
  // Exponent -15 gives index 0, 0 gives 5 (no letter) and 9 gives 8; exponents must be multiples
  // of 3.
  const int i = (exponent + 15) / 3;
  return style == PrefixText::letter ? letters[i] : blank_and_letters[i];
}

float pow10f(int e) { return static_cast<float>(std::pow(10.0, e)); }

// With 4 digits, 4.7 gets 3 decimals, 47 gets 2 and 470 gets 1.
int decimals(float mantissa, int digits) {
  return mantissa < 10 ? digits - 1 : mantissa < 100 ? digits - 2 : digits - 3;
}

}  // namespace

std::string engineering_text(float value, int digits, std::string_view unit, EngineeringForm form) {
  if (value == 0) return {};
  // Normalising a value that is not finite would never end.
  if (!std::isfinite(value)) return str(value) + std::string(unit);
  float x = value;
  int e = 0;
  while (!(std::fabs(x) >= 1 && std::fabs(x) < 1000)) {
    if (std::fabs(x) >= 1000) {
      x = x / 1000;
      e += 3;
    } else {
      x = x * 1000;
      e -= 3;
    }
  }
  const char* prefix = prefix_text(e, form.prefix);
  if (prefix == nullptr) return str(value) + std::string(unit);
  if (form.rounding == MantissaRounding::signed_mantissa) {
    const int p = decimals(x, digits);
    x = std::floor(x * pow10f(p) + 0.5f) / pow10f(p);
  } else {
    const float m = std::fabs(x);
    const int p = decimals(m, digits);
    const float rounded = std::floor(m * pow10f(p) + 0.5f) / pow10f(p);
    x = value < 0 ? -rounded : rounded;
  }
  // The sign place and the point account for the 2 in digits + 2: with 4 digits " 1" becomes "
  // 1.000".
  std::string s = str(x);
  if (s.find('.') == std::string::npos) s += '.';
  while (static_cast<int>(s.size()) < digits + 2) s += '0';
  return s + prefix + std::string(unit);
}

}  // namespace pc::basic
