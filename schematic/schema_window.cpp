/*
 * Runs the editor's window: menu choices, toolbar buttons and command keys meet in command, which
 * resets mode_, calls a handler and repaints when the handler asks for it. DrawingArea passes
 * mouse and key events on, and mode_ decides what they mean. The picture lives in the area's
 * surface, where repaint_now draws the whole drawing; ghosts, rubber lines and outlines are laid
 * over it by invert and taken away by drawing them a second time. Records hold drawing
 * coordinates; adding ed_.view_offset gives window coordinates, which ghosts and the paste point
 * use directly.
 */
#include "schematic/schema_window.h"

#include "platform/base/files.h"
#include "platform/win/message_box.h"
#include "platform/win/program_start.h"
#include "schematic/clipboard.h"
#include "schematic/clipboard_pictures.h"
#include "schematic/element_pictures.h"
#include "schematic/node_numbering.h"
#include "schematic/painters.h"
#include "schematic/program_starts.h"
#include "schematic/schema_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBrowser>

#include <algorithm>
#include <cstdio>

namespace schematic {

namespace {

// One toolbar button: its top edge in the drawing area, the command it sends, its picture's name,
// its tooltip and whether it starts enabled.
struct ButtonDef {
  int y, command;
  const char* bitmap;
  const char* tooltip;
  bool enabled;
};

using W = SchemaWindow;
// The buttons are 25 pixels high and stacked without gaps, so the last one ends at 325 + 25 = 350,
// where build_toolbar puts the filler. The four that need a selection or a filled clipboard start
// disabled, and update_edit_commands switches them later.
constexpr ButtonDef kButtons[] = {
    {0, W::Open, "OPEN", "Open", true},
    {25, W::Save, "SAVE", "Save", true},
    {50, W::MetafileToClipboard, "FOTO", "ClipBoard (WMF)", true},
    {75, W::Cut, "CUT", "Cut", false},
    {100, W::Copy, "COPY", "Copy", false},
    {125, W::Paste, "PASTE", "Paste", false},
    {150, W::Delete, "DELE", "Delete", false},
    {175, W::EditMode, "EDIT", "Edit", true},
    {200, W::Wire, "WIRE", "Wire", true},
    {225, W::Nodes, "NODES", "Nodes", true},
    {250, W::CompleteAnalysis, "ANAL", "Analysis", true},
    {275, W::FreeText, "TEXT", "Text", true},
    {300, W::Grid, "GRIGLIA", "Grid", true},
    {325, W::HelpContents, "HELP", "Help", true},
};

// PtInRect: left and top inside, right and bottom outside.
bool holds(int left, int top, int right, int bottom, int x, int y) {
  return x >= left && x < right && y >= top && y < bottom;
}

// Rounds down to a multiple of 10 on both sides of zero. C++ division cuts towards zero, so
// negative values are first lowered by 9: -1 gives -10, -10 stays -10, and 14 gives 10.
int floor10(int v) { return (v >= 0 ? v / 10 : (v - 9) / 10) * 10; }

}  // namespace

// ---------------------------------------------------------------- drawing area

DrawingArea::DrawingArea(SchemaWindow& w) : QWidget(&w), w_(w), surface_(QSize(600, 450)) {
  setFocusPolicy(Qt::StrongFocus);
  // Moves must arrive with no button held too, or the ghost of an element being placed and the
  // wire square would not follow the pointer.
  setMouseTracking(true);
  // paintEvent covers the whole exposed rectangle with the surface's image, so Qt need not erase
  // the background first, which would flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Drawing on the surface does not reach the screen by itself; each changed rectangle is queued
  // here for a paintEvent.
  surface_.changed = [this](const QRect& r) { update(r); };
}

// Copies from the stored image and draws nothing new, so uncovering the window brings back node
// numbers and rubber lines as well.
void DrawingArea::paintEvent(QPaintEvent* ev) {
  QPainter p(this);
  p.drawImage(ev->rect(), surface_.image(), ev->rect());
}

void DrawingArea::resizeEvent(QResizeEvent*) {
  // The order matters: the surface gets its new size, then the scroll bars move, and then the
  // repaint uses the drawing rectangle that those bars bound.
  surface_.resize(size());
  w_.layout_children();
  w_.repaint_now();
}

void DrawingArea::mousePressEvent(QMouseEvent* ev) {
  const QPoint p = ev->position().toPoint();
  if (ev->button() == Qt::LeftButton) w_.left_press(p);
  if (ev->button() == Qt::RightButton) w_.right_press(p);
}

void DrawingArea::mouseReleaseEvent(QMouseEvent* ev) {
  if (ev->button() == Qt::LeftButton)
    w_.left_release(ev->position().toPoint(), ev->modifiers() & Qt::ShiftModifier);
}

void DrawingArea::mouseMoveEvent(QMouseEvent* ev) { w_.mouse_move(ev->position().toPoint(), ev->buttons()); }

void DrawingArea::mouseDoubleClickEvent(QMouseEvent* ev) {
  if (ev->button() == Qt::LeftButton) w_.double_click(ev->position().toPoint());
}

void DrawingArea::keyPressEvent(QKeyEvent* ev) { w_.key(ev); }

// ---------------------------------------------------------------- window

SchemaWindow::SchemaWindow(std::filesystem::path profile) : profile_(std::move(profile)) {
  setWindowTitle("Trawin");
  area_ = new DrawingArea(*this);
  setCentralWidget(area_);
  // The mouse and key handlers use wire_ and text_ without a null test, so both hold a fresh
  // record from here on, and one that is handed to the document is replaced at once.
  wire_ = new_wire_record();
  text_ = new_text_record();
  init_element(ed_.placing, kConductance, doc_);
  build_menu();
  // The bars are children of the drawing area and lie on top of it, so layout_children has to
  // place them and drawing_rect has to leave them out.
  hbar_ = new QScrollBar(Qt::Horizontal, area_);
  vbar_ = new QScrollBar(Qt::Vertical, area_);
  for (QScrollBar* bar : {hbar_, vbar_}) {
    // The bars count in percent of the scrollable distance, not in pixels; scroll converts both
    // ways.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setFocusPolicy(Qt::NoFocus);
    const Qt::Orientation o = bar->orientation();
    // When Qt sends this signal the slider position is already changed but the value is not, so
    // scroll can still put the thumb where it wants it.
    connect(bar, &QScrollBar::actionTriggered, this, [this, o, bar](int action) {
      scroll(o, action, bar->sliderPosition());
    });
    // Letting go of the thumb is not a slider action in Qt, so it is passed as a number of its
    // own, clear of Qt's action values.
    connect(bar, &QScrollBar::sliderReleased, this,
            [this, o, bar] { scroll(o, QAbstractSlider::SliderMove + 100, bar->sliderPosition()); });
  }
  build_toolbar();
  setGeometry(10, 10, 600, 450);
  layout_children();
  repaint_now();
}

SchemaWindow::~SchemaWindow() {
  // The help window has no parent, so Qt would not close it together with this one.
  if (help_) help_->close();
}

void SchemaWindow::build_menu() {
  QMenuBar* bar = menuBar();
  // Registers the action under its command id, so that update_edit_commands and the toggles can
  // find it later to enable it or change its text.
  auto add = [this](QMenu* m, int id, const char* text) {
    QAction* a = m->addAction(text);
    connect(a, &QAction::triggered, this, [this, id] { command(id); });
    actions_[id] = a;
    return a;
  };
  // Puts an entry straight on the menu bar, with no menu below it, so a click on it runs the
  // command at once.
  auto add_bar = [this, bar](int id, const char* text) {
    QAction* a = bar->addAction(text);
    connect(a, &QAction::triggered, this, [this, id] { command(id); });
    actions_[id] = a;
  };
  QMenu* file = bar->addMenu("&File");
  add(file, New, "&New");
  add(file, Open, "&Open...");
  add(file, Save, "&Save...");
  add(file, SaveAs, "&Save As...");
  file->addSeparator();
  add(file, Exit, "&Exit");
  QMenu* get = bar->addMenu("&Get");
  // The list sets the order in the menu, while the id carries the kind: command subtracts GetFirst
  // to get it back, so the order can change freely.
  for (int kind : {kConductance, kCapacitor, kInductor, kVoltageSource, kCurrentSource, kOpAmp, kVCVS, kCCCS, kCCVS,
                   kVCCS, kTransformer, kMutualInductance, kBjtNpn, kBjtPnp, kMosN, kMosP, kBattery})
    add(get, int{GetFirst} + kind, std::string(kind_info(kind).menu_text).c_str());
  get->addSeparator();
  add(get, int{GetFirst} + kOutputMarker, "V out ");
  add(get, int{GetFirst} + kGround, "Gnd");
  add_bar(Wire, "&Wire");
  QMenu* modify = bar->addMenu("&Modify");
  // The keys named after the tab are handled in key, which checks for a selection or a filled
  // clipboard itself.
  add(modify, Cut, "Cu&t\tCtrl+X");
  add(modify, Copy, "&Copy\tCtrl+C");
  add(modify, Paste, "&Paste\tCtrl+V");
  add(modify, Delete, "&Delete\tDel");
  add(modify, MetafileToClipboard, "Copy All in &WMF Clipboard");
  add(modify, BitmapToClipboard, "Copy All in &BMP Clipboard");
  add(modify, ShowNames, "&Hide Name/Value");
  add(modify, FreeText, "&Free Text");
  add(modify, Grid, "&Grid On");
  // A new window has nothing selected; update_edit_commands enables these four once they have
  // something to work on.
  for (int id : {Cut, Copy, Paste, Delete}) actions_[id]->setEnabled(false);
  add_bar(EditMode, "&Edit");
  add_bar(Nodes, "&Nodes");
  QMenu* analysis = bar->addMenu("&Analysis");
  add(analysis, CompleteAnalysis, "&Complete");
  add(analysis, ApproximateAnalysis, "Appro&ximate");
  QMenu* sim = bar->addMenu("&Simulation");
  add(sim, SimulationSetup, "&Setup");
  QMenu* edit = sim->addMenu("&Edit ...");
  add(edit, EditCommands, "Edit &Commands");
  add(edit, EditNetlist, "Edit &Netlist");
  add(edit, EditOutput, "Edit &Output file");
  add(sim, SimulationNodes, "N&odes");
  add(sim, SpiceNetlist, "&Netlist");
  add(sim, RunSimulation, "&Run");
  add(sim, NetlistAndRun, "Netlis&t + Run");
  QMenu* help = bar->addMenu("&Help");
  add(help, HelpContents, "&Contents");
  add(help, UsingHelp, "&Using Help");
  help->addSeparator();
  add(help, About, "&About");
}

void SchemaWindow::build_toolbar() {
  for (const ButtonDef& d : kButtons) {
    auto* b = new ToolbarButton(area_, d.command, 0, d.y, 30, 25, d.enabled);
    b->set_bitmap(toolbar_bitmap(d.bitmap));
    b->set_tooltip(d.tooltip);
    connect(b, &ToolbarButton::command, this, [this](int id) { command(id); });
    buttons_.push_back(b);
  }
  // The filler must stay last in buttons_, because layout_children takes the last button to be the
  // one that follows the height.
  auto* filler = new ToolbarButton(area_, Filler, 0, 350, 30, kFillerHeight, true);
  connect(filler, &ToolbarButton::command, this, [this](int id) { command(id); });
  buttons_.push_back(filler);
}

void SchemaWindow::layout_children() {
  // Resize events can arrive while the constructor is still running, before the bars exist.
  if (!hbar_) return;
  // Each bar stops short of the other's thickness, leaving the corner free: in an area of 600 by
  // 450 with bars 15 thick, the horizontal one lies at y 435 and is 585 wide.
  const int sh = hbar_->sizeHint().height(), sw = vbar_->sizeHint().width();
  hbar_->setGeometry(0, area_->height() - sh, area_->width() - sw, sh);
  vbar_->setGeometry(area_->width() - sw, 0, sw, area_->height() - sh);
  for (ToolbarButton* b : buttons_) b->update();
  if (!buttons_.empty()) buttons_.back()->face();  // the filler follows the new height
}

QRect SchemaWindow::drawing_rect() const {
  // The part not covered by the toolbar or the scroll bars, used as the clip for everything drawn.
  // QRect's corner points belong to the rectangle, hence the - 1: a bar at x 585 leaves 584 as the
  // last column.
  const int right = vbar_ ? vbar_->x() : area_->width();
  const int bottom = hbar_ ? hbar_->y() : area_->height();
  return QRect(QPoint(kToolbarWidth, 0), QPoint(right - 1, bottom - 1));
}

// Gives null for a command that has no button, such as Save As, so callers test the result.
ToolbarButton* SchemaWindow::button(int command_id) const {
  for (ToolbarButton* b : buttons_)
    if (b->command_id() == command_id) return b;
  return nullptr;
}

QAction* SchemaWindow::action(int command_id) const {
  auto it = actions_.find(command_id);
  return it == actions_.end() ? nullptr : it->second;
}

void SchemaWindow::paint_window() {
  paint::PaintContext dc;
  // The surface is opened for painting after repaint_now has marked the drawing rectangle as
  // invalid; the two belong together.
  if (!dc.open(area_->surface(), paint::PaintContext::Way::begin_paint)) return;
  dc.set_clip(drawing_rect());
  paint_drawing(dc, doc_, PaintOptions{ed_.view_offset, ed_.show_labels}, ed_.grid);
}

// Redraws everything from the document, which also wipes node numbers, ghosts and outlines. Code
// that keeps track of such feedback must forget it or draw it again here, or the next inversion
// would draw it instead of removing it.
void SchemaWindow::repaint_now() {
  if (!area_ || !hbar_) return;
  area_->surface().invalidate(drawing_rect(), true);
  paint_window();
  wire_square_.reset();  // the repaint took it away
  if (mode_ == kWires && wire_ && wire_->first_point && wire_->ghost_x != kNoGhost) {
    // A wire half drawn keeps its rubber line, so the next move can take it away.
    const QPoint first = QPoint(wire_->x1 + ed_.view_offset.x, wire_->y1 + ed_.view_offset.y);
    // The wire's first point is kept in drawing coordinates and needs the view offset; the ghost
    // is a window position already.
    const QPoint ghost(wire_->ghost_x, wire_->ghost_y);
    invert(QRect(first, ghost).normalized().adjusted(-2, -2, 2, 2),
           [&](paint::PaintContext& dc) { dc.line(first.x(), first.y(), ghost.x(), ghost.y()); });
  }
  area_->update();
}

void SchemaWindow::invalidate() { repaint_now(); }

// Has to follow whatever may change the selection or the clipboard. It sets the menu entry and the
// toolbar button together, so that both show the same state.
void SchemaWindow::update_edit_commands() {
  const bool sel = has_selection(doc_);
  const bool clip = !clipboard_empty(doc_);
  for (int id : {Cut, Copy, Delete}) {
    actions_[id]->setEnabled(sel);
    if (ToolbarButton* b = button(id)) b->set_enabled(sel);
  }
  actions_[Paste]->setEnabled(clip);
  if (ToolbarButton* b = button(Paste)) b->set_enabled(clip);
}

void SchemaWindow::show_message(const std::string& text) {
  // A hook, when set, takes the message in place of the box, so no one has to click it away.
  if (message_hook) return message_hook(text);
  suite::win::message_box(this, "Trawin", QString::fromStdString(text), suite::win::Icon::Stop);
}

// ---------------------------------------------------------------- FileUi

std::optional<std::string> SchemaWindow::choose_file(const std::string& path, const std::string& title, bool save) {
  if (choose_file_hook) return choose_file_hook(save);
  // A run without a user must not wait in a dialog, so it gets the same answer as a cancelled one.
  if (suite::win::batch_mode()) {
    std::fprintf(stderr, "schema: no file dialog in batch mode\n");
    return std::nullopt;
  }
  const QString start = QString::fromStdString(path.empty() ? title : path);
  const QString filter = "sch (*.SCH *.sch)";
  const QString chosen = save ? QFileDialog::getSaveFileName(this, "Save As", start, filter)
                              : QFileDialog::getOpenFileName(this, "Open", start, filter);
  // Qt returns an empty name when the user cancels.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

SaveAnswer SchemaWindow::ask_save(const std::string& caption, const std::string& text) {
  if (ask_save_hook) return ask_save_hook(text);
  switch (suite::win::message_box(this, QString::fromStdString(caption), QString::fromStdString(text),
                                  suite::win::Icon::Question, suite::win::Buttons::YesNoCancel)) {
    case suite::win::Answer::Yes: return SaveAnswer::yes;
    case suite::win::Answer::No: return SaveAnswer::no;
    // Whatever is neither Yes nor No counts as cancel.
    default: return SaveAnswer::cancel;
  }
}

void SchemaWindow::show_error(const std::string& caption, const std::string& text) {
  suite::win::message_box(this, QString::fromStdString(caption), QString::fromStdString(text), suite::win::Icon::Stop);
}

void SchemaWindow::set_window_title(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

// Opens a path that is already known, without a file dialog. When that fails, the title and the
// scrolling stay as they were and the reason is shown.
bool SchemaWindow::open_file(const std::string& path) {
  std::string error;
  if (!open_drawing_file(doc_, path, &error)) {
    show_error("Error", "Cannot open file " + path + " !\n" + error);
    return false;
  }
  set_window_title(window_title(doc_));
  show_top_left();
  update_edit_commands();
  repaint_now();
  return true;
}

// A drawing just opened is shown from its top left, whatever the last one's scrolling.
void SchemaWindow::show_top_left() {
  ed_.view_offset = Point16{0, 0};
  hbar_->setSliderPosition(0);
  vbar_->setSliderPosition(0);
}

void SchemaWindow::closeEvent(QCloseEvent* ev) {
  // A refused close leaves the window and its help open; Exit comes through here as well, since
  // exit_command calls close.
  if (confirm_discard(doc_, *this)) {
    if (help_) help_->close();
    ev->accept();
  } else {
    ev->ignore();
  }
}

// ---------------------------------------------------------------- commands

void SchemaWindow::command(int id) {
  // Each command first leaves the current mode, and those that start a mode set it again in their
  // handler. Switching the grid while drawing wires therefore ends wire drawing.
  mode_ = kSelect;
  // A handler returns false when the picture has not changed or when a repaint would wipe what it
  // has just drawn, as with node numbers.
  bool repaint = true;
  if (id >= GetFirst && id <= GetLast) {
    repaint = get_element(id - GetFirst);
  } else {
    switch (id) {
      case Save: repaint = save(false); break;
      case SaveAs: repaint = save(true); break;
      case Open: repaint = open_drawing_command(); break;
      case New: repaint = new_drawing_command(); break;
      case Exit: repaint = exit_command(); break;
      case Wire: repaint = wire_mode(); break;
      case EditMode: repaint = edit_mode(); break;
      case Nodes: repaint = nodes(NodeVariant::analysis); break;
      case SimulationNodes: repaint = nodes(NodeVariant::simulation); break;
      case CompleteAnalysis: repaint = complete_analysis(); break;
      case ApproximateAnalysis: repaint = approximate_analysis(); break;
      case Cut: repaint = cut(); break;
      case Copy: repaint = copy(); break;
      case Paste: repaint = paste(); break;
      case Delete: repaint = delete_selected(); break;
      case BitmapToClipboard: repaint = drawing_to_clipboard(false); break;
      case MetafileToClipboard: repaint = drawing_to_clipboard(true); break;
      case ShowNames: repaint = toggle_names(); break;
      case FreeText: repaint = free_text(); break;
      case Grid: repaint = toggle_grid(); break;
      case SimulationSetup: repaint = simulation_setup(); break;
      case EditCommands:
      case EditNetlist:
      case EditOutput: repaint = edit_text_file(static_cast<Command>(id)); break;
      case SpiceNetlist: repaint = spice_netlist(); break;
      case RunSimulation: repaint = run_simulation(); break;
      case NetlistAndRun: repaint = netlist_and_run_command(); break;
      case HelpContents: show_help(QString()); break;
      case UsingHelp: show_help("using"); break;
      case About: repaint = about(); break;
      default: break;  // the toolbar's blank filler and anything else only reset the mode
    }
  }
  // Comes after the handler, since the handler may have set a new mode.
  set_cursor_for_mode();
  if (repaint) repaint_now();
}

bool SchemaWindow::get_element(int kind) {
  mode_ = kPlacing;
  init_element(ed_.placing, kind, doc_);
  return true;
}

bool SchemaWindow::save(bool as) {
  save_drawing(doc_, *this, as);
  return true;
}

bool SchemaWindow::open_drawing_command() {
  // A cancelled or failed open keeps the present scrolling.
  if (open_drawing(doc_, *this)) show_top_left();
  update_edit_commands();
  return true;
}

bool SchemaWindow::new_drawing_command() {
  new_drawing(doc_, *this);
  update_edit_commands();
  return true;
}

bool SchemaWindow::exit_command() {
  // closeEvent runs inside this call. If the user keeps the drawing open, the editor carries on
  // and is repainted.
  close();
  return true;
}

bool SchemaWindow::wire_mode() {
  mode_ = kWires;
  // A fresh record drops a wire that had just its first point when another command was chosen.
  wire_ = new_wire_record();
  wire_square_.reset();
  return true;
}

bool SchemaWindow::edit_mode() {
  mode_ = kEditing;
  return true;
}

// The numbers stay on the screen until the next repaint.
bool SchemaWindow::nodes(NodeVariant v) {
  // Takes away numbers from an earlier call, which would otherwise remain under the new ones;
  // returning false then stops command from wiping these.
  repaint_now();
  show_node_numbers(v);
  return false;
}

bool SchemaWindow::complete_analysis() {
  // analysis_ is shared with the approximate analysis and keeps its other settings, so this flag
  // has to be set for each run.
  analysis_.approximate = false;
  show_node_numbers(NodeVariant::analysis);
  if (auto error = start_analysis(doc_, analysis_)) show_message(*error);
  // Unlike nodes, this returns true, so the numbers drawn above go away with the repaint that
  // follows.
  return true;
}

bool SchemaWindow::approximate_analysis() {
  analysis_.approximate = true;
  bool ok = false;
  if (approximation_dialog_hook) {
    ok = approximation_dialog_hook(analysis_);
  } else {
    ApproximationDialog dlg(this, analysis_, profile_);
    // The dialog writes into analysis_ on OK alone, so a cancelled dialog leaves the mode and
    // error of the last run in place.
    ok = dlg.exec() == QDialog::Accepted;
  }
  if (ok) {
    repaint_now();
    show_node_numbers(NodeVariant::analysis);
    if (auto error = start_analysis(doc_, analysis_)) show_message(*error);
  }
  return true;
}

bool SchemaWindow::cut() {
  cut_selection(doc_);
  update_edit_commands();
  return true;
}

bool SchemaWindow::copy() {
  copy_selection(doc_);
  update_edit_commands();
  return true;
}

bool SchemaWindow::delete_selected() {
  delete_selection(doc_);
  update_edit_commands();
  return true;
}

bool SchemaWindow::paste() {
  // Nothing is inserted yet: the outlines follow the mouse in this mode, and left_release inserts
  // the clipboard's contents.
  mode_ = kPasting;
  // track_selection_or_paste removes the outline at the last point before drawing the next. On the
  // first move that is an item at -1000, -1000 when it lies at the reference point, which the clip
  // cuts off.
  doc_.last_paste_point = Point16{-1000, -1000};
  return true;
}

bool SchemaWindow::drawing_to_clipboard(bool metafile) {
  if (metafile)
    put_metafile_on_clipboard(*QGuiApplication::clipboard(), doc_, ed_.show_labels);
  else
    put_bitmap_on_clipboard(*QGuiApplication::clipboard(), doc_, ed_.show_labels);
  return false;
}

bool SchemaWindow::toggle_names() {
  ed_.show_labels = !ed_.show_labels;
  // The entry names what choosing it next will do, not the present state.
  actions_[ShowNames]->setText(ed_.show_labels ? "&Hide Name/Value" : "&Show Name/Value");
  return true;
}

bool SchemaWindow::free_text() {
  mode_ = kTextPosition;
  // The record waits for a click to give its place; typing starts after that.
  text_ = new_text_record();
  return true;
}

bool SchemaWindow::toggle_grid() {
  ed_.grid = !ed_.grid;
  actions_[Grid]->setText(ed_.grid ? "&Grid Off" : "&Grid On");
  return true;
}

bool SchemaWindow::simulation_setup() {
  SetupDialog dlg(this, profile_);
  dlg.exec();
  return true;
}

bool SchemaWindow::edit_text_file(Command which) {
  std::filesystem::path file;
  if (which == EditCommands) {
    file = std::filesystem::absolute(kCommandFileName);
  } else {
    if (doc_.file_path.empty()) return false;  // no drawing file: nothing to show
    // The files lie beside the drawing under its name: amp.SCH gives amp.cir for the netlist and
    // amp.out for the output.
    file = suite::replace_extension(doc_.file_path, which == EditNetlist ? ".cir" : ".out");
  }
  const std::string shown = suite::resolve_case(file).string();
  if (!suite::win::show_text_file(QString::fromStdString(shown)))
    show_message("Cannot show " + shown + ": no text viewer could be started !\n"
                 "Name one in the environment variable SUITE_TEXT_VIEWER.");
  return false;
}

bool SchemaWindow::spice_netlist() {
  if (auto error = write_simulator_netlist(doc_)) show_message(*error);
  return false;
}

bool SchemaWindow::run_simulation() {
  // The callback may also run later from the event loop, when the simulator ends badly, so this
  // window must still exist then.
  if (!doc_.file_path.empty()) run_simulator(doc_, profile_, [this](const std::string& m) { show_message(m); });
  return false;
}

bool SchemaWindow::netlist_and_run_command() {
  if (doc_.file_path.empty()) return false;
  // Two kinds of failure are reported apart: the netlist's comes back as the return value, the
  // run's through the callback.
  if (auto error = netlist_and_run(doc_, profile_, [this](const std::string& m) { show_message(m); }))
    show_message(*error);
  return false;
}

bool SchemaWindow::about() {
  AboutBox box(this);
  box.exec();
  return true;
}

// Draws straight on the surface and leaves no record for paint_window, so the next repaint removes
// the numbers.
void SchemaWindow::show_node_numbers(NodeVariant v) {
  const NodeNumbering numbering = number_nodes(doc_, v);
  paint::PaintContext dc;
  dc.open(area_->surface(), paint::PaintContext::Way::window);
  dc.set_clip(drawing_rect());
  draw_node_numbers(dc, numbering, PaintOptions{ed_.view_offset, ed_.show_labels});
}

void SchemaWindow::show_help(const QString& anchor) {
  if (!help_) {
    help_ = new QTextBrowser();
    // Closing the window also destroys it, and a later call builds a new one.
    help_->setAttribute(Qt::WA_DeleteOnClose);
    help_->setWindowTitle("Trawin Help");
    help_->setSource(QUrl("qrc:/schematic/help/schema_help.html"));
    help_->resize(560, 480);
  }
  help_->setSource(QUrl("qrc:/schematic/help/schema_help.html" + (anchor.isEmpty() ? QString() : "#" + anchor)));
  if (!anchor.isEmpty()) help_->scrollToAnchor(anchor);
  help_->show();
  // A help window that is already open may lie behind the editor.
  help_->raise();
}

// ---------------------------------------------------------------- scrolling

void SchemaWindow::scroll(Qt::Orientation o, int action, int position) {
  const bool horizontal = o == Qt::Horizontal;
  QScrollBar* bar = horizontal ? hbar_ : vbar_;
  const int size = horizontal ? area_->width() : area_->height();
  // The furthest the view can move, rounded down to a multiple of 10: a canvas 1000 wide in an
  // area 605 wide gives 395, cut to 390. The offset runs from 0 to -limit and stays a multiple of
  // 10.
  const int limit = ((horizontal ? kCanvasWidth : kCanvasHeight) - size) / 10 * 10;
  int16_t& offset = horizontal ? ed_.view_offset.x : ed_.view_offset.y;
  const int line = horizontal ? 40 : 20, page = horizontal ? 400 : 200;
  // The whole canvas fits, so there is nothing to scroll, and the division by limit below must not
  // be reached with 0.
  if (limit <= 0) {
    offset = 0;
    bar->setSliderPosition(0);
    return;
  }
  int v = offset;
  switch (action) {
    // Moving towards the start brings the offset, which is 0 or negative, closer to 0, hence the
    // plus.
    case QAbstractSlider::SliderSingleStepSub: v += line; break;
    case QAbstractSlider::SliderSingleStepAdd: v -= line; break;
    case QAbstractSlider::SliderPageStepSub: v += page; break;
    case QAbstractSlider::SliderPageStepAdd: v -= page; break;
    case QAbstractSlider::SliderMove + 100:  // thumb released at `position`
      // Turns percent into pixels and rounds to tens: position 50 with limit 390 gives 195, cut to
      // 190, so v becomes -190.
      v = -((static_cast<int32_t>(position) * limit / 100) / 10 * 10);
      break;
    // Setting a bar's slider position can raise this action too, so returning here also stops
    // scroll from answering its own update.
    case QAbstractSlider::SliderMove: return;  // tracking the thumb changes nothing
    default: break;
  }
  v = std::clamp(v, -limit, 0);
  offset = static_cast<int16_t>(v);
  // Puts the thumb where the clamped offset really is: -190 with limit 390 gives 19000 / 390 = 48.
  bar->setSliderPosition(-v * 100 / limit);
  repaint_now();
}

// ---------------------------------------------------------------- feedback drawing

void SchemaWindow::invert(const QRect& bounds, const std::function<void(paint::PaintContext&)>& draw, QColor pen) {
  // Draws so that the same call made again restores the picture. A pixel becomes NOT (pen XOR
  // pixel): black on white gives black, and black on that gives white again. This works only if
  // both calls use the same shape, place and pen and no repaint comes between them.
  paint::PaintContext dc;
  dc.open(area_->surface(), paint::PaintContext::Way::window);
  dc.set_clip(drawing_rect());
  dc.set_raster_op(paint::RasterOp::not_xor_pen);
  dc.select_pen(paint::Pen{paint::PenStyle::solid, 1, pen});
  // White changes nothing in this drawing mode: NOT (255 XOR s) is s.
  dc.select_brush(paint::Brush{true, Qt::white});
  dc.draw_group(bounds, draw);
}

void SchemaWindow::draw_ghost(const ElementRecord& e, int wx, int wy) {
  // No ghost is on the screen, so there is nothing to remove or draw.
  if (wx == kNoGhost && wy == kNoGhost) return;
  invert(QRect(wx - 4, wy - 4, e.width + 8, e.height + 8),
         [&](paint::PaintContext& dc) { draw_picture(dc, e.kind, e.variant, wx, wy); });
}

void SchemaWindow::set_cursor_for_mode() {
  switch (mode_) {
    case kSelect: area_->setCursor(Qt::ArrowCursor); break;
    case kEditing: area_->setCursor(Qt::PointingHandCursor); break;  // the hand "MANO"
    case kPasting: area_->setCursor(Qt::DragCopyCursor); break;      // "COPY1"
    case kTextPosition: area_->setCursor(Qt::IBeamCursor); break;
    // Placing, wiring and typing have no pointer; the ghost, the square or the underscore shows
    // the place instead.
    default: area_->setCursor(Qt::BlankCursor); break;
  }
}

void SchemaWindow::mouse_move(QPoint p, Qt::MouseButtons buttons) {
  set_cursor_for_mode();
  last_mouse_ = p;
  const QPoint s = snapped(p);
  const QPoint off(ed_.view_offset.x, ed_.view_offset.y);
  switch (mode_) {
    case kSelect:
      // Without the left button this is a plain move, and no selection rectangle is being drawn.
      if (buttons & Qt::LeftButton) track_selection_or_paste(p);
      break;
    case kPlacing: {
      ElementRecord& e = ed_.placing;
      // The first call removes the ghost at its old place and the last one draws it at the new
      // one, so the position may change only between them.
      draw_ghost(e, e.ghost_x, e.ghost_y);
      e.ghost_x = static_cast<int16_t>(s.x());
      e.ghost_y = static_cast<int16_t>(s.y());
      draw_ghost(e, e.ghost_x, e.ghost_y);
      break;
    }
    case kWires: {
      WireRecord& w = *wire_;
      const QPoint ghost(w.ghost_x, w.ghost_y);
      // When the snapped point has not changed, the line already on the screen is the right one.
      if (w.first_point && ghost != s) {
        const QPoint first = QPoint(w.x1, w.y1) + off;
        invert(QRect(first, ghost).normalized().adjusted(-2, -2, 2, 2),
               [&](paint::PaintContext& dc) { dc.line(first.x(), first.y(), ghost.x(), ghost.y()); });
        invert(QRect(first, s).normalized().adjusted(-2, -2, 2, 2),
               [&](paint::PaintContext& dc) { dc.line(first.x(), first.y(), s.x(), s.y()); });
      }
      // The square shows where a click would put a point, so it is drawn before the first point as
      // well.
      if (wire_square_ != s) {
        erase_wire_square();
        invert_square(s);
        wire_square_ = s;
      }
      w.ghost_x = static_cast<int16_t>(s.x());
      w.ghost_y = static_cast<int16_t>(s.y());
      break;
    }
    case kPasting: track_selection_or_paste(s); break;
    default: break;
  }
}

void SchemaWindow::track_selection_or_paste(QPoint p) {
  const QPoint off(ed_.view_offset.x, ed_.view_offset.y);
  if (mode_ == kPasting) {
    // Removes the outline at the old point before the new point is stored; the stored one is
    // needed again for the next removal.
    paste_outline(doc_.last_paste_point);
    doc_.last_paste_point = Point16{static_cast<int16_t>(p.x()), static_cast<int16_t>(p.y())};
    paste_outline(doc_.last_paste_point);
    return;
  }
  const QPoint anchor = QPoint(doc_.selection_anchor.x, doc_.selection_anchor.y) + off;
  const QPoint last = QPoint(doc_.selection_end.x, doc_.selection_end.y) + off;
  const QPoint now = p;
  auto rect = [&](QPoint a, QPoint b) {
    invert(QRect(a, b).normalized().adjusted(-2, -2, 2, 2),
           [&](paint::PaintContext& dc) { draw_outline(dc, a.x(), a.y(), b.x(), b.y()); }, Qt::red);
  };
  // The rectangle to the previous corner goes and the one to the present corner comes. Both are
  // computed from drawing coordinates with the same offset, so the removal matches what was drawn.
  rect(anchor, last);
  rect(anchor, now);
  doc_.selection_end = Point16{static_cast<int16_t>(p.x() - off.x()), static_cast<int16_t>(p.y() - off.y())};
}

void SchemaWindow::paste_outline(Point16 at) {
  // Window position of a clipboard item = its position + the paste point - the reference.
  const int dx = at.x - doc_.reference_point.x, dy = at.y - doc_.reference_point.y;
  const QRect all = drawing_rect();
  // The outlines' extent is not worked out; the bounds are the drawing rectangle widened to the
  // left edge, and invert's clip limits what is drawn. Wires need a second call because their pen
  // has another colour.
  invert(all.adjusted(-all.x(), 0, 0, 0), [&](paint::PaintContext& dc) {
    for (const auto& e : doc_.clip_elements)
      draw_outline(dc, e->x + dx + 1, e->y + dy + 1, e->x + e->width + dx - 1, e->y + e->height + dy - 1);
    for (const auto& t : doc_.clip_texts)
      draw_outline(dc, t->x + dx + 1, t->y + dy + 1, t->x + t->width + dx - 1, t->y + t->height + dy - 1);
  });
  invert(all.adjusted(-all.x(), 0, 0, 0), [&](paint::PaintContext& dc) {
    for (const auto& w : doc_.clip_wires) dc.line(w->x1 + dx, w->y1 + dy, w->x2 + dx, w->y2 + dy);
  }, Qt::blue);
}

void SchemaWindow::left_press(QPoint p) {
  const QPoint s = snapped(p);
  const QPoint off(ed_.view_offset.x, ed_.view_offset.y);
  // A press at window x 123 with offset -40 is drawing x 163. Selection uses this exact point,
  // while elements, wires and texts are placed at the snapped one.
  const Point16 drawing_pos{static_cast<int16_t>(p.x() - off.x()), static_cast<int16_t>(p.y() - off.y())};
  const Point16 snapped_pos{static_cast<int16_t>(s.x() - off.x()), static_cast<int16_t>(s.y() - off.y())};
  switch (mode_) {
    case kSelect:
      doc_.selection_anchor = drawing_pos;
      doc_.selection_end = drawing_pos;
      break;
    case kPlacing: {
      ElementRecord& e = ed_.placing;
      draw_ghost(e, e.ghost_x, e.ghost_y);
      // With the ghost gone from the screen, it must be marked as gone, or the next move would
      // draw it here while trying to remove it.
      e.ghost_x = e.ghost_y = kNoGhost;
      e.x = snapped_pos.x;
      e.y = snapped_pos.y;
      {
        paint::PaintContext dc;
        dc.open(area_->surface(), paint::PaintContext::Way::window);
        dc.set_clip(drawing_rect());
        // Drawn at once on the surface, since a press does not repaint the whole drawing.
        draw_element(dc, e, PaintOptions{ed_.view_offset, ed_.show_labels});
      }
      // mode_ stays kPlacing, so the next press places another element.
      commit_placed_element(doc_, ed_);
      break;
    }
    case kWires: {
      // Each placed point takes the square away; the next move shows it again.
      erase_wire_square();
      WireRecord& w = *wire_;
      // The first press only starts the wire; the second completes it and hands it to the
      // document.
      if (!w.first_point) {
        w.x1 = snapped_pos.x;
        w.y1 = snapped_pos.y;
        w.first_point = 1;
        w.ghost_x = static_cast<int16_t>(s.x());
        w.ghost_y = static_cast<int16_t>(s.y());
      } else {
        w.x2 = snapped_pos.x;
        w.y2 = snapped_pos.y;
        if (w.ghost_x != kNoGhost) {  // the rubber line goes; the wire is drawn in its place
          const QPoint first = QPoint(w.x1, w.y1) + off, ghost(w.ghost_x, w.ghost_y);
          invert(QRect(first, ghost).normalized().adjusted(-2, -2, 2, 2),
                 [&](paint::PaintContext& dc) { dc.line(first.x(), first.y(), ghost.x(), ghost.y()); });
        }
        // Must be cleared before the wire is stored: a zero-length wire still marked as begun
        // would be taken for a filler when the file is read.
        w.first_point = 0;
        w.ghost_x = w.ghost_y = kNoGhost;
        {
          paint::PaintContext dc;
          dc.open(area_->surface(), paint::PaintContext::Way::window);
          dc.set_clip(drawing_rect());
          dc.select_pen(paint::Pen{});
          dc.line(w.x1 + off.x(), w.y1 + off.y(), w.x2 + off.x(), w.y2 + off.y());
        }
        append_wire(doc_, std::move(wire_));
        // wire_ is empty after the move, and the next mouse event uses it without a test.
        wire_ = new_wire_record();
        doc_.clean = 0;
      }
      break;
    }
    case kEditing: edit_element_at(p); break;
    case kTextPosition:
      text_->x = snapped_pos.x;
      text_->y = snapped_pos.y;
      // The click fixes the place and typing begins; the call below shows the underscore as a
      // cursor.
      mode_ = kTyping;
      draw_typed_text();
      break;
    default: break;
  }
}

void SchemaWindow::left_release(QPoint p, bool shift) {
  const QPoint off(ed_.view_offset.x, ed_.view_offset.y);
  if (mode_ == kSelect) {
    // A selection ends at the exact release point, not the snapped one, so small elements can be
    // enclosed closely.
    select_at_release(Point16{static_cast<int16_t>(p.x() - off.x()), static_cast<int16_t>(p.y() - off.y())}, shift);
    update_edit_commands();
    repaint_now();
  } else if (mode_ == kPasting) {
    // Pasting is done once; a further copy needs the command again.
    mode_ = kSelect;
    const QPoint s = snapped(p);
    paste_outline(doc_.last_paste_point);
    paste_clipboard(doc_, Point16{static_cast<int16_t>(s.x()), static_cast<int16_t>(s.y())}, ed_.view_offset);
    update_edit_commands();
    set_cursor_for_mode();
    repaint_now();
  }
}

void SchemaWindow::select_at_release(Point16 end, bool shift) {
  doc_.selection_end = end;
  // Without Shift everything is deselected first, so the toggling below can only select. With
  // Shift the old selection stays, and an item already in it is taken out.
  if (!shift) clear_selection(doc_);
  const Point16 a = doc_.selection_anchor;
  // A press and release at the same point is a click and toggles one item at most: the first
  // element hit, else the first text, else the first wire.
  if (end == a) {
    bool done = false;
    for (auto& e : doc_.elements)
      if (holds(e->x, e->y, e->x + e->width, e->y + e->height, a.x, a.y)) {
        e->selected = !e->selected;
        done = true;
        break;
      }
    if (!done)
      for (auto& t : doc_.texts)
        if (holds(t->x, t->y, t->x + t->width, t->y + t->height, a.x, a.y)) {
          t->selected = !t->selected;
          done = true;
          break;
        }
    if (!done)
      for (auto& w : doc_.wires)
        if (point_on_wire(a.x, a.y, *w)) {
          w->selected = !w->selected;
          break;
        }
    // Pasted items keep their distance from this point. It is set even when the click hit nothing;
    // a click at -3, 27 gives -10, 20.
    doc_.reference_point = Point16{static_cast<int16_t>(floor10(a.x)), static_cast<int16_t>(floor10(a.y))};
    return;
  }
  // A rectangle dragged in any direction is taken with its corners in order.
  const int left = std::min(a.x, end.x), right = std::max(a.x, end.x);
  const int top = std::min(a.y, end.y), bottom = std::max(a.y, end.y);
  // An item must lie wholly inside, and the right and bottom edges do not count: with the
  // rectangle from 10 to 60, an element at 20 with width 40 ends at 60 and is left out.
  auto in = [&](int x, int y) { return holds(left, top, right, bottom, x, y); };
  for (auto& e : doc_.elements)
    if (in(e->x, e->y) && in(e->x + e->width, e->y + e->height)) e->selected = !e->selected;
  for (auto& t : doc_.texts)
    if (in(t->x, t->y) && in(t->x + t->width, t->y + t->height)) t->selected = !t->selected;
  for (auto& w : doc_.wires)
    if (in(w->x1, w->y1) && in(w->x2, w->y2)) w->selected = !w->selected;
  // The reference is the rectangle's middle rounded down: 10 and 65 give 37, then 30.
  doc_.reference_point = Point16{static_cast<int16_t>(floor10((left + right) / 2)),
                                 static_cast<int16_t>(floor10((top + bottom) / 2))};
}

void SchemaWindow::right_press(QPoint) {
  if (mode_ != kPlacing) return;
  ElementRecord& e = ed_.placing;
  const int16_t gx = e.ghost_x, gy = e.ghost_y;
  // The old ghost must go before the element turns, because removing it needs the picture it was
  // drawn with. The ghost's place is put back after rotate_element, so the new picture appears
  // where the old one was.
  draw_ghost(e, gx, gy);
  rotate_element(e);
  e.ghost_x = gx;
  e.ghost_y = gy;
  draw_ghost(e, gx, gy);
}

// A double click on an element opens its dialog in every mode; elsewhere it is the
// second of two clicks (two quick wire points at a corner), handled as the press it is.
void SchemaWindow::double_click(QPoint p) {
  if (element_at(p)) {
    edit_element_at(p);
  } else {
    left_press(p);
  }
}

ElementRecord* SchemaWindow::element_at(QPoint p) const {
  // Compares in drawing coordinates and gives the first match in list order, or null when there is
  // none. Elements with a hidden name are passed over.
  const int x = p.x() - ed_.view_offset.x, y = p.y() - ed_.view_offset.y;
  for (auto& e : doc_.elements)
    if (!e->is_hidden_name() && holds(e->x, e->y, e->x + e->width, e->y + e->height, x, y)) return e.get();
  return nullptr;
}

void SchemaWindow::invert_square(QPoint c) {
  // The outline reaches 3 pixels each way from the centre; the 9 by 9 bounds leave one more pixel
  // around it.
  invert(QRect(c.x() - 4, c.y() - 4, 9, 9),
         [&](paint::PaintContext& dc) { draw_outline(dc, c.x() - 3, c.y() - 3, c.x() + 3, c.y() + 3); });
}

void SchemaWindow::erase_wire_square() {
  // With no square on the screen, inverting would draw one, so the stored position tells whether
  // there is one to remove.
  if (wire_square_) invert_square(*wire_square_);
  wire_square_.reset();
}

void SchemaWindow::edit_element_at(QPoint p) {
  doc_.clean = 0;
  ElementRecord* found = element_at(p);
  // ElementDialog needs a kind that has a dialog, so the others are turned away here.
  if (!found || found->info().dialog == EditDialog::none) {
    QApplication::beep();
    return;
  }
  {
    paint::PaintContext dc;
    dc.open(area_->surface(), paint::PaintContext::Way::window);
    dc.set_clip(drawing_rect());
    // A plain red frame marks the element while its dialog is open. It is not inverted, so the
    // repaint at the end is what removes it.
    dc.select_pen(paint::Pen{paint::PenStyle::solid, 2, Qt::red});
    const int ox = ed_.view_offset.x, oy = ed_.view_offset.y;
    draw_outline(dc, found->x + ox - 1, found->y + oy - 1, found->x + found->width + ox, found->y + found->height + oy);
  }
  if (element_dialog_hook) {
    element_dialog_hook(*found);
  } else {
    ElementDialog dlg(this, *found);
    // The result is not needed: OK has already written to the record, and Cancel has left it
    // alone.
    dlg.exec();
  }
  update_edit_commands();
  repaint_now();
}

// ---------------------------------------------------------------- keys and text

void SchemaWindow::key(QKeyEvent* ev) {
  const bool ctrl = ev->modifiers() & Qt::ControlModifier;
  const bool sel = has_selection(doc_);
  // These keys are tested ahead of the typing mode, so they work in it too whenever their
  // condition holds.
  if (ev->key() == Qt::Key_Delete && sel) return command(Delete);
  if (ctrl && ev->key() == Qt::Key_C && sel) return command(Copy);
  if (ctrl && ev->key() == Qt::Key_V && !clipboard_empty(doc_)) return command(Paste);
  if (ctrl && ev->key() == Qt::Key_X && sel) return command(Cut);
  if (mode_ != kTyping) return;
  // Backspace and Enter are passed as characters 8 and 13, so all editing of the text happens in
  // character.
  if (ev->key() == Qt::Key_Backspace) return character(QString(QChar(8)));
  if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) return character(QString(QChar(13)));
  if (!ctrl) character(ev->text());
}

void SchemaWindow::character(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() == 8) {
      if (!text_->text.empty()) {
        text_->text.pop_back();
        text_->length = static_cast<int16_t>(text_->text.size());
      }
    } else if (c.unicode() == 13) {
      append_text(doc_, std::move(text_));
      text_ = new_text_record();
      doc_.clean = 0;
      mode_ = kSelect;
      set_cursor_for_mode();
      repaint_now();
      // The repaint has drawn the finished text, so the typing cursor is not drawn again, and
      // characters after the Enter are dropped.
      return;
    } else if (c.unicode() < 32 || c.unicode() == 127 || c.unicode() > 255) {
      continue;  // other control characters are not part of a text
    } else if (text_->text.size() < kMaxTextLength) {
      text_->text.push_back(static_cast<char>(c.unicode()));
      text_->length = static_cast<int16_t>(text_->text.size());
    }
  }
  draw_typed_text();
}

void SchemaWindow::draw_typed_text() {
  paint::PaintContext dc;
  dc.open(area_->surface(), paint::PaintContext::Way::window);
  dc.set_clip(drawing_rect());
  dc.select_font(paint::Font::arial(12));
  // The underscore marks the typing position on the screen and is not part of the stored text.
  const std::string shown = text_->text + "_";
  const QSize ext = dc.text_extent(shown);
  const int x = text_->x + ed_.view_offset.x, y = text_->y + ed_.view_offset.y;
  // What a removed character left is cleared with the background too.
  dc.fill_rect(x, y, x + ext.width() + dc.text_extent("W").width(), y + ext.height(), Qt::white);
  // The text paints its own white background, so what lies under it does not show between the
  // letters.
  dc.set_background_opaque(true);
  dc.set_background_color(Qt::white);
  dc.set_text_color(Qt::black);
  dc.set_text_align(paint::HAlign::left, paint::VAlign::top);
  dc.text_out(x, y, shown);
}

}  // namespace schematic
