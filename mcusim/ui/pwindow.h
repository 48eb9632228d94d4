// The simulator's front panel `PWindow`: the drawing of the processor's data paths with a
// box for every register, the buttons that edit registers and drive the processor, the
// menus, and the run control.  A run executes in slices of a few milliseconds from a
// zero-interval timer, so every command (STOP first of all) is handled between two
// slices; the panel draws what changed at most once a frame while running.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "mcusim/pic_core.h"
#include "mcusim/ui/child_windows.h"

class QAction;
class QPushButton;
class QDialog;

namespace chiprun {

class PEdWindow;
class IODialog;

class PWindow : public QMainWindow, public mcusim::PicDisplay {
  Q_OBJECT
 public:
  explicit PWindow(QWidget* parent = nullptr);
  ~PWindow() override;

  // Reads the settings file of the current folder and, when given, loads `source` into
  // the editor and shows it.  False when the source cannot be read (after the message).
  bool SetupWindow(const std::filesystem::path& source = {});

  mcusim::PicCore& core() { return core_; }
  PEdWindow* editor() const { return Pw; }
  RScrollWindow* rom_window() const { return Rw; }
  OScrollWindow* trace_window() const { return Ow; }
  IOWindow* pin_window() const { return IOw; }
  TraceRings& rings() { return rings_; }

  QAction* action(int id) const;       // menu commands
  QPushButton* button(int id) const;   // panel buttons
  void command(int id);                // a menu command
  void button_command(int id);         // a panel button
  bool running() const { return run_timer_.isActive(); }
  // The panel as drawn (client coordinates).
  const QImage& panel() const { return panel_; }
  void flush();  // draw what is pending now

  bool MODFLAG = false;
  int SYM = 0;
  // Tests stand in for a person at a modal dialog: the hook fills in and closes it.
  std::function<int(QDialog&)> dialog_hook;
  IODialog* port_dialog() const { return port_dialog_; }
  // Instructions run in the last slice; a benchmark's measure.
  uint64_t last_slice_steps() const { return last_slice_; }

  // ---- PicDisplay
  void StatPrint(int status, bool highlight) override;
  bool wants_text() const override { return !running(); }
  void IRPrint(const mcusim::Tcode& t) override;
  void MemPrint(const mcusim::Tcode& t) override;
  void ALUPrint(int op) override;
  void RegStat(bool force) override;
  void IOhist() override;
  void ModelChanged() override;
  void SelectLine(int line) override;

  void ProcPrint();
  void pins_changed(int port);  // WM_USER+10

 protected:
  void closeEvent(QCloseEvent*) override;

 private:
  class Panel;
  void make_menus();
  void make_buttons();
  void paint_panel();
  enum class Kind { plain, status, general, counter, port };
  void draw_reg(mcusim::PicReg& r, Kind kind, bool force, int port = -1);
  void for_each_shown(const std::function<void(mcusim::PicReg&, Kind, int)>& f);
  void draw_text(const QRect& r, const QString& text, QColor colour, bool centre = true);
  bool may_run(const char* title);
  void STEP();
  void RUN();
  void RUN_TO();
  void STOP();
  void slice();
  void end_run_to();
  int exec_dialog(QDialog& d);
  void register_dialog(mcusim::PicReg& r);
  void port_dialog(int port);
  void toggle_rom(bool sym);
  void toggle_trace();
  void toggle_pins();
  void show_model_buttons();
  void write_settings_file();

  mcusim::PicCore core_;
  TraceRings rings_;
  PEdWindow* Pw = nullptr;
  RScrollWindow* Rw = nullptr;
  OScrollWindow* Ow = nullptr;
  IOWindow* IOw = nullptr;
  Panel* panel_widget_ = nullptr;
  QImage panel_;
  std::map<int, QAction*> actions_;
  std::map<int, QPushButton*> buttons_;
  std::map<const mcusim::PicReg*, bool> red_;     // drawn red, to be drawn blue once
  std::vector<const mcusim::PicReg*> changed_;    // changed since the last frame
  std::vector<const mcusim::PicReg*> watched_;    // the boxes' registers during a frame
  IODialog* port_dialog_ = nullptr;

  // run control
  QTimer run_timer_;
  QElapsedTimer frame_clock_;
  int target_ = -1;
  bool run_to_ = false;
  uint64_t chunk_ = 1000;
  uint64_t last_slice_ = 0;
  int paused_ = 0;
  // what the core asked to show while a run defers drawing
  bool pend_regs_ = false, pend_force_ = false, pend_mem_ = false, pend_ir_ = false, pend_alu_ = false,
       pend_stat_ = false, pend_trace_ = false;
  mcusim::Tcode mem_, ir_;
  int alu_ = 0, stat_ = 1;
  bool stat_red_ = false;
};

}  // namespace chiprun
