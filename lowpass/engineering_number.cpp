#include "lowpass/engineering_number.h"

#include "platform/pc/basic_number.h"
#include "platform/pc/engineering_number.h"

namespace lowpass {

namespace {

// The designer's engineering numbers: a blank before each prefix, the micro sign, and
// the decimals chosen on the magnitude.
constexpr pc::basic::EngineeringForm kForm{pc::basic::PrefixText::blank_and_letter,
                                           pc::basic::MantissaRounding::magnitude};

}  // namespace

float parseEngineeringValue(std::string& entry, ErrorHandler& errors) {
  const pc::basic::EngineeringEntry e = pc::basic::engineering_entry(entry);
  // One statement: the product is formed in double and then stored in a single.
  const double value = e.number * e.factor;
  float result = 0;
  if (pc::basic::fits_single(value))
    result = static_cast<float>(value);
  else
    errors.reportError(pc::basic::overflow);
  entry = pc::basic::str(result);
  return result;
}

std::string engineeringText(float value, int digits, std::string_view unit) {
  // A zero gives "", as the designer leaves its place empty.
  return pc::basic::engineering_text(value, digits, unit, kForm);
}

std::string printerText(std::string_view screenText) {
  std::string out(screenText);
  for (char& c : out)
    if (c == pc::basic::micro_sign) c = 'u';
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
