// The emulated PC's Qt window: keys and mouse, every mode as one 4:3 picture, repaints during
// long work, the final screen kept on view, and the real window under Xvfb (pcdemo).
#include "host/pc_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/headless_host.h"
#include "platform/pc/conio.h"
#include "platform/pc/gfx/graphics.h"
#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace pc;
using host::PcWindow;

// The application object is made by the tests' main.
void app() { ASSERT_NE(QApplication::instance(), nullptr); }

uint16_t next_word(Machine& m) {
  auto e = m.keyboard().take();
  return e ? e->word : 0xFFFF;
}

Config with_adapter(Adapter a) {
  Config c;
  c.adapter = a;
  return c;
}

// --- comparing the window's picture with the machine's frame -------------------------------

int distance(uint32_t a, uint32_t b) {
  return std::abs(int(a >> 16 & 255) - int(b >> 16 & 255)) + std::abs(int(a >> 8 & 255) - int(b >> 8 & 255)) +
         std::abs(int(a & 255) - int(b & 255));
}

Frame frame_of(const QImage& image) {
  QImage img = image.convertToFormat(QImage::Format_RGB32);
  Frame f;
  f.resize(img.width(), img.height());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) f.pixels[std::size_t(y) * f.width + x] = img.pixel(x, y);
  return f;
}

// How a window picture shows a frame of the machine.
struct Shown {
  QRect picture;      // where the 4:3 picture sits in the window
  int wrong = 0;      // picture pixels over a plain area of the frame that have another colour
  int outside = 0;    // pixels beside the picture that are not black
  int features = 0;   // one-pixel rows and columns of the frame (lines, strokes of glyphs)
  int lost = 0;       // ... of which the picture shows nothing
};

// The picture is the largest 4:3 rectangle centred in the window.  Where the frame is plain
// (a pixel and its eight neighbours alike), the picture has that colour; and every row or
// column one pixel thick in the frame (between two others of another colour over three
// pixels) keeps, within the picture rows or columns it maps to, one whose colour is nearer
// its own than its neighbours'.  `ignore` (frame pixels) is left out: blinking text.
Shown compare(const QImage& window, const Frame& f, QRect ignore = {}) {
  QImage shot = window.convertToFormat(QImage::Format_RGB32);
  Shown s;
  QSize size(4, 3);
  size.scale(shot.size(), Qt::KeepAspectRatio);
  s.picture = QRect(QPoint((shot.width() - size.width()) / 2, (shot.height() - size.height()) / 2), size);
  const QRect& r = s.picture;
  const int W = r.width(), H = r.height();
  auto src = [&](int x, int y) {
    return f.at(std::clamp(x, 0, f.width - 1), std::clamp(y, 0, f.height - 1)) & 0xFFFFFF;
  };
  auto out = [&](int X, int Y) { return uint32_t(shot.pixel(r.x() + X, r.y() + Y)) & 0xFFFFFF; };
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (!r.contains(x, y) && (shot.pixel(x, y) & 0xFFFFFF) != 0) ++s.outside;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      int sx = int((X + 0.5) * f.width / W), sy = int((Y + 0.5) * f.height / H);
      if (ignore.adjusted(-1, -1, 1, 1).contains(sx, sy)) continue;
      uint32_t c = src(sx, sy);
      bool plain = true;
      for (int dy = -1; dy <= 1 && plain; ++dy)
        for (int dx = -1; dx <= 1 && plain; ++dx) plain = src(sx + dx, sy + dy) == c;
      if (plain && distance(out(X, Y), c) > 6) ++s.wrong;
    }
  // Thin rows: look down the picture column at the middle of the pixel.
  for (int y = 1; y + 1 < f.height; ++y)
    for (int x = 1; x + 1 < f.width; ++x) {
      if (ignore.adjusted(-1, -1, 1, 1).contains(x, y)) continue;
      for (int vertical = 0; vertical < 2; ++vertical) {
        // (a, b): along the line; the neighbours lie across it.
        auto at = [&](int along, int across) {
          return vertical ? src(x + across, y + along) : src(x + along, y + across);
        };
        uint32_t c = at(0, 0), before = at(0, -1), after = at(0, 1);
        bool thin = c != before && c != after;
        for (int d = -1; d <= 1 && thin; ++d)
          thin = at(d, 0) == c && at(d, -1) == before && at(d, 1) == after;
        if (!thin) continue;
        ++s.features;
        bool seen = false;
        if (!vertical) {
          int X = int((x + 0.5) * W / f.width);
          for (int Y = y * H / f.height; Y < ((y + 1) * H + f.height - 1) / f.height && !seen; ++Y) {
            uint32_t o = out(X, std::min(Y, H - 1));
            seen = distance(o, c) < distance(o, before) && distance(o, c) < distance(o, after);
          }
        } else {
          int Y = int((y + 0.5) * H / f.height);
          for (int X = x * W / f.width; X < ((x + 1) * W + f.width - 1) / f.width && !seen; ++X) {
            uint32_t o = out(std::min(X, W - 1), Y);
            seen = distance(o, c) < distance(o, before) && distance(o, c) < distance(o, after);
          }
        }
        if (!seen) ++s.lost;
      }
    }
  return s;
}

void expect_shows(const QImage& window, const Frame& f, const std::string& what, QRect ignore = {}) {
  Shown s = compare(window, f, ignore);
  EXPECT_LE(std::abs(s.picture.width() * 3 - s.picture.height() * 4), 4) << what << ": not 4:3";
  EXPECT_EQ(s.outside, 0) << what;
  EXPECT_EQ(s.wrong, 0) << what << " (" << f.width << " x " << f.height << " in " << s.picture.width() << " x "
                        << s.picture.height() << ")";
  EXPECT_GT(s.features, 0) << what << ": nothing thin to look for";
  EXPECT_EQ(s.lost, 0) << what << ": " << s.lost << " of " << s.features << " one-pixel lines lost";
}

// --- keys and mouse ----------------------------------------------------------------------------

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
  QTest::keyClick(&w, Qt::Key_Enter, Qt::KeypadModifier);  // the grey Enter
  EXPECT_EQ(next_word(m), 0xE00D);
  QTest::keyClick(&w, Qt::Key_Backspace);
  EXPECT_EQ(next_word(m), 0x0E08);
  QTest::keyClick(&w, Qt::Key_Space);
  EXPECT_EQ(next_word(m), 0x3920);
  QTest::keyClick(&w, Qt::Key_Colon, Qt::ShiftModifier);
  EXPECT_EQ(next_word(m), 0x273A);
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(next_word(m), 0x8600);
  QTest::keyClick(&w, Qt::Key_Delete, Qt::KeypadModifier);  // keypad "." with Num Lock on
  EXPECT_EQ(next_word(m), 0x532E);
  QTest::keyClick(&w, Qt::Key_Pause, Qt::ControlModifier);  // Ctrl-Break
  EXPECT_TRUE(m.keyboard().break_flag());
  EXPECT_EQ(next_word(m), 0x0000);
  EXPECT_EQ(m.bios_shift_state() & 0x0F, 0);  // no modifier left held
}

TEST(PcWindow, MouseEventsMoveTheDriversPointer) {
  app();
  Machine m;
  PcWindow w(m);
  w.resize(960, 720);  // the 720 x 400 text screen, 4/3 wider and 1.8 times taller
  w.show();
  m.mouse().reset();
  QPoint at(int((9 * 20 + 4) * 4 / 3.0), int((16 * 5 + 4) * 1.8));  // column 21, row 6
  QTest::mouseMove(&w, at);
  QTest::mousePress(&w, Qt::LeftButton, {}, at);
  auto pos = m.mouse().position();
  EXPECT_EQ(pos.x, 160);
  EXPECT_EQ(pos.y, 40);
  EXPECT_EQ(pos.buttons, 1);
  QTest::mouseRelease(&w, Qt::LeftButton, {}, at);
  EXPECT_EQ(m.mouse().released(0).count, 1);
  // With black bars beside the picture, the bars are not the screen.
  w.resize(1200, 720);
  QTest::mouseMove(&w, QPoint(120 + 959, 719));
  pos = m.mouse().position();
  EXPECT_EQ(pos.x, 632);
  EXPECT_EQ(pos.y, 192);
}

TEST(PcWindow, WaitingForAKeyPumpsTheWindowAndClosingEndsTheProgram) {
  app();
  Machine m(Config{}, Clock(Clock::Kind::Real));
  PcWindow w(m);
  // The window closes once the program has read the key, however late a loaded machine
  // runs the timers.
  std::string typed;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, &w, [&] {
    if (typed.size() == 1) w.close();
  });
  QTimer::singleShot(20, &w, [&] {
    QTest::keyClick(&w, Qt::Key_X);
    closer.start(10);
  });
  int code = run(m, [&]() -> int {
    cputs("Press a key");
    typed.push_back(char(getch()));
    delay(10);
    for (;;) typed.push_back(char(getch()));  // until the window is closed
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(w.closed());
  EXPECT_EQ(typed, "x");
  // What the window painted is the machine's display, as one 4:3 picture.
  QImage shot = w.grab().toImage();
  EXPECT_EQ(shot.size(), PcWindow::default_picture);
  Frame f;
  m.render(f, true, false);
  expect_shows(shot, f, "text after a key wait", QRect(11 * 9, 0, 9, 16));  // the cursor
}

// --- every mode as one 4:3 picture -------------------------------------------------------------

struct ModeCase {
  const char* name;
  Adapter adapter;
  int bios_mode;
  int rows;  // text modes: rows of the screen
  int width, height;
  int lines;  // the scan lines of the picture (a text screen may fill fewer)
};

const ModeCase mode_cases[] = {
    {"VGA text 80 x 25", Adapter::Vga, 3, 25, 720, 400, 400},
    {"VGA text 80 x 50", Adapter::Vga, 3, 50, 720, 400, 400},
    {"VGA text 40 x 25", Adapter::Vga, 1, 25, 720, 400, 400},
    {"EGA text 80 x 25", Adapter::Ega, 3, 25, 640, 350, 350},
    {"EGA text 80 x 43", Adapter::Ega, 3, 43, 640, 344, 350},
    {"VGA text 80 x 43", Adapter::Vga, 3, 43, 720, 344, 400},
    {"CGA text 80 x 25", Adapter::Cga, 3, 25, 640, 200, 200},
    {"CGA text 40 x 25", Adapter::Cga, 1, 25, 640, 200, 200},
    {"MDA text", Adapter::Mda, 7, 25, 720, 350, 350},
    {"Hercules text", Adapter::Hercules, 7, 25, 720, 350, 350},
    {"AT&T text 80 x 25", Adapter::Att, 3, 25, 640, 400, 400},
    {"VGA 640 x 480", Adapter::Vga, 0x12, 0, 640, 480, 480},
    {"MCGA 640 x 480", Adapter::Vga, 0x11, 0, 640, 480, 480},
    {"EGA 640 x 350", Adapter::Ega, 0x10, 0, 640, 350, 350},
    {"EGA 640 x 200", Adapter::Ega, 0x0E, 0, 640, 200, 200},
    {"CGA 320 x 200", Adapter::Cga, 4, 0, 320, 200, 200},
    {"CGA 640 x 200", Adapter::Cga, 6, 0, 640, 200, 200},
    {"Hercules 720 x 348", Adapter::Hercules, hercules_graphics_mode, 0, 720, 348, 348},
    {"AT&T 640 x 400", Adapter::Att, 0x40, 0, 640, 400, 400},
};

// A text screen full of glyphs in several colours, or a graphics screen with a one-pixel
// grid (lines one pixel apart and three apart), a frame on its edge and colour blocks.
void fill_screen(Machine& m, const ModeCase& c) {
  if (c.rows) {
    TextScreen& s = m.screen();
    for (int row = 1; row <= s.rows(); ++row)
      for (int col = 1; col <= s.columns(); ++col) {
        int n = (row * s.columns() + col) % 256;
        s.set_cell(col, row, {uint8_t(n), uint8_t(row % 2 ? 0x1E : 0x70 + col % 8)});
      }
    return;
  }
  gfx::VideoCard& card = m.card();
  int w = card.info().width, h = card.info().height, top = card.info().colours - 1;
  for (int x = 0; x < w; ++x) {
    card.write_pixel(x, 0, top);
    card.write_pixel(x, h - 1, top);
  }
  for (int y = 0; y < h; ++y) {
    card.write_pixel(0, y, top);
    card.write_pixel(w - 1, y, top);
  }
  for (int y = 10; y < h / 2; y += 2) card.fill_span(10, w / 4, y, top);   // rows one apart
  for (int x = w / 4 + 10; x < w / 2; x += 2)
    for (int y = 10; y < h / 2; ++y) card.write_pixel(x, y, top);         // columns one apart
  for (int y = 10; y < h / 2; y += 3) card.fill_span(w / 2 + 10, w - 10, y, 1);
  for (int x = w / 2 + 10; x < w - 10; x += 3)
    for (int y = 10; y < h / 2; ++y) card.write_pixel(x, y, 1);
  for (int i = 0; i <= top; ++i)
    for (int y = h / 2 + 20; y < h - 20; ++y) card.fill_span(10 + i * (w - 20) / (top + 1), 10 + (i + 1) * (w - 20) / (top + 1) - 1, y, i);
}

TEST(PcWindow, EveryModeIsShownAsOne43PictureWithEveryRowAndColumn) {
  app();
  for (const ModeCase& c : mode_cases) {
    SCOPED_TRACE(c.name);
    Machine m(with_adapter(c.adapter));
    ASSERT_TRUE(m.set_video_mode(c.bios_mode));
    if (c.rows != 25 && c.rows) {
      ASSERT_TRUE(m.set_text_rows(c.rows));
    }
    ASSERT_EQ(m.display_width(), c.width);
    ASSERT_EQ(m.display_height(), c.height);
    m.screen().setcursortype(CursorType::None);
    fill_screen(m, c);
    PcWindow w(m);
    EXPECT_EQ(w.size(), QSize(960, 720));
    EXPECT_EQ(w.minimumSize(), QSize(720, 540));
    Frame f;
    m.render(f, true, false);
    f.height = c.lines;
    f.pixels.resize(std::size_t(f.width) * c.lines, 0xFF000000u);
    // The default size, a wider and a taller window (black bars beside the 4:3 picture),
    // and the smallest: no size loses a row or a column.
    for (QSize size : {QSize(960, 720), QSize(1280, 720), QSize(800, 900), QSize(720, 540)}) {
      w.resize(size);
      QImage shot = w.grab().toImage();
      ASSERT_EQ(shot.size(), size);
      expect_shows(shot, f, std::string(c.name) + " at " + std::to_string(size.width()) + " x " +
                                std::to_string(size.height()));
    }
  }
}

TEST(PcWindow, AModeChangeKeepsTheWindowAndItsPicture) {
  app();
  Machine m;
  PcWindow w(m);
  w.show();
  ASSERT_TRUE(m.set_video_mode(0x10));
  for (int y = 100; y < 200; ++y) m.card().fill_span(320, 639, y, 4);
  EXPECT_EQ(w.size(), QSize(960, 720));
  QImage shot = w.grab().toImage();
  EXPECT_EQ(shot.pixel(700, 150 * 720 / 350) & 0xFFFFFF, palette16(4) & 0xFFFFFF);
  EXPECT_EQ(shot.pixel(300, 150 * 720 / 350) & 0xFFFFFF, 0u);
  ASSERT_TRUE(m.set_video_mode(3));
  m.screen().textattr(0x4F);
  m.screen().clrscr();
  EXPECT_EQ(w.size(), QSize(960, 720));
  shot = w.grab().toImage();
  EXPECT_EQ(shot.pixel(480, 360) & 0xFFFFFF, palette16(4) & 0xFFFFFF);
  EXPECT_EQ(shot.pixel(959, 719) & 0xFFFFFF, palette16(4) & 0xFFFFFF);  // the red screen to the corner
}

// --- long work, polls and the final screen ----------------------------------------------------

// Long work that never waits for a key: a computation that calls keep_alive, a loop that
// only writes text, one that only draws on the card.  The window still handles its events
// (here a timer that looks at the window and then closes it), and the close ends the
// program at once.
TEST(PcWindow, LongWorkLetsTheWindowPaintAndAnswerAClose) {
  app();
  enum class Work { keep_alive, text_writes, card_writes };
  for (Work work : {Work::keep_alive, Work::text_writes, Work::card_writes}) {
    SCOPED_TRACE(int(work));
    Machine m(Config{}, Clock(Clock::Kind::Real));
    PcWindow w(m);
    int steps = 0, seen_steps = -1;
    QImage mid;
    Frame mid_frame;
    QTimer::singleShot(100, &w, [&] {
      seen_steps = steps;
      mid = w.grab().toImage();
      m.render(mid_frame, true, false);
      w.close();
    });
    auto start = std::chrono::steady_clock::now();
    int code = run(m, [&]() -> int {
      setcursortype(CursorType::None);
      if (work == Work::card_writes) m.set_video_mode(0x12);
      for (;;) {
        ++steps;
        if (work == Work::card_writes) {
          m.card().fill_span(0, steps % 640, 100 + steps % 300, steps % 15 + 1);
        } else {
          gotoxy(1, 1);
          cprintf("step %d", steps);
        }
        if (work == Work::keep_alive) {
          volatile double x = 0;
          for (int i = 0; i < 20000; ++i) x = x + i;
          machine().keep_alive();
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) return 99;  // never closed
      }
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(w.closed());
    EXPECT_GT(seen_steps, 0);
    EXPECT_EQ(steps, seen_steps);  // the close came during the loop and ended it at once
    ASSERT_FALSE(mid.isNull());
    expect_shows(mid, mid_frame, "mid-loop");
  }
}

// The window slows down a program that only polls the keyboard, but not one that draws
// between its polls (an animation).
TEST(PcWindow, PollsAreSlowedOnlyWhileNothingChanges) {
  app();
  Machine m(Config{}, Clock(Clock::Kind::Real));
  PcWindow w(m);
  run(m, [&] {
    for (int i = 0; i < 300; ++i) {
      gotoxy(1 + i % 70, 1);
      putch('*');
      kbhit();
    }
    return 0;
  });
  EXPECT_EQ(w.slowed_polls(), 0);
  ASSERT_TRUE(m.set_video_mode(0x10));
  run(m, [&] {
    for (int i = 0; i < 300; ++i) {
      m.card().write_pixel(i, 100, 14);
      kbhit();
    }
    return 0;
  });
  EXPECT_EQ(w.slowed_polls(), 0);
  run(m, [&] {
    for (int i = 0; i < 300; ++i) kbhit();
    return 0;
  });
  EXPECT_GT(w.slowed_polls(), 200);
}

TEST(PcWindow, TheFinalScreenStaysUntilAKeyOrAClose) {
  app();
  Machine m(Config{}, Clock(Clock::Kind::Real));
  PcWindow w(m);
  run(m, [&] {
    cputs("usage: zeko [file]");
    return 1;
  });
  // A key typed while the program ran does not end the wait; one typed after it does.
  m.keyboard().type('x');
  bool shown = false;
  QTimer::singleShot(50, &w, [&] {
    shown = w.isVisible() && m.screen().row_text(1).starts_with("usage: zeko [file]");
    QTest::keyClick(&w, Qt::Key_Space);
  });
  w.keep_final_screen();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(w.closed());
  QTimer::singleShot(50, &w, [&] { w.close(); });
  w.keep_final_screen();
  EXPECT_TRUE(w.closed());
}

// --- the real window under Xvfb -----------------------------------------------------------------

class Xvfb : public testing::Test {
 protected:
  void SetUp() override {
    if (!suite::testing::find_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  }
  void TearDown() override {
    if (HasFailure()) temp.keep();  // its logs, for a look
  }

  // pcdemo in a window on its own X server; `inside` runs beside it there (typing keys).
  // The exit status is pcdemo's; the picture is taken `grab_after_ms` after the window's
  // first (SUITE_PC_GRAB_AFTER).  The server
  // picks a free display itself (-displayfd): tests running side by side, here and in
  // other builds, never meet on one display.
  int window(const std::string& args, int grab_after_ms, const std::string& env = "", const std::string& inside = "") {
    std::string run = "env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 SUITE_PC_GRAB=" + shot().string() +
                      " SUITE_PC_GRAB_AFTER=" + std::to_string(grab_after_ms) + " " + env + " " + demo + " " + args;
    std::string display = (dir / "display").string();
    std::ofstream(dir / "inside.sh")
        << "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>" << display << " 2>" << (dir / "xvfb.log").string()
        << " &\nxvfb=$!\n"
        << "i=0; while [ ! -s " << display << " ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
        << "export DISPLAY=:$(cat " << display << ")\n"
        << run << " & pid=$!\n"
        << inside << "\nwait $pid; status=$?\nkill $xvfb; wait $xvfb\nexit $status\n";
    auto r = suite::testing::run({.argv = {"sh", (dir / "inside.sh").string()}, .merge_output = true});
    std::ofstream(dir / "window.log") << r.out;
    return r.status;
  }
  // The same page headless: the picture at the end (when the program ended, or when it
  // waited for a key after the script ran out: host::script_ran_out_status).
  int headless(const std::string& args, const std::string& script, const std::string& env = "") {
    suite::testing::Command c{.argv = {demo},
                              .env = {{"SUITE_PC_SCRIPT", script}, {"SUITE_PC_SNAPSHOTS", (dir / "snaps").string()}},
                              .merge_output = true};
    if (!args.empty()) c.argv.push_back(args);
    std::istringstream settings(env);  // "NAME=value NAME=value"
    for (std::string s; settings >> s;) c.env.emplace_back(s.substr(0, s.find('=')), s.substr(s.find('=') + 1));
    auto r = suite::testing::run(c);
    std::ofstream(dir / "headless.log") << r.out;
    return r.status;
  }
  fs::path shot() const { return dir / "window.png"; }
  QImage image(const fs::path& p) const { return QImage(QString::fromStdString(p.string())); }

  suite::testing::TempDir temp;
  const fs::path dir = temp.path();
  std::string demo = std::string(SUITE_BIN) + "/pcdemo";
};

// pcdemo's main screen in the window is the headless picture, scaled to 4:3.
TEST_F(Xvfb, TheWindowShowsTheHeadlessPictureScaled) {
  ASSERT_EQ(window("", 1500), 0);
  ASSERT_EQ(headless("", ""), host::script_ran_out_status);
  QImage a = image(shot()), b = image(dir / "snaps" / "final.png");
  ASSERT_FALSE(a.isNull());
  ASSERT_EQ(b.size(), QSize(720, 400));
  EXPECT_EQ(a.size(), PcWindow::default_picture);
  // The blinking text (row 8, columns 40 to 54) may be caught in either phase.
  expect_shows(a, frame_of(b), "pcdemo", QRect(39 * 9, 7 * 16, 16 * 9, 16));
}

// Under a decimal-comma locale the console library's number prompt in the window reads
// "2.5" as 2.5 and writes its numbers with a point, as it does headless.
TEST_F(Xvfb, ANumberPromptReadsADecimalPointUnderAGermanLocale) {
  if (!suite::testing::find_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  const std::string german = "LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8";
  std::string type = "xdotool search --sync --name '^pcdemo$' windowfocus --sync >/dev/null\n"
                     "xdotool key --delay 30 BackSpace 2 period 5 Return\n";
  ASSERT_EQ(window("number", 4000, german, type), 0);
  ASSERT_EQ(headless("number", "{Bksp}2.5{Enter}", german), host::script_ran_out_status);
  QImage a = image(shot()), b = image(dir / "snaps" / "final.png");
  ASSERT_FALSE(a.isNull()) << "no picture; see " << (dir / "window.log");
  ASSERT_FALSE(b.isNull());
  expect_shows(a, frame_of(b), "number prompt");
  std::ifstream text(dir / "snaps" / "final.txt");
  std::string all((std::istreambuf_iterator<char>(text)), {});
  EXPECT_NE(all.find("Read 2.5; as the field shows it: \"2.500\"; twice that: 5.000"), std::string::npos) << all;
}

// pcdemo's long work grows a bar for about 3.6 s without waiting for a key: a picture
// taken from the screen 2 s after the window's first shows the bar part-grown.
TEST_F(Xvfb, LongWorkIsVisibleInTheWindowWhileItRuns) {
  ASSERT_EQ(window("work", 2000), 0);
  QImage a = image(shot());
  ASSERT_FALSE(a.isNull()) << "no picture; see " << (dir / "window.log");
  ASSERT_EQ(a.size(), PcWindow::default_picture);
  // The bar: row 12, columns 11 to 70, yellow blocks over light grey shade.
  int grown = 0;
  for (int col = 11; col <= 70; ++col) {
    int x = int(((col - 1) * 9 + 4.5) * 960 / 720), y = int(((12 - 1) * 16 + 8) * 720 / 400);
    if (distance(a.pixel(x, y), palette16(14)) < 30) ++grown;
  }
  EXPECT_GT(grown, 0);
  EXPECT_LT(grown, 60);
}

// A usage error written to the screen, and the program returned at once: the window keeps
// it on view (here until the picture is taken and the window closed), with pcdemo's exit code.
TEST_F(Xvfb, AStartUpErrorStaysOnViewAfterTheProgramReturned) {
  ASSERT_EQ(window("no-such-page", 1500), 2);
  ASSERT_EQ(headless("no-such-page", ""), 2);
  QImage a = image(shot()), b = image(dir / "snaps" / "final.png");
  ASSERT_FALSE(a.isNull()) << "the window closed before the picture; see " << (dir / "window.log");
  ASSERT_FALSE(b.isNull());
  // The text cursor blinks at the end of the message.
  Frame f = frame_of(b);
  expect_shows(a, f, "usage message", QRect(0, 2 * 16, 9, 16));
  std::ifstream text(dir / "snaps" / "final.txt");
  std::string all((std::istreambuf_iterator<char>(text)), {});
  EXPECT_NE(all.find("usage: pcdemo"), std::string::npos) << all;
}

// A program that ends at a key (here Esc on pcdemo's main screen) wrote nothing after
// its last key wait: the window closes with it, long before the picture would be taken.
TEST_F(Xvfb, AProgramEndedByAKeyClosesTheWindow) {
  if (!suite::testing::find_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  std::string type = "xdotool search --sync --name '^pcdemo$' windowfocus --sync >/dev/null\n"
                     "sleep 0.5; xdotool key Escape\n";
  ASSERT_EQ(window("", 20000, "", type), 0);
  EXPECT_FALSE(fs::exists(shot()));
}

}  // namespace
