// The PC services the DOS programs call beyond the console: print screen, the page shown, traps in key waits, display changes and long work, mouse reads, one graphics library and BASIC screen, console text in graphics, the final-message flag.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/pc/conio.h"
#include "platform/pc/machine.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace pc;

// A host run by a lambda at every wait, counting refreshes.
struct LambdaHost : Host {
  std::function<void(Machine&, const Idle&)> on_idle;
  int refreshes = 0;
  void idle(Machine& m, const Idle& i) override {
    if (on_idle) on_idle(m, i);
  }
  void refresh(Machine&) override { ++refreshes; }
};

class PrintScreenTest : public testing::Test {
 protected:
  Config config(bool fails = false) const {
    Config c;
    c.lpt1 = (dir_ / "lpt1.prn").string();
    c.lpt1_fails = fails;
    return c;
  }
  std::string printed(Machine& m) const {
    m.printer().close();
    std::ifstream in(dir_ / "lpt1.prn", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // What the BIOS prints for a screen whose rows are `rows` (padded with blanks).
  static std::string expected(const std::vector<std::string>& rows, int count, int columns) {
    std::string out = "\r\n";
    for (int r = 0; r < count; ++r) {
      std::string line = r < int(rows.size()) ? rows[std::size_t(r)] : "";
      line.resize(std::size_t(columns), ' ');
      out += line + "\r\n";
    }
    return out;
  }
  suite::testing::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

TEST_F(PrintScreenTest, TheKeyPrintsTheTextScreenAndClearsTheStatusByte) {
  Machine m(config());
  m.screen().gotoxy(1, 1);
  m.screen().cputs("Gain 20 dB");
  m.screen().gotoxy(5, 3);
  m.screen().putch(0);  // a NUL cell prints as a blank
  m.screen().cputs("x\xB3y");
  m.keyboard().tap(scan::KpStar, true);  // the grey PrtSc
  EXPECT_FALSE(m.keyboard().ready());
  EXPECT_EQ(m.peekb(0x50, 0), 0);
  EXPECT_EQ(printed(m), expected({"Gain 20 dB", "", "     x\xB3y"}, 25, 80));
}

TEST_F(PrintScreenTest, HandlersRunNewestFirstAndMayPassTheRequestOn) {
  Machine m(config());
  m.screen().cputs("TEXT");
  std::vector<std::string> calls;
  bool pass_on = false;
  m.hook_print_screen([&](Machine& mm, const std::function<void()>& previous) {
    calls.push_back("old");
    EXPECT_EQ(mm.peekb(0x50, 0), 0);
    previous();
  });
  m.hook_print_screen([&](Machine&, const std::function<void()>& previous) {
    calls.push_back("new");
    if (pass_on) previous();
  });
  m.keyboard().tap(scan::KpStar, false, shift::LeftShift);  // Shift with the keypad "*"
  EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
  EXPECT_EQ(printed(m), "");  // the newest kept it: nothing reached the BIOS
  pass_on = true;
  m.print_screen();
  EXPECT_EQ(calls, (std::vector<std::string>{"new", "new", "old"}));
  EXPECT_EQ(printed(m), expected({"TEXT"}, 25, 80));
}

TEST_F(PrintScreenTest, IgnoredDuringAPrintAndFFhAfterAPrinterError) {
  Machine m(config());
  m.pokeb(0x50, 0, 1);  // a print is running
  m.keyboard().tap(scan::KpStar, true);
  EXPECT_EQ(printed(m), "");
  EXPECT_EQ(m.peekb(0x50, 0), 1);
  m.pokeb(0x50, 0, 0);
  m.print_screen();
  EXPECT_EQ(printed(m).size(), 2 + 25 * 82u);

  Machine broken(config(true));
  broken.print_screen();
  EXPECT_EQ(broken.peekb(0x50, 0), 0xFF);
  broken.print_screen();  // FFh does not block the next try
  EXPECT_EQ(broken.print_screen_status(), 0xFF);
}

TEST_F(PrintScreenTest, GraphicsScreensPrintTheCharactersTheBiosRecognises) {
  Machine m(config());
  ASSERT_TRUE(m.set_video_mode(0x12));
  run(m, [&] {
    gotoxy(3, 2);
    textattr(0x0E);
    cputs("Hello");
    return 0;
  });
  m.print_screen();
  // 640 x 480 in 8 x 16 cells: 30 rows of 80.
  EXPECT_EQ(printed(m), expected({"", "  Hello"}, 30, 80));
}

TEST(VideoPage, TheBiosReportsThePageTheCardShows) {
  Machine m(Config{});
  EXPECT_FALSE(m.set_display_page(1));  // one text page
  EXPECT_TRUE(m.set_display_page(0));
  ASSERT_TRUE(m.set_video_mode(0x10));
  ASSERT_TRUE(m.set_display_page(1));
  EXPECT_EQ(m.card().visual_page(), 1);
  EXPECT_EQ(m.video_state().page, 1);
  EXPECT_EQ(m.peekb(0x40, 0x62), 1);
  EXPECT_EQ(m.peekw(0x40, 0x4E), 0x8000);
  int driver = gfx::ega, mode = gfx::ega_hi;
  m.graphics().init_graph(driver, mode);
  m.graphics().set_visual_page(1);
  m.graphics().set_visual_page(0);  // the library's page change is the BIOS's too
  EXPECT_EQ(m.video_state().page, 0);
  EXPECT_EQ(m.peekb(0x40, 0x62), 0);
  EXPECT_FALSE(m.set_display_page(2));
}

TEST(KeyTraps, ATrapWakesAKeyWaitAndCtrlBreakReachesTheTraps) {
  Machine m;
  LambdaHost h;
  int turn = 0;
  h.on_idle = [&](Machine& mm, const Idle&) {
    if (turn++ == 0) mm.keyboard().tap(scan::F2);
    else mm.keyboard().type('a');
  };
  m.set_host(&h);
  std::vector<int> trapped;
  m.keyboard().trap = [&](uint8_t s, bool, uint8_t state) {
    if (s == scan::F2 || (s == scan::ScrollLock && (state & shift::Ctrl))) {
      trapped.push_back(s);
      return true;
    }
    return false;
  };
  EXPECT_FALSE(m.wait_key_or_trap());  // F2 went to its trap: the wait returns
  EXPECT_EQ(trapped, std::vector<int>{scan::F2});
  EXPECT_TRUE(m.wait_key_or_trap());
  EXPECT_EQ(m.getch(), 'a');
  // Ctrl-Break bound to a trap: no break, no 0000h word.
  m.keyboard().tap(scan::ScrollLock, false, shift::Ctrl);
  EXPECT_EQ(trapped.back(), scan::ScrollLock);
  EXPECT_FALSE(m.keyboard().break_flag());
  EXPECT_FALSE(m.keyboard().ready());
  // Unbound, it breaks as before.
  m.keyboard().trap = nullptr;
  m.keyboard().tap(scan::ScrollLock, false, shift::Ctrl);
  EXPECT_TRUE(m.keyboard().break_flag());
  EXPECT_EQ(m.keyboard().take()->word, 0x0000);
}

TEST(DisplayChanges, TheCardCountsWhatItShowsAndTheMachineBoth) {
  Machine m;
  ASSERT_TRUE(m.set_video_mode(0x10));
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"pixel", [&] { m.card().write_pixel(3, 3, 5); }},
      {"span", [&] { m.card().fill_span(0, 100, 7, 2); }},
      {"byte", [&] { m.card().write_byte(10, 0xFF); }},
      {"palette", [&] { m.card().set_palette(1, 7); }},
      {"page shown", [&] { m.card().set_visual_page(1); }},
      {"clear", [&] { m.card().clear_page(); }},
      {"rows moved", [&] { m.card().move_rows(0, 10, 20); }},
      {"mode", [&] { m.set_video_mode(0x12); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    uint64_t card = m.card().changes(), all = m.display_changes();
    change();
    EXPECT_GT(m.card().changes(), card);
    EXPECT_GT(m.display_changes(), all);
  }
  uint64_t before = m.display_changes();
  (void)m.card().pixel(1, 1);
  m.card().set_active_page(0);
  EXPECT_EQ(m.display_changes(), before);  // reading and the drawing page show nothing new
  ASSERT_TRUE(m.set_video_mode(3));
  before = m.display_changes();
  m.screen().putch('x');
  EXPECT_GT(m.display_changes(), before);
}

TEST(DisplayChanges, WritesDuringLongWorkLetTheHostRefreshAtAboutSixtyHertz) {
  Machine m;
  LambdaHost h;
  m.set_host(&h);
  ASSERT_TRUE(m.set_video_mode(0x12));
  // Draw for a third of a second of real time without ever waiting.
  auto start = std::chrono::steady_clock::now();
  auto elapsed_ms = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  int x = 0;
  while (elapsed_ms() < 330) m.card().write_pixel(x++ % 640, 5, 3);
  long ms = elapsed_ms();
  EXPECT_GE(h.refreshes, 3);
  EXPECT_LE(h.refreshes, ms / 16 + 2);
  // Text writes too.
  ASSERT_TRUE(m.set_video_mode(3));
  int before = h.refreshes;
  start = std::chrono::steady_clock::now();
  while (elapsed_ms() < 100) m.screen().putch('.');
  EXPECT_GT(h.refreshes, before);
}

TEST(MouseReads, EveryReadLetsTheHostRun) {
  Machine m;
  LambdaHost h;
  int polls = 0;
  h.on_idle = [&](Machine& mm, const Idle& i) {
    ASSERT_EQ(i.why, Wait::Poll);
    ++polls;
    if (polls == 1) mm.mouse().host_button(0, true);
    if (polls == 4) mm.mouse().host_button(0, false);
    if (polls > 50) throw ProgramEnd{0, ProgramEnd::Reason::ScriptEnded};
  };
  m.set_host(&h);
  m.mouse().reset();
  EXPECT_EQ(m.mouse_pressed(0).count, 1);
  // Wait for the release, as the menus do before they act on a click.
  int loops = 0;
  while (m.mouse_released(0).count == 0) ++loops;
  EXPECT_EQ(loops, 2);
  EXPECT_EQ(m.poll_mouse().buttons, 0);
}

TEST(GraphicsLibrary, OneLibraryPerCard) {
  Machine m;
  int driver = gfx::detect, mode = 0;
  m.graphics().init_graph(driver, mode);
  ASSERT_EQ(m.graphics().graph_result(), gfx::gr::ok);
  m.graphics().set_color(4);
  // Another module's Graphics over the same card is the same library.
  gfx::Graphics elsewhere(m.card());
  EXPECT_EQ(elsewhere.get_color(), 4);
  elsewhere.put_pixel(10, 10, 9);
  EXPECT_EQ(elsewhere.graph_result(), gfx::gr::ok);
  EXPECT_EQ(m.card().pixel(10, 10), 9);
  elsewhere.close_graph();
  m.graphics().put_pixel(1, 1, 2);
  EXPECT_EQ(m.graphics().graph_result(), gfx::gr::no_init_graph);
  EXPECT_FALSE(m.in_graphics_mode());
}

TEST(BasicScreenZero, ColorLocatePrintAndClsOnTheTextScreen) {
  Machine m;
  gfx::BasicScreen& b = m.basic();
  ASSERT_EQ(b.screen(0), 0);
  EXPECT_EQ(b.color(14, 1), 0);
  EXPECT_EQ(b.locate(5, 10), 0);
  b.print("HELLO");
  EXPECT_EQ(m.screen().row_text(5).substr(9, 5), "HELLO");
  EXPECT_EQ(m.screen().cell(10, 5).attr, 0x1E);
  EXPECT_EQ(b.csrlin(), 6);
  EXPECT_EQ(b.pos(), 1);
  b.print("AB", false);
  EXPECT_EQ(b.pos(), 3);
  EXPECT_EQ(b.color(20, -1), 0);  // 16 and above blink
  b.print("*", false);
  EXPECT_EQ(m.screen().cell(3, 6).attr, 0x94);
  EXPECT_EQ(b.locate(26, 1), gfx::illegal_function_call);
  EXPECT_EQ(b.color(32, 0), gfx::illegal_function_call);
  EXPECT_EQ(b.view(0, 0, 10, 10), gfx::illegal_function_call);  // no graphics in SCREEN 0
  // Printing on the last row scrolls the screen.
  b.locate(25, 1);
  b.print("LAST");
  EXPECT_EQ(m.screen().row_text(24).substr(0, 4), "LAST");
  b.cls();
  EXPECT_EQ(m.screen().row_text(24).substr(0, 4), "    ");
  EXPECT_EQ(b.csrlin(), 1);
  // Back from a graphics screen to text.
  ASSERT_EQ(b.screen(9), 0);
  ASSERT_TRUE(m.in_graphics_mode());
  ASSERT_EQ(b.screen(0), 0);
  EXPECT_FALSE(m.in_graphics_mode());
  b.print("again");
  EXPECT_EQ(m.screen().row_text(1).substr(0, 5), "again");
  EXPECT_EQ(m.screen().cell(1, 1).attr, 0x07);
}

TEST(TextLog, PutImageBringsBackTheTextsOfItsPicture) {
  Machine m;
  gfx::Graphics& g = m.graphics();
  int driver = gfx::vga, mode = gfx::vga_hi;
  g.init_graph(driver, mode);
  g.out_text_xy(10, 10, "LABEL");
  g.out_text_xy(300, 300, "KEPT");
  auto image = g.get_image(0, 0, 99, 29);
  // A pop-up over the label, with a text of its own.
  g.set_fill_style(gfx::solid_fill, 1);
  g.bar(0, 0, 99, 29);
  g.out_text_xy(12, 12, "POPUP");
  g.put_image(0, 0, image, gfx::copy_put);
  auto texts = [&] {
    std::vector<std::string> t;
    for (const auto& r : m.card().text_log()) t.push_back(r.text + "@" + std::to_string(r.x) + "," + std::to_string(r.y));
    return t;
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"KEPT@300,300", "LABEL@10,10"}));
  // Put elsewhere, the picture's text goes with it; xor leaves the log alone.
  g.put_image(200, 100, image, gfx::copy_put);
  EXPECT_EQ(texts().back(), "LABEL@210,110");
  std::size_t n = texts().size();
  g.put_image(400, 100, image, gfx::xor_put);
  EXPECT_EQ(texts().size(), n);
}

TEST(TextLog, ConsoleTextInGraphicsIsDrawnInTheModesFont) {
  struct Case {
    int bios_mode;
    int cell_height, rows, columns;
  };
  const Case cases[] = {{0x12, 16, 30, 80}, {0x10, 14, 25, 80}, {0x06, 8, 25, 80}, {0x04, 8, 25, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bios_mode);
    Machine m;
    ASSERT_TRUE(m.set_video_mode(c.bios_mode));
    EXPECT_EQ(m.screen().rows(), c.rows);
    EXPECT_EQ(m.screen().columns(), c.columns);
    run(m, [&] {
      gotoxy(2, 3);
      textattr(0x03);
      cputs("Hi");
      return 0;
    });
    // "H" at column 2, row 3: its left stem lit in colour 3, the cell's gap colour 0.
    const int x0 = 8, y0 = 2 * c.cell_height;
    int lit = 0;
    for (int y = 0; y < c.cell_height; ++y)
      for (int x = 0; x < 8; ++x) lit += m.card().pixel(x0 + x, y0 + y) == (3 & (m.card().info().colours - 1));
    EXPECT_GT(lit, 8);
    ASSERT_EQ(m.card().text_log().size(), 1u);
    const auto& t = m.card().text_log()[0];
    EXPECT_EQ(t.text, "Hi");
    EXPECT_EQ(t.x, 8);
    EXPECT_EQ(t.y, y0);
    EXPECT_EQ(t.row, 3);
    EXPECT_EQ(t.column, 2);
  }
}

TEST(TextLog, ConsoleScrollingInGraphicsMovesPixelsAndTexts) {
  Machine m;
  ASSERT_TRUE(m.set_video_mode(0x10));  // 25 rows of 14 lines
  auto texts = [&] {
    std::vector<std::string> t;
    for (const auto& r : m.card().text_log()) t.push_back(r.text + "@" + std::to_string(r.row) + "," + std::to_string(r.y));
    return t;
  };
  run(m, [&] {
    gotoxy(1, 24);
    cputs("first");
    m.card().write_pixel(300, 23 * 14 + 5, 9);  // a plot's dot on row 24
    gotoxy(1, 25);
    cputs("second\r\n");  // the line feed on the last row scrolls the screen
    return 0;
  });
  EXPECT_EQ(m.card().pixel(300, 22 * 14 + 5), 9);
  EXPECT_EQ(m.card().pixel(300, 23 * 14 + 5), 0);
  EXPECT_EQ(texts(), (std::vector<std::string>{"first@23,308", "second@24,322"}));
  run(m, [&] {
    clrscr();
    return 0;
  });
  EXPECT_TRUE(texts().empty());
  EXPECT_EQ(m.card().pixel(300, 22 * 14 + 5), 0);
  // A window scrolls only its own columns.
  run(m, [&] {
    m.card().write_pixel(5, 13 * 14 + 2, 4);
    window(40, 10, 60, 14);
    gotoxy(1, 5);
    cputs("in\r\n");
    return 0;
  });
  EXPECT_EQ(m.card().pixel(5, 13 * 14 + 2), 4);
  EXPECT_EQ(texts(), (std::vector<std::string>{"in@13,168"}));
}

TEST(FinalMessage, WritesAfterTheLastKeyWaitAreNoticedAndStdoutGoesToStderrToo) {
  Machine m;
  LambdaHost h;
  h.on_idle = [](Machine& mm, const Idle&) { mm.keyboard().type('k'); };
  m.set_host(&h);
  EXPECT_FALSE(m.wrote_after_key_wait());
  m.getch();
  EXPECT_FALSE(m.wrote_after_key_wait());
  m.screen().clrscr();  // clearing is no message
  m.set_video_mode(3);
  EXPECT_FALSE(m.wrote_after_key_wait());
  testing::internal::CaptureStderr();
  run(m, [] {
    stdout_puts("usage: zeko [circuit]");
    stdout_printf("%d\n", 42);
    return 1;
  });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "usage: zeko [circuit]\n42\n");
  EXPECT_TRUE(m.wrote_after_key_wait());
  EXPECT_EQ(m.screen().row_text(1).substr(0, 21), "usage: zeko [circuit]");
  EXPECT_EQ(m.screen().row_text(2).substr(0, 2), "42");
  m.bios_read_key();
  EXPECT_FALSE(m.wrote_after_key_wait());
  ASSERT_TRUE(m.set_video_mode(0x12));
  int driver = gfx::vga, mode = gfx::vga_hi;
  m.graphics().init_graph(driver, mode);
  m.graphics().out_text_xy(0, 0, "Plot error");  // graphics texts count too
  EXPECT_TRUE(m.wrote_after_key_wait());
}

TEST(TextPointer, InvertsTheWholeAttributeWithXor77h) {
  struct Case {
    uint8_t attr, shown;
  };
  const Case cases[] = {{0x1F, 0x68}, {0x07, 0x70}, {0x70, 0x07}, {0x4E, 0x39}, {0x08, 0x7F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.attr));
    Machine m;
    m.set_blink(false);  // bit 7 as background intensity, so every bit shows
    m.screen().textattr(c.attr);
    m.screen().clrscr();
    m.mouse().reset();
    m.mouse().show();
    m.mouse().host_move(0, 0);
    Frame f;
    m.render(f, true, false);
    EXPECT_EQ(f.at(1, 1), palette16(c.shown >> 4));  // a blank cell shows its background
    EXPECT_EQ(m.screen().cell(1, 1).attr, c.attr);
  }
}

}  // namespace
