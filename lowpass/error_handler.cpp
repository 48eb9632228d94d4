#include "lowpass/error_handler.h"

namespace lowpass {

ErrorAction ErrorTrap::classify(int code) {
  if (!enabled_) return ErrorAction::Unhandled;
  if (code == pc::basic::device_fault) return ErrorAction::PrinterProblem;
  ++count_;
  if (count_ >= kErrorsBeforeQuitQuestion) return ErrorAction::AskQuit;
  return count_ == 1 ? ErrorAction::ReportAndWait : ErrorAction::Report;
}

}  // namespace lowpass
