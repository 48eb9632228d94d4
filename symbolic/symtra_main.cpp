// symtra: the symbolic circuit analyser.  symtra [NETLIST[,MODE[,ERROR]]]
#include <QApplication>
#include <QStringList>

#include "platform/win/message_box.h"
#include "platform/win/start_up.h"
#include "symbolic/analysis.h"
#include "symbolic/fatal_error.h"
#include "symbolic/symtra_window.h"

int main(int argc, char** argv) {
  suite::win::choose_platform();
  QApplication app(argc, argv);
  suite::win::start_up();
  // The command line was one text: arguments split by a shell are joined again.
  QStringList args = QCoreApplication::arguments().mid(1);
  symbolic::CommandLine cl;
  try {
    cl = symbolic::parse_command_line(args.join(' ').toStdString());
  } catch (const symbolic::FatalError& e) {
    suite::win::message_box(nullptr, symbolic::kFatalTitle, QString::fromStdString(e.text()), suite::win::Icon::Stop);
    return 1;
  }
  symbolic::SymtraWindow w(cl);
  QObject::connect(&w, &symbolic::SymtraWindow::finished, &app, [](int code) { QCoreApplication::exit(code); },
                   Qt::QueuedConnection);
  w.show();
  return app.exec();
}
