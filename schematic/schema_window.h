// The schematic editor's main window: menu, toolbar column, scroll bars and the drawing
// area, the seven modes of the mouse, the commands and keys.
#pragma once

#include "schematic/drawing.h"
#include "schematic/drawing_file.h"
#include "schematic/netlists.h"
#include "schematic/node_numbering.h"
#include "schematic/paint_context.h"
#include "schematic/toolbar_button.h"

#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QScrollBar;
class QTextBrowser;

namespace schematic {

enum Mode : int { kSelect = 0, kPlacing = 1, kWires = 2, kEditing = 3, kPasting = 4, kTextPosition = 5, kTyping = 6 };

inline constexpr int kToolbarWidth = 31;  // the drawing area starts at x = 31
inline constexpr int kFillerCommand = 65535;

class SchemaWindow;

// The window's client area: it holds the toolbar column and the scroll bars, shows the
// window surface and hands its mouse and key events to the window.
class DrawingArea : public QWidget {
 public:
  explicit DrawingArea(SchemaWindow& w);
  paint::WindowSurface& surface() { return surface_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  SchemaWindow& w_;
  paint::WindowSurface surface_;
};

class SchemaWindow : public QMainWindow, public FileUi {
  Q_OBJECT
 public:
  // `profile` is the settings profile (SYMTRA.INI) the dialogs and runs use.
  explicit SchemaWindow(std::filesystem::path profile);
  ~SchemaWindow() override;

  // Opens a drawing given on the command line; false with a message shown.
  bool open_file(const std::string& path);
  // Runs a menu or toolbar command (the mode becomes 0 first).
  void command(int id);

  SchematicDocument& document() { return doc_; }
  EditorState& editor() { return ed_; }
  int mode() const { return mode_; }
  const AnalysisMode& analysis_mode() const { return analysis_; }
  DrawingArea* area() const { return area_; }
  ToolbarButton* button(int command_id) const;
  QAction* action(int command_id) const;
  const TextRecord& typed_text() const { return *text_; }
  // The drawing-area rectangle: the client area right of the toolbar column.
  QRect drawing_rect() const;

  // What the dialogs would ask, for scripts and tests (null: the real dialogs).
  std::function<std::optional<std::string>(bool save)> choose_file_hook;
  std::function<SaveAnswer(const std::string& text)> ask_save_hook;
  std::function<bool(ElementRecord&)> element_dialog_hook;
  std::function<bool(AnalysisMode&)> approximation_dialog_hook;

  // FileUi
  std::optional<std::string> choose_file(const std::string& path, const std::string& title, bool save) override;
  SaveAnswer ask_save(const std::string& caption, const std::string& text) override;
  void show_error(const std::string& caption, const std::string& text) override;
  void set_window_title(const std::string& title) override;
  void invalidate() override;

 protected:
  void closeEvent(QCloseEvent*) override;

 private:
  friend class DrawingArea;
  void build_menu();
  void build_toolbar();
  void layout_children();
  void repaint_now();
  void paint_window();
  void update_edit_commands();
  void show_message(const std::string& text);

  // Mouse and keys, client coordinates.
  void mouse_move(QPoint p, Qt::MouseButtons buttons);
  void left_press(QPoint p);
  void left_release(QPoint p, bool shift);
  void right_press(QPoint p);
  void double_click(QPoint p);
  void key(QKeyEvent* ev);
  void character(const QString& text);
  void scroll(Qt::Orientation o, int action, int position);
  void set_cursor_for_mode();

  // Feedback drawing on the window, inverting, clipped to the drawing area.
  void invert(const QRect& bounds, const std::function<void(paint::PaintContext&)>& draw, QColor pen = Qt::black);
  void draw_ghost(const ElementRecord& e, int wx, int wy);
  void track_selection_or_paste(QPoint p);
  void paste_outline(Point16 at);
  void select_at_release(Point16 end, bool shift);
  void edit_element_at(QPoint p);
  void draw_typed_text();
  void show_node_numbers(NodeVariant v);
  void show_help(const QString& page);
  QPoint snapped(QPoint p) const { return QPoint(p.x() / 10 * 10, p.y() / 10 * 10); }

  SchematicDocument doc_;
  EditorState ed_;
  int mode_ = kSelect;
  AnalysisMode analysis_;
  std::filesystem::path profile_;
  std::unique_ptr<WireRecord> wire_;
  std::unique_ptr<TextRecord> text_;
  DrawingArea* area_ = nullptr;
  QScrollBar* hbar_ = nullptr;
  QScrollBar* vbar_ = nullptr;
  std::vector<ToolbarButton*> buttons_;
  std::map<int, QAction*> actions_;
  QPointer<QTextBrowser> help_;
  QPoint last_mouse_;
};

}  // namespace schematic
