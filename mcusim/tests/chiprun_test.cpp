// The simulator's windows under the offscreen platform: the front panel's commands and
// run control through the event loop, the settings file, the ROM, trace and pin windows,
// the six dialogs, the source editor's files, assembling and printing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <fstream>
#include <unistd.h>

#include "mcusim/tests/cross_tools.h"
#include "mcusim/ui/child_windows.h"
#include "mcusim/ui/ped_window.h"
#include "mcusim/ui/pwindow.h"
#include "mcusim/ui/reg_dialogs.h"
#include "mcusim/ui/report.h"
#include "mcusim/ui/settings_file.h"
#include "platform/base/files.h"

namespace chiprun {
namespace {

namespace fs = std::filesystem;
using mcusim::testing::TempDir;

// CHIPRUN_SCREENSHOTS=DIR keeps the pictures the tests check, for a person to look at.
void save_picture(const QImage& img, const char* name) {
  if (const char* d = std::getenv("CHIPRUN_SCREENSHOTS")) img.save((fs::path(d) / name).string().c_str());
}

std::string bytes_of(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

// ------------------------------------------------------------------ settings file

TEST(SettingsFile, RecordBytesBothWays) {
  Settings s;
  s.model = 71;
  s.watchdog = 1;
  s.freq = 4.0f;
  s.mhz = 1;
  s.tscale = 10;
  // 4.0f is 00 00 80 40; the scale's 0x0A is stored as 0D 0A
  const std::string want = bytes_of({71, 0, 1, 0, 0, 0, 0x80, 0x40, 1, 0, 0x0D, 0x0A, 0});
  EXPECT_EQ(encode_settings(s), want);
  EXPECT_EQ(encode_settings(s).size(), 13u);
  auto back = decode_settings(want);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->model, 71);
  EXPECT_EQ(back->watchdog, 1);
  EXPECT_EQ(back->freq, 4.0f);
  EXPECT_EQ(back->mhz, 1);
  EXPECT_EQ(back->tscale, 10);
  // the same record written without the text-mode line end reads as well
  auto raw = decode_settings(bytes_of({71, 0, 1, 0, 0, 0, 0x80, 0x40, 1, 0, 0x0A, 0}));
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->tscale, 10);
  // a frequency whose bytes hold 0D 0A itself, written raw
  Settings odd;
  odd.freq = 0;
  std::string r = bytes_of({84, 0, 0, 0, 0x0D, 0x0A, 0x20, 0x41, 0, 0, 1, 0});
  auto o = decode_settings(r);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->model, 84);
  EXPECT_EQ(o->mhz, 0);
  EXPECT_EQ(o->tscale, 1);
  EXPECT_GT(o->freq, 10.0f);
}

TEST(SettingsFile, DamagedFieldsTakeTheirDefaults) {
  EXPECT_FALSE(decode_settings(""));
  EXPECT_FALSE(decode_settings(bytes_of({54, 0, 0, 0, 0, 0})));
  // model 99, watchdog 7, frequency NaN, unit 5, scale 7
  auto s = decode_settings(bytes_of({99, 0, 7, 0, 0, 0, 0xC0, 0x7F, 5, 0, 7, 0}));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->model, 54);
  EXPECT_EQ(s->watchdog, 0);
  EXPECT_EQ(s->freq, 20.0f);
  EXPECT_EQ(s->mhz, 1);
  EXPECT_EQ(s->tscale, 1);
  // a frequency of 0 or below would divide the time displays by zero
  auto z = decode_settings(bytes_of({57, 0, 1, 0, 0, 0, 0x80, 0xC0, 0, 0, 0xE8, 3}));
  ASSERT_TRUE(z);
  EXPECT_EQ(z->freq, 20.0f);
  EXPECT_EQ(z->model, 57);
  EXPECT_EQ(z->tscale, 1000);
}

// ------------------------------------------------------------------ the program's windows

class ChipRun : public testing::Test {
 protected:
  void SetUp() override {
    old_cwd = fs::current_path();
    fs::current_path(dir.path());
    clear_reported();
  }
  void TearDown() override {
    if (w) {
      w->editor()->edit()->document()->setModified(false);
      w->MODFLAG = false;
      w.reset();
    }
    fs::current_path(old_cwd);
  }
  PWindow& make(const fs::path& source = {}) {
    w = std::make_unique<PWindow>();
    w->show();
    EXPECT_TRUE(w->SetupWindow(source));
    return *w;
  }
  // Types `text` into a new editor text and assembles it.
  void assemble(const QString& text, const char* name = "prog.asm") {
    PEdWindow* ed = w->editor();
    ed->edit()->setPlainText(text);
    ed->edit()->document()->setModified(true);
    ASSERT_TRUE(ed->save_to(dir.path() / name));
    ed->command(400);
  }
  void click(int id) { QTest::mouseClick(w->button(id), Qt::LeftButton); }
  // The editor's caret on line `line`.
  void caret_to(int line) {
    QTextCursor c(w->editor()->edit()->document()->findBlockByNumber(line));
    w->editor()->edit()->setTextCursor(c);
  }
  bool wait_stopped(int ms = 5000) {
    return QTest::qWaitFor([&] { return !w->running(); }, ms);
  }
  QRgb px(int x, int y) { return w->panel().pixel(x, y); }
  static bool reddish(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
  static bool bluish(QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; }
  int count_in(const QRect& r, bool (*pred)(QRgb)) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += pred(px(x, y));
    return n;
  }

  TempDir dir;
  fs::path old_cwd;
  std::unique_ptr<PWindow> w;
};

TEST_F(ChipRun, MenusAndButtonsCarryTheirNumbersAndCaptions) {
  make();
  EXPECT_EQ(w->windowTitle(), "CHIPRUN Ver 2.13");
  const std::pair<int, const char*> menu[] = {{108, "&Exit"},          {201, "PIC16C5&4"},  {202, "PIC16C5&7"},
                                              {204, "PIC16C7&1"},      {203, "PIC16C&84"},  {401, "&Options"},
                                              {501, "&Slow (Animate)"}, {502, "&Fast (Freeze)"}, {301, "&Hex Codes"},
                                              {302, "&Symbols"},       {303, "&Input-Output"}, {601, "&About"}};
  for (auto [id, text] : menu) {
    ASSERT_NE(w->action(id), nullptr) << id;
    EXPECT_EQ(w->action(id)->text(), text);
  }
  struct B {
    int id;
    const char* text;
    QRect r;
  };
  const B buttons[] = {{500, "STEP", {184, 2, 45, 16}}, {501, "RUN", {239, 2, 35, 16}}, {503, "RUN TO", {284, 2, 65, 16}},
                       {502, "STOP", {359, 2, 45, 16}}, {600, "ROM", {455, 326, 40, 42}}, {314, "I", {313, 260, 20, 42}}};
  for (const B& b : buttons) {
    ASSERT_NE(w->button(b.id), nullptr);
    EXPECT_EQ(w->button(b.id)->text(), b.text);
    EXPECT_EQ(w->button(b.id)->geometry(), b.r);
  }
  const int editor_ids[] = {24329, 24330, 24333, 24334, 101, 102, 24340, 24325, 24320,
                            24321, 24322, 24323, 24324, 24326, 24327, 24328, 400};
  for (int id : editor_ids) EXPECT_NE(w->editor()->action(id), nullptr) << id;
  // the 12-bit buttons go with the 14-bit models
  EXPECT_FALSE(w->button(400)->isHidden());
  w->action(203)->trigger();
  EXPECT_EQ(w->core().Processor, 84);
  EXPECT_TRUE(w->button(400)->isHidden());
  EXPECT_TRUE(w->button(404)->isHidden());
  EXPECT_TRUE(w->button(3162)->isHidden());
  // U and D wrap
  w->core().PC() = 0;
  click(403);
  EXPECT_EQ(w->core().PC(), 1023u);
  click(402);
  EXPECT_EQ(w->core().PC(), 0u);
  // MCLR: the PC back to the reset vector, 0 on the 14-bit models, the last address on the 12-bit ones
  w->core().PC() = 77;
  click(401);
  EXPECT_EQ(w->core().PC(), 0u);
  w->action(201)->trigger();
  w->core().PC() = 77;
  click(401);
  EXPECT_EQ(w->core().PC(), 511u);
  // Cl clears the cycle counter
  w->core().ICNTR.value = 1234;
  click(319);
  EXPECT_EQ(w->core().ICNTR.value, 0u);
}

TEST_F(ChipRun, SettingsFileReadAtStartAndWrittenOnClose) {
  {
    Settings s;
    s.model = 71, s.watchdog = 1, s.freq = 4.0f, s.mhz = 1, s.tscale = 10;
    ASSERT_TRUE(write_settings("CHIPRUN.CFG", s));
  }
  make();
  EXPECT_EQ(w->core().Processor, 71);
  EXPECT_EQ(w->core().WDOG, 1);
  EXPECT_EQ(w->core().Freq, 4.0f);
  EXPECT_EQ(w->core().TScale(), 10);
  w->command(303);  // the trace window's caption follows the time scale
  EXPECT_EQ(w->trace_window()->windowTitle(), "Time Scale 100.00 usec");
  w->action(202)->trigger();
  EXPECT_TRUE(w->close());
  auto bytes = suite::read_file("CHIPRUN.CFG");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 13u);
  auto back = decode_settings(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->model, 57);
  EXPECT_EQ(back->tscale, 10);
  EXPECT_EQ(back->watchdog, 1);
}

TEST_F(ChipRun, BadSettingsFileLeavesTheDefaults) {
  suite::write_file_atomic("chiprun.cfg", "garbage");
  make();
  EXPECT_EQ(w->core().Processor, 54);
  EXPECT_EQ(w->core().Freq, 20.0f);
  EXPECT_EQ(w->core().WDOG, 0);
}

TEST_F(ChipRun, RunCommandsRefuseAMissingOrStaleProgram) {
  make();
  click(500);
  EXPECT_EQ(last_reported().title, "STEP");
  EXPECT_EQ(last_reported().text, "NO PROGRAM LOADED - USE ROM/ASSEMBLE");
  assemble(" MOVLW 5\n MOVWF 10\n GOTO 0\n");
  clear_reported();
  click(500);
  EXPECT_EQ(last_reported().text, "");
  w->editor()->edit()->appendPlainText(" NOP");
  click(501);
  EXPECT_EQ(last_reported().title, "RUN");
  EXPECT_EQ(last_reported().text, "PROGRAM MODIFIED - REASSEMBLE");
  // an assembly that fails keeps the old program in memory: it is never run silently
  w->editor()->edit()->setPlainText("A MOVLW 5\nA NOP\n");  // found in the first pass
  w->editor()->edit()->document()->setModified(false);
  w->editor()->command(400);
  clear_reported();
  click(503);
  EXPECT_EQ(last_reported().title, "RUN TO");
  EXPECT_EQ(last_reported().text, "PROGRAM MODIFIED - REASSEMBLE");
  EXPECT_FALSE(w->running());
}

TEST_F(ChipRun, TypedSourceAssembledSteppedAndShown) {
  make();
  assemble(" MOVLW 2AH\n MOVWF 4\nLOOP INCF 9,F\n GOTO LOOP\n");
  EXPECT_EQ(last_reported().title, "Assembler");
  EXPECT_EQ(last_reported().text, "Assembled 4 Lines\n0 Errors");
  w->core().PC() = 0;
  click(500);
  EXPECT_EQ(w->core().W(), 0x2Au);
  // the W box shows the new value in red
  EXPECT_GT(count_in(QRect(41, 70, 106, 18), reddish), 10);
  click(500);
  EXPECT_EQ(w->core().RGS[4]->value, 0x2Au);
  EXPECT_GT(count_in(QRect(203, 70, 106, 18), reddish), 10);  // FSR, just written
  EXPECT_EQ(count_in(QRect(41, 70, 106, 18), reddish), 0);    // W again in blue
  EXPECT_GT(count_in(QRect(41, 70, 106, 18), bluish), 10);
  // the editor shows the source line of the PC
  EXPECT_EQ(w->editor()->edit()->textCursor().blockNumber(), 2);
  EXPECT_EQ(w->editor()->edit()->textCursor().selectedText(), "LOOP");
}

TEST_F(ChipRun, RunToLabelThenRunAndStopThroughTheEventLoop) {
  make();
  assemble(" CLRF 9\nLOOP INCF 9,F\n INCF 10,F\n GOTO LOOP\nDONE SLEEP\n");
  w->core().PC() = 0;
  caret_to(2);
  click(503);
  ASSERT_TRUE(wait_stopped());
  EXPECT_EQ(w->core().PC(), 2u);
  EXPECT_EQ(w->core().RGS[9]->value, 1u);
  EXPECT_EQ(w->core().Stat, mcusim::STAT_STOP);
  // RUN of the endless loop: the event loop goes on while it runs, and STOP ends it
  click(501);
  EXPECT_TRUE(w->running());
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(5);
  QTest::qWait(100);
  EXPECT_TRUE(w->running());
  EXPECT_GE(ticks, 5);  // timers of the window fire while the program runs
  const uint32_t counter = w->core().ICNTR.value;
  EXPECT_GT(counter, 1000u);
  click(502);  // the click is handled between two slices
  EXPECT_FALSE(w->running());
  EXPECT_EQ(w->core().State, 0);
  const uint32_t at_stop = w->core().ICNTR.value;
  QTest::qWait(30);
  EXPECT_EQ(w->core().ICNTR.value, at_stop);
}

// The animated run draws its frames with the texts a step shows (they are formed only
// when a frame is drawn).
TEST_F(ChipRun, AnimatedRunShowsTheInstructionTexts) {
  make();
  assemble("LOOP GOTO LOOP\n");
  w->core().PC() = 0;
  click(500);
  const QRect ir(185, 284, 128, 16), mem(185, 345, 269, 19);
  const QImage ir_step = w->panel().copy(ir), mem_step = w->panel().copy(mem);
  EXPECT_GT(count_in(ir, bluish), 10);
  EXPECT_GT(count_in(mem, bluish), 10);
  w->command(501);  // time scale 1
  click(501);
  QTest::qWait(150);
  EXPECT_TRUE(w->running());
  EXPECT_GT(w->core().ICNTR.value, 1000u);
  EXPECT_EQ(w->panel().copy(ir), ir_step);
  EXPECT_EQ(w->panel().copy(mem), mem_step);
  click(502);
  EXPECT_EQ(w->panel().copy(ir), ir_step);
  EXPECT_EQ(w->panel().copy(mem), mem_step);
}

TEST_F(ChipRun, RunToALineWithoutCodeRunsUntilStopped) {
  make();
  assemble("; counting\nLOOP INCF 9,F\n GOTO LOOP\n");
  caret_to(0);
  click(503);
  QTest::qWait(30);
  EXPECT_TRUE(w->running());
  click(502);
  EXPECT_FALSE(w->running());
  EXPECT_GT(w->core().ICNTR.value, 100u);
}

TEST_F(ChipRun, ModalDialogHoldsTheRun) {
  make();
  assemble("LOOP INCF 9,F\n GOTO LOOP\n");
  click(501);
  ASSERT_TRUE(w->running());
  QTest::qWait(20);
  uint32_t during = 0, after_wait = 0;
  w->dialog_hook = [&](QDialog& d) {
    during = w->core().ICNTR.value;
    QTest::qWait(40);  // the event loop goes on, the simulation does not
    after_wait = w->core().ICNTR.value;
    d.reject();
    return static_cast<int>(QDialog::Rejected);
  };
  click(310);
  EXPECT_EQ(during, after_wait);
  EXPECT_TRUE(w->running());
  QTest::qWait(20);
  EXPECT_GT(w->core().ICNTR.value, after_wait);
  click(502);
}

TEST_F(ChipRun, RunEndsAtSleepAndClosingDuringRunStopsAndWrites) {
  make();
  assemble(" MOVLW 7\n MOVWF 12\n SLEEP\n");
  w->core().PC() = 0;
  click(501);
  ASSERT_TRUE(wait_stopped());
  EXPECT_EQ(w->core().RGS[12]->value, 7u);
  assemble("LOOP GOTO LOOP\n");
  click(501);
  ASSERT_TRUE(w->running());
  EXPECT_TRUE(w->close());
  EXPECT_FALSE(w->running());
  EXPECT_TRUE(fs::exists("CHIPRUN.CFG"));
}

// ------------------------------------------------------------------ dialogs

TEST_F(ChipRun, SingleRegisterDialogChecksEveryEntry) {
  make();
  struct Case {
    const char* text;
    uint32_t stored;
    const char* message;
  };
  const Case cases[] = {{"1FH", 31, ""},
                        {"20H", 0, "Number Too large (MAX 31)"},
                        {"xyz", 0, "Not A Number"},
                        {"101B", 5, ""},
                        {"'A'", 0, "Number Too large (MAX 31)"},
                        {"4096", 0, "Number Too large (MAX 31)"}};
  for (const Case& c : cases) {
    w->core().RGS[4]->value = 0;
    clear_reported();
    w->dialog_hook = [&](QDialog& d) {
      auto* rd = dynamic_cast<RegDialog*>(&d);
      EXPECT_NE(rd, nullptr);
      EXPECT_EQ(d.windowTitle(), "SET REGISTER");
      rd->edit()->setText(c.text);
      rd->accept();
      return static_cast<int>(QDialog::Accepted);
    };
    click(312);
    EXPECT_EQ(w->core().RGS[4]->value, c.stored) << c.text;
    EXPECT_EQ(last_reported().text, c.message) << c.text;
    if (*c.message) {
      EXPECT_EQ(last_reported().title, "DATA ERROR");
    }
  }
  // at most 15 characters
  w->dialog_hook = [&](QDialog& d) {
    auto* rd = dynamic_cast<RegDialog*>(&d);
    QTest::keyClicks(rd->edit(), "00000000000000123");
    EXPECT_EQ(rd->edit()->text().size(), 15);
    rd->accept();
    return 1;
  };
  click(310);
  EXPECT_EQ(w->core().W(), 1u);
}

TEST_F(ChipRun, InstructionRegisterDialogExecutesTheWord) {
  make();
  w->dialog_hook = [](QDialog& d) {
    dynamic_cast<RegDialog*>(&d)->edit()->setText("C05H");  // MOVLW 5 on the 12-bit models
    d.accept();
    return static_cast<int>(QDialog::Accepted);
  };
  const uint32_t pc = w->core().PC();
  click(314);
  EXPECT_EQ(w->core().W(), 5u);
  EXPECT_EQ(w->core().PC(), pc);
  w->action(203)->trigger();
  w->dialog_hook = [](QDialog& d) {
    dynamic_cast<RegDialog*>(&d)->edit()->setText("3005H");  // 14-bit MOVLW 5: above 4095
    d.accept();
    return static_cast<int>(QDialog::Accepted);
  };
  click(314);
  EXPECT_EQ(last_reported().text, "Number Too large (MAX 4095)");
}

TEST_F(ChipRun, GeneralRegisterDialogThroughAnAlias) {
  make();
  w->action(203)->trigger();
  w->core().RGS[12]->value = 3;
  w->dialog_hook = [](QDialog& d) {
    auto* f = dynamic_cast<FRegDialog*>(&d);
    EXPECT_EQ(d.windowTitle(), "General Registers");
    QListWidget* l = f->list();
    int e12 = -1, e140 = -1, e0 = -1;
    for (int i = 0; i < l->count(); ++i) {
      if (l->item(i)->text().startsWith("( c)")) e12 = i;
      if (l->item(i)->text().startsWith("(8c)")) e140 = i;
      if (l->item(i)->text().startsWith("( 0)")) e0 = i;
    }
    EXPECT_GE(e12, 0);
    EXPECT_GE(e140, 0);
    l->setCurrentRow(e140);
    EXPECT_EQ(f->edit()->text(), "3");
    f->edit()->setText("99");
    l->setCurrentRow(e12);  // commits to both entries of register 12
    EXPECT_EQ(l->item(e12)->text(), "( c) GF REG 12\t99\t(63h)");
    EXPECT_EQ(l->item(e140)->text(), "(8c) GF REG 12\t99\t(63h)");
    l->setCurrentRow(e0);
    EXPECT_EQ(last_reported().text, "CANNOT CHANGE");
    EXPECT_EQ(l->currentRow(), e12);
    f->edit()->setText("300");
    l->setCurrentRow(e140);
    EXPECT_EQ(last_reported().text, "Number out of limits");
    f->edit()->setText("100");
    f->accept();
    return 1;
  };
  click(317);
  EXPECT_EQ(w->core().RGS[12]->value, 100u);
  EXPECT_EQ(w->core().GF, 12);
}

TEST_F(ChipRun, StackDialogStartsAtTheSlotTheNextCallWrites) {
  make();
  w->action(203)->trigger();
  assemble(" CALL A\nA CALL B\nB CALL C\nC NOP\n");
  for (int i = 0; i < 3; ++i) click(500);
  EXPECT_EQ(w->core().Stkptr, 3);
  w->dialog_hook = [&](QDialog& d) {
    auto* s = dynamic_cast<StackDialog*>(&d);
    EXPECT_EQ(d.windowTitle(), "SET STACK ");
    EXPECT_EQ(s->list()->count(), 8);
    EXPECT_EQ(s->list()->item(0)->text(), "S0       0");  // slot 3: unused so far
    EXPECT_EQ(s->list()->item(7)->text(), "S7       3");  // the last CALL's return
    s->edit()->setText("77");
    s->list()->setCurrentRow(7);
    EXPECT_EQ(s->list()->item(0)->text(), "S0       77");
    s->edit()->setText("2000");
    s->accept();
    return 1;
  };
  click(318);
  EXPECT_EQ(w->core().STK[3]->value, 77u);
  EXPECT_EQ(w->core().STK[2]->value, 3u);
  EXPECT_EQ(last_reported().text, "Number Too large (MAX 1023)");
}

TEST_F(ChipRun, PortDialogStoresInOrderAndFollowsThePins) {
  make();
  w->dialog_hook = [&](QDialog& d) {
    auto* io = dynamic_cast<IODialog*>(&d);
    EXPECT_EQ(d.windowTitle(), "SET IO REGISTER");
    EXPECT_EQ(d.windowModality(), Qt::WindowModal);
    EXPECT_EQ(w->port_dialog(), io);
    EXPECT_EQ(io->edit(318)->text(), "0");
    // the pin window stays in use: its change reaches the open dialog
    w->button_command(303);
    w->pin_window()->box(201)->setCheckState(Qt::Checked);  // RB7
    QTest::mouseClick(w->pin_window()->e_button(1), Qt::LeftButton);
    EXPECT_EQ(io->edit(318)->text(), "128");
    io->edit(316)->setText("0AAH");
    io->edit(317)->setText("0FH");
    io->edit(318)->setText("131");
    io->accept();
    return 1;
  };
  click(3161);
  EXPECT_EQ(w->core().RGS[6]->value, 0xAAu);
  EXPECT_EQ(w->core().OPT[1].value, 0x0Fu);
  EXPECT_EQ(w->core().IN_B, 131);
  // the first faulty field stops the rest
  w->dialog_hook = [&](QDialog& d) {
    auto* io = dynamic_cast<IODialog*>(&d);
    io->edit(316)->setText("3");
    io->edit(317)->setText("99");  // TRIS A holds 4 bits
    io->edit(318)->setText("5");
    io->accept();
    return 1;
  };
  click(3160);
  EXPECT_EQ(w->core().RGS[5]->value, 3u);
  EXPECT_EQ(w->core().OPT[0].value, 15u);
  EXPECT_EQ(w->core().IN_A, 0);
  EXPECT_EQ(last_reported().text, "Number Too large (MAX 15)");
}

TEST_F(ChipRun, OptionDialogsShowAndStore) {
  make();
  w->core().OPT[4].value = 0x2B;  // T0CS 1, T0SE 0, PSA 1, PS 3
  w->dialog_hook = [](QDialog& d) {
    auto* o = dynamic_cast<OptDialog*>(&d);
    EXPECT_EQ(d.windowTitle(), "OPTION REGISTER");
    EXPECT_TRUE(o->radio(105)->isChecked());
    EXPECT_TRUE(o->radio(202)->isChecked());
    EXPECT_TRUE(o->radio(301)->isChecked());
    EXPECT_TRUE(o->radio(401)->isChecked());
    EXPECT_EQ(o->radio(102)->text(), "1:1");
    EXPECT_EQ(o->radio(109)->text(), "1:128");
    o->radio(201)->click();
    EXPECT_EQ(o->radio(102)->text(), "1:2");
    EXPECT_EQ(o->radio(109)->text(), "1:256");
    o->radio(107)->click();
    o->radio(302)->click();
    o->radio(402)->click();
    o->accept();
    return 1;
  };
  click(404);
  EXPECT_EQ(w->core().OPT[4].value, 0x15u);  // T0SE 1, PS 5
  EXPECT_EQ(w->core().Rate, 64u);
  struct Case {
    const char* text;
    float freq;
    const char* message;
  };
  const Case cases[] = {{"4.5xyz", 4.5f, ""}, {"abc", 20.0f, "Number out of limits"}, {"-3", 20.0f, "Number out of limits"}};
  for (const Case& c : cases) {
    w->core().Freq = 20.0f;
    clear_reported();
    w->dialog_hook = [&](QDialog& d) {
      auto* o = dynamic_cast<Opt1Dialog*>(&d);
      EXPECT_EQ(d.windowTitle(), "Processor Options");
      EXPECT_EQ(o->freq()->text(), "20.0000");
      o->freq()->setText(c.text);
      o->watchdog()->setChecked(true);
      o->khz()->setChecked(true);
      o->accept();
      return 1;
    };
    w->command(401);
    EXPECT_EQ(w->core().Freq, c.freq) << c.text;
    EXPECT_EQ(last_reported().text, c.message);
    EXPECT_EQ(w->core().WDOG, 1);
    EXPECT_EQ(w->core().MHZ, 0);
  }
}

// ------------------------------------------------------------------ child windows

TEST_F(ChipRun, RomWindowInBothViews) {
  make();
  w->command(302);
  EXPECT_EQ(w->rom_window()->windowTitle(), "ASSEMBLER SYMBOLS");
  EXPECT_EQ(w->rom_window()->lines(), std::vector<QString>{"NO Symbols"});
  assemble("COUNT EQU 12\nSTART MOVLW 1\n MOVWF COUNT\nNEXT GOTO START\n");
  auto sym = w->rom_window()->lines();
  ASSERT_EQ(sym.size(), 4u);
  EXPECT_EQ(sym[0], "Symbols -- value");
  EXPECT_EQ(sym[1], "COUNT --\tequals\t12");
  EXPECT_EQ(sym[2], "START --\tvalue\t0000H");
  EXPECT_EQ(sym[3], "NEXT --\tvalue\t0002H");
  w->command(302);  // the same view again hides it
  EXPECT_FALSE(w->rom_window()->isVisible());
  w->command(301);
  EXPECT_EQ(w->rom_window()->windowTitle(), "ROM HEX CODES");
  auto hex = w->rom_window()->lines();
  ASSERT_EQ(hex.size(), 32u);
  EXPECT_TRUE(hex[0].startsWith("0000:\tC01\t02C\tA00\tFFF\t")) << hex[0].toStdString();
  w->action(203)->trigger();
  auto hex14 = w->rom_window()->lines();
  ASSERT_EQ(hex14.size(), 64u);
  EXPECT_EQ(hex14[1].left(15), "0010:\t3FFF 3FFF");
}

TEST_F(ChipRun, TracePictureOfAPortToggling) {
  make();
  // port B as outputs, then RB0 toggled by every instruction
  QString src = " CLRW\n TRIS 6\n MOVLW 1\n";
  for (int i = 0; i < 30; ++i) src += " XORWF 6,F\n";
  src += " SLEEP\n";
  assemble(src);
  w->command(303);
  EXPECT_EQ(w->trace_window()->windowTitle(), "Time Scale   2.00 usec");
  click(501);
  ASSERT_TRUE(wait_stopped());
  QImage pic = w->trace_window()->picture();
  save_picture(pic, "trace.png");
  save_picture(w->trace_window()->grab().toImage(), "trace_window.png");
  // RB0 is the last row of port B: baseline 15 + 3 x 15 + 30 + 7 x 15
  const int base = 15 + 45 + 30 + 105;
  // the newest 30 columns: SLEEP's sample, then 30 edges before it (red: outputs)
  int edges = 0;
  for (int x = 639 - 31; x < 639; ++x) {
    bool all = true;
    for (int y = base - 10; y <= base; ++y) all = all && pic.pixel(x, y) == qRgb(255, 0, 0);
    edges += all;
  }
  EXPECT_GE(edges, 29);
  // RB1 keeps its reset level, high: one red pixel at the high position, yellow below
  EXPECT_EQ(pic.pixel(630, base - 25), qRgb(255, 0, 0));
  EXPECT_EQ(pic.pixel(630, base - 20), qRgb(255, 255, 0));
  // port A pins are inputs (blue) at the low level
  EXPECT_EQ(pic.pixel(630, 15), qRgb(0, 0, 255));
  // a dotted grey line on every tenth sample
  int grey_columns = 0;
  for (int x = 0; x < 640; ++x) grey_columns += pic.pixel(x, 0) == qRgb(128, 128, 128);
  EXPECT_GE(grey_columns, 64);  // 640 consecutive samples, and both 1000 and 0 may be among them
  EXPECT_LE(grey_columns, 65);
  // the scale commands of its menu
  w->trace_window()->scale_action(102)->trigger();
  EXPECT_EQ(w->core().TScale(), 10);
  EXPECT_EQ(w->trace_window()->windowTitle(), "Time Scale  20.00 usec");
  w->command(502);
  EXPECT_EQ(w->core().TScale(), 1000);
  // the ring wraps after 1001 samples
  TraceRings r;
  for (int i = 0; i < 1001; ++i) r.sample(w->core());
  EXPECT_EQ(r.Outpe, 0);
}

TEST_F(ChipRun, PinWindowDrivesAnInputTheProgramReads) {
  make();
  w->action(203)->trigger();
  assemble(" MOVF 6,W\n MOVWF 12\n SLEEP\n");
  click(303);
  IOWindow* io = w->pin_window();
  ASSERT_TRUE(io->isVisible());
  EXPECT_EQ(io->windowTitle(), "DEVICE IO PINS");
  EXPECT_EQ(io->size(), QSize(190, 100));
  EXPECT_EQ(io->box(105)->geometry(), QRect(142, 5, 15, 15));  // RA0
  save_picture(io->grab().toImage(), "pins.png");
  io->box(205)->setCheckState(Qt::Checked);                   // RB3
  QTest::mouseClick(io->box(208), Qt::LeftButton);            // RB0
  QTest::mouseClick(io->e_button(1), Qt::LeftButton);
  EXPECT_EQ(w->core().IN_B, 0x09);
  EXPECT_EQ(w->core().RGS[11]->value & 0x02, 0x02u);  // INTF for a rise of RB0 (INTEDG set)
  w->core().PC() = 0;
  click(500);
  click(500);
  EXPECT_EQ(w->core().RGS[12]->value, 0x09u);
  // a grey box ignores clicks
  io->box(201)->setCheckState(Qt::PartiallyChecked);
  QTest::mouseClick(io->box(201), Qt::LeftButton);
  EXPECT_EQ(io->box(201)->checkState(), Qt::PartiallyChecked);
}

TEST_F(ChipRun, AnalogInputsOfThe16C71) {
  make();
  w->action(204)->trigger();
  click(303);
  IOWindow* io = w->pin_window();
  EXPECT_EQ(io->size(), QSize(190, 150));
  ASSERT_NE(io->bar(3), nullptr);
  io->bar(3)->setValue(200);  // AN0
  io->bar(0)->setValue(50);   // AN3
  QTest::mouseClick(io->e_button(0), Qt::LeftButton);
  EXPECT_EQ(w->core().IN_AN[0], 200);
  EXPECT_EQ(w->core().IN_AN[3], 50);
  // a conversion of AN0 reads the bar's level
  assemble(" MOVLW 1\n MOVWF 8\n BSF 8,2\nWAIT BTFSC 8,2\n GOTO WAIT\n MOVF 9,W\n SLEEP\n");
  click(501);
  ASSERT_TRUE(wait_stopped());
  EXPECT_EQ(w->core().W(), 200u);
  save_picture(io->grab().toImage(), "pins71.png");
  // ADCON1 = 2: RA0 and RA1 analog, grey in the pin window
  w->core().RGS[136]->value = 2;
  io->refresh();
  EXPECT_EQ(io->box(105)->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(io->box(104)->checkState(), Qt::PartiallyChecked);
  EXPECT_NE(io->box(103)->checkState(), Qt::PartiallyChecked);
  // the panel's port A box shows the analog pins as 'A' in dark red
  w->RegStat(true);
  auto dark = [](QRgb c) { return qRed(c) > 100 && qRed(c) < 160 && qGreen(c) < 40 && qBlue(c) < 40; };
  int n = 0;
  for (int y = 103; y < 121; ++y)
    for (int x = 470 + 7 + 16 * 6; x < 470 + 7 + 16 * 8; ++x) n += dark(w->panel().pixel(x, y));
  EXPECT_GT(n, 5);
}

// ------------------------------------------------------------------ editor

TEST_F(ChipRun, EditorFileCommandsLoseNothing) {
  make();
  PEdWindow* ed = w->editor();
  suite::write_file_atomic(dir.path() / "Mixed.ASM", std::string(" MOVLW 1\r\n NOP\r NOP\n"));
  QString offered;
  ed->choose_file = [&](bool save, const QString& suggested) {
    offered = suggested;
    return save ? QString::fromStdString((dir.path() / "saved.asm").string()) : QString::fromStdString((dir.path() / "mixed.asm").string());
  };
  ed->command(24330);  // Open, found without regard to case
  EXPECT_EQ(ed->edit()->document()->blockCount(), 4);
  EXPECT_EQ(ed->edit()->document()->findBlockByNumber(2).text(), " NOP");
  EXPECT_FALSE(ed->modified());
  // after an assembly of a changed text Save still writes it
  ed->edit()->appendPlainText(" SLEEP");
  ed->command(400);
  EXPECT_FALSE(ed->modified());
  EXPECT_TRUE(w->MODFLAG);
  ed->command(24333);
  EXPECT_FALSE(w->MODFLAG);
  EXPECT_NE(suite::read_file(dir.path() / "Mixed.ASM")->find("SLEEP"), std::string::npos);
  // a failed save keeps the text and says so
  ed->edit()->appendPlainText(" CLRW");
  EXPECT_FALSE(ed->save_to(dir.path() / "no" / "such" / "x.asm"));
  EXPECT_EQ(last_reported().title, "FILE ERROR");
  EXPECT_TRUE(ed->modified());
  EXPECT_TRUE(ed->edit()->toPlainText().endsWith(" CLRW"));
  EXPECT_NE(suite::read_file(dir.path() / "Mixed.ASM")->find("SLEEP"), std::string::npos);
  // Save As
  ed->command(24334);
  EXPECT_TRUE(fs::exists(dir.path() / "saved.asm"));
  EXPECT_EQ(ed->file_name(), dir.path() / "saved.asm");
  // New with an unsaved text asks; closing offers NEWPIC.ASM for a text without a name
  ed->edit()->appendPlainText(" NOP");
  ed->choose_file = [&](bool, const QString& suggested) {
    offered = suggested;
    return QString();
  };
  ed->command(24329);  // batch answer Yes, then the save is cancelled: nothing lost
  EXPECT_EQ(last_reported().text, "PROGRAM FILE CHANGED - SAVE?");
  EXPECT_TRUE(ed->edit()->toPlainText().contains("CLRW"));
  ed->edit()->document()->setModified(false);
  ed->command(24329);
  EXPECT_TRUE(ed->edit()->toPlainText().isEmpty());
  ed->edit()->setPlainText(" NOP");
  ed->edit()->document()->setModified(true);
  EXPECT_FALSE(w->close());  // the Save As was cancelled: the program stays
  EXPECT_TRUE(fs::exists("CHIPRUN.CFG"));  // written before the editor asked
  EXPECT_EQ(offered, "NEWPIC.ASM");
  EXPECT_EQ(last_reported().title, "FILE CHANGED");
}

TEST_F(ChipRun, EditCommandsAndSearch) {
  make();
  PEdWindow* ed = w->editor();
  ed->edit()->setPlainText(" MOVLW 1\n MOVWF 9\n MOVLW 2\n");
  ed->edit()->moveCursor(QTextCursor::Start);
  EXPECT_TRUE(ed->find_next("MOVLW"));
  EXPECT_EQ(ed->caret_line(), 0);
  EXPECT_TRUE(ed->find_next("MOVLW"));
  EXPECT_EQ(ed->caret_line(), 2);
  EXPECT_FALSE(ed->find_next("MOVLW"));
  EXPECT_EQ(ed->replace("MOVLW", "RETLW", true), 2);
  EXPECT_EQ(ed->edit()->toPlainText(), " RETLW 1\n MOVWF 9\n RETLW 2\n");
  ed->command(24325);  // undo takes back the replacing as one step
  EXPECT_EQ(ed->edit()->toPlainText(), " MOVLW 1\n MOVWF 9\n MOVLW 2\n");
  ed->select_line(1);
  ed->command(24320);  // cut
  EXPECT_EQ(QApplication::clipboard()->text(), " MOV");
  ed->command(24322);  // paste
  EXPECT_EQ(ed->edit()->toPlainText(), " MOVLW 1\n MOVWF 9\n MOVLW 2\n");
  ed->command(24324);  // clear all
  EXPECT_TRUE(ed->edit()->toPlainText().isEmpty());
}

TEST_F(ChipRun, AssemblyErrorsAreAnnotatedAndRemovedAgain) {
  make();
  assemble(" MOVLW 1\n FOO 3\n MOVWF 99\n");
  const QString t = w->editor()->edit()->toPlainText();
  const QStringList lines = t.split('\n');
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(lines[1], " FOO 3");
  EXPECT_TRUE(lines[2].startsWith("***ERROR*** ")) << lines[2].toStdString();
  EXPECT_TRUE(lines[4].startsWith("***ERROR*** ")) << lines[4].toStdString();
  EXPECT_EQ(last_reported().text, "Assembled 5 Lines\n2 Errors");
  // mended, the next assembly takes the error lines out
  QTextCursor c(w->editor()->edit()->document()->findBlockByNumber(1));
  c.select(QTextCursor::BlockUnderCursor);
  c.movePosition(QTextCursor::StartOfBlock);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  c.insertText(" NOP");
  w->editor()->edit()->setPlainText(w->editor()->edit()->toPlainText().replace("MOVWF 99", "MOVWF 9"));
  w->editor()->command(400);
  EXPECT_EQ(w->editor()->edit()->toPlainText(), " MOVLW 1\n NOP\n MOVWF 9");
  EXPECT_EQ(last_reported().text, "Assembled 3 Lines\n0 Errors");
}

TEST_F(ChipRun, AssembledInTheEditorAsGpasmDoesAndRunAsTheCore) {
  if (!mcusim::testing::have_tool("gpasm")) GTEST_SKIP() << "gpasm not installed";
  make();
  w->action(203)->trigger();
  const std::string src =
      "COUNT EQU 12\n"
      " MOVLW 10\n"
      " MOVWF COUNT\n"
      " CLRF 13\n"
      "LOOP MOVF COUNT,W\n"
      " ADDWF 13,F\n"
      " DECFSZ COUNT,F\n"
      " GOTO LOOP\n"
      " MOVF 13,W\n"
      " SLEEP\n";
  assemble(QString::fromStdString(src));
  std::string out;
  suite::write_file_atomic(dir.path() / "theirs.asm", src + " END\n");
  ASSERT_EQ(mcusim::testing::run_tool({"gpasm", "-p", "p16c84", "-r", "dec", "-a", "inhx8m", "-n", "-w", "2", "-o",
                                       "theirs.hex", "theirs.asm"},
                                      out, dir.path()),
            0)
      << out;
  auto ours = suite::read_file(dir.path() / "prog.hex");
  auto theirs = suite::read_file(dir.path() / "theirs.hex");
  ASSERT_TRUE(ours && theirs);
  EXPECT_EQ(mcusim::testing::parse_hex(*ours), mcusim::testing::parse_hex(*theirs));
  // the window's run reaches what the core's own run reaches
  click(501);
  ASSERT_TRUE(wait_stopped());
  mcusim::PicCore core;
  core.select_model(84);
  ASSERT_EQ(mcusim::testing::assemble_text(core, src, dir.path(), "core.asm"), 0);
  core.State = 1;
  core.run(100000);
  EXPECT_EQ(w->core().W(), core.W());
  EXPECT_EQ(w->core().W(), 55u);
  EXPECT_EQ(w->core().ICNTR.value, core.ICNTR.value);
  for (int a = 0; a < 48; ++a)
    if (w->core().RGS[static_cast<size_t>(a)]) {
      EXPECT_EQ(w->core().RGS[static_cast<size_t>(a)]->value, core.RGS[static_cast<size_t>(a)]->value) << a;
    }
}

TEST(PrintPages, HeaderTakesTwoLinesOfEveryPage) {
  std::vector<QString> lines(100, "x");
  auto pages = print_pages(lines, 60);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].size(), 58u);
  EXPECT_EQ(pages[1].size(), 42u);
  EXPECT_TRUE(print_pages({}, 60).empty());
  EXPECT_EQ(print_pages(std::vector<QString>(58, "y"), 60).size(), 1u);
}

TEST_F(ChipRun, PrintsPagesToAPdf) {
  if (!mcusim::testing::have_tool("pdftotext")) GTEST_SKIP() << "pdftotext not installed";
  make();
  PEdWindow* ed = w->editor();
  QString text;
  for (int i = 1; i <= 100; ++i) text += QString("L%1\tX\n").arg(i, 3, 10, QChar('0'));
  text.chop(1);
  ed->edit()->setPlainText(text);
  ASSERT_TRUE(ed->save_to(dir.path() / "hundred.asm"));
  // a page exactly 60 lines of the printing font high
  QPrinter& pr = ed->printer();
  pr.setResolution(72);
  QFont f("Liberation Mono");
  f.setPointSize(10);
  const int lh = QFontMetrics(f, &pr).lineSpacing();
  pr.setPageSize(QPageSize(QSizeF(400, 60 * lh + lh / 2), QPageSize::Point));
  pr.setPageMargins(QMarginsF(0, 0, 0, 0));
  const QString pdf = QString::fromStdString((dir.path() / "out.pdf").string());
  ASSERT_TRUE(ed->print_to_file(pdf));
  std::string out;
  ASSERT_EQ(mcusim::testing::run_tool({"pdftotext", "-layout", "out.pdf", "out.txt"}, out, dir.path()), 0) << out;
  auto txt = suite::read_file(dir.path() / "out.txt");
  ASSERT_TRUE(txt);
  std::vector<std::string> pages;
  std::string cur;
  for (char c : *txt) {
    if (c == '\f') {
      pages.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) pages.push_back(cur);
  ASSERT_EQ(pages.size(), 2u);
  auto count = [](const std::string& p) {
    int n = 0;
    for (const std::string& l : suite::split_lines(p)) n += l.find('L') == 0 && l.find("X") != std::string::npos;
    return n;
  };
  // the text extractor spaces words by their positions: compare with single blanks
  auto words = [](const std::string& p) {
    std::string o;
    for (char c : p.substr(0, p.find('\n')))
      if (c != ' ' || (!o.empty() && o.back() != ' ')) o += c;
    return o;
  };
  EXPECT_EQ(words(pages[0]), "Page 1 - hundred.asm");
  EXPECT_EQ(words(pages[1]), "Page 2 - hundred.asm");
  EXPECT_EQ(count(pages[0]), 58);
  EXPECT_EQ(count(pages[1]), 42);
  EXPECT_NE(pages[0].find("L058"), std::string::npos);
  EXPECT_NE(pages[1].find("L059"), std::string::npos);
}

// ------------------------------------------------------------------ the picture

TEST_F(ChipRun, ScreenshotOfThePanel) {
  make();
  assemble(" MOVLW 0A5H\n MOVWF 10\n GOTO 0\n");
  click(500);
  w->flush();
  QImage shot = w->grab().toImage();
  save_picture(shot, "panel.png");
  EXPECT_EQ(px(5, 5), qRgb(0, 128, 160));      // the top band
  EXPECT_EQ(px(157, 10), qRgb(0, 0, 0));       // its separators
  EXPECT_EQ(px(431, 10), qRgb(0, 0, 0));
  EXPECT_EQ(px(21, 80), qRgb(0, 0, 0));        // the W box's left edge
  EXPECT_EQ(px(170, 80), qRgb(0, 0, 0));       // and its right edge
  EXPECT_EQ(px(96, 100), qRgb(0, 0, 0));       // W to the ALU
  EXPECT_EQ(px(420, 235), qRgb(0, 0, 255));    // stack to PC, blue
  EXPECT_EQ(px(96, 112), qRgb(255, 255, 255)); // the label "ALU" over the line
  EXPECT_EQ(px(339, 200), qRgb(0, 0, 255));
  for (int y = 147; y <= 150; ++y) EXPECT_EQ(px(500, y), qRgb(0, 0, 0)) << y;  // the 4-pixel bus
  EXPECT_EQ(px(500, 146), qRgb(255, 255, 255));
  EXPECT_EQ(px(500, 151), qRgb(255, 255, 255));
  EXPECT_GT(count_in(QRect(164, 25, 248, 20), reddish), 20);  // watchdog and frequency line
  EXPECT_GT(count_in(QRect(290, 110, 100, 20), reddish), 20); // the model
  EXPECT_GT(count_in(QRect(185, 328, 269, 16), reddish), 10); // "STEP"
  EXPECT_GT(count_in(QRect(41, 70, 106, 18), reddish), 10);   // W just changed
}

}  // namespace
}  // namespace chiprun
