#include "svfilter/eng_numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace svf {

namespace {

// The seven significant digits of |value| (no trailing zeros) and the power of ten of
// the last one, so that |value| = digits x 10^x.  The rounding looks at the exact
// decimal expansion of the float: an eighth digit of 5 or more rounds up.
void SevenDigits(float value, std::string& digits, int& x) {
  char buf[200];
  // A float's exact decimal expansion has fewer than 120 significant digits.
  std::snprintf(buf, sizeof buf, "%.120e", std::fabs(static_cast<double>(value)));
  std::string all;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') all += *p;
  int exponent = std::atoi(p + 1);  // of the first digit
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

float Pow10f(int e) { return static_cast<float>(std::pow(10.0, e)); }

}  // namespace

std::string PlainNumber(float value) {
  if (std::isnan(value)) return " NAN";
  std::string s = std::signbit(value) && value != 0 ? "-" : " ";
  if (std::isinf(value)) return s + "INF";
  if (value == 0) return " 0";
  std::string d;
  int x = 0;
  SevenDigits(value, d, x);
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
  char buf[16];
  std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
  return s + buf;
}

float LeadingValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string num;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) num += text[i++];
  bool any = false, point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      num += c;
      any = true;
    } else if (c == '.' && !point) {
      num += c;
      point = true;
    } else {
      break;
    }
  }
  if (!any) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exp = "e";
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
    bool expDigits = false;
    for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) {
      exp += text[j];
      expDigits = true;
    }
    if (expDigits) num += exp;
  }
  const double v = std::strtod(num.c_str(), nullptr);
  // Beyond the single range the value is infinite (a plain cast would be undefined).
  if (std::fabs(v) > std::numeric_limits<float>::max()) return std::copysign(INFINITY, v);
  return static_cast<float>(v);
}

void ENGVAL(std::string& text) {
  text.insert(text.begin(), ' ');
  const char last = text.back();
  float factor = 0;
  switch (last) {
    case 'f': case 'F': factor = 1e-15f; break;
    case 'p': case 'P': factor = 1e-12f; break;
    case 'n': case 'N': factor = 1e-9f; break;
    case 'u': case 'U': case '\xE6': factor = 1e-6f; break;
    case 'm': factor = 1e-3f; break;
    case 'k': case 'K': factor = 1e3f; break;
    case 'M': factor = 1e6f; break;
    case 'G': case 'g': factor = 1e9f; break;
    case 'T': case 't': factor = 1e12f; break;
    default: break;
  }
  float v = factor != 0 ? LeadingValue(std::string_view(text).substr(0, text.size() - 1)) * factor
                        : LeadingValue(text);
  text = PlainNumber(v);
}

std::string EngText(float value, int digits, std::string_view unit) {
  if (value == 0) return "0";
  // Normalising an infinite or undefined value would never end: it keeps its fixed text.
  if (!std::isfinite(value)) return PlainNumber(value) + std::string(unit);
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
  const int p = x < 10 ? digits - 1 : x < 100 ? digits - 2 : digits - 3;
  x = std::floor(x * Pow10f(p) + 0.5f) / Pow10f(p);
  std::string s = PlainNumber(x);
  if (s.find('.') == std::string::npos) s += '.';
  while (static_cast<int>(s.size()) < digits + 2) s += '0';
  static const char* const kPrefix[] = {"f", "p", "n", "u", "m", "", "k", "M", "G"};
  if (e >= -15 && e <= 9)
    s += kPrefix[(e + 15) / 3];
  else
    s = PlainNumber(value);
  return s + std::string(unit);
}

void ENGOUT(float value, int& digits, std::string_view unit, int destination, EngWriter& out) {
  bool lineForm = false;
  if (digits < 0) {
    digits = -digits;
    lineForm = true;
  }
  std::string s = EngText(value, digits, unit);
  // A zero is a bare "0" on the destination's device, with no line end even in the
  // line form.
  if (value == 0) lineForm = false;
  if (lineForm) {
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    out.Screen(s + "\n");
  } else if (destination == 0) {
    out.Screen(s);
  } else if (destination > 0) {
    out.Printer(s);
  }
}

void STD1PCT(float& r) {
  if (!(r > 0) || std::isinf(r)) return;
  const float L = std::log(r) / std::log(10.0f);
  const float D = std::floor(L);
  const float F = (L - D) * 96;
  float i = std::nearbyint(F);
  if (F - i < 0) i -= 1;
  const float scale = static_cast<float>(std::pow(10.0f, D - 2));
  const float lo = std::floor(std::pow(10.0f, i / 96) * 100 + 0.5f) * scale;
  const float hi = std::floor(std::pow(10.0f, (i + 1) / 96) * 100 + 0.5f) * scale;
  r = r <= (lo + hi) / 2 ? lo : hi;
}

}  // namespace svf
