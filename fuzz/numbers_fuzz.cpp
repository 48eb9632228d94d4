// The number parsers and writers of every program: the input is read as a number text
// by each parser, and its first bytes are also taken as a value for each writer.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "conlib/strconv.h"
#include "fuzz/fuzz_support.h"
#include "lowpass/engineering_number.h"
#include "lowpass/error_handler.h"
#include "mcusim/assembler.h"
#include "platform/base/number_text.h"
#include "platform/pc/basic_number.h"
#include "platform/pc/engineering_number.h"
#include "svfilter/eng_numbers.h"
#include "tfplot/number_text.h"

namespace {

// parseEngineeringValue needs a handler to report to; this one drops every report, so a malformed
// text just goes on with the value that came back.
struct Errors : lowpass::ErrorHandler {
  void reportError(int) override {}
};
// Discards both outputs, so ENGOUT runs its formatting with nowhere to write.
struct Writer : svf::EngWriter {
  void Screen(std::string_view) override {}
  void Printer(std::string_view) override {}
};

// The callers pass digits 0 to 11, width 0 to 39 and decimals 0 to 19. Where max(digits, 1)
// stands, a digit count of 0 is raised to 1; the other writers get the 0 as it is.
void write_all(double v, int digits, int width, int decimals) {
  using namespace pc::basic;
  float f = to_single(v);
  fits_single(v);
  str(f);
  for (PrefixText prefix : {PrefixText::letter, PrefixText::blank_and_letter})
    for (MantissaRounding rounding : {MantissaRounding::signed_mantissa, MantissaRounding::magnitude})
      engineering_text(f, std::max(digits, 1), "Ohm", EngineeringForm{prefix, rounding});
  lowpass::printerText(lowpass::engineeringText(f, digits, "Hz"));
  svf::EngText(f, std::max(digits, 1), "F");
  Writer w;
  int d = digits;
  // The fourth argument cycles through -1, 0 and 1: digits 3, 4 and 5 give them in that order.
  svf::ENGOUT(f, d, "Ohm", digits % 3 - 1, w);
  float r = f;
  svf::STD1PCT(r);
  suite::format_g(v, digits);
  suite::format_g(v);
  conlib::mkstr(v, width, decimals, digits % 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(fuzz::text_of(data, size));
  pc::basic::val(text);
  double scanned_real = 0;
  long scanned_integer = 0;
  // Each scanner returns a count that may not exceed the input's size; a larger one aborts.
  if (suite::scan_number(text, scanned_real) > size || suite::scan_number(text, scanned_integer) > size) std::abort();
  pc::basic::engineering_entry(text);
  if (size > 0) pc::basic::suffix_factor(static_cast<char>(data[size - 1]));
  Errors errors;
  std::string entry = text;
  float eng = lowpass::parseEngineeringValue(entry, errors);
  std::string typed = text;
  svf::ENGVAL(typed);
  tfplot::leading_number(text);
  tfplot::leading_integer(text);
  long asm_value = 0;
  mcusim::CvtNum(text, asm_value);
  std::string field = text;
  double value = 0;
  conlib::conv_str(&field, &value, 1e30, -1e30, 12, 3, size % 2);

  // The writers on what was read, and on the raw bytes as a value.
  int digits = size > 0 ? data[0] % 12 : 4;
  // Each format byte is reduced to its range, with a fixed value when the input is too short.
  // Bytes 25, 90 and 47 give digits 1, width 10 and decimals 7.
  int width = size > 1 ? data[1] % 40 : 12;
  int decimals = size > 2 ? data[2] % 20 : 3;
  write_all(eng, digits, width, decimals);
  write_all(value, digits, width, decimals);
  if (size >= 8) {
    // Copied with memcpy because data need not be aligned for a double. Any bit pattern can
    // arrive, NaN and the infinities included.
    double raw;
    std::memcpy(&raw, data, 8);
    write_all(raw, digits, width, decimals);
  }
  return 0;
}
