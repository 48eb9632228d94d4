// Numbers in the plotter's texts, always in the "C" form whatever the user's locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/number_text.h"

namespace tfplot {

// The number at the start of `text` (after blanks), as the C library's leading-number
// conversion reads it: "+1.0" gives 1, "-1,0" gives -1 (the comma ends the number),
// "2e-3x" gives 0.002.  Nothing when no digit starts the text ("+", "abc", "").
std::optional<double> leading_number(std::string_view text);

// The same, with 0 for a text that holds no number, as the coefficient tokens are read.
double leading_number_or_zero(std::string_view text);

// The integer at the start of `text` (after blanks and an optional sign).
std::optional<long> leading_integer(std::string_view text);

// Numbers are written as "%g" writes them: 6 significant digits, 1000, 0.001, 1e-06,
// 0.628319 (the suite's one formatter).
using suite::format_g;

}  // namespace tfplot
