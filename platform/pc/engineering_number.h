// Engineering numbers of the two filter designers: a value with a metric prefix letter,
// read from an entry ("4.7n", "10k") and written with a fixed count of significant
// digits (" 1.000k", " 4.700 nF").  Built on STR$ and VAL; texts are in code page 437.
#pragma once

#include <string>
#include <string_view>

namespace pc::basic {

inline constexpr char micro_sign = '\xE6';  // code page 437

// The factor of a suffix letter on entry: f p n u m k M G T (1e-15 ... 1e12), all but m
// and M in either case, and the micro sign for u; 0 for a character that is none.
double suffix_factor(char c);

// An entry as both designers split it: when its last character is a suffix, the VAL of
// the rest and the suffix's factor, else the VAL of the whole entry and 1.  Only the
// last character counts ("2k2" is 2 x 1).  Each designer multiplies in its own
// precision.
struct EngineeringEntry {
  double number = 0;
  double factor = 1;
};
EngineeringEntry engineering_entry(std::string_view entry);

// How the two designers write engineering numbers where they differ.
enum class PrefixText {
  letter,            // "k", "u": 1000 is " 1.000k" (svfdesign)
  blank_and_letter,  // " k", and the micro sign for u: 1000 is " 1.000 k" (lowsyn2)
};
enum class MantissaRounding {
  signed_mantissa,   // decimals chosen and rounded on the signed mantissa: a negative
                     // value always takes digits - 1 decimals (svfdesign)
  magnitude,         // decimals chosen and rounded on the magnitude (lowsyn2)
};
struct EngineeringForm {
  PrefixText prefix;
  MantissaRounding rounding;
};

// A value other than zero with `digits` significant digits: the mantissa brought into
// [1, 1000) in steps of 1000, rounded (divided by 10^decimals, since multiplying by a
// single 10^-decimals would show 9.900001 for 9.9), written by STR$ with a point and
// padded with zeros to digits + 2 characters, then the prefix and `unit`.  The
// rounding is not carried into the next prefix (999.96 with 4 digits is " 1000.").
// Beyond the prefixes (f to G) and for values that are not finite the text is STR$ of
// the value and `unit`.  Zero has no prefix to find: it gives "", and each designer
// writes its own zero.
std::string engineering_text(float value, int digits, std::string_view unit, EngineeringForm form);

}  // namespace pc::basic
