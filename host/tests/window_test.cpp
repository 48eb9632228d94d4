#include "host/pc_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "host/headless_host.h"
#include "platform/pc/conio.h"

namespace {

using namespace pc;
using host::PcWindow;

// The application object is made by the tests' main.
void app() { ASSERT_NE(QApplication::instance(), nullptr); }

uint16_t next_word(Machine& m) {
  auto e = m.keyboard().take();
  return e ? e->word : 0xFFFF;
}

TEST(PcWindow, QtKeysBecomeBiosKeys) {
  app();
  Machine m;
  PcWindow w(m);
  w.show();
  QTest::keyClick(&w, Qt::Key_F1);
  EXPECT_EQ(next_word(m), 0x3B00);
  QTest::keyClick(&w, Qt::Key_A, Qt::ShiftModifier);
  EXPECT_EQ(next_word(m), 0x1E41);
  QTest::keyClick(&w, Qt::Key_Up);  // the grey arrow
  EXPECT_EQ(next_word(m), 0x48E0);
  QTest::keyClick(&w, Qt::Key_8, Qt::KeypadModifier);  // keypad 8 with Num Lock on
  EXPECT_EQ(next_word(m), 0x4838);
  QTest::keyClick(&w, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(next_word(m), 0x73E0);
  QTest::keyClick(&w, Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(next_word(m), 0x5900);
  QTest::keyClick(&w, Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(next_word(m), 0x1000);
  QTest::keyClick(&w, Qt::Key_Exclam, Qt::ShiftModifier);
  EXPECT_EQ(next_word(m), 0x0221);
  QTest::keyClick(&w, Qt::Key_CapsLock);
  EXPECT_TRUE(m.bios_shift_state() & shift::CapsLock);
  QTest::keyClick(&w, Qt::Key_B);
  EXPECT_EQ(next_word(m), 0x3042);
  QTest::keyClick(&w, Qt::Key_Pause, Qt::ControlModifier);  // Ctrl-Break
  EXPECT_TRUE(m.keyboard().break_flag());
  EXPECT_EQ(next_word(m), 0x0000);
  EXPECT_EQ(m.bios_shift_state() & 0x0F, 0);  // no modifier left held
}

TEST(PcWindow, MouseEventsMoveTheDriversPointer) {
  app();
  Machine m;
  PcWindow w(m);
  w.resize(720, 400);
  w.show();
  m.mouse().reset();
  QTest::mouseMove(&w, QPoint(9 * 20 + 4, 16 * 5 + 4));  // column 21, row 6
  QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(9 * 20 + 4, 16 * 5 + 4));
  auto pos = m.mouse().position();
  EXPECT_EQ(pos.x, 160);
  EXPECT_EQ(pos.y, 40);
  EXPECT_EQ(pos.buttons, 1);
  QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(9 * 20 + 4, 16 * 5 + 4));
  EXPECT_EQ(m.mouse().released(0).count, 1);
}

TEST(PcWindow, WaitingForAKeyPumpsTheWindowAndClosingEndsTheProgram) {
  app();
  Machine m(Config{}, Clock(Clock::Kind::Real));
  PcWindow w(m);
  // The close is timed from the key, so that a loaded machine that runs both timers late
  // still types before it closes.
  QTimer::singleShot(20, &w, [&] {
    QTest::keyClick(&w, Qt::Key_X);
    QTimer::singleShot(40, &w, [&] { w.close(); });
  });
  std::string typed;
  bool ended_by_close = false;
  int code = run(m, [&]() -> int {
    cputs("Press a key");
    typed.push_back(char(getch()));
    delay(10);
    for (;;) typed.push_back(char(getch()));  // until the window is closed
  });
  ended_by_close = true;
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(ended_by_close);
  EXPECT_EQ(typed, "x");
  // What the window painted is the machine's display.
  QImage shot = w.grab().toImage();
  EXPECT_EQ(shot.size(), QSize(720, 400));
  Frame f;
  m.render(f, true, false);
  EXPECT_EQ(shot.pixel(13, 8) & 0xFFFFFF, f.at(13, 8) & 0xFFFFFF);
}

// A graphics mode in the window: the card's page, stretched from 640 x 350 to the 4:3
// of the old monitors; back in text mode the text screen again.
TEST(PcWindow, ShowsAGraphicsScreen) {
  app();
  Machine m;
  PcWindow w(m);
  ASSERT_TRUE(m.set_video_mode(0x10));
  gfx::VideoCard& card = m.card();
  for (int y = 100; y < 200; ++y) card.fill_span(320, 639, y, 4);  // red
  for (int x = 0; x < 640; ++x) card.write_pixel(x, 349, 14);      // the bottom row
  EXPECT_EQ(w.sizeHint(), QSize(640, 480));
  w.resize(640, 480);
  w.show();
  QImage shot = w.grab().toImage();
  ASSERT_EQ(shot.size(), QSize(640, 480));
  auto rgb = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(rgb(400, 150 * 480 / 350), palette16(4) & 0xFFFFFF);
  EXPECT_EQ(rgb(100, 150 * 480 / 350), 0u);
  EXPECT_EQ(rgb(300, 479), palette16(14) & 0xFFFFFF);  // row 349 reaches the window's bottom
  EXPECT_EQ(rgb(400, 99 * 480 / 350 - 1), 0u);         // above the block
  ASSERT_TRUE(m.set_video_mode(3));
  m.screen().textattr(0x4F);
  m.screen().clrscr();
  shot = w.grab().toImage();
  EXPECT_EQ(rgb(360, 240), palette16(4) & 0xFFFFFF);  // the red text screen, 720 x 400 kept in proportion
}

// The window on a real X server (Xvfb): pcdemo draws its framed screen, grabs the window
// and closes it; the picture equals the headless rendering of the same screen.
TEST(PcWindow, ShownUnderXvfb) {
  if (::access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "xvfb-run is not installed";
  namespace fs = std::filesystem;
  fs::path dir = fs::path(testing::TempDir()) / ("xvfb_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path shot = dir / "window.png", snaps = dir / "snaps";
  std::string demo = std::string(SUITE_BIN) + "/pcdemo";
  // The X platform's D-Bus library keeps a buffer to the end, which the leak checker of
  // the sanitizer build would report as ours.
  std::string window_cmd = "env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 SUITE_PC_GRAB=" + shot.string() +
                           " SUITE_PC_GRAB_AFTER=1500 xvfb-run -a -s '-screen 0 1024x768x24' " + demo + " >" +
                           (dir / "log").string() + " 2>&1";
  ASSERT_EQ(std::system(window_cmd.c_str()), 0) << window_cmd;
  // The same program headless: the script ends at its first key wait, which the
  // headless host reports by its own status.
  std::string ref_cmd = "env SUITE_PC_SCRIPT='{snap first}' SUITE_PC_SNAPSHOTS=" + snaps.string() + " " + demo;
  const int ref_status = std::system(ref_cmd.c_str());
  ASSERT_TRUE(WIFEXITED(ref_status));
  ASSERT_EQ(WEXITSTATUS(ref_status), host::script_ran_out_status);
  fs::path ref = snaps / "first.png";
  EXPECT_TRUE(fs::exists(snaps / "first.txt"));
  EXPECT_TRUE(fs::exists(snaps / "final.png"));
  QImage a(QString::fromStdString(shot.string())), b(QString::fromStdString(ref.string()));
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  ASSERT_EQ(a.size(), QSize(720, 400));
  ASSERT_EQ(a.size(), b.size());
  // The blinking text (row 8, columns 40 to 54) may be caught in either phase.
  int differ = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 720; ++x) {
      bool blinking = y / 16 == 7 && x / 9 >= 39 && x / 9 <= 54;
      if (!blinking && (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) ++differ;
    }
  EXPECT_EQ(differ, 0);
  fs::remove_all(dir);
}

}  // namespace
