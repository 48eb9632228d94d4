// The designer's program-wide run-time error handler.  The calculation was written to
// run under a trap that received an error code, reported it and went on with the
// statement after the failing one; here every checked operation of the mathematics
// reports its code through this one interface and the calculation then goes on.
#pragma once

#include <vector>

#include "platform/pc/basic_number.h"

namespace lowpass {

// The codes reported are the BASIC run time's (pc::basic::RunTimeError): 5 for a square
// root of a negative number or a logarithm of 0 or less, 6 for a result beyond single
// precision, 9 for more poles than the tables hold, 11 for a division by zero, 25 for
// the printer (24 and 27 too: a timeout, paper out).
class ErrorHandler {
 public:
  virtual ~ErrorHandler() = default;
  // Called once for each failing statement; the caller goes on after it.
  virtual void reportError(int code) = 0;
};

// What the program's screens must do about one reported error.
enum class ErrorAction {
  Unhandled,        // the handler is switched off (hidden command VZ)
  PrinterProblem,   // codes 24, 25, 27: "Printer Problems?    Press <enter> to continue...", print mode 0
  ReportAndWait,    // the calculation message, then "Press <enter> to attempt recovery..."
  Report,           // the calculation message only (not the first error since the last key)
  AskQuit,          // 300 errors without a key: the quit question
};

// The counting rules of the program-wide handler, free of any screen: the program
// shows what `classify` returns.  The count runs from the last key (resetCount).
class ErrorTrap {
 public:
  static constexpr int kErrorsBeforeQuitQuestion = 300;

  ErrorAction classify(int code);
  void resetCount() { count_ = 0; }
  int count() const { return count_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

 private:
  int count_ = 0;
  bool enabled_ = true;
};

// The calculation message's lines, as the handler shows them.
inline constexpr const char* kCalculationErrorLine1 = "Error detected during calculations--";
inline constexpr const char* kCalculationErrorLine2 = " Report the conditions that created this error.";
inline constexpr const char* kErrorCodeLabel = " Error code is = ";
inline constexpr const char* kRecoveryPrompt = " Press <enter> to attempt recovery...";
inline constexpr const char* kPrinterProblem = "Printer Problems?    Press <enter> to continue...";

// An ErrorHandler that keeps every code it is given (batch runs and tests).
class RecordingErrorHandler : public ErrorHandler {
 public:
  void reportError(int code) override { codes.push_back(code); }
  std::vector<int> codes;
};

}  // namespace lowpass
