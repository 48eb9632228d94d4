// The Qt window of the emulated PC: paints the display at its true pixel size scaled to
// the window (blinking text and cursor included; a graphics mode stretched to the 4:3
// of the old monitors), turns key and mouse events into BIOS
// keys and mouse-driver state, and beeps.  It is the machine's host: whenever the DOS
// program waits for a key, polls or sleeps, the window's events are processed right
// there, so the program stays single-threaded.  Closing the window ends the program.
#pragma once

#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "platform/pc/machine.h"

namespace host {

class PcWindow : public QWidget, public pc::Host {
  Q_OBJECT

 public:
  explicit PcWindow(pc::Machine& machine, QWidget* parent = nullptr);
  ~PcWindow() override;

  // pc::Host
  void idle(pc::Machine& m, const pc::Idle& idle) override;
  void beep(pc::Machine& m, int hz, int ms) override;
  void video_mode_changed(pc::Machine& m) override;

  // The PC key (scan code, grey) a Qt key stands for; false for keys the PC lacks.
  static bool pc_key(int qt_key, bool keypad, uint8_t& scan, bool& grey);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private slots:
  void blink_tick();

 private:
  QRect picture_rect() const;
  QSize shown_size() const;
  void sync_modifiers(Qt::KeyboardModifiers mods);
  void move_mouse(const QPointF& pos);
  void repaint_if_changed();

  pc::Machine& machine_;
  QTimer blink_;
  int blink_ticks_ = 0;
  bool closed_ = false;
  QEventLoop* delay_loop_ = nullptr;
  int empty_polls_ = 0;
  uint64_t painted_generation_ = ~0ull;
  pc::Frame frame_;
};

}  // namespace host
