// plotwin: the transfer-function plotter.  plotwin [FILE.grf]
//
// SUITE_PLOTWIN_SCRIPT, when set, holds commands carried out after the windows are
// shown, separated by blanks: a command number (120 is Gain, 114 Exit ...), or
// png=PATH, which writes the plot window's bitmap as it stands to PATH.  It lets a
// script or a test drive the plotter without a person.  In batch use (SUITE_BATCH)
// without a script the plotter reads and draws its file and ends: 0, or 1 after the
// message when the file cannot be read.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTimer>

#include "platform/base/files.h"
#include "platform/win/message_box.h"
#include "platform/win/start_up.h"
#include "tfplot/plot_window.h"
#include "tfplot/plotwin.h"

namespace {

void run_script(tfplot::Plotwin& app, const QString& script) {
  for (const QString& token : script.split(' ', Qt::SkipEmptyParts)) {
    QCoreApplication::processEvents();
    if (token.startsWith("png=")) {
      tfplot::PlotView* view = app.plot_window()->view();
      view->render();
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      view->bitmap().save(&buffer, "PNG");
      suite::write_file_atomic(token.mid(4).toStdString(), bytes.toStdString());
    } else {
      bool ok = false;
      int id = token.toInt(&ok);
      if (ok) app.command(id);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  suite::win::choose_platform();
  QApplication app(argc, argv);
  suite::win::start_up();
  QStringList args = QCoreApplication::arguments().mid(1);
  tfplot::Plotwin plotwin;
  if (!plotwin.start(args.join(' '))) return 1;
  QObject::connect(&plotwin, &tfplot::Plotwin::finished, &app, [](int code) { QCoreApplication::exit(code); },
                   Qt::QueuedConnection);
  plotwin.show();
  if (qEnvironmentVariableIsSet("SUITE_PLOTWIN_SCRIPT")) {
    QString script = qEnvironmentVariable("SUITE_PLOTWIN_SCRIPT");
    QTimer::singleShot(0, &plotwin, [&plotwin, script] { run_script(plotwin, script); });
  } else if (suite::win::batch_mode()) {
    // Nobody will close the windows: draw once and end.
    QTimer::singleShot(0, &plotwin, [&plotwin] {
      plotwin.plot_window()->view()->render();
      QCoreApplication::exit(0);
    });
  }
  return app.exec();
}
