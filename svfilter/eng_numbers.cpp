#include "svfilter/eng_numbers.h"

#include <cmath>

#include "platform/pc/basic_number.h"
#include "platform/pc/engineering_number.h"

namespace svf {

namespace {

// The designer's engineering numbers: bare prefix letters, and the decimals chosen on
// the signed mantissa.
constexpr pc::basic::EngineeringForm kForm{pc::basic::PrefixText::letter,
                                           pc::basic::MantissaRounding::signed_mantissa};

}  // namespace

void ENGVAL(std::string& text) {
  const pc::basic::EngineeringEntry entry = pc::basic::engineering_entry(text);
  // Single precision throughout: the number is stored, then multiplied by the factor.
  const float v = pc::basic::to_single(entry.number) * static_cast<float>(entry.factor);
  text = pc::basic::str(v);
}

std::string EngText(float value, int digits, std::string_view unit) {
  if (value == 0) return "0";
  return pc::basic::engineering_text(value, digits, unit, kForm);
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
