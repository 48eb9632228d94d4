// Engineering numbers: a value with a metric prefix letter, as the designer shows and
// accepts component values and frequencies ("4.7n", " 1.000 kHz").  Texts are in
// code page 437; the micro sign is character 230.
#pragma once

#include <string>
#include <string_view>

#include "lowpass/error_handler.h"
#include "platform/pc/engineering_number.h"

namespace lowpass {

// Reads an entry with an optional prefix letter as its last character (f p n u m k M
// G T, some in both cases, and the micro sign) and replaces the text by the value as
// a plain number (STR$).  The number is read by VAL, so blanks inside it are skipped;
// text that is no number reads as 0; a value beyond single precision reports
// pc::basic::overflow and reads as 0.
float parseEngineeringValue(std::string& entry, ErrorHandler& errors);

// The text formatEngineeringValue writes: "" for 0; else the mantissa in [1, 1000)
// with `digits` significant digits, a prefix with a leading blank, and the unit
// (" 4.700 nF", " 1.000 kHz", " 10.00 k").  Exponents outside -15 .. 9 write the
// plain value instead of mantissa and prefix; values that are not finite write
// their STR$ text (" INF", "-INF" or " NAN") with the unit.
std::string engineeringText(float value, int digits, std::string_view unit);

// The same text as it goes to the printer: the micro sign becomes "u".
std::string printerText(std::string_view screenText);

// Where formatEngineeringValue writes: the text screen's current row, and the printer.
class EngineeringOutput {
 public:
  virtual ~EngineeringOutput() = default;
  virtual int currentColumn() const = 0;
  virtual void writeScreen(int column, std::string_view text) = 0;
  virtual void writePrinter(int column, std::string_view text) = 0;
};

// Writes engineeringText(value, digits, unit) at `column` of the current row (0: the
// current column), and also on the printer at the same column while a printout runs
// (printMode 1 or 2).
void formatEngineeringValue(float value, int column, int digits, std::string_view unit,
                            int printMode, EngineeringOutput& out);

}  // namespace lowpass
