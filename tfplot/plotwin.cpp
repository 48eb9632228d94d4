/*
 * Runs the plotter: it owns the context and both windows, and carries out the commands that their
 * menus send by number. Commands that use or replace the parameters first call commit, so that a
 * number still being typed counts. Work on the context returns an Outcome; report shows a failure
 * as a message box and yields false, on which the callers stop. Once ended_ is set, commands and
 * commits do nothing and close requests are granted at once, so finished is emitted a single time.
 */
#include "tfplot/plotwin.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>

#include "platform/win/message_box.h"
#include "tfplot/compose_plot.h"
#include "tfplot/control_window.h"
#include "tfplot/frequency_plots.h"
#include "tfplot/grf_file.h"
#include "tfplot/parameter_grid.h"
#include "tfplot/plot_drawing.h"
#include "tfplot/plot_window.h"
#include "tfplot/roots.h"
#include "tfplot/time_response.h"

namespace tfplot {

namespace {

suite::win::Icon box_icon(MessageIcon i) {
  switch (i) {
    case MessageIcon::stop: return suite::win::Icon::Stop;
    case MessageIcon::question: return suite::win::Icon::Question;
    case MessageIcon::exclamation: return suite::win::Icon::Warning;
    case MessageIcon::information: return suite::win::Icon::Information;
    case MessageIcon::none: break;
  }
  return suite::win::Icon::None;
}

// Names are matched with regard to case here: both spellings of the extension.
const char* const grf_filter = "grf (*.GRF *.grf)";

}  // namespace

Plotwin::Plotwin() {
  open_dialog = [this] {
    return QFileDialog::getOpenFileName(control_.get(), QString(), QString(), grf_filter);
  };
  save_dialog = [this] {
    return QFileDialog::getSaveFileName(control_.get(), QString(), QString(), grf_filter);
  };
}

QString Plotwin::file_filter() { return grf_filter; }

Plotwin::~Plotwin() {
  // The windows' children call back into this object while they are destroyed.
  ended_ = true;
  plot_.reset();
  control_.reset();
}

bool Plotwin::report(const Outcome& r) {
  if (r) return true;
  // The box has no parent while the control window is hidden or not yet made, as when start fails
  // to read its file.
  QWidget* parent = control_ && control_->isVisible() ? static_cast<QWidget*>(control_.get()) : nullptr;
  suite::win::message_box(parent, QString::fromStdString(r.title), QString::fromStdString(r.text), box_icon(r.icon));
  return false;
}

bool Plotwin::start(const QString& path) {
  // Read before the windows are made, so a bad file ends the start with neither of them created.
  // An empty path skips the reading and starts with the context as constructed.
  if (!path.isEmpty() && !report(read_grf(pc_, path.toStdString()))) return false;
  control_ = std::make_unique<ControlWindow>(*this);
  plot_ = std::make_unique<PlotWindow>(*this);
  control_->grid()->mark_units();
  resize_control_window();
  set_titles();
  return true;
}

void Plotwin::show() {
  plot_->show();
  plot_->view()->refresh();
  control_->show();
  control_->grid()->place_edit_control();
  control_->activateWindow();
}

void Plotwin::resize_control_window() {
  int height = control_window_height(pc_);
  // Puts the lower edge at y = 480, level with that of the plot window's initial size. With 7
  // symbols the height is 7 / 3 * 18 + 104 = 140, so the window starts at y = 340.
  control_->move(0, 480 - height);
  control_->resize(640, height);
}

void Plotwin::set_titles() {
  if (pc_.file_path.empty()) return;
  QString title = QString::fromStdString(pc_.file_title);
  plot_->setWindowTitle(QString("TRAGRF - %1").arg(title));
  control_->setWindowTitle(QString("TRAGRF EDIT - %1").arg(title));
}

void Plotwin::commit() {
  if (ended_ || !control_) return;
  EditField* edit = control_->grid()->edit();
  StoreResult r = store_edit_value(pc_, edit->text().toStdString(), edit->isModified());
  // Cleared so that a second commit of the same text reports unchanged and does not mark the
  // context as modified again after a save.
  edit->setModified(false);
  // A limit also changes its paired cell elsewhere in the grid, so the grid is repainted; other
  // values have no second cell to bring up to date.
  if (r == StoreResult::limit) control_->grid()->update();
}

bool Plotwin::ask_to_save() {
  if (!pc_.modified) return true;
  suite::win::Answer a = suite::win::message_box(
      control_.get(), "Exit", QString("Save changes to %1 ?").arg(QString::fromStdString(pc_.file_path.string())),
      suite::win::Icon::Question, suite::win::Buttons::YesNoCancel, suite::win::Answer::Yes);
  if (a == suite::win::Answer::Cancel) return false;
  // A failed save keeps everything: the window, the file and the unsaved state.
  if (a == suite::win::Answer::Yes) return report(save_grf(pc_));
  return true;
}

bool Plotwin::close_request() {
  if (ended_) return true;
  // Must come before the question: storing a typed value can set the modified flag that
  // ask_to_save tests.
  commit();
  if (!ask_to_save()) return false;
  // Set before the signal, so that a close request arriving while its receivers run is granted
  // without a second question or a second signal.
  ended_ = true;
  emit finished(0);
  return true;
}

void Plotwin::analysis(int id) {
  Outcome r;
  switch (id) {
    case Gain: r = gain_plot(pc_); break;
    case Phase: r = phase_plot(pc_); break;
    case Delay: r = delay_plot(pc_); break;
    case PoleZero: r = pole_zero_plot(pc_); break;
    case Step: r = time_response(pc_, ResponseMode::step); break;
    case Impulse: r = time_response(pc_, ResponseMode::impulse); break;
    default: return;
  }
  // After a failure the view is not refreshed, so this call does not redraw the plot.
  if (report(r)) plot_->view()->refresh();
}

void Plotwin::copy_plot_bitmap() {
  const QImage& bitmap = plot_->view()->bitmap();
  if (bitmap.isNull()) return;
  QGuiApplication::clipboard()->setImage(monochrome_plot(bitmap));
}

void Plotwin::command(int id) {
  if (ended_) return;
  switch (id) {
    case Open: {
      commit();
      pc_.overlay = false;
      QString chosen = open_dialog();
      // The question comes after a file is chosen, so cancelling the dialog never asks about
      // changes. Cancel in the question, or a failed save, leaves the current file loaded.
      if (chosen.isEmpty() || !ask_to_save()) return;
      if (!report(read_grf(pc_, chosen.toStdString()))) {
        // The plotter has no file to work on: it ends.
        ended_ = true;
        control_->hide();
        plot_->hide();
        emit finished(1);
        return;
      }
      resize_control_window();
      set_titles();
      control_->grid()->place_edit_control();
      control_->grid()->update();
      plot_->view()->refresh();
      return;
    }
    case Save:
      commit();
      report(save_grf(pc_));
      return;
    case SaveAs: {
      commit();
      QString chosen = save_dialog();
      if (chosen.isEmpty()) return;
      // A name typed without an extension gets the one the Open dialog shows.
      std::filesystem::path target = chosen.toStdString();
      // "filter" becomes "filter.grf", while "filter.txt" keeps its own extension.
      if (!target.has_extension()) target += ".grf";
      // A failed save returns here, before the titles are renewed.
      if (!report(save_grf_as(pc_, target))) return;
      set_titles();
      control_->grid()->update();
      plot_->view()->update();
      return;
    }
    case Exit:
      control_->close();
      return;
    case Gain:
    case Phase:
    case Delay:
    case PoleZero:
    case Step:
    case Impulse:
      commit();
      // A plot command starts afresh; Add is the one command that asks for an overlay, through
      // add_overlay.
      pc_.overlay = false;
      analysis(id);
      // Nothing to show leaves the focus with the parameters.
      if (pc_.plot_type == PlotType::none) {
        control_->activateWindow();
      } else {
        plot_->activateWindow();
        plot_->view()->setFocus();
      }
      return;
    case Add: {
      commit();
      int type = static_cast<int>(pc_.plot_type);
      // The text view has no curve to lay another over, so Add leaves it as it is.
      if (type == static_cast<int>(PlotType::text)) {
        pc_.overlay = false;
        return;
      }
      if (type < 1 || type > 6) return;
      // Indexed by the plot type's number, so its order must follow PlotType: step is 5 and
      // again[5] is Step. Entry 0 is a filler, since types below 1 have already returned.
      static constexpr int again[] = {0, Gain, Phase, Delay, PoleZero, Step, Impulse};
      // Has to come before the analysis, which then computes the same kind of plot again with the
      // values just committed.
      add_overlay(pc_);
      analysis(again[type]);
      return;
    }
    case Transfer:
      commit();
      pc_.overlay = false;
      pc_.plot_type = PlotType::text;
      plot_->view()->refresh();
      return;
    case Edit:
      // Activating or raising a minimised window does not restore it, so that is done first.
      if (control_->isMinimized()) control_->showNormal();
      control_->activateWindow();
      control_->raise();
      return;
    case ClipB:
      copy_plot_bitmap();
      return;
    case Hertz:
    case RadPerSec:
      // Only the flag and the grid's unit marks are touched here; no analysis is run and no
      // refresh is called.
      pc_.hertz = id == Hertz ? 1 : 0;
      control_->grid()->mark_units();
      return;
    default:
      return;
  }
}

}  // namespace tfplot
