// The window tests need a QApplication; they run on the offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/win/start_up.h"

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  suite::win::start_up();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
