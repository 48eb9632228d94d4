// The plot window ("TRAGRF"): it shows the current plot from an off-screen bitmap made at
// its first paint, with the menu "&Edit" and "&ClipB", and a scroll bar while the text
// view is longer than the window.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QWidget>

class QScrollBar;

namespace tfplot {

class Plotwin;

class PlotView : public QWidget {
 public:
  PlotView(Plotwin& app, QWidget* parent);

  // The plot bitmap (null before the first paint).
  const QImage& bitmap() const { return bitmap_; }
  // Draws the current plot into the bitmap, making it first when needed.
  void render();
  QScrollBar* scroll_bar() const { return scroll_bar_; }
  // After a command changed the plot: the scroll bar of the text view, the bitmap, and
  // a repaint.
  void refresh();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void scroll(int action);

  Plotwin& app_;
  QImage bitmap_;
  QScrollBar* scroll_bar_ = nullptr;
};

class PlotWindow : public QMainWindow {
 public:
  PlotWindow(Plotwin& app);
  PlotView* view() const { return view_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  Plotwin& app_;
  PlotView* view_;
};

}  // namespace tfplot
