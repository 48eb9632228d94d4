// Numbers written as the C library's "%g" writes them in the "C" locale, whatever the
// user's locale: the reports, netlists and transfer-function files must read back on
// any machine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace suite {

// `value` as "%.<precision>g" writes it: `precision` significant digits (0 counts as 1),
// trailing zeros dropped, the exponent form where the exponent is below -4 or not below
// the precision ("1000", "0.001", "1e-06", "0.628319", "1.5e+07", "-2"), and "inf",
// "-inf", "nan" for values that are not finite.
std::string format_g(double value, int precision = 6);

// A decimal number at the start of `text`, as scanf's "%lf" and "%d" take one in the "C"
// locale: blanks, tabs and line ends skipped, an optional sign, digits with a point and
// an exponent (reals only).  The characters used (the skipped blanks included), or 0 when
// there is no number there; infinities, NaNs and values beyond the type are no number.
std::size_t scan_number(std::string_view text, double& value);
std::size_t scan_number(std::string_view text, long& value);

}  // namespace suite
