/*
 * Sets an environment variable that Qt reads while QApplication is constructed, so a later
 * choose_platform call changes nothing; start_up only forwards to the shared routine.
 */
#include "platform/win/start_up.h"

#include "platform/base/start_up.h"
#include "platform/win/message_box.h"

#include <QByteArray>
#include <QtGlobal>

namespace suite::win {

void choose_platform() {
  if (!batch_mode() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return;
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

void start_up() { suite::start_up(); }

}  // namespace suite::win
