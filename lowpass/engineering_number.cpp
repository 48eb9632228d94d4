#include "lowpass/engineering_number.h"

#include <cmath>

#include "lowpass/basic_number.h"

namespace lowpass {

namespace {

// The factor of a prefix letter, or 0 for a character that is none.
double prefixFactor(char c) {
  switch (c) {
    case 'f': case 'F': return 1e-15;
    case 'p': case 'P': return 1e-12;
    case 'n': case 'N': return 1e-9;
    case 'u': case 'U': case kMicroSign: return 1e-6;
    case 'm': return 1e-3;
    case 'k': case 'K': return 1e3;
    case 'M': return 1e6;
    case 'G': case 'g': return 1e9;
    case 'T': case 't': return 1e12;
    default: return 0;
  }
}

const char* prefixText(int exponent) {
  switch (exponent) {
    case -15: return " f";
    case -12: return " p";
    case -9: return " n";
    case -6: return " \xE6";
    case -3: return " m";
    case 0: return "";
    case 3: return " k";
    case 6: return " M";
    case 9: return " G";
    default: return nullptr;
  }
}

}  // namespace

float parseEngineeringValue(std::string& entry, ErrorHandler& errors) {
  std::string text = " " + entry;
  double factor = prefixFactor(text.back());
  double value = factor != 0 ? readBasicNumber(std::string_view(text).substr(0, text.size() - 1)) * factor
                             : readBasicNumber(text);
  float result = 0;
  if (std::isfinite(value) && std::fabs(value) <= 3.4028234663852886e38)
    result = static_cast<float>(value);
  else
    errors.reportError(kOverflow);
  entry = basicNumberText(result);
  return result;
}

std::string engineeringText(float value, int digits, std::string_view unit) {
  if (value == 0) return "";
  if (!std::isfinite(value)) return basicNumberText(value) + std::string(unit);
  float mantissa = std::fabs(value);
  int exponent = 0;
  while (mantissa < 1) {
    mantissa *= 1000;
    exponent -= 3;
  }
  while (mantissa >= 1000) {
    mantissa /= 1000;
    exponent += 3;
  }
  const char* prefix = prefixText(exponent);
  if (prefix == nullptr) return basicNumberText(value) + std::string(unit);

  int d = digits - (mantissa < 10 ? 1 : mantissa < 100 ? 2 : 3);
  float scale = static_cast<float>(std::pow(10.0, d));
  mantissa = std::floor(mantissa * scale + 0.5f) / scale;
  std::string text = basicNumberText(value < 0 ? -mantissa : mantissa);
  if (text.find('.') == std::string::npos) text += '.';
  while (static_cast<int>(text.size()) < digits + 2) text += '0';
  return text + prefix + std::string(unit);
}

std::string printerText(std::string_view screenText) {
  std::string out(screenText);
  for (char& c : out)
    if (c == kMicroSign) c = 'u';
  return out;
}

void formatEngineeringValue(float value, int column, int digits, std::string_view unit,
                            int printMode, EngineeringOutput& out) {
  std::string text = engineeringText(value, digits, unit);
  if (text.empty()) return;
  if (column == 0) column = out.currentColumn();
  out.writeScreen(column, text);
  if (printMode != 0) out.writePrinter(column, printerText(text));
}

}  // namespace lowpass
