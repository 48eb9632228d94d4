// The plotter program: the plot context, its two top-level windows (the plot window and
// the control window below it) and the menu commands of both.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "tfplot/outcome.h"
#include "tfplot/plot_context.h"

namespace tfplot {

class PlotWindow;
class ControlWindow;

class Plotwin : public QObject {
  Q_OBJECT

 public:
  // The menu commands and check boxes, by their numbers.
  enum Command {
    Open = 111, Save = 112, Exit = 114, SaveAs = 115,
    Gain = 120, Phase = 130, Delay = 140, PoleZero = 150, Step = 161, Impulse = 162,
    Edit = 170, ClipB = 171, Transfer = 180, Add = 300,
    Hertz = 201, RadPerSec = 202,
  };

  Plotwin();
  ~Plotwin() override;

  // Creates the windows, with the file of the command line read first (an empty path:
  // no file).  False when the file cannot be read: the program then ends.
  bool start(const QString& path);
  // Shows the plot window, then the control window.
  void show();

  // Carries out a command.
  void command(int id);

  PlotContext& context() { return pc_; }
  PlotWindow* plot_window() const { return plot_.get(); }
  ControlWindow* control_window() const { return control_.get(); }

  // The file filter of the Open and Save dialogs.
  static QString file_filter();
  // The Open and Save dialogs: the chosen path, or empty for Cancel.  Tests replace them.
  std::function<QString()> open_dialog;
  std::function<QString()> save_dialog;

  // A window's close request: asks about unsaved changes; true when the program ends.
  bool close_request();

  // Commits the edit field into its cell.
  void commit();

  // Shows the outcome's message when it is a failure; returns whether it succeeded.
  bool report(const Outcome& r);

 signals:
  // The program ends with this exit code.
  void finished(int exit_code);

 private:
  bool ask_to_save();
  void resize_control_window();
  void set_titles();
  void analysis(int id);
  void copy_plot_bitmap();

  PlotContext pc_;
  std::unique_ptr<ControlWindow> control_;
  std::unique_ptr<PlotWindow> plot_;
  bool ended_ = false;
};

}  // namespace tfplot
