// Numbers as the BASIC run time of the DOS programs wrote and read them in text (STR$
// and VAL), and the run-time error codes its users quote.  Plain C++ with no part of
// the emulated PC, so program cores link it alone.
#pragma once

#include <string>
#include <string_view>

namespace pc::basic {

// The run-time error codes, by the numbers the run time reported.
enum RunTimeError : int {
  illegal_function_call = 5,   // an argument out of range: square root of a negative, a mode the card lacks
  overflow = 6,                // a result beyond single precision
  subscript_out_of_range = 9,  // an index beyond a table
  division_by_zero = 11,
  device_timeout = 24,         // the printer did not answer
  device_fault = 25,           // the printer
  out_of_paper = 27,
};

// STR$ of a single: a sign position (a blank, or "-"), then the magnitude rounded to
// seven significant digits (half up on the float's exact value) without trailing
// zeros, in fixed form with no leading zero (" .5", " 1234.5", " 1000000",
// " .0000001") or, where that would need more than seven places, with "E" and a signed
// two-digit exponent (" 1.234568E+07", " 4.7E-09").  Zero is " 0".  The run time had
// no text for values that are not finite; here they are " INF", "-INF" and " NAN".
std::string str(float value);

// VAL: the number a text begins with.  Blanks and tabs are skipped everywhere, also
// inside the number (" 1 000" is 1000, "1 . 5" is 1.5); then an optional sign, digits
// with at most one point, and an optional exponent written with E or D ("3D2" is
// 300).  Reading stops at the first character that belongs to none of these ("2k2" is
// 2, "1.5.3" is 1.5); a text with no digits is 0.  A value beyond a double is
// +-HUGE_VAL, one too small for a double (".000...1", "1e-99999") is 0.
double val(std::string_view text);

// Whether a value can be stored in a single (finite and at most FLT_MAX in magnitude).
bool fits_single(double value);

// The value stored in a single: rounded, and +-infinity beyond the single range (a
// plain conversion would be undefined there).
float to_single(double value);

}  // namespace pc::basic
