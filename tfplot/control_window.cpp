/*
 * Passes keys, clicks and menu choices to the Plotwin object and paints the parameter grid from
 * its plot context. The windows store no parameter values themselves: the grid and the roaming
 * field read the context whenever they are painted or placed. A change of cell keeps a fixed
 * order: commit the field's text, change the edit cell in the context, then place the field, since
 * placing it overwrites the text.
 */
#include "tfplot/control_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>

#include "platform/win/paint_context.h"
#include "tfplot/number_text.h"
#include "tfplot/parameter_grid.h"
#include "tfplot/plotwin.h"

namespace tfplot {

namespace {
const QColor light_grey(192, 192, 192);
}  // namespace

EditField::EditField(Plotwin& app, QWidget* parent) : QLineEdit(parent), app_(app) {
  setFrame(false);
  setAlignment(Qt::AlignRight);
  setTextMargins(0, 0, 0, 0);
  QFont f("Liberation Sans");
  f.setPixelSize(13);
  f.setBold(true);
  setFont(f);
}

bool EditField::event(QEvent* e) {
  // Tab and Shift+Tab reach the field here, before the focus chain takes them.
  if (e->type() == QEvent::KeyPress) {
    // The cast is unchecked: the field must have a GridView as its parent, as the GridView
    // constructor gives it.
    auto* grid = static_cast<GridView*>(parentWidget());
    switch (static_cast<QKeyEvent*>(e)->key()) {
      case Qt::Key_Up: grid->move_edit_cell(-1, 0); return true;
      case Qt::Key_Down: grid->move_edit_cell(1, 0); return true;
      case Qt::Key_Tab:
      case Qt::Key_Return:
      case Qt::Key_Enter: grid->move_edit_cell(0, 1); return true;
      case Qt::Key_Backtab: grid->move_edit_cell(0, -1); return true;
      default: break;
    }
  }
  return QLineEdit::event(e);
}

void EditField::focusOutEvent(QFocusEvent* e) {
  app_.commit();
  QLineEdit::focusOutEvent(e);
}

GridView::GridView(Plotwin& app, QWidget* parent)
    : QWidget(parent), app_(app), edit_(new EditField(app, this)), hertz_(new QCheckBox(this)),
      radians_(new QCheckBox(this)) {
  // With this attribute Qt does not erase the background, so paintEvent has to cover the whole
  // view.
  setAttribute(Qt::WA_OpaquePaintEvent);
  hertz_->setObjectName("201");
  radians_->setObjectName("202");
  hertz_->setGeometry(208, 2, 13, 13);
  radians_->setGeometry(208, 20, 13, 13);
  for (QCheckBox* b : {hertz_, radians_}) b->setFocusPolicy(Qt::NoFocus);
  // The clicked signal follows a user's action and not setChecked, so mark_units can set the boxes
  // without sending a command back.
  connect(hertz_, &QCheckBox::clicked, this, [this] { app_.command(Plotwin::Hertz); });
  connect(radians_, &QCheckBox::clicked, this, [this] { app_.command(Plotwin::RadPerSec); });
  edit_->hide();
}

// A clicked box first toggles by itself; this brings the pair back in step with the context. One
// box is marked at a time: hertz for 1, radians for other values, such as 0.
void GridView::mark_units() {
  hertz_->setChecked(app_.context().hertz == 1);
  radians_->setChecked(app_.context().hertz != 1);
}

void GridView::move_edit_cell(int row_step, int column_step) {
  app_.commit();
  // The qualified name selects the free function that changes the context; unqualified, the call
  // would find this member.
  tfplot::move_edit_cell(app_.context(), row_step, column_step);
  place_edit_control();
}

void GridView::place_edit_control() {
  const PlotContext& pc = app_.context();
  std::optional<double> v = cell_value(pc, pc.edit_cell.row, pc.edit_cell.column);
  edit_->setText(QString::fromStdString(format_g(v.value_or(0))));
  edit_->setModified(false);
  GridRect r = edit_field_rect(pc.edit_cell);
  edit_->setGeometry(r.x, r.y, r.width, r.height);
  // The field starts hidden, and a hidden widget cannot take the focus at once, so it is shown
  // first.
  edit_->show();
  edit_->selectAll();
  edit_->setFocus();
}

// The view keeps Qt's default of taking no focus on a click, so the field gets no focus-out event
// here and its text must be committed explicitly.
void GridView::mousePressEvent(QMouseEvent* e) {
  app_.commit();
  if (click_edit_cell(app_.context(), e->position().toPoint().x(), e->position().toPoint().y())) place_edit_control();
}

void GridView::paintEvent(QPaintEvent*) {
  const PlotContext& pc = app_.context();
  QImage image = paint::make_compatible_bitmap(size().expandedTo(QSize(1, 1)), light_grey);
  paint::PaintContext dc;
  if (dc.open(image)) {
    dc.select_font(paint::Font::system());
    dc.set_background_opaque(false);
    dc.set_text_color(Qt::black);
    // Two fixed rows, then the names three to a row, rounded up: 0 names give 2 rows, 3 give 3 and
    // 4 give 4.
    int rows = 2 + (pc.name_count() + 2) / 3;
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= 3; ++c) {
        // The value is dereferenced below without a test, so each cell that passes here must have
        // one.
        if (!editable_cell(pc, r, c)) continue;
        dc.set_text_align(paint::HAlign::right, paint::VAlign::top);
        dc.text_out(label_right(c), row_top(r), cell_label(pc, r, c));
        GridRect box = value_box_rect(r, c);
        dc.select_pen(paint::Pen{paint::PenStyle::solid, 1, Qt::white});
        dc.select_brush(paint::Brush{false, Qt::white});
        dc.rectangle(box.x, box.y, box.x + box.width, box.y + box.height);
        dc.text_out(grid_cell_width * c, row_top(r), format_g(*cell_value(pc, r, c)));
      }
    }
    dc.select_pen(paint::Pen{paint::PenStyle::solid, 1, Qt::black});
    dc.line(0, 35, width(), 35);
    if (pc.name_count() == 0) {
      dc.set_text_align(paint::HAlign::right, paint::VAlign::top);
      dc.text_out(392, row_top(3), "No symbolic components.");
    }
    dc.close();
  }
  QPainter p(this);
  p.drawImage(0, 0, image);
}

ControlWindow::ControlWindow(Plotwin& app) : app_(app), grid_(new GridView(app, this)) {
  setObjectName("TRAGRF_EDIT");
  setWindowTitle("TRAGRF_EDIT");
  setCentralWidget(grid_);
  auto add = [this](QWidget* menu, const char* text, int id) {
    QAction* a = new QAction(text, menu);
    // The number stored here is what action() searches for.
    a->setData(id);
    connect(a, &QAction::triggered, this, [this, id] { app_.command(id); });
    menu->addAction(a);
  };
  QMenu* file = menuBar()->addMenu("&File");
  add(file, "&Open", Plotwin::Open);
  add(file, "&Save", Plotwin::Save);
  add(file, "Save &as", Plotwin::SaveAs);
  add(menuBar(), "&Gain", Plotwin::Gain);
  add(menuBar(), "&Phase", Plotwin::Phase);
  add(menuBar(), "&Delay", Plotwin::Delay);
  add(menuBar(), "Pole/&Zero", Plotwin::PoleZero);
  QMenu* time = menuBar()->addMenu("&Time Res.");
  add(time, "&Step", Plotwin::Step);
  add(time, "&Impulse", Plotwin::Impulse);
  add(menuBar(), "&Add", Plotwin::Add);
  add(menuBar(), "&F.d.T.", Plotwin::Transfer);
  add(menuBar(), "&Exit", Plotwin::Exit);
  move(0, 260);
  resize(640, 220);
}

QAction* ControlWindow::action(int id) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->data().toInt() == id) return a;
  return nullptr;
}

void ControlWindow::closeEvent(QCloseEvent* e) {
  if (app_.close_request()) e->accept();
  else e->ignore();
}

}  // namespace tfplot
