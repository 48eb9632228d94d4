// Numbers as fixed-width texts with an engineering or scientific exponent, the way the
// demonstrators show and accept every value.
#pragma once

#include <string>

#include "conlib/cmplx.h"

namespace conlib {

// `value` in a field of `width` characters with `decimals` decimals, returned from its
// first non-blank character.  Mode 0 is the engineering form (exponent a multiple of
// three), any other the scientific form; in the rotavis build the mode is ignored and the
// rotavis form is used (no exponent below 1000, mantissa cut rather than rounded again).
// A field narrower than decimals + 10 never gets an exponent.  A value that does not fit,
// or is not finite, is written as `width` asterisks with the point where it would be.
// Callers keep width <= 30, decimals <= 15 and 2 <= width - decimals <= 15; other
// arguments are brought into those limits rather than overrunning anything.
std::string mkstr(double value, int width, int decimals, int mode = 0);

// Both parts of `c` through mkstr.  With `zero_flag` set and a first part that reads as
// zero, the second part is written as zero too (no angle beside a zero magnitude).
int cmplx_mkstr(cmplx c, std::string* first, std::string* second, int width, int decimals,
                int zero_flag, int mode = 0);

// Reads the number at the start of `text` (0 when there is none) into `*value`.  Out of
// [minimum, maximum]: rings the bell of the PC the program runs on (pc::current()) and
// returns -1 with the text as typed.  Otherwise the text becomes mkstr(value, width,
// decimals, mode) and the result is 0.
int conv_str(std::string* text, double* value, double maximum, double minimum, int width,
             int decimals, int mode = 0);

}  // namespace conlib
