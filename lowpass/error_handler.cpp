#include "lowpass/error_handler.h"

namespace lowpass {

ErrorAction ErrorTrap::classify(int code) {
  if (!enabled_) return ErrorAction::Unhandled;
  // Every failure of the printer is the printer's, not the calculation's.
  if (code == pc::basic::device_fault || code == pc::basic::device_timeout || code == pc::basic::out_of_paper)
    return ErrorAction::PrinterProblem;
  ++count_;
  if (count_ >= kErrorsBeforeQuitQuestion) return ErrorAction::AskQuit;
  return count_ == 1 ? ErrorAction::ReportAndWait : ErrorAction::Report;
}

}  // namespace lowpass
