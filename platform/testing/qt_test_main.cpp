// The one main of the suite's Qt tests (suite_test(... QT ...)): Qt wants its application
// on main's stack, made before the first test and ended after the last.  It is made as
// every Windows program of the suite makes it, on the offscreen platform unless the
// environment names another (a test that starts its own X server does).
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/win/start_up.h"

int main(int argc, char** argv) {
  // Also when the test list is asked for, outside CTest's environment.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  suite::win::start_up();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
