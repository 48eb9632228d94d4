// The DOS programs' screen harness: the body runs as the program, snapshots come in the
// middle of the run, and drive C is the test's folder.
#include "host/testing/session.h"

#include <gtest/gtest.h>

#include "platform/pc/conio.h"
#include "platform/pc/gfx/graphics.h"
#include "platform/testing/temp_dir.h"

namespace {

using host::testing::Screen;
using host::testing::Session;

// The snap token is served while getch waits, so the start screen has the prompt but not yet the
// echoed key; the final screen has both.
TEST(Session, SnapshotsTheEndAndTheExitCode) {
  Session s("{snap start}x");
  std::vector<std::string> seen;
  s.on_snap = [&](const std::string& name) { seen.push_back(name); };
  int code = s.run([&] {
    pc::textattr(0x1E);
    pc::gotoxy(3, 2);
    pc::cputs("key?");
    int c = pc::getch();
    pc::gotoxy(3, 3);
    pc::putch(c);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(s.ended);
  EXPECT_EQ(seen, (std::vector<std::string>{"start"}));
  const Screen& start = s.snaps.at("start");
  EXPECT_EQ(start.text(3, 2, 4), "key?");
  EXPECT_EQ(start.attr(3, 2), 0x1E);
  EXPECT_EQ(start.ch(3, 3), ' ');
  EXPECT_EQ(s.screen().text(3, 3, 1), "x");
  EXPECT_EQ(s.screen().row(2).size(), 80u);
}

TEST(Session, EndsWhenTheScriptRunsOutAndReadsDriveC) {
  suite::testing::TempDir dir;
  dir.write("CASES.DAT", "x");
  // One key for two getch calls: the first takes it, the second leaves the run from inside the
  // body, so ended is not set.
  Session s("a", host::testing::drive_c(dir.path()));
  bool found = false;
  s.run([&] {
    found = s.machine().dos().find("C:\\*.DAT").size() == 1;
    pc::getch();
    pc::getch();  // nothing more in the script: the program ends here
  });
  EXPECT_TRUE(found);
  EXPECT_FALSE(s.ended);
}

// Both texts start at the same point, so two records are kept there: text_at picks the later,
// while has_text still finds the covered one.
TEST(Session, GraphicsSnapshotsHoldPixelsAndDrawnTexts) {
  Session s("{snap plot}x");
  int code = s.run_program([](pc::Machine& m) {
    pc::gfx::Graphics g(m.card());
    int driver = pc::gfx::vga, mode = pc::gfx::vga_hi;
    g.init_graph(driver, mode);
    g.set_color(14);
    g.line(10, 20, 200, 20);
    g.set_color(11);
    g.out_text_xy(100, 100, "first");
    g.set_color(12);
    g.out_text_xy(100, 100, "over");  // drawn on top of the first
    pc::getch();
    return 3;
  });
  EXPECT_EQ(code, 3);
  EXPECT_TRUE(s.ended);
  const Screen& plot = s.snaps.at("plot");
  EXPECT_EQ(plot.at(105, 20), pc::palette16(14));
  EXPECT_EQ(plot.at(105, 21), pc::palette16(0));
  EXPECT_EQ(plot.text_at(100, 100), "over");
  EXPECT_EQ(plot.text_at(100, 101), "");
  EXPECT_TRUE(plot.has_text("first"));
  EXPECT_TRUE(plot.has_text("first", 100, 100, 11));
  EXPECT_FALSE(plot.has_text("first", 100, 100, 12));
  // Only x is given; y and colour stay at -1 and match anything, so the x of 101 alone makes this
  // fail.
  EXPECT_FALSE(plot.has_text("over", 101));
  EXPECT_TRUE(plot.graphics);
  // Part of a text is enough for shows, where has_text needs the whole.
  EXPECT_TRUE(plot.shows("ove"));
}

TEST(Session, EveryWaitIsSeenBeforeTheHostAnswersIt) {
  Session s("x");
  std::vector<std::string> at_delay;
  int key_waits = 0;
  s.on_wait = [&](pc::Machine& m, const pc::Idle& idle) {
    // Read inside the hook, because clrscr wipes the message before run returns.
    if (idle.why == pc::Wait::Delay) at_delay.push_back(host::text_rows(m)[0].substr(0, 5));
    if (idle.why == pc::Wait::Key) ++key_waits;
  };
  s.run([] {
    pc::cputs("pause");
    pc::delay(100);  // a self-closing message: no key is asked for
    pc::clrscr();
    pc::getch();
  });
  EXPECT_EQ(at_delay, (std::vector<std::string>{"pause"}));
  // A lower bound, so the test doesn't depend on how often one getch reports a wait.
  EXPECT_GE(key_waits, 1);
  EXPECT_FALSE(s.screen().graphics);
  EXPECT_FALSE(s.screen().shows("pause"));
}

TEST(Session, PatternFillsTheScreen) {
  // An empty script is enough, since the body asks for no key.
  Session s("");
  s.run([] { host::testing::fill_pattern(); });
  Screen a = s.screen();
  // (1 * 7 + 1) % 26 = 8, the letter I.
  EXPECT_EQ(a.ch(1, 1), uint8_t('A' + 8));
  // One row down moves each letter 7 places on, modulo 26, so neighbouring rows differ.
  EXPECT_NE(a.row(1), a.row(2));
  // 105 % 96 = 9, so the bottom right corner holds 0x19.
  EXPECT_EQ(a.attr(80, 25), 0x10 + (80 + 25) % 0x60);
}

}  // namespace
