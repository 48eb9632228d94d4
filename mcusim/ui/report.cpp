/*
 * Stores the title and text before calling message_box, so last_reported already gives them while
 * that call is still running.
 */
#include "mcusim/ui/report.h"

namespace chiprun {

namespace {
Reported last;
}

suite::win::Answer report(QWidget* parent, const QString& title, const QString& text, suite::win::Icon icon,
                          suite::win::Buttons buttons) {
  last = {title, text};
  return suite::win::message_box(parent, title, text, icon, buttons);
}

const Reported& last_reported() { return last; }
void clear_reported() { last = {}; }

}  // namespace chiprun
