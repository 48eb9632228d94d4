// The editor's toolbar: owner-drawn bitmap buttons with a tooltip pop-up, and the blank
// panel of the same class that fills the column below them.
#pragma once

#include "platform/win/paint_context.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace schematic {

inline constexpr int kTooltipTimer = 12;
inline constexpr int kTooltipDelayMs = 2000;
inline constexpr int kFillerHeight = -99;  // size up to the parent's edge

// The one tooltip window: a yellow box with the text in navy.
class TooltipWindow : public QWidget {
 public:
  explicit TooltipWindow(QWidget* owner);
  void set_text(const QString& t);
  QString text() const { return text_; }
  // What the window shows, painted through the device context.
  QImage picture() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
};

class ToolbarButton : public QWidget {
  Q_OBJECT
 public:
  // Creates the button in `parent` at (x, y), width x height (kFillerHeight: to the
  // parent's bottom edge).
  ToolbarButton(QWidget* parent, int command_id, int x, int y, int width, int height, bool enabled);
  ~ToolbarButton() override;

  void set_bitmap(const QImage& bitmap);
  void set_tooltip(const QString& text);
  void set_enabled(bool flag);
  void set_caption(const QString& text, bool shadow);
  bool is_enabled() const { return enabled_; }
  bool is_pressed() const { return pressed_; }
  int command_id() const { return command_id_; }
  QString tooltip() const { return tooltip_on_ ? windowTitle() : QString(); }

  // The face as it is painted now.
  QImage face();
  // The tooltip window shared by all buttons (null before the first tooltip was shown).
  static TooltipWindow* tooltip_window();
  // How long the pointer rests on a button before its tooltip shows (kTooltipDelayMs;
  // tests make it short).
  static void set_tooltip_delay(int ms);
  static int tooltip_delay();

 signals:
  void command(int id);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  void paint(paint::PaintContext& dc);
  void show_tooltip(bool show);
  void stop_watching();
  void press();
  void release();
  void fit_to_parent();

  int command_id_;
  int x_, y_, width_, height_;
  bool width_from_parent_ = false, height_from_parent_ = false;
  QImage bitmap_;
  QString caption_;
  bool caption_shadow_ = false;
  bool tooltip_on_ = false;
  bool pressed_ = false;
  bool latched_ = false;
  bool enabled_ = true;
  QPoint tooltip_offset_{32, 0};
};

// The bitmap of toolbar button `name` (OPEN, SAVE, FOTO, CUT, COPY, PASTE, DELE, EDIT,
// WIRE, NODES, ANAL, TEXT, GRIGLIA, HELP), 26 x 21 pixels on the face's grey.
QImage toolbar_bitmap(const QString& name);

}  // namespace schematic
