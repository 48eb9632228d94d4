/*
 * Draws the toolbar's buttons and their one shared tooltip, and turns mouse events into the
 * command signal. Each paint event builds the whole face as an image: paint() lays down the frame
 * and bevel, then face() adds bitmap, caption and disabled hatching on top. At most one button at
 * a time is held in g_watched, from the pointer's arrival until it leaves, a click ends or the
 * button dies; that button's timer brings up the tooltip. toolbar_bitmap() draws the pictures
 * separately, by name.
 */
#include "schematic/toolbar_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace schematic {

namespace {

// Owned by the window of the button that first needed it; when that window dies the pointer turns
// null and show_tooltip() makes another.
QPointer<TooltipWindow> g_tooltip;
QPointer<ToolbarButton> g_watched;
int g_tooltip_delay_ms = kTooltipDelayMs;

const QColor kFace(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kHatch(196, 196, 196);

}  // namespace

// ---------------------------------------------------------------- tooltip window

TooltipWindow::TooltipWindow(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
}

void TooltipWindow::set_text(const QString& t) {
  text_ = t;
  update();
}

QImage TooltipWindow::picture() const {
  QImage img = paint::make_compatible_bitmap(size().isEmpty() ? QSize(1, 1) : size());
  paint::PaintContext dc;
  dc.open(img);
  const std::string t = text_.left(19).toStdString();
  dc.select_font(paint::Font::arial(13));
  const QSize ext = dc.text_extent(t);
  dc.select_pen(paint::Pen{});
  dc.select_brush(paint::Brush{false, QColor(255, 255, 0)});
  const int right = ext.width() + 10;
  dc.rectangle(0, 0, right, height());
  dc.set_background_opaque(false);
  dc.set_text_color(QColor(0, 0, 128));
  dc.set_text_align(paint::HAlign::center, paint::VAlign::top);
  dc.text_out(right / 2, (height() - ext.height()) / 2, t);
  dc.close();
  return img;
}

void TooltipWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, picture());
}

// ---------------------------------------------------------------- button

ToolbarButton::ToolbarButton(QWidget* parent, int command_id, int x, int y, int width, int height, bool enabled)
    : QWidget(parent), command_id_(command_id), x_(x), y_(y), width_(width), height_(height), enabled_(enabled) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  fit_to_parent();
  show();
}

// The QPointer would clear itself, but the shared tooltip belongs to the window and could stay on
// screen.
ToolbarButton::~ToolbarButton() {
  if (g_watched == this) stop_watching();
}

// width_ and height_ keep the requested size, marker included, so the size can be worked out again
// after the parent is resized. With y_ = 130 in a parent 600 high, a filler becomes 470 high.
void ToolbarButton::fit_to_parent() {
  int w = width_, h = height_;
  if (parentWidget()) {
    if (width_ == kFillerHeight) {
      w = parentWidget()->width() - x_;
      width_from_parent_ = true;
    }
    if (height_ == kFillerHeight) {
      h = parentWidget()->height() - y_;
      height_from_parent_ = true;
    }
  }
  // A parent smaller than the offset, or a marker with no parent, would give a negative size; 1 is
  // the least.
  setGeometry(x_, y_, std::max(w, 1), std::max(h, 1));
}

void ToolbarButton::set_bitmap(const QImage& bitmap) {
  bitmap_ = bitmap;
  update();
}

void ToolbarButton::set_tooltip(const QString& text) {
  tooltip_offset_ = QPoint(32, 0);
  // The window title is the store for the text; tooltip() and show_tooltip() read it back from
  // there.
  setWindowTitle(text);
  tooltip_on_ = true;
}

void ToolbarButton::set_enabled(bool flag) {
  enabled_ = flag;
  update();
}

void ToolbarButton::set_caption(const QString& text, bool shadow) {
  caption_ = text.left(39);
  caption_shadow_ = shadow;
  update();
}

TooltipWindow* ToolbarButton::tooltip_window() { return g_tooltip.data(); }
void ToolbarButton::set_tooltip_delay(int ms) { g_tooltip_delay_ms = ms; }
int ToolbarButton::tooltip_delay() { return g_tooltip_delay_ms; }

void ToolbarButton::paint(paint::PaintContext& dc) {
  if (width_from_parent_ || height_from_parent_ || width_ == kFillerHeight || height_ == kFillerHeight) fit_to_parent();
  const int w = width(), h = height();
  dc.select_pen(paint::Pen{paint::PenStyle::solid, 1, Qt::black});
  dc.select_brush(paint::Brush{false, kFace});
  dc.rectangle(0, 0, w, h);
  const bool down = pressed_ || latched_;
  // Panels sized from the parent stay flat, with the black frame alone.
  if (!width_from_parent_ && !height_from_parent_) {
    // Raised: white at the top and left, grey at the right and bottom. Held down: grey at the top
    // and left only.
    dc.select_pen(paint::Pen{paint::PenStyle::solid, 1, down ? kGrey : QColor(Qt::white)});
    dc.line(1, 1, w - 1, 1);
    dc.line(2, 2, w - 2, 2);
    dc.line(1, 2, 1, h - 1);
    dc.line(2, 3, 2, h - 2);
    if (!down) {
      dc.select_pen(paint::Pen{paint::PenStyle::solid, 1, kGrey});
      dc.line(w - 2, 2, w - 2, h - 1);
      dc.line(w - 3, 3, w - 3, h - 2);
      dc.line(1, h - 2, w - 1, h - 2);
      dc.line(2, h - 3, w - 2, h - 3);
    }
  }
  dc.close();  // the bitmap, caption and hatching follow in `face`
}

QImage ToolbarButton::face() {
  fit_to_parent();
  QImage img = paint::make_compatible_bitmap(size(), kFace);
  {
    paint::PaintContext dc;
    dc.open(img);
    paint(dc);
  }
  const bool down = pressed_ || latched_;
  const int shift = down ? 2 : 0;
  if (!bitmap_.isNull()) {
    // The block ends this painter before a context opens the same image; a QImage takes one active
    // painter at a time.
    QPainter p(&img);
    p.drawImage((width() - bitmap_.width()) / 2 + shift, (height() - bitmap_.height()) / 2 + shift, bitmap_);
  }
  if (!caption_.isEmpty()) {
    paint::PaintContext dc;
    dc.open(img);
    dc.select_font(paint::Font{"Liberation Sans", 13, true});
    dc.set_background_opaque(false);
    dc.set_text_align(paint::HAlign::center, paint::VAlign::top);
    const std::string t = caption_.toStdString();
    const int cx = width() / 2 + shift, cy = (height() - dc.text_extent(t).height()) / 2 + shift;
    if (caption_shadow_) {
      dc.set_text_color(Qt::white);
      dc.text_out(cx + 1, cy + 1, t);
    }
    dc.set_text_color(Qt::black);
    dc.text_out(cx, cy, t);
  }
  // Comes last, so that the hatching also covers bitmap and caption.
  if (!enabled_) {
    paint::PaintContext dc;
    dc.open(img);
    // Neighbouring columns start one row apart (column 4 at row 5, column 5 at row 4), which gives
    // a checkerboard; four pixels along each edge are spared for the bevel.
    for (int i = 4; i <= width() - 5; ++i)
      for (int j = ((i - 4) % 2 == 0) ? 5 : 4; j <= height() - 5; j += 2) dc.set_pixel(i, j, kHatch);
  }
  return img;
}

void ToolbarButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, face());
}

void ToolbarButton::show_tooltip(bool show) {
  for (QTimer* t : findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) t->stop();
  if (!show) {
    if (g_tooltip) g_tooltip->hide();
    return;
  }
  const QString text = windowTitle().left(79);
  const QPoint at = mapToGlobal(tooltip_offset_);
  if (!g_tooltip) g_tooltip = new TooltipWindow(window());
  g_tooltip->set_text(text);
  // The width is estimated at 14 pixels a character, so a text of four letters gets 56.
  g_tooltip->setGeometry(at.x(), at.y(), 14 * static_cast<int>(text.size()), 20);
  g_tooltip->show();
}

// Clears g_watched whichever button it names, so callers test for this button first or call
// through g_watched.
void ToolbarButton::stop_watching() {
  for (QTimer* t : findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) t->stop();
  if (g_tooltip) g_tooltip->hide();
  g_watched = nullptr;
}

// Mouse tracking, set in the constructor, brings moves here with no button held. The tooltip part
// comes before the enabled test, so disabled buttons show theirs too.
void ToolbarButton::mouseMoveEvent(QMouseEvent* ev) {
  const QPoint pos = ev->position().toPoint();
  const bool inside = rect().contains(pos);
  if (tooltip_on_) {
    // Moves within the watched button match neither branch, so the delay runs from arrival and is
    // not restarted.
    if (!g_watched) {
      if (inside) {
        g_watched = this;
        // The timer is found by type alone, and stop_watching() stops every direct QTimer child; a
        // second timer on the button would be mixed up with it.
        auto* timer = findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
        if (!timer) {
          timer = new QTimer(this);
          timer->setSingleShot(true);
          connect(timer, &QTimer::timeout, this, [this] { show_tooltip(true); });
        }
        timer->start(g_tooltip_delay_ms);
      }
    } else if (g_watched != this || !inside) {
      // When another button was still watched, this move only ends that; the next move starts the
      // watch here.
      g_watched->stop_watching();
    }
  }
  if (!enabled_) return;
  // Sliding with the left button alone held: the face follows the pointer.
  if (ev->buttons() == Qt::LeftButton) {
    if (inside && !pressed_) {
      pressed_ = true;
      repaint();
    } else if (!inside && pressed_) {
      pressed_ = false;
      repaint();
    }
  }
}

void ToolbarButton::leaveEvent(QEvent*) {
  if (g_watched == this) stop_watching();
}

void ToolbarButton::mousePressEvent(QMouseEvent* ev) {
  if (ev->button() != Qt::LeftButton) return;
  if (enabled_) press();
}

void ToolbarButton::mouseReleaseEvent(QMouseEvent* ev) {
  if (ev->button() != Qt::LeftButton) return;
  // A click ends the wait or hides the tooltip; the next move inside starts the delay afresh.
  if (g_watched) g_watched->stop_watching();
  if (enabled_ && rect().contains(ev->position().toPoint())) {
    release();
  } else if (pressed_) {
    // Let go outside before a move was seen, or disabled while held: the face comes up and no
    // command is sent.
    pressed_ = false;
    repaint();
  }
}

void ToolbarButton::press() {
  pressed_ = true;
  repaint();
}

void ToolbarButton::release() {
  pressed_ = false;
  repaint();
  // Sent last, so the button is already drawn raised while a directly connected slot runs, however
  // long that takes.
  emit command(command_id_);
}

// ---------------------------------------------------------------- bitmaps

QImage toolbar_bitmap(const QString& name) {
  // A name that matches no branch below, case included, returns the plain grey face.
  QImage img = paint::make_compatible_bitmap(QSize(22, 18), kFace);
  paint::PaintContext dc;
  dc.open(img);
  using paint::Pen;
  using paint::PenStyle;
  auto pen = [&](QColor c, int w = 1) { dc.select_pen(Pen{PenStyle::solid, w, c}); };
  auto brush = [&](QColor c) { dc.select_brush(paint::Brush{false, c}); };
  auto label = [&](const char* t, int height, QColor c) {
    dc.select_font(paint::Font{"Liberation Sans", height, true});
    dc.set_background_opaque(false);
    dc.set_text_color(c);
    dc.set_text_align(paint::HAlign::center, paint::VAlign::top);
    dc.text_out(11, (18 - height) / 2, t);
  };
  pen(Qt::black);
  if (name == "OPEN") {  // an opened folder
    brush(QColor(255, 255, 128));
    dc.polygon({{2, 4}, {8, 4}, {10, 6}, {17, 6}, {17, 15}, {2, 15}});
    brush(QColor(224, 192, 64));
    dc.polygon({{5, 9}, {21, 9}, {17, 15}, {2, 15}});
  } else if (name == "SAVE") {  // a diskette
    brush(QColor(0, 0, 128));
    dc.rectangle(4, 1, 19, 17);
    dc.fill_rect(7, 2, 16, 8, Qt::white);
    dc.fill_rect(8, 11, 15, 16, QColor(192, 192, 192));
  } else if (name == "FOTO") {  // a camera
    brush(QColor(64, 64, 64));
    dc.rectangle(2, 5, 20, 16);
    dc.rectangle(6, 3, 11, 6);
    brush(Qt::white);
    dc.ellipse(7, 7, 15, 15);
  } else if (name == "CUT") {  // scissors
    dc.line(7, 2, 14, 11);
    dc.line(15, 2, 8, 11);
    // The rings are filled white over the blade ends, so the blades have to be drawn first.
    brush(Qt::white);
    dc.ellipse(3, 10, 10, 17);
    dc.ellipse(12, 10, 19, 17);
  } else if (name == "COPY") {  // two sheets
    brush(Qt::white);
    dc.rectangle(3, 1, 13, 13);
    dc.rectangle(9, 5, 19, 17);
    for (int y = 8; y < 16; y += 2) dc.line(11, y, 17, y);
  } else if (name == "PASTE") {  // a clipboard with a sheet
    brush(QColor(160, 96, 32));
    dc.rectangle(3, 2, 15, 17);
    brush(QColor(160, 160, 160));
    dc.rectangle(6, 1, 12, 4);
    brush(Qt::white);
    dc.rectangle(10, 7, 20, 17);
  } else if (name == "DELE") {  // a red cross
    pen(QColor(192, 0, 0), 3);
    dc.line(5, 3, 17, 15);
    dc.line(17, 3, 5, 15);
  } else if (name == "EDIT") {  // a pencil over a resistor
    dc.rectangle(2, 11, 14, 16);
    dc.line(0, 13, 2, 13);
    dc.line(14, 13, 18, 13);
    pen(QColor(0, 0, 160), 2);
    dc.line(20, 1, 11, 10);
  } else if (name == "WIRE") {  // a wire between two terminals
    brush(Qt::black);
    dc.rectangle(2, 13, 5, 16);
    dc.rectangle(17, 2, 20, 5);
    dc.line(3, 14, 3, 4);
    dc.line(3, 3, 18, 3);
  } else if (name == "NODES") {
    label("N1", 14, QColor(0, 0, 160));
  } else if (name == "ANAL") {
    label("H(s)", 12, QColor(0, 0, 160));
  } else if (name == "TEXT") {
    label("T", 16, Qt::black);
  } else if (name == "GRIGLIA") {  // a field of grid points
    // Five columns, at x = 2, 6, 10, 14 and 18.
    for (int x = 2; x < 22; x += 4)
      for (int y = 1; y < 18; y += 4) dc.fill_rect(x, y, x + 2, y + 2, Qt::black);
  } else if (name == "HELP") {
    label("?", 16, QColor(0, 0, 160));
  }
  dc.close();
  return img;
}

}  // namespace schematic
