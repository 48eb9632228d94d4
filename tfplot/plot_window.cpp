/*
 * Shows the plot through an off-screen bitmap that is kept from one drawing to the next, which is
 * what lets an added curve land on the earlier ones. A command changes the context and then calls
 * refresh, which settles the scroll bar, draws at once and asks for a repaint; the paint event
 * draws again and copies the bitmap to the screen. The menu entries and the close event are passed
 * on to Plotwin, which decides what happens.
 */
#include "tfplot/plot_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>

#include "platform/win/paint_context.h"
#include "tfplot/plot_drawing.h"
#include "tfplot/plotwin.h"
#include "tfplot/text_view.h"

namespace tfplot {

PlotView::PlotView(Plotwin& app, QWidget* parent) : QWidget(parent), app_(app) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void PlotView::render() {
  // Made once, at the size the view has then; a later resize does not replace it. The lower bound
  // of 1 x 1 keeps an empty view from asking for an empty image.
  if (bitmap_.isNull()) bitmap_ = paint::make_compatible_bitmap(size().expandedTo(QSize(1, 1)));
  draw_plot(app_.context(), bitmap_);
}

void PlotView::paintEvent(QPaintEvent*) {
  render();
  QPainter p(this);
  // The opaque-paint attribute stops Qt from erasing the background, so the area that the bitmap
  // does not cover has to be filled here.
  p.fillRect(rect(), Qt::white);
  p.drawImage(0, 0, bitmap_);
}

void PlotView::resizeEvent(QResizeEvent*) {
  if (scroll_bar_) scroll_bar_->setGeometry(width() - 18, 0, 18, height());
}

void PlotView::refresh() {
  PlotContext& pc = app_.context();
  if (pc.plot_type == PlotType::text) {
    // The number of lines decides the scroll bar.
    QImage scratch = paint::make_compatible_bitmap(QSize(1, 1));
    // Run for its effect on the context: laying out the text sets text_scroll_range, which is
    // tested next. The pixels go to a scratch image and are dropped.
    draw_text_view(pc, scratch);
  }
  bool wanted = pc.plot_type == PlotType::text && pc.text_scroll_range > 0;
  if (wanted && !scroll_bar_) {
    scroll_bar_ = new QScrollBar(Qt::Vertical, this);
    scroll_bar_->setObjectName("222");
    scroll_bar_->setRange(0, 100);
    scroll_bar_->setValue(0);
    scroll_bar_->setGeometry(width() - 18, 0, 18, height());
    connect(scroll_bar_, &QScrollBar::actionTriggered, this, [this](int action) { scroll(action); });
    scroll_bar_->show();
  } else if (!wanted && scroll_bar_) {
    delete scroll_bar_;
    scroll_bar_ = nullptr;
  }
  // Drawn now, not only at the next repaint, so that an Add that follows at once
  // overlays the plot this command made (a repaint draws the same again).
  render();
  update();
}

void PlotView::scroll(int action) {
  ScrollAction a;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: a = ScrollAction::line_up; break;
    case QAbstractSlider::SliderSingleStepAdd: a = ScrollAction::line_down; break;
    case QAbstractSlider::SliderPageStepSub: a = ScrollAction::page_up; break;
    case QAbstractSlider::SliderPageStepAdd: a = ScrollAction::page_down; break;
    case QAbstractSlider::SliderMove: a = ScrollAction::thumb; break;
    default: return;
  }
  // Qt has already moved sliderPosition for this action but not yet the value, so the position set
  // here is the one the bar takes over.
  int position = scroll_text_view(app_.context(), a, scroll_bar_->sliderPosition());
  scroll_bar_->setSliderPosition(position);
  // Leaves out the strip at the right edge, where the 18-pixel scroll bar lies.
  update(QRect(0, 0, width() - 20, height()));
}

PlotWindow::PlotWindow(Plotwin& app) : app_(app), view_(new PlotView(app, this)) {
  setObjectName("TRAGRF");
  setWindowTitle("TRAGRF");
  setCentralWidget(view_);
  QAction* edit = menuBar()->addAction("&Edit");
  edit->setData(static_cast<int>(Plotwin::Edit));
  connect(edit, &QAction::triggered, this, [this] { app_.command(Plotwin::Edit); });
  QAction* clip = menuBar()->addAction("&ClipB");
  clip->setData(static_cast<int>(Plotwin::ClipB));
  connect(clip, &QAction::triggered, this, [this] { app_.command(Plotwin::ClipB); });
  move(0, 0);
  resize(640, 480);
}

void PlotWindow::closeEvent(QCloseEvent* e) {
  if (app_.close_request()) e->accept();
  else e->ignore();
}

}  // namespace tfplot
