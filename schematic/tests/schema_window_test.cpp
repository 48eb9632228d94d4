// The editor's window driven by mouse and key events on the offscreen platform.
#include "schematic/schema_window.h"

#include "platform/base/files.h"
#include "rc_drawing.h"
#include "schematic/clipboard.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/stub_program.h"
#include "schematic/settings_profile.h"
#include "test_util.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace schematic {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

void mouse(QWidget* w, QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons held,
           Qt::KeyboardModifiers m = Qt::NoModifier) {
  QMouseEvent ev(t, QPointF(p), w->mapToGlobal(QPointF(p)), b, held, m);
  QApplication::sendEvent(w, &ev);
}
void move(QWidget* w, QPoint p, Qt::MouseButtons held = Qt::NoButton) {
  mouse(w, QEvent::MouseMove, p, Qt::NoButton, held);
}
void click(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
  move(w, p);
  mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
  mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
}
void right_click(QWidget* w, QPoint p) {
  mouse(w, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
  mouse(w, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
}
void drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers m = Qt::NoModifier) {
  move(w, from);
  mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, m);
  move(w, (from + to) / 2, Qt::LeftButton);
  move(w, to, Qt::LeftButton);
  mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, m);
}

class SchemaWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "work");
    fs::current_path(dir_ / "work");
    w_ = std::make_unique<SchemaWindow>(dir_ / "SYMTRA.INI");
    w_->resize(800, 600);
    w_->show();
    area_ = w_->area();
  }
  void TearDown() override {
    w_->document().clean = 1;
    w_.reset();
    fs::current_path(old_cwd_);
  }
  // A stub that writes its folder and its arguments, one per line, to `record`.
  void stub(const fs::path& p, const fs::path& record) { suite::testing::write_recording_stub(p, record, true); }
  static std::string wait_for(const fs::path& p) { return suite::testing::wait_for_file(p).value_or(""); }
  // Draws the RC low-pass as a user would: Get commands, clicks (a little off the grid
  // points, which snap), one right click to turn the capacitor, and two wire clicks.
  void draw_rc() {
    w_->command(13);
    move(area_, {60, 60});
    click(area_, {104, 107});  // V1 at (100, 100)
    w_->command(10);
    click(area_, {112, 95});   // G1 at (110, 90)
    w_->command(11);
    move(area_, {163, 102});
    right_click(area_, {163, 102});
    click(area_, {163, 102});  // C1 turned, at (160, 100)
    w_->command(22);
    click(area_, {100, 160});  // ground
    w_->command(23);
    click(area_, {179, 99});   // output marker at (170, 90)
    w_->command(504);
    click(area_, {111, 161});
    move(area_, {140, 160});
    click(area_, {170, 160});
    w_->command(SchemaWindow::Filler);
  }
  QImage shown() { return area_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  TempDir dir_;
  suite::testing::ScopedEnv path_ = suite::testing::path_with_first(dir_ / "bin");
  fs::path old_cwd_;
  std::unique_ptr<SchemaWindow> w_;
  DrawingArea* area_ = nullptr;
};

TEST_F(SchemaWindowTest, RcDrawingPlacedSavedAnalysed) {
  draw_rc();
  SchematicDocument& doc = w_->document();
  ASSERT_EQ(doc.elements.size(), 5u);
  ASSERT_EQ(doc.wires.size(), 1u);
  EXPECT_EQ(doc.elements[2]->variant, 1);
  EXPECT_EQ(doc.clean, 0);
  EXPECT_EQ(w_->windowTitle(), "Trawin");

  // Save As: the file equals the golden drawing byte for byte.
  const fs::path sch = dir_ / "rc";
  w_->choose_file_hook = [&](bool save) -> std::optional<std::string> {
    EXPECT_TRUE(save);
    return sch.string();
  };
  w_->command(510);
  EXPECT_EQ(doc.clean, 1);
  EXPECT_EQ(w_->windowTitle(), "Trawin - rc.sch");
  const auto written = suite::read_file(dir_ / "rc.sch");
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, suite::read_file(testing::source_file("fixtures/rc.sch")).value_or("?"));
  if (const char* out = std::getenv("SCHEMA_EXAMPLE_OUT")) fs::copy_file(dir_ / "rc.sch", out, fs::copy_options::overwrite_existing);

  // Nodes: V1 between 1 and ground, G1 from 1 to 2, C1 from 2 to ground.
  w_->command(507);
  EXPECT_EQ(doc.elements[0]->nodes[0], 1);
  EXPECT_EQ(doc.elements[0]->nodes[1], 0);
  EXPECT_EQ(doc.elements[1]->nodes[1], 2);
  EXPECT_EQ(doc.elements[2]->nodes[0], 2);
  EXPECT_EQ(doc.elements[2]->nodes[1], 0);

  // Complete analysis: the .CRC, then the analyser with "<netlist>,0,0".
  stub(dir_ / "bin" / "symtra", dir_ / "symtra.rec");
  w_->command(508);
  const std::string crc = (dir_ / "rc.CRC").string();
  EXPECT_EQ(wait_for(dir_ / "symtra.rec"), (dir_ / "work").string() + "\n" + crc + ",0,0\n");
  EXPECT_EQ(suite::read_file(crc).value_or(""),
            "File: " + crc + "\nV1 1 0 1 1\nG1 1 2 1 0\nC1 2 0 1 0\n.OUT 2\n.END\n");

  // Approximate, mixed, 2.5 %.
  fs::remove(dir_ / "symtra.rec");
  w_->approximation_dialog_hook = [](AnalysisMode& m) {
    m.mixed = true;
    m.error_percent = 2.5;
    return true;
  };
  w_->command(511);
  EXPECT_EQ(wait_for(dir_ / "symtra.rec"), (dir_ / "work").string() + "\n" + crc + ",2,2.5\n");
  EXPECT_EQ(w_->mode(), kSelect);
}

TEST_F(SchemaWindowTest, RightButtonTurnsTheElementBeingPlaced) {
  w_->command(15);  // op amp: eight orientations
  move(area_, {300, 300});
  for (int k = 1; k <= 8; ++k) {
    right_click(area_, {300, 300});
    EXPECT_EQ(w_->editor().placing.variant, k % 8);
  }
  right_click(area_, {300, 300});
  click(area_, {300, 300});
  ASSERT_EQ(w_->document().elements.size(), 1u);
  EXPECT_EQ(w_->document().elements[0]->variant, 1);
  EXPECT_EQ(w_->editor().placing.variant, 1);  // placing goes on in the same orientation
  EXPECT_EQ(w_->document().elements[0]->name, "O1");
  EXPECT_EQ(w_->editor().placing.name, "O2");
  // A right click in select mode changes nothing.
  w_->command(SchemaWindow::Filler);
  right_click(area_, {300, 300});
  EXPECT_EQ(w_->document().elements.size(), 1u);
}

TEST_F(SchemaWindowTest, GhostIsUndoneWhenItMoves) {
  const QImage before = shown();
  w_->command(10);
  move(area_, {300, 300});
  EXPECT_NE(shown(), before);
  move(area_, {500, 400});
  move(area_, {300, 300});
  right_click(area_, {300, 300});
  w_->command(SchemaWindow::Filler);  // the repaint drops the ghost
  EXPECT_EQ(shown(), before);
}

TEST_F(SchemaWindowTest, RectangleAndShiftSelection) {
  testing::build_rc_drawing(w_->document());
  w_->command(SchemaWindow::Filler);
  SchematicDocument& doc = w_->document();
  EXPECT_FALSE(w_->action(600)->isEnabled());
  // A rectangle around V1 and G1 (C1's box reaches x 180).
  drag(area_, {95, 85}, {175, 165});
  auto selected = [&] {
    std::string s;
    for (const auto& e : doc.elements) s += e->selected ? '1' : '0';
    s += '/';
    for (const auto& wr : doc.wires) s += wr->selected ? '1' : '0';
    return s;
  };
  EXPECT_EQ(selected(), "11000/1");
  EXPECT_TRUE(w_->action(600)->isEnabled());
  EXPECT_TRUE(w_->button(603)->is_enabled());
  // Dragged up and to the left, the same rectangle selects the same.
  drag(area_, {175, 165}, {95, 85});
  EXPECT_EQ(selected(), "11000/1");
  // A click on C1 alone; with Shift on G1 adds it, a second Shift click takes it away.
  const QPoint c1(165, 125), g1(135, 95);
  click(area_, c1);
  EXPECT_EQ(selected(), "00100/0");
  click(area_, c1);  // cleared and toggled on again
  EXPECT_EQ(selected(), "00100/0");
  click(area_, g1, Qt::ShiftModifier);
  EXPECT_EQ(selected(), "01100/0");
  click(area_, g1, Qt::ShiftModifier);
  EXPECT_EQ(selected(), "00100/0");
  // A click on the wire; a click on empty paper clears the selection.
  click(area_, {140, 160});
  EXPECT_EQ(selected(), "00000/1");
  click(area_, {500, 400});
  EXPECT_EQ(selected(), "00000/0");
  EXPECT_FALSE(w_->action(600)->isEnabled());
  EXPECT_FALSE(w_->button(600)->is_enabled());
}

TEST_F(SchemaWindowTest, CopyAndPasteWithTheKeys) {
  testing::build_rc_drawing(w_->document());
  w_->command(SchemaWindow::Filler);
  SchematicDocument& doc = w_->document();
  QTest::keyClick(area_, Qt::Key_V, Qt::ControlModifier);  // nothing to paste yet
  EXPECT_EQ(w_->mode(), kSelect);
  click(area_, {135, 95});  // G1
  QTest::keyClick(area_, Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(doc.clip_elements.size(), 1u);
  EXPECT_TRUE(w_->action(602)->isEnabled());
  EXPECT_TRUE(w_->button(602)->is_enabled());
  QTest::keyClick(area_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w_->mode(), kPasting);
  move(area_, {400, 300});
  click(area_, {403, 304});
  EXPECT_EQ(w_->mode(), kSelect);
  ASSERT_EQ(doc.elements.size(), 6u);
  // The reference point was the click (130, 90), rounded: G1 moves by (270, 210).
  EXPECT_EQ(doc.elements[5]->x, 110 + 270);
  EXPECT_EQ(doc.elements[5]->y, 90 + 210);
  EXPECT_EQ(doc.elements[5]->name, "G1");
  // Cut with Ctrl+X, then Del on a selected wire.
  click(area_, {135, 95});
  QTest::keyClick(area_, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(doc.elements.size(), 5u);
  click(area_, {140, 160});
  QTest::keyClick(area_, Qt::Key_Delete);
  EXPECT_TRUE(doc.wires.empty());
  // Only texts in the clipboard: Ctrl+V still pastes.
  w_->command(606);
  click(area_, {300, 500});
  QTest::keyClicks(area_, "Hi");
  QTest::keyClick(area_, Qt::Key_Return);
  ASSERT_EQ(doc.texts.size(), 1u);
  click(area_, {302, 505});
  ASSERT_TRUE(doc.texts[0]->selected);
  QTest::keyClick(area_, Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(doc.clip_elements.empty());
  QTest::keyClick(area_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w_->mode(), kPasting);
}

TEST_F(SchemaWindowTest, EditCommandsFollowNewAndOpen) {
  testing::build_rc_drawing(w_->document());
  w_->document().clean = 1;
  w_->command(SchemaWindow::Filler);
  click(area_, {135, 95});
  EXPECT_TRUE(w_->action(600)->isEnabled());
  w_->command(509);  // New: nothing is selected any more, so Cut must not stay enabled
  EXPECT_TRUE(w_->document().elements.empty());
  EXPECT_FALSE(w_->action(600)->isEnabled());
  EXPECT_FALSE(w_->button(600)->is_enabled());

  // Open: the same after a file is read; a file that cannot be read leaves the drawing.
  testing::build_rc_drawing(w_->document());
  ASSERT_TRUE(write_drawing_file(w_->document(), (dir_ / "two.sch").string()));
  w_->document().clean = 1;
  w_->command(SchemaWindow::Filler);
  click(area_, {135, 95});
  QTest::keyClick(area_, Qt::Key_C, Qt::ControlModifier);  // copying ends the selection
  click(area_, {135, 95});
  EXPECT_TRUE(w_->action(600)->isEnabled());
  w_->choose_file_hook = [&](bool save) -> std::optional<std::string> {
    EXPECT_FALSE(save);
    return (dir_ / "two.sch").string();
  };
  w_->command(502);
  EXPECT_EQ(w_->document().elements.size(), 5u);
  EXPECT_FALSE(w_->action(600)->isEnabled());
  EXPECT_TRUE(w_->action(602)->isEnabled());  // the clipboard kept G1
  EXPECT_EQ(w_->windowTitle(), "Trawin - two.sch");
  EXPECT_FALSE(w_->open_file((dir_ / "missing.sch").string()));
  EXPECT_EQ(w_->document().elements.size(), 5u);
}

TEST_F(SchemaWindowTest, FreeTextTakesPrintableCharactersOnly) {
  w_->command(606);
  click(area_, {205, 303});
  EXPECT_EQ(w_->mode(), kTyping);
  QTest::keyClicks(area_, "R1");
  QTest::keyClick(area_, Qt::Key_Tab);
  QTest::keyClick(area_, Qt::Key_Escape);
  QTest::keyClick(area_, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(w_->typed_text().text, "R1");
  QTest::keyClick(area_, Qt::Key_Backspace);
  EXPECT_EQ(w_->typed_text().text, "R");
  QTest::keyClicks(area_, std::string(120, 'x').c_str());
  EXPECT_EQ(w_->typed_text().text.size(), 99u);
  QTest::keyClick(area_, Qt::Key_Return);
  ASSERT_EQ(w_->document().texts.size(), 1u);
  EXPECT_EQ(w_->document().texts[0]->x, 200);
  EXPECT_EQ(w_->document().texts[0]->y, 300);
  EXPECT_EQ(w_->mode(), kSelect);
  // A Get command while typing leaves the text out.
  w_->command(606);
  click(area_, {400, 400});
  QTest::keyClicks(area_, "lost");
  w_->command(10);
  EXPECT_EQ(w_->document().texts.size(), 1u);
}

TEST_F(SchemaWindowTest, SavePromptOnCloseAfterAChange) {
  int asked = 0;
  SaveAnswer answer = SaveAnswer::cancel;
  w_->ask_save_hook = [&](const std::string& text) {
    EXPECT_EQ(text, kModifiedPrompt);
    ++asked;
    return answer;
  };
  EXPECT_TRUE(w_->close());  // unchanged: no question
  EXPECT_EQ(asked, 0);
  w_->show();
  w_->command(10);
  click(area_, {300, 300});
  EXPECT_FALSE(w_->close());  // Cancel keeps the window
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(w_->isVisible());
  answer = SaveAnswer::yes;  // Yes with a cancelled file dialog keeps it too
  w_->choose_file_hook = [](bool) { return std::nullopt; };
  EXPECT_FALSE(w_->close());
  EXPECT_EQ(asked, 2);
  answer = SaveAnswer::yes;  // Yes with a good save closes it
  w_->choose_file_hook = [&](bool) -> std::optional<std::string> { return (dir_ / "saved").string(); };
  EXPECT_TRUE(w_->close());
  EXPECT_TRUE(fs::exists(dir_ / "saved.sch"));
  w_->show();
  w_->command(10);
  click(area_, {300, 300});
  answer = SaveAnswer::no;
  w_->command(503);  // Exit asks too
  EXPECT_EQ(asked, 4);
  EXPECT_FALSE(w_->isVisible());
}

TEST_F(SchemaWindowTest, TooltipAfterItsDelay) {
  EXPECT_EQ(ToolbarButton::tooltip_delay(), 2000);
  // The wait is the same code path at any length: a short one keeps the test quick.
  ToolbarButton::set_tooltip_delay(60);
  struct Restore {
    ~Restore() { ToolbarButton::set_tooltip_delay(2000); }
  } restore;
  ToolbarButton* open = w_->button(502);
  ToolbarButton* save = w_->button(501);
  ASSERT_TRUE(open && save);
  EXPECT_EQ(open->geometry(), QRect(0, 0, 30, 25));
  EXPECT_EQ(save->geometry(), QRect(0, 25, 30, 25));
  move(open, {10, 10});
  EXPECT_TRUE(!ToolbarButton::tooltip_window() || !ToolbarButton::tooltip_window()->isVisible());
  EXPECT_TRUE(QTest::qWaitFor(
      [] { return ToolbarButton::tooltip_window() && ToolbarButton::tooltip_window()->isVisible(); }, 5000));
  TooltipWindow* tip = ToolbarButton::tooltip_window();
  ASSERT_TRUE(tip);
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->text(), "Open");
  EXPECT_EQ(tip->geometry().topLeft(), open->mapToGlobal(QPoint(32, 0)));
  EXPECT_EQ(tip->width(), 14 * 4);
  EXPECT_EQ(tip->picture().pixel(5, 3), qRgb(255, 255, 0));
  // Another button hides it and starts the wait again.
  move(save, {10, 10});
  EXPECT_FALSE(tip->isVisible());
  move(save, {12, 10});
  EXPECT_FALSE(tip->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([tip] { return tip->isVisible(); }, 5000));
  EXPECT_EQ(tip->text(), "Save");
}

TEST_F(SchemaWindowTest, ToolbarButtonsSendTheirCommands) {
  ToolbarButton* cut = w_->button(600);
  ToolbarButton* wire = w_->button(504);
  ToolbarButton* filler = w_->button(SchemaWindow::Filler);
  ASSERT_TRUE(cut && wire && filler);
  EXPECT_FALSE(cut->is_enabled());
  click(cut, {10, 10});  // disabled: nothing
  EXPECT_EQ(w_->mode(), kSelect);
  // Pressed and released outside: no command.
  mouse(wire, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(wire->is_pressed());
  mouse(wire, QEvent::MouseButtonRelease, {50, 10}, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(wire->is_pressed());
  EXPECT_EQ(w_->mode(), kSelect);
  click(wire, {10, 10});
  EXPECT_EQ(w_->mode(), kWires);
  // The filler reaches the bottom of the window and only resets the mode.
  EXPECT_EQ(filler->geometry().bottom(), area_->height() - 1);
  click(filler, {10, 10});
  EXPECT_EQ(w_->mode(), kSelect);
  // A disabled face is hatched, an enabled one is not.
  const QImage face = cut->face();
  EXPECT_EQ(face.pixel(4, 5), qRgb(196, 196, 196));
  EXPECT_EQ(face.pixel(5, 4), qRgb(196, 196, 196));
  EXPECT_EQ(wire->face().pixel(1, 1), qRgb(255, 255, 255));  // bevel
}

TEST_F(SchemaWindowTest, ScrollingMovesTheViewInSteps) {
  w_->resize(650, 500);
  QApplication::processEvents();
  w_->command(SchemaWindow::Filler);
  auto bar = [&](Qt::Orientation o) {
    for (QScrollBar* b : area_->findChildren<QScrollBar*>())
      if (b->orientation() == o) return b;
    return static_cast<QScrollBar*>(nullptr);
  };
  QScrollBar* h = bar(Qt::Horizontal);
  ASSERT_TRUE(h);
  h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(w_->editor().view_offset.x, -40);
  h->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(w_->editor().view_offset.x, -440);
  for (int i = 0; i < 5; ++i) h->triggerAction(QAbstractSlider::SliderPageStepAdd);
  const int limit = (1600 - area_->width()) / 10 * 10;
  EXPECT_EQ(w_->editor().view_offset.x, -limit);
  EXPECT_EQ(h->value(), 100);
  h->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(w_->editor().view_offset.x, -limit + 40);
  QScrollBar* v = bar(Qt::Vertical);
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(w_->editor().view_offset.y, -20);
  // A click now lands in drawing coordinates: the placed element is shifted back.
  w_->command(10);
  click(area_, {300, 300});
  EXPECT_EQ(w_->document().elements[0]->x, 300 + limit - 40);
  EXPECT_EQ(w_->document().elements[0]->y, 320);
}

TEST_F(SchemaWindowTest, DoubleClickOpensTheElementsDialog) {
  testing::build_rc_drawing(w_->document());
  w_->document().clean = 1;
  w_->command(SchemaWindow::Filler);
  int opened = 0;
  w_->element_dialog_hook = [&](ElementRecord& e) {
    ++opened;
    EXPECT_EQ(e.name, "G1");
    e.values[0] = 4;
    return true;
  };
  mouse(area_, QEvent::MouseButtonDblClick, {135, 95}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(w_->document().elements[1]->values[0], 4);
  EXPECT_EQ(w_->document().clean, 0);
  // Edit mode: a click beside every element only beeps; the ground symbol is not edited.
  w_->command(506);
  click(area_, {600, 500});
  click(area_, {105, 165});
  EXPECT_EQ(opened, 1);
}

// Two quick clicks at a corner end one wire and start the next (Qt gives the second as a
// double click); no square is left behind at any corner.
TEST_F(SchemaWindowTest, WiresMeetingAtACorner) {
  const QPoint a{200, 200}, b{300, 200}, c{300, 300};
  for (bool double_click : {false, true}) {
    SCOPED_TRACE(double_click ? "second click as a double click" : "two clicks");
    w_->command(509);
    w_->command(504);
    click(area_, a);
    move(area_, {250, 200});
    click(area_, b);
    // Qt sends the second of two quick presses as a double click instead of a press.
    mouse(area_, double_click ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, b, Qt::LeftButton,
          Qt::LeftButton);
    mouse(area_, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    move(area_, {300, 250});
    click(area_, c);
    const auto& wires = w_->document().wires;
    ASSERT_EQ(wires.size(), 2u);
    EXPECT_EQ(QLine(wires[1]->x1, wires[1]->y1, wires[1]->x2, wires[1]->y2), QLine(b, c));
    // What the clicks left on the screen is what a repaint draws.
    const QImage after_clicks = shown();
    w_->invalidate();
    EXPECT_EQ(after_clicks, shown());
    w_->document().clean = 1;
  }
}

TEST_F(SchemaWindowTest, OpenShowsTheDrawingFromItsTopLeft) {
  fs::copy_file(testing::source_file("fixtures/rc.sch"), dir_ / "rc.sch");
  for (bool by_menu : {false, true}) {
    QScrollBar* h = nullptr;
    QScrollBar* v = nullptr;
    for (QScrollBar* s : area_->findChildren<QScrollBar*>()) (s->orientation() == Qt::Horizontal ? h : v) = s;
    ASSERT_TRUE(h && v);
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_NE(w_->editor().view_offset.x, 0);
    if (by_menu) {
      w_->choose_file_hook = [&](bool) -> std::optional<std::string> { return (dir_ / "rc.sch").string(); };
      w_->command(502);
    } else {
      ASSERT_TRUE(w_->open_file((dir_ / "rc.sch").string()));
    }
    EXPECT_EQ(w_->editor().view_offset, (Point16{0, 0}));
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(v->value(), 0);
    EXPECT_NE(shown().pixel(111, 100), qRgb(255, 255, 255));  // V1's top terminal is on view
  }
}

// What used to go without a word: no text viewer, Run before Setup, a batch file that fails.
TEST_F(SchemaWindowTest, FailuresOfTheStartedProgramsAreReported) {
  std::vector<std::string> said;
  w_->message_hook = [&](const std::string& t) { said.push_back(t); };
  const QByteArray old_viewer = qgetenv("SUITE_TEXT_VIEWER");
  qputenv("SUITE_TEXT_VIEWER", "no-such-viewer-here");
  w_->command(701);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("no text viewer could be started"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("simcom.txt"), std::string::npos);
  stub(dir_ / "bin" / "viewer", dir_ / "viewer.rec");
  qputenv("SUITE_TEXT_VIEWER", "viewer");
  w_->command(701);
  EXPECT_EQ(said.size(), 1u);
  EXPECT_NE(wait_for(dir_ / "viewer.rec"), "");
  qputenv("SUITE_TEXT_VIEWER", old_viewer);

  testing::build_rc_drawing(w_->document());
  w_->document().file_path = (dir_ / "rc.sch").string();
  w_->command(705);  // no batch file set up yet
  ASSERT_EQ(said.size(), 2u);
  EXPECT_NE(said[1].find("No simulator batch file is set up yet"), std::string::npos) << said[1];

  const fs::path batch = dir_ / "failing.sh";
  std::ofstream(batch) << "#!/bin/sh\necho failing on purpose >&2\nexit 3\n";
  fs::permissions(batch, fs::perms::owner_all);
  ASSERT_TRUE(write_profile_string(dir_ / "SYMTRA.INI", "PSPICE", "PATH", batch.string()));
  w_->command(707);
  EXPECT_TRUE(QTest::qWaitFor([&] { return said.size() == 3; }, 10000));
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[2], "The simulator batch file " + batch.string() + " failed (exit code 3) !");
  ASSERT_TRUE(write_profile_string(dir_ / "SYMTRA.INI", "PSPICE", "PATH", (dir_ / "missing.sh").string()));
  w_->command(705);
  ASSERT_EQ(said.size(), 4u);
  EXPECT_NE(said[3].find("Cannot start the simulator batch file"), std::string::npos) << said[3];
}

TEST_F(SchemaWindowTest, HelpShowsTheManualInAWindowOfTheProgram) {
  w_->command(801);
  QTextBrowser* help = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QTextBrowser*>(t); b && b->isVisible()) help = b;
  ASSERT_TRUE(help);
  EXPECT_NE(help->toPlainText().indexOf("Trawin, the schematic editor"), -1);
  // The one file name both roads write is explained.
  EXPECT_NE(help->toPlainText().indexOf("a simulation's listing replaces the analysis report of the same drawing"), -1);
  w_->command(802);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->source().fragment(), "using");
  EXPECT_TRUE(w_->close());  // the help window goes with the editor
  QApplication::processEvents();
  for (QWidget* t : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<QTextBrowser*>(t) && t->isVisible());
}

// A picture of the editor with the RC drawing, the grid and the node numbers, for a
// person to look at (written only when SCHEMA_SCREENSHOT names a file).
TEST_F(SchemaWindowTest, Screenshot) {
  draw_rc();
  w_->command(608);
  EXPECT_EQ(w_->action(608)->text(), "&Grid Off");
  w_->command(507);
  const QImage img = w_->grab().toImage();
  EXPECT_FALSE(img.isNull());
  // Grid points are grey, the drawing area starts right of the toolbar.
  EXPECT_EQ(shown().pixel(400, 400), qRgb(128, 128, 128));
  if (const char* out = std::getenv("SCHEMA_SCREENSHOT")) {
    img.save(out);
    img.copy(0, 0, 240, 400).scaled(720, 1200).save(QString(out) + ".zoom.png");
  }
}

}  // namespace
}  // namespace schematic
