// The three pop-up windows of the front panel: the ROM window (program memory in hex,
// or the assembler's symbols), the trace window (a logic-analyser picture of the port
// pins, fed by the samples taken at the end of each instruction) and the pin window
// (the input level of every port pin, and the analog inputs of the 16C71).  They are
// created hidden and hidden again, never destroyed, when the user minimizes them.
#pragma once

#include <QCheckBox>
#include <QImage>
#include <QMainWindow>
#include <QScrollBar>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "mcusim/assembler.h"
#include "mcusim/pic_core.h"

class QPushButton;
class QLabel;

namespace chiprun {

// The sample rings: 1001 entries each, written at `Outpe`.
struct TraceRings {
  static constexpr int size = 1001;
  std::array<uint16_t, size> Outha{}, Outhb{}, Outhc{};  // low byte levels, high byte TRIS
  std::array<std::array<uint8_t, 4>, size> ADHist{};
  int Outpe = 0;

  // Records the pins as they stand (one sample), and advances `Outpe`.
  void sample(mcusim::PicCore& core);
};

// A port's level byte: the input for pins set as inputs, the latch for outputs.
inline uint8_t pin_levels(uint32_t latch, uint32_t tris, uint8_t in) {
  return static_cast<uint8_t>((latch | tris) & (in | ~tris));
}
// The direction register (1 = input) of port 0, 1, 2 on the model in use.
mcusim::PicReg& tris_of(mcusim::PicCore& core, int port);
uint8_t& input_of(mcusim::PicCore& core, int port);

// Minimizing hides the window instead; `hidden` tells the panel.
class PopupBehaviour {
 protected:
  void minimized(QWidget* w);
  std::function<void()> on_hidden;
  friend class PWindow;
};

class RScrollWindow : public QWidget, public PopupBehaviour {
  Q_OBJECT
 public:
  RScrollWindow(mcusim::PicCore& core, const mcusim::SymTab& tab, const int& nSym, QWidget* parent);
  void set_symbols(bool sym);  // the mode; re-captions
  bool symbols() const { return SYM_; }
  // The lines the window shows, in its present mode.
  std::vector<QString> lines() const;
  void refresh();

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  mcusim::PicCore& core_;
  const mcusim::SymTab& tab_;
  const int& nSym_;
  bool SYM_ = false;
  QScrollBar* bar_;
};

class OScrollWindow : public QMainWindow, public PopupBehaviour {
  Q_OBJECT
 public:
  OScrollWindow(mcusim::PicCore& core, TraceRings& rings, QWidget* parent);
  // The whole picture, 640 pixels wide, newest sample at x = 639.
  QImage picture() const;
  int picture_height() const;
  void SUpdate();  // the caption from the time scale and frequency
  void set_scale(int scale);  // X1 ... X1000
  QAction* scale_action(int id) const;
  // The window shows the newest samples (scrolled to its right end).
  void follow();
  std::function<void()> on_slow;  // WM_USER+1 also redraws the panel's registers

 protected:
  void changeEvent(QEvent*) override;

 private:
  class View;
  mcusim::PicCore& core_;
  TraceRings& rings_;
  View* view_;
  QScrollBar* hbar_;
  std::array<QAction*, 4> scale_actions_{};
};

// A check box that toggles between checked and unchecked and ignores clicks while grey.
class ICheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override {
    if (checkState() == Qt::PartiallyChecked) return;
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
};

class IOWindow : public QWidget, public PopupBehaviour {
  Q_OBJECT
 public:
  IOWindow(mcusim::PicCore& core, QWidget* parent);
  void rebuild();  // for the model in use
  void refresh();  // WM_USER+1: the controls from the input bytes
  void apply(int port);  // the "E" button of port 0, 1, 2
  ICheckBox* box(int id) const;  // ids 101-105, 201-208, 301-308
  QPushButton* e_button(int port) const;
  QScrollBar* bar(int i) const { return SA_[static_cast<size_t>(i)]; }
  std::function<void(int)> pins_changed;  // WM_USER+10 to the panel

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  mcusim::PicCore& core_;
  std::vector<ICheckBox*> AG_, BG_, CG_;
  std::array<QPushButton*, 3> E_{};
  std::array<QScrollBar*, 4> SA_{};
  std::vector<QWidget*> parts_;
};

}  // namespace chiprun
