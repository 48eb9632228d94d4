#include "platform/win/program_start.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace suite::win {

namespace {

// Whether standard stream `fd` is a pipe or a socket: a reader at its other end waits
// for every writer to close it.
bool is_pipe(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

// Every start goes through here.  The program runs detached: in a session of its own
// (no signal for the starter's terminal or process group reaches it), its input from
// /dev/null, and its output and errors on the starter's only when those are a
// terminal or a file; a pipe would stay open while the started program runs, so that
// `symtra x.crc 2>&1 | tail` would wait for the plotter to be closed.
bool start_detached(const QString& program, const QStringList& args, const QString& working_dir) {
  QProcess p;
  p.setProgram(program);
  p.setArguments(args);
  p.setWorkingDirectory(working_dir);
  p.setStandardInputFile(QProcess::nullDevice());
  if (is_pipe(STDOUT_FILENO)) p.setStandardOutputFile(QProcess::nullDevice());
  if (is_pipe(STDERR_FILENO)) p.setStandardErrorFile(QProcess::nullDevice());
  p.setChildProcessModifier([] { ::setsid(); });
  return p.startDetached();
}

}  // namespace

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
  return start_detached(program, args, working_dir);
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
    return !program.isEmpty() && start_detached(program, {path}, {});
  }
  QString absolute = QFileInfo(path).absoluteFilePath();
  QString opener = find_program("xdg-open");
  if (!opener.isEmpty()) return start_detached(opener, {absolute}, {});
  return QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
}

}  // namespace suite::win
