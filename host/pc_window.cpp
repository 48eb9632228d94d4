#include "host/pc_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/pc/key_layout.h"

namespace host {

namespace {

// The cursor blinks every 8 display frames and blinking text every 16 at 70 Hz.
constexpr int kBlinkMs = 114;
// A display frame at 60 Hz.
constexpr qint64 kFrameMs = 16;

// The frame as a picture of `size`: every pixel copied a whole number of times up to at
// least that size, then reduced by area averaging.  A row or column of the mode thus
// always keeps most of an output row or column of its own (a one-pixel line stays a
// line), and text stays sharper than under a plain smooth stretch.
QImage scale_picture(const pc::Frame& f, QSize size) {
  int kx = std::max(1, (size.width() + f.width - 1) / f.width);
  int ky = std::max(1, (size.height() + f.height - 1) / f.height);
  QImage big(f.width * kx, f.height * ky, QImage::Format_RGB32);
  for (int y = 0; y < f.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(big.scanLine(y * ky));
    const uint32_t* src = f.pixels.data() + std::size_t(y) * f.width;
    for (int x = 0; x < f.width; ++x)
      for (int i = 0; i < kx; ++i) row[x * kx + i] = src[x];
    for (int j = 1; j < ky; ++j) std::memcpy(big.scanLine(y * ky + j), row, std::size_t(big.width()) * 4);
  }
  if (big.size() == size) return big;
  return big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The scan lines of an adapter's text modes: a 43-row screen of 8 x 8 cells fills 344 of
// the EGA's 350 lines, the rest stays black on the monitor.
int text_scan_lines(pc::Adapter a) {
  switch (a) {
    case pc::Adapter::Vga:
    case pc::Adapter::Att: return 400;
    case pc::Adapter::Ega:
    case pc::Adapter::Mda:
    case pc::Adapter::Hercules: return 350;
    default: return 200;
  }
}

}  // namespace

PcWindow::PcWindow(pc::Machine& machine, QWidget* parent) : QWidget(parent), machine_(machine) {
  setWindowTitle(QApplication::applicationName());
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::BlankCursor);  // the PC draws its own pointer when the program shows it
  setMinimumSize(minimum_picture);
  connect(&blink_, &QTimer::timeout, this, &PcWindow::blink_tick);
  repaint_timer_.setSingleShot(true);
  connect(&repaint_timer_, &QTimer::timeout, this, [this] { update(); });
  blink_.start(kBlinkMs);
  resize(sizeHint());
  machine_.set_host(this);
}

PcWindow::~PcWindow() {
  if (machine_.host() == this) machine_.set_host(nullptr);
}

QSize PcWindow::sizeHint() const { return default_picture; }

bool PcWindow::pc_key(int key, bool keypad, uint8_t& scan, bool& grey) {
  // Qt's keys by the PC key's name in the one keyboard layout (platform/pc/key_layout.h);
  // the characters by the key that types them there.
  static const std::pair<int, const char*> keypad_keys[] = {
      {Qt::Key_7, "kp7"}, {Qt::Key_Home, "kp7"}, {Qt::Key_8, "kp8"}, {Qt::Key_Up, "kp8"},
      {Qt::Key_9, "kp9"}, {Qt::Key_PageUp, "kp9"}, {Qt::Key_4, "kp4"}, {Qt::Key_Left, "kp4"},
      {Qt::Key_5, "kp5"}, {Qt::Key_Clear, "kp5"}, {Qt::Key_6, "kp6"}, {Qt::Key_Right, "kp6"},
      {Qt::Key_1, "kp1"}, {Qt::Key_End, "kp1"}, {Qt::Key_2, "kp2"}, {Qt::Key_Down, "kp2"},
      {Qt::Key_3, "kp3"}, {Qt::Key_PageDown, "kp3"}, {Qt::Key_0, "kp0"}, {Qt::Key_Insert, "kp0"},
      {Qt::Key_Period, "kpdot"}, {Qt::Key_Comma, "kpdot"}, {Qt::Key_Delete, "kpdot"},
      {Qt::Key_Plus, "kpplus"}, {Qt::Key_Minus, "kpminus"}, {Qt::Key_Asterisk, "kpstar"},
      {Qt::Key_Slash, "kpslash"}, {Qt::Key_Enter, "kpenter"}, {Qt::Key_Return, "kpenter"},
  };
  static const std::pair<int, const char*> named_keys[] = {
      {Qt::Key_Escape, "esc"}, {Qt::Key_Return, "enter"}, {Qt::Key_Enter, "enter"},
      {Qt::Key_Backspace, "bksp"}, {Qt::Key_Tab, "tab"}, {Qt::Key_Backtab, "tab"},
      {Qt::Key_Shift, "shift"}, {Qt::Key_Control, "ctrl"}, {Qt::Key_Alt, "alt"}, {Qt::Key_AltGr, "alt"},
      {Qt::Key_CapsLock, "capslock"}, {Qt::Key_NumLock, "numlock"}, {Qt::Key_ScrollLock, "scrolllock"},
      {Qt::Key_Pause, "scrolllock"}, {Qt::Key_Print, "prtsc"}, {Qt::Key_SysReq, "prtsc"},
      {Qt::Key_Up, "up"}, {Qt::Key_Down, "down"}, {Qt::Key_Left, "left"}, {Qt::Key_Right, "right"},
      {Qt::Key_Home, "home"}, {Qt::Key_End, "end"}, {Qt::Key_PageUp, "pgup"}, {Qt::Key_PageDown, "pgdn"},
      {Qt::Key_Insert, "ins"}, {Qt::Key_Delete, "del"}, {Qt::Key_Space, "space"},
      {Qt::Key_F1, "f1"}, {Qt::Key_F2, "f2"}, {Qt::Key_F3, "f3"}, {Qt::Key_F4, "f4"}, {Qt::Key_F5, "f5"},
      {Qt::Key_F6, "f6"}, {Qt::Key_F7, "f7"}, {Qt::Key_F8, "f8"}, {Qt::Key_F9, "f9"}, {Qt::Key_F10, "f10"},
      {Qt::Key_F11, "f11"}, {Qt::Key_F12, "f12"},
  };
  const pc::KeyDef* def = nullptr;
  auto find = [&](const auto& table) {
    for (const auto& [qt, name] : table)
      if (qt == key) return pc::key_named(name);
    return static_cast<const pc::KeyDef*>(nullptr);
  };
  if (keypad) def = find(keypad_keys);
  if (!def) def = find(named_keys);
  // Qt gives a printable key as its character (shifted or not, letters in capitals).
  if (!def && key > 32 && key <= 126)
    if (auto k = pc::key_for_char(char(key))) def = k->key;
  scan = def ? def->scan : 0;
  grey = def ? def->grey : false;
  return def != nullptr;
}

void PcWindow::sync_modifiers(Qt::KeyboardModifiers mods) {
  // The PC follows what the window system says is held, so a modifier released while
  // another window had the focus does not stay down.
  pc::Keyboard& k = machine_.keyboard();
  uint8_t st = k.shift_state();
  auto sync = [&](bool want, bool have, uint8_t scan) {
    if (want && !have) k.press(scan);
    if (!want && have) k.release(scan);
  };
  sync(mods & Qt::ShiftModifier, st & (pc::shift::LeftShift | pc::shift::RightShift), pc::scan::LShift);
  sync(mods & Qt::ControlModifier, st & pc::shift::Ctrl, pc::scan::Ctrl);
  sync(mods & Qt::AltModifier, st & pc::shift::Alt, pc::scan::Alt);
}

void PcWindow::keyPressEvent(QKeyEvent* e) {
  uint8_t scan;
  bool grey;
  int key = e->key();
  if (!pc_key(key, e->modifiers() & Qt::KeypadModifier, scan, grey)) {
    e->ignore();
    return;
  }
  if (scan != pc::scan::LShift && scan != pc::scan::Ctrl && scan != pc::scan::Alt) sync_modifiers(e->modifiers());
  // Break is Ctrl with Scroll Lock on the PC; a lone Pause key is not a PC key.
  if (key == Qt::Key_Pause && !(e->modifiers() & Qt::ControlModifier)) return;
  machine_.keyboard().press(scan, grey);
  if (key == Qt::Key_Backtab) machine_.keyboard().release(scan, grey);
  e->accept();
}

void PcWindow::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;
  uint8_t scan;
  bool grey;
  if (pc_key(e->key(), e->modifiers() & Qt::KeypadModifier, scan, grey)) machine_.keyboard().release(scan, grey);
}

void PcWindow::focusOutEvent(QFocusEvent* e) {
  machine_.keyboard().release_all();
  QWidget::focusOutEvent(e);
}

int PcWindow::shown_lines() const {
  if (machine_.in_graphics_mode()) return machine_.display_height();
  return std::max(machine_.display_height(), text_scan_lines(machine_.config().adapter));
}

QRect PcWindow::picture_rect() const {
  // The picture stays 4:3 inside the window, centred on black.
  QSize size(4, 3);
  size.scale(this->size(), Qt::KeepAspectRatio);
  return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PcWindow::move_mouse(const QPointF& pos) {
  QRect r = picture_rect();
  if (r.width() <= 0 || r.height() <= 0) return;
  int px = int((pos.x() - r.x()) * machine_.display_width() / r.width());
  int py = int((pos.y() - r.y()) * shown_lines() / r.height());
  machine_.mouse_from_pixel(std::clamp(px, 0, machine_.display_width() - 1),
                            std::clamp(py, 0, machine_.display_height() - 1));
  schedule_paint(false);
}

static int button_number(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 0;
    case Qt::RightButton: return 1;
    case Qt::MiddleButton: return 2;
    default: return -1;
  }
}

void PcWindow::mouseMoveEvent(QMouseEvent* e) { move_mouse(e->position()); }

void PcWindow::mousePressEvent(QMouseEvent* e) {
  move_mouse(e->position());
  machine_.mouse().host_button(button_number(e->button()), true);
}

void PcWindow::mouseReleaseEvent(QMouseEvent* e) {
  move_mouse(e->position());
  machine_.mouse().host_button(button_number(e->button()), false);
}

void PcWindow::closeEvent(QCloseEvent* e) {
  closed_ = true;
  if (delay_loop_) delay_loop_->quit();
  e->accept();
}

void PcWindow::blink_tick() {
  ++blink_ticks_;
  schedule_paint(false);
}

void PcWindow::paintEvent(QPaintEvent*) {
  QElapsedTimer took;
  took.start();
  // Cursor: on for one tick, off for one; blinking text: on for two, off for two.
  std::vector<uint32_t> before = std::move(frame_.pixels);
  int before_w = frame_.width, before_h = frame_.height;
  machine_.render(frame_, (blink_ticks_ / 2) % 2 == 0, blink_ticks_ % 2 == 0);
  if (int lines = shown_lines(); frame_.height > 0 && frame_.height < lines) {
    frame_.height = lines;
    frame_.pixels.resize(std::size_t(frame_.width) * lines, 0xFF000000u);
  }
  painted_changes_ = machine_.display_changes();
  QPainter p(this);
  QRect r = picture_rect();
  p.fillRect(rect(), Qt::black);
  if (frame_.width <= 0 || frame_.height <= 0 || r.isEmpty()) return;
  // Scaling costs more than rendering: only a changed frame or size is scaled again.  On
  // a high-density screen the picture is made for its device pixels.
  const qreal dpr = devicePixelRatioF();
  const QSize target = (QSizeF(r.size()) * dpr).toSize();
  if (picture_.size() != target || frame_.width != before_w || frame_.height != before_h ||
      frame_.pixels != before) {
    picture_ = scale_picture(frame_, target);
    picture_.setDevicePixelRatio(dpr);
  }
  p.drawImage(r.topLeft(), picture_);
  last_paint_ms_ = took.elapsed();
  since_paint_.start();
  if (!painted_once_) {
    painted_once_ = true;
    emit first_painted();
  }
}

void PcWindow::repaint_if_changed(bool now) {
  if (machine_.display_changes() != painted_changes_) schedule_paint(now);
}

void PcWindow::schedule_paint(bool now) {
  // While the program works or animates, at most one picture a display frame, and never
  // sooner after the last than that one took: on a slow machine (or a sanitizer build)
  // scaling a picture may take longer than a frame, and the program must still go on.
  qint64 wait = std::max(kFrameMs, last_paint_ms_);
  qint64 since = since_paint_.isValid() ? since_paint_.elapsed() : wait;
  if (now || since >= wait) {
    repaint_timer_.stop();
    update();
  } else if (!repaint_timer_.isActive()) {
    repaint_timer_.start(int(wait - since));
  }
}

void PcWindow::show_if_hidden() {
  if (!isVisible() && !closed_) {
    show();
    raise();
    activateWindow();
  }
}

void PcWindow::idle(pc::Machine& m, const pc::Idle& idle) {
  show_if_hidden();
  repaint_if_changed(idle.why == pc::Wait::Key);
  switch (idle.why) {
    case pc::Wait::Key:
      empty_polls_ = 0;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      break;
    case pc::Wait::Poll: {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      // A program that only polls would spin the processor; one that draws between its
      // polls (an animation) goes on at full speed.
      uint64_t changes = m.display_changes();
      if (changes != polled_changes_ || m.keyboard().ready()) {
        empty_polls_ = 0;
      } else if (++empty_polls_ > 50) {
        ++slowed_polls_;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      polled_changes_ = changes;
      break;
    }
    case pc::Wait::Delay: {
      uint64_t now = m.clock().now_ms();
      if (idle.until_ms > now && !m.clock().is_virtual()) {
        QEventLoop loop;
        delay_loop_ = &loop;
        QTimer::singleShot(int(std::min<uint64_t>(idle.until_ms - now, 1000)), &loop, &QEventLoop::quit);
        loop.exec();
        delay_loop_ = nullptr;
      } else {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
      }
      break;
    }
  }
  if (closed_) throw pc::ProgramEnd{0, pc::ProgramEnd::Reason::WindowClosed};
}

void PcWindow::refresh(pc::Machine&) {
  show_if_hidden();
  repaint_if_changed();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (closed_) throw pc::ProgramEnd{0, pc::ProgramEnd::Reason::WindowClosed};
}

void PcWindow::keep_final_screen() {
  // Keys typed while the program ran must not take the message away unseen.
  machine_.keyboard().flush();
  show_if_hidden();
  update();
  while (!closed_ && !machine_.keyboard().ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void PcWindow::beep(pc::Machine&, int, int) { QApplication::beep(); }

void PcWindow::video_mode_changed(pc::Machine&) { update(); }

}  // namespace host
