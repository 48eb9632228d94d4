#include "platform/win/program_start.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace suite::win {

QString suite_program_name(const QString& windows_name) {
  QString name = QFileInfo(windows_name).fileName().toLower();
  if (name.endsWith(".exe")) name.chop(4);
  if (name == "notepad") return {};
  return name;
}

QString find_program(const QString& name) {
  if (name.isEmpty()) return {};
  if (name.contains('/')) {
    QFileInfo fi(name);
    return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
  }
  QString here = QCoreApplication::applicationDirPath();
  if (!here.isEmpty()) {
    QFileInfo beside(QDir(here).filePath(name));
    if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
  }
  return QStandardPaths::findExecutable(name);
}

bool start_found_program(const QString& name, const QStringList& args, const QString& working_dir) {
  QString program = find_program(name);
  if (program.isEmpty()) return false;
  return QProcess::startDetached(program, args, working_dir);
}

bool start_program(const QString& windows_name, const QStringList& args) {
  QString name = suite_program_name(windows_name);
  if (name.isEmpty()) return args.isEmpty() ? false : show_text_file(args.front());
  return start_found_program(name, args);
}

bool show_text_file(const QString& path) {
  QString viewer = qEnvironmentVariable("SUITE_TEXT_VIEWER");
  if (!viewer.isEmpty()) {
    QString program = find_program(viewer);
    return !program.isEmpty() && QProcess::startDetached(program, {path});
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

}  // namespace suite::win
