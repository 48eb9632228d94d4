// The Qt window of the emulated PC.  Every mode, text or graphics, is shown as one 4:3
// picture, as a monitor of the time showed it: 960 x 720 by default, kept 4:3 (black
// bars) when the window is resized, never smaller than 720 x 540 so that no mode's row
// or column is lost (the modes run from 640 x 200 to 720 x 480 pixels).  Blinking text
// and the cursor blink; key and mouse events become BIOS keys and mouse-driver state.
//
// It is the machine's host: whenever the DOS program waits for a key, polls or sleeps
// (idle), and about 60 times a second during long work (refresh), the window repaints
// what changed and handles its events right there, so the program stays
// single-threaded.  Closing the window ends the program.
#pragma once

#include <QElapsedTimer>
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
  void refresh(pc::Machine& m) override;
  void beep(pc::Machine& m, int hz, int ms) override;
  void video_mode_changed(pc::Machine& m) override;

  // After the program returned: keeps its last screen on view until a key or a close.
  void keep_final_screen();
  // The user closed the window.
  bool closed() const { return closed_; }
  // How many of the program's keyboard polls were slowed down because nothing changed.
  int slowed_polls() const { return slowed_polls_; }

  // The PC key (scan code, grey) a Qt key stands for; false for keys the PC lacks.
  static bool pc_key(int qt_key, bool keypad, uint8_t& scan, bool& grey);

  // The picture's smallest and default sizes.
  static constexpr QSize minimum_picture{720, 540};
  static constexpr QSize default_picture{960, 720};

  QSize sizeHint() const override;
  // Where the 4:3 picture sits in the window.
  QRect picture_rect() const;

 signals:
  // The window painted its first picture.
  void first_painted();

 public:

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
  void sync_modifiers(Qt::KeyboardModifiers mods);
  void move_mouse(const QPointF& pos);
  void show_if_hidden();
  int shown_lines() const;
  // At once (`now`, the program waits for a key) or within a display frame.
  void repaint_if_changed(bool now = false);
  void schedule_paint(bool now);

  pc::Machine& machine_;
  QTimer blink_;
  QTimer repaint_timer_;
  QElapsedTimer since_paint_;  // since the end of the last picture
  qint64 last_paint_ms_ = 0;    // how long it took
  int blink_ticks_ = 0;
  bool closed_ = false;
  QEventLoop* delay_loop_ = nullptr;
  int empty_polls_ = 0;
  int slowed_polls_ = 0;
  uint64_t polled_changes_ = 0;  // the display's change count at the last poll
  uint64_t painted_changes_ = ~0ull;
  pc::Frame frame_;
  QImage picture_;
  bool painted_once_ = false;
};

}  // namespace host
