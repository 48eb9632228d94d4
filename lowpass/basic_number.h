// Numbers as the designer's run time wrote and read them in text: single precision
// written with up to 7 significant digits, a blank before a number that is not
// negative, no leading zero before the point, and "E" with a signed two-digit
// exponent where the plain form would need more than 7 digits (" 1000", " .5",
// "-2.5", " 1.234567E-02", " 1E+13").  Reading takes the longest number at the start
// of the text, blanks ignored, and gives 0 where there is none.
#pragma once

#include <string>
#include <string_view>

namespace lowpass {

std::string basicNumberText(float value);

// The number at the start of text ("2e3" 2000, "1k" 1, "abc" 0).  The result is a
// double; *overflow is set when it does not fit a single.
double readBasicNumber(std::string_view text, bool* overflow = nullptr);

}  // namespace lowpass
