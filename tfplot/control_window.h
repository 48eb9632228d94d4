// The control window ("TRAGRF_EDIT"): the main menu, the grid of parameters with its
// roaming edit field, and the two unit check boxes.
#pragma once

#include <QLineEdit>
#include <QMainWindow>
#include <QWidget>

class QCheckBox;

namespace tfplot {

class Plotwin;

// The edit field that roams over the grid: Up and Down move a row, Tab and Enter to the
// next cell, Shift+Tab to the previous; losing the focus commits the cell.
class EditField : public QLineEdit {
 public:
  EditField(Plotwin& app, QWidget* parent);

 protected:
  bool event(QEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  Plotwin& app_;
};

class GridView : public QWidget {
 public:
  GridView(Plotwin& app, QWidget* parent);

  EditField* edit() const { return edit_; }
  QCheckBox* hertz_box() const { return hertz_; }
  QCheckBox* radians_box() const { return radians_; }
  // Moves the edit cell by the steps (after committing) and places the field.
  void move_edit_cell(int row_step, int column_step);
  // The field over the edit cell, with its value selected and the focus.
  void place_edit_control();
  // Marks the unit boxes from the hertz flag.
  void mark_units();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  Plotwin& app_;
  EditField* edit_;
  QCheckBox* hertz_;
  QCheckBox* radians_;
};

class ControlWindow : public QMainWindow {
 public:
  ControlWindow(Plotwin& app);
  GridView* grid() const { return grid_; }
  // The menu's action for a command number (null for none).
  QAction* action(int id) const;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  Plotwin& app_;
  GridView* grid_;
};

}  // namespace tfplot
