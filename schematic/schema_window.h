// The schematic editor's main window: menu, toolbar column, scroll bars and the drawing
// area, the seven modes of the mouse, the commands and keys.
#pragma once

#include "schematic/drawing.h"
#include "schematic/drawing_file.h"
#include "schematic/netlists.h"
#include "schematic/node_numbering.h"
#include "platform/win/paint_context.h"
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
  // The command numbers the menu, the toolbar and the keys send.
  enum Command : int {
    GetFirst = 10, GetLast = 28,  // Get: the element kind is the command - GetFirst
    Save = 501, Open = 502, Exit = 503, Wire = 504, EditMode = 506, Nodes = 507,
    CompleteAnalysis = 508, New = 509, SaveAs = 510, ApproximateAnalysis = 511,
    Cut = 600, Copy = 601, Paste = 602, Delete = 603, BitmapToClipboard = 604, ShowNames = 605,
    FreeText = 606, MetafileToClipboard = 607, Grid = 608,
    SimulationSetup = 700, EditCommands = 701, EditNetlist = 702, EditOutput = 703,
    SpiceNetlist = 704, RunSimulation = 705, SimulationNodes = 706, NetlistAndRun = 707,
    HelpContents = 801, UsingHelp = 802, About = 803,
    Filler = 65535,  // the toolbar's blank panel: only resets the mode
  };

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
  std::function<void(const std::string& text)> message_hook;  // the editor's own message boxes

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
  // One handler per command; each returns whether the drawing area is repainted after it.
  bool get_element(int kind);
  bool save(bool as);
  bool open_drawing_command();
  bool new_drawing_command();
  bool exit_command();
  bool wire_mode();
  bool edit_mode();
  bool nodes(NodeVariant v);
  bool complete_analysis();
  bool approximate_analysis();
  bool cut();
  bool copy();
  bool paste();
  bool delete_selected();
  bool drawing_to_clipboard(bool metafile);
  bool toggle_names();
  bool free_text();
  bool toggle_grid();
  bool simulation_setup();
  bool edit_text_file(Command which);
  bool spice_netlist();
  bool run_simulation();
  bool netlist_and_run_command();
  bool about();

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
  // The first element (not a hidden one) whose rectangle holds client point `p`.
  ElementRecord* element_at(QPoint p) const;
  void draw_typed_text();
  void show_node_numbers(NodeVariant v);
  void show_help(const QString& page);
  void show_top_left();
  // The wire mode's 7 x 7 square, drawn inverted at `at` or erased from there.
  void invert_square(QPoint at);
  void erase_wire_square();
  QPoint snapped(QPoint p) const { return QPoint(p.x() / 10 * 10, p.y() / 10 * 10); }

  SchematicDocument doc_;
  EditorState ed_;
  int mode_ = kSelect;
  AnalysisMode analysis_;
  std::filesystem::path profile_;
  std::unique_ptr<WireRecord> wire_;
  std::optional<QPoint> wire_square_;  // where the wire mode's square is shown, if anywhere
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
