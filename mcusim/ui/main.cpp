// chiprun2: the PIC microcontroller simulator.  chiprun2 [SOURCE.ASM]
#include <QApplication>

#include "mcusim/ui/pwindow.h"
#include "platform/win/start_up.h"

int main(int argc, char** argv) {
  // Comes before the QApplication constructor, which is where Qt loads its platform plugin.
  suite::win::choose_platform();
  QApplication app(argc, argv);
  QApplication::setApplicationName("CHIPRUN Ver 1.4");
  suite::win::start_up();
  QStringList args = QCoreApplication::arguments().mid(1);
  chiprun::PWindow w;
  w.show();
  // Joining the arguments with spaces lets an unquoted path such as MY PROG.ASM arrive whole.
  if (!w.SetupWindow(args.isEmpty() ? std::filesystem::path() : std::filesystem::path(args.join(' ').toStdString())))
    return 1;
  return app.exec();
}
