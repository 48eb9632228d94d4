// The simulator's message boxes: one call for every warning and note of its windows,
// through the suite's message box.  The last box shown is kept so that a test can see
// what the user was told.
#pragma once

#include <QString>

#include "platform/win/message_box.h"

class QWidget;

namespace chiprun {

struct Reported {
  QString title, text;
};

suite::win::Answer report(QWidget* parent, const QString& title, const QString& text,
                          suite::win::Icon icon = suite::win::Icon::Warning,
                          suite::win::Buttons buttons = suite::win::Buttons::Ok);

// The last box shown; `clear_reported` forgets it.
const Reported& last_reported();
void clear_reported();

}  // namespace chiprun
