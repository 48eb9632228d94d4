// schema: the schematic editor.  schema [DRAWING.SCH]
#include <QApplication>
#include <QStringList>

#include "platform/win/start_up.h"
#include "schematic/schema_window.h"
#include "schematic/settings_profile.h"

int main(int argc, char** argv) {
  // Comes before QApplication, whose constructor loads the platform plugin. Further down, the
  // window is shown before the file is opened, so an error message has a visible parent.
  suite::win::choose_platform();
  QApplication app(argc, argv);
  suite::win::start_up();
  schematic::SchemaWindow w(schematic::profile_path());
  const QStringList args = QCoreApplication::arguments().mid(1);
  w.showMaximized();
  if (!args.isEmpty()) w.open_file(args.front().toStdString());
  return app.exec();
}
