// The analyser's window: started with a netlist it analyses it at once in a small
// window that shows the progress (a clock hand and a bar), starts the plotter on the
// result and ends; started without one it shows a menu to choose, edit, analyse and
// plot a netlist.
#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QString>

#include "symbolic/analysis.h"

class QAction;

namespace symbolic {

class FatalError;

// The message that starts the analysis (posted to the window, as the command line and
// "&Start" do).
inline constexpr QEvent::Type kStartAnalysis = static_cast<QEvent::Type>(QEvent::User + 10);

class ProgressView;

class SymtraWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The menu's command numbers.
  enum Command { File = 1, Start = 2, Edit = 3, Exit = 4, Graph = 5 };

  // `cl` from the command line; a window with a netlist posts the start of its analysis.
  explicit SymtraWindow(const CommandLine& cl, QWidget* parent = nullptr);
  ~SymtraWindow() override;

  bool analysing() const { return running_; }
  int analyses() const { return analyses_; }
  const QString& filin() const { return filin_; }
  QAction* action(Command c) const;

  // Carries out a menu command.
  void command(int id);

 signals:
  // The program ends with this exit code.
  void finished(int exit_code);
  // The progress display has just been drawn.
  void progressDrawn(int ora, int percent);

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void analysis();
  void fatal(const FatalError& e);
  // SIGINT or SIGTERM stopped the analysis: nothing is written and the program ends with 1.
  void stopped_by(int signal);
  void finish(int code);
  void progress(const Progress& p, bool bar);

  ProgressView* view_;
  QString filin_;
  QString filgrf_;
  int app_mode_ = 0;
  double app_err_ = 0;
  bool running_ = false;
  bool stop_requested_ = false;
  bool done_ = false;
  int analyses_ = 0;
  QElapsedTimer since_drawn_;
};

}  // namespace symbolic
