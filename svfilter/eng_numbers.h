// The three number routines the whole filter designer shares: engineering suffixes on
// input (ENGVAL), engineering prefixes on output (ENGOUT) and the nearest standard 1%
// resistor (STD1PCT).  Everything is single precision, as the designer's numbers are;
// the plain number text is the BASIC run time's STR$ (platform/pc/basic_number.h).
#pragma once

#include <string>
#include <string_view>

namespace svf {

// Rewrites a value typed with an engineering suffix ("10k", "4.7n", "1M", "1m", with
// the micro sign 0xE6 of code page 437 for u) into its plain number text; the number
// is read by VAL, so blanks inside it are skipped.  Only the last character is a
// suffix, so "2k2" is 2.  A value beyond single precision becomes " INF" or "-INF".
void ENGVAL(std::string& text);

// Where ENGOUT writes.  The screens and the printer of the program implement it.
class EngWriter {
 public:
  virtual ~EngWriter() = default;
  virtual void Screen(std::string_view text) = 0;
  virtual void Printer(std::string_view text) = 0;
};

// The text ENGOUT writes for `value` with `digits` significant digits (>= 1), the sign
// blank first: 1000 with 4 digits is " 1.000k", 150 with 3 is " 150.".  Zero is "0"
// with no unit; an infinite or undefined value is its STR$ text with the unit.
std::string EngText(float value, int digits, std::string_view unit);

// Writes EngText: `digits` < 0 selects the line form (digits made positive, the text
// without its sign blank and with a line end, on the screen); otherwise destination 0
// is the screen, above 0 the printer, below 0 nowhere.  A zero is always the bare "0"
// on its destination, line form or not.
void ENGOUT(float value, int& digits, std::string_view unit, int destination, EngWriter& out);

// Replaces a positive resistance by the nearest value of the standard 1% series
// (E96, built as the rounded geometric series 10^(i/96)); an exact midpoint goes to
// the lower value.  Zero, negative, infinite and undefined values stay as they are.
void STD1PCT(float& r);

}  // namespace svf
