// Arithmetic of the calculation with the checks its run-time trap made.  A Statement
// stands for one statement of the calculation: its checked operations note the first
// fault, and store() then either writes the single-precision result or, after a fault
// or when the result does not fit a single, reports the code and leaves the target
// as it was, so the calculation goes on with the next statement.
#pragma once

#include "lowpass/error_handler.h"

namespace lowpass {

class Statement {
 public:
  explicit Statement(ErrorHandler& handler) : handler_(handler) {}

  double sqrt(double x);                 // x < 0: illegal function call
  double log(double x);                  // natural logarithm; x <= 0: illegal function call
  double log10(double x) { return log(x) / 2.302585092994046; }
  double div(double num, double den);    // den = 0: division by zero
  double pow10(double x);                // 10^x
  double floor(double x);

  // Ends the statement: writes `value` to `target` when no operation failed and the
  // value is a finite single; otherwise reports the first fault (or an overflow) and
  // leaves `target` unchanged.  Returns whether it wrote.
  bool store(float& target, double value);
  // Ends a statement that writes nowhere (a comparison): reports a pending fault.
  bool ok();

  bool failed() const { return fault_ != 0; }

 private:
  void fault(int code) {
    if (fault_ == 0) fault_ = code;
  }
  ErrorHandler& handler_;
  int fault_ = 0;
};

}  // namespace lowpass
