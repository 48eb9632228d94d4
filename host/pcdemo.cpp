// pcdemo: a small DOS-style program on the emulated PC, to see the hosts at work.  Its
// main screen is framed in the manner of the suite's DOS programs, shows the mouse
// pointer and lists the keys typed (BIOS word, shift state) until Esc; Print Screen
// prints it, Scroll Lock is caught by a key trap that wakes the key wait.  F2 shows each
// graphics mode of the adapter in turn, F3 asks for a number, F4 works for a few
// seconds without waiting for keys and then animates, F5 follows a mouse drag, F6
// prints with the BASIC-style screen.
//
//   pcdemo [PAGE]                in a window; PAGE goes straight to one screen:
//                                text, number, work, mouse, basic, or a mode: vga, mcga,
//                                ega, ega-lo, cga, cga-hi, hercules, att, text40, rows43,
//                                rows50
//   SUITE_PC_SCRIPT=KEYS pcdemo  headless (the settings of host/dos_main.h)
//   SUITE_PC_ADAPTER=hercules    another adapter (platform/pc/config.h)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "conlib/line_input.h"
#include "conlib/strconv.h"
#include "host/dos_main.h"
#include "platform/pc/conio.h"
#include "platform/pc/gfx/graphics.h"

namespace {

namespace gfx = pc::gfx;

void frame(int left, int top, int right, int bottom, uint8_t attr, const char* title) {
  pc::TextScreen& s = pc::machine().screen();
  for (int c = left; c <= right; ++c) {
    s.set_cell(c, top, {0xCD, attr});
    s.set_cell(c, bottom, {0xCD, attr});
  }
  for (int r = top; r <= bottom; ++r) {
    s.set_cell(left, r, {0xBA, attr});
    s.set_cell(right, r, {0xBA, attr});
  }
  s.set_cell(left, top, {0xC9, attr});
  s.set_cell(right, top, {0xBB, attr});
  s.set_cell(left, bottom, {0xC8, attr});
  s.set_cell(right, bottom, {0xBC, attr});
  int len = int(std::strlen(title));
  pc::gotoxy((left + right - len) / 2, top);
  pc::textattr(attr);
  pc::cprintf(" %s ", title);
}

// --- graphics modes -----------------------------------------------------------------------

struct GraphicsPage {
  const char* name;
  int driver, mode;
  const char* caption;
};

const GraphicsPage graphics_pages[] = {
    {"vga", gfx::vga, gfx::vga_hi, "VGA 640 x 480, 16 colours"},
    {"mcga", gfx::mcga, gfx::mcga_hi, "MCGA 640 x 480, 2 colours"},
    {"ega", gfx::ega, gfx::ega_hi, "EGA 640 x 350, 16 colours"},
    {"ega-lo", gfx::ega, gfx::ega_lo, "EGA 640 x 200, 16 colours"},
    {"cga", gfx::cga, gfx::cga_c1, "CGA 320 x 200, 4 colours"},
    {"cga-hi", gfx::cga, gfx::cga_hi, "CGA 640 x 200, 2 colours"},
    {"hercules", gfx::hercmono, gfx::herc_mono_hi, "Hercules 720 x 348"},
    {"att", gfx::att400, gfx::att400_hi, "AT&T 640 x 400, 2 colours"},
};

// One mode's test picture: a frame on the screen's edge, a one-pixel grid (every row and
// column of the mode must stay visible in the window), the mode's colours as bars, a
// circle that is round on a 4:3 monitor, and texts in the 8 x 8 font.  False when the
// adapter has no such mode.
bool show_graphics(const GraphicsPage& page) {
  gfx::Graphics& g = pc::machine().graphics();
  int driver = page.driver, mode = page.mode;
  g.init_graph(driver, mode);
  if (g.graph_result() != gfx::gr::ok) return false;
  int w = g.get_max_x() + 1, h = g.get_max_y() + 1, top = g.get_max_color();
  g.set_color(top);
  g.rectangle(0, 0, w - 1, h - 1);
  // The grid: lines two pixels apart in the top left, one apart beside it.
  int gw = w / 4, gh = h / 4;
  for (int y = 20; y < 20 + gh; y += 2) g.line(10, y, 10 + gw, y);
  for (int x = 20 + gw; x < 20 + 2 * gw; x += 2) g.line(x, 20, x, 20 + gh);
  g.set_color(top > 1 ? 1 : top);
  for (int i = 0; i < gh; i += 2) g.line(30 + 2 * gw, 20 + i, 30 + 2 * gw + gh, 20 + gh - i);
  // Colour bars.
  int bars = top + 1, bw = (w - 20) / bars;
  for (int c = 0; c < bars; ++c) {
    g.set_fill_style(gfx::solid_fill, c);
    g.bar(10 + c * bw, h / 2, 10 + (c + 1) * bw - 2, h / 2 + h / 8);
  }
  g.set_color(top);
  g.rectangle(10, h / 2, 10 + bars * bw - 2, h / 2 + h / 8);
  int radius = std::min(w, h) / 8;
  g.circle(w - radius - 20, 20 + radius, radius);
  g.out_text_xy(10, h - 56, page.caption);
  // Console text in a graphics mode, drawn by the BIOS in the mode's font.
  pc::gotoxy(2, pc::gettextinfo().screenheight - 1);
  pc::textattr(top);
  pc::cputs("Press a key.");
  int k = pc::getch();
  if (k == 0) pc::getch();
  g.close_graph();
  return true;
}

// --- text modes ---------------------------------------------------------------------------

// A text screen of another size: the character set in a block and a line of text.
bool show_text_mode(int mode, int rows) {
  pc::Machine& m = pc::machine();
  if (!m.set_video_mode(mode)) return false;
  if (rows != 25 && !m.set_text_rows(rows)) {
    m.set_video_mode(3);
    return false;
  }
  pc::TextInfo ti = pc::gettextinfo();
  pc::textattr(0x1F);
  pc::clrscr();
  pc::cprintf("%d x %d text, %d x %d pixels", ti.screenwidth, ti.screenheight, m.display_width(),
              m.display_height());
  int per_row = ti.screenwidth >= 80 ? 64 : 32;
  for (int c = 0; c < 256; ++c)
    m.screen().set_cell(3 + c % per_row, 3 + c / per_row, {uint8_t(c), uint8_t(0x10 | (c % 14 + 2))});
  pc::gotoxy(3, 4 + 256 / per_row);
  pc::textattr(0x70);
  pc::cputs(" Press a key. ");
  int k = pc::getch();
  if (k == 0) pc::getch();
  m.set_video_mode(3);
  return true;
}

// --- a number prompt ----------------------------------------------------------------------

// The console library's line input and number check, as the demonstrators ask for every
// value: the number must read the same in every locale.
void number_prompt() {
  pc::textattr(0x1F);
  pc::clrscr();
  frame(1, 1, 80, 25, 0x1F, "Number prompt");
  pc::gotoxy(5, 5);
  pc::cputs("Resistance in kohm (0.1 to 100): ");
  std::string text = "1";
  double value = 0;
  pc::setcursortype(pc::CursorType::Normal);
  for (;;) {
    pc::gotoxy(38, 5);
    pc::textattr(0x70);
    conlib::get_input(12, &text, "\x1B", "");
    pc::textattr(0x1F);
    if (conlib::conv_str(&text, &value, 100, 0.1, 10, 3, 0) == 0) break;
    pc::gotoxy(5, 7);
    pc::cputs("Out of range.");
  }
  pc::setcursortype(pc::CursorType::None);
  pc::gotoxy(5, 7);
  pc::cprintf("Read %g; as the field shows it: \"%s\"; twice that: %.3f  ", value, text.c_str(), 2 * value);
  pc::gotoxy(5, 9);
  pc::cputs("Press a key.");
  pc::getch();
}

// --- long work ----------------------------------------------------------------------------

// A vector turning in EGA 640 x 350 as fast as the program can draw it, polling the
// keyboard between steps, for three seconds or until a key.
void animation() {
  pc::Machine& m = pc::machine();
  gfx::Graphics& g = m.graphics();
  int driver = gfx::ega, mode = gfx::ega_hi;
  g.init_graph(driver, mode);
  if (g.graph_result() != gfx::gr::ok) return;
  g.set_color(14);
  g.out_text_xy(10, 10, "An animation that polls the keyboard between its steps");
  g.set_color(15);
  g.circle(320, 180, 120);
  g.set_write_mode(gfx::xor_put);
  g.set_color(10);
  auto start = std::chrono::steady_clock::now();
  int steps = 0;
  int x = 0, y = 0;
  for (; std::chrono::steady_clock::now() - start < std::chrono::seconds(3); ++steps) {
    // Half a turn a second, however fast the machine draws.
    double a = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 3.14159;
    if (steps) g.line(320, 180, x, y);  // the old vector off
    x = 320 + int(115 * std::cos(a));
    y = 180 - int(115 * std::sin(a) * 0.75);
    g.line(320, 180, x, y);
    if (pc::kbhit()) {
      pc::getch();
      break;
    }
  }
  g.set_write_mode(gfx::copy_put);
  g.set_color(15);
  char line[80];
  std::snprintf(line, sizeof line, "%d steps. Press a key.", steps);
  g.out_text_xy(10, 330, line);
  pc::getch();
  g.close_graph();
}

// Works for a few seconds without a key wait: a bar grows cell by cell while the program
// computes; the window keeps showing it and still closes.
void long_work() {
  pc::textattr(0x1F);
  pc::clrscr();
  pc::setcursortype(pc::CursorType::None);
  frame(1, 1, 80, 25, 0x1F, "Long work");
  pc::gotoxy(11, 10);
  pc::cputs("Working, without waiting for keys...");
  pc::textattr(0x17);
  pc::gotoxy(11, 12);
  for (int i = 0; i < 60; ++i) pc::putch(0xB0);
  for (int i = 0; i < 60; ++i) {
    pc::gotoxy(11 + i, 12);
    pc::textattr(0x1E);
    pc::putch(0xDB);
    // A computation of about 60 ms that lets the window paint and answer meanwhile.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
    volatile double x = 0;
    while (std::chrono::steady_clock::now() < until) {
      for (int j = 0; j < 1000; ++j) x = x + j * 0.5;
      pc::machine().keep_alive();
    }
  }
  pc::textattr(0x1F);
  pc::gotoxy(11, 14);
  pc::cputs("Done. A key shows an animation.");
  pc::getch();
  animation();
}

// --- the mouse -----------------------------------------------------------------------------

// Follows the pointer while the left button is held, until it is released: a loop on the
// driver's reads that never waits for a key.
void mouse_drag() {
  pc::Machine& m = pc::machine();
  pc::textattr(0x1F);
  pc::clrscr();
  pc::setcursortype(pc::CursorType::None);
  frame(1, 1, 80, 25, 0x1F, "Mouse");
  pc::gotoxy(5, 5);
  if (m.mouse().reset().status == 0) {
    pc::cputs("No mouse. Press a key.");
    pc::getch();
    return;
  }
  m.mouse().show();
  pc::cputs("Press the left button, drag, and let go; Esc ends.");
  for (;;) {
    if (pc::kbhit() && pc::getch() == 27) break;
    if (m.mouse_pressed(0).count == 0) continue;
    m.mouse_released(0);
    int moves = 0;
    for (;;) {  // until the button is up again
      pc::Mouse::Position p = m.poll_mouse();
      pc::gotoxy(5, 7);
      pc::cprintf("Dragging at %3d, %3d (%d reads)   ", p.x, p.y, ++moves);
      if (m.mouse_released(0).count > 0) break;
    }
    pc::gotoxy(5, 9);
    pc::cputs("Released. Again, or Esc.");
  }
  m.mouse().hide();
}

// --- the BASIC-style screen --------------------------------------------------------------------

// SCREEN 0 with COLOR, LOCATE, PRINT and CLS on the text screen, then SCREEN 9.
void basic_screen() {
  gfx::BasicScreen& b = pc::machine().basic();
  b.screen(0);
  b.color(15, 1);
  b.cls();
  b.locate(3, 5);
  b.print("SCREEN 0: COLOR 15, 1: LOCATE 3, 5: PRINT");
  b.color(14, 1);
  for (int i = 1; i <= 5; ++i) {
    b.locate(4 + i, 5);
    b.print("Line " + std::to_string(i) + " in yellow");
  }
  b.color(31, 1);
  b.locate(12, 5);
  b.print("Blinking white (COLOR 31)");
  b.color(7, 1);
  b.locate(14, 5);
  b.print("Press a key for SCREEN 9.");
  pc::getch();
  if (b.screen(9) == 0) {
    b.cls();
    b.line(0, 0, 639, 349, 15, gfx::BasicScreen::Box::outline);
    b.line(220, 100, 420, 250, 12, gfx::BasicScreen::Box::filled);
    b.line(0, 0, 639, 349, 10);
    b.locate(2, 3);
    b.print("SCREEN 9: LINE, CIRCLE and PRINT in 640 x 350");
    b.locate(24, 3);
    b.print("Press a key.");
    pc::getch();
  }
  b.screen(0);
  b.color(7, 0);
  b.cls();
}

// --- the main screen ------------------------------------------------------------------------

void main_screen() {
  pc::textattr(0x17);
  pc::clrscr();
  pc::setcursortype(pc::CursorType::None);
  frame(1, 1, 80, 25, 0x1F, "PC demo");
  // A menu box in single lines with a shadowless title bar, as the window library has it.
  pc::textattr(0x30);
  pc::window(9, 7, 34, 14);
  pc::clrscr();
  pc::window(1, 1, 80, 25);
  pc::TextScreen& s = pc::machine().screen();
  for (int c = 10; c <= 33; ++c) s.set_cell(c, 14, {0xC4, 0x34});
  s.set_cell(9, 14, {0xC0, 0x34});
  s.set_cell(34, 14, {0xD9, 0x34});
  for (int r = 8; r <= 13; ++r) {
    s.set_cell(9, r, {0xB3, 0x34});
    s.set_cell(34, r, {0xB3, 0x34});
  }
  pc::gotoxy(17, 7);
  pc::textattr(0x30);
  pc::cputs("Main Menu");
  const char* items[] = {"F2 Graphics modes", "F3 Number prompt", "F4 Long work", "F5 Mouse drag",
                         "F6 BASIC screen"};
  for (int i = 0; i < 5; ++i) {
    pc::gotoxy(10, 8 + i);
    pc::textattr(i == 1 ? 0x03 : 0x30);
    pc::cprintf(" %-23s", items[i]);
  }
  pc::gotoxy(40, 8);
  pc::textattr(0x9E);
  pc::cputs("Blinking \x03 text");
  pc::gotoxy(40, 10);
  pc::textattr(0x1E);
  pc::cputs("\xB0\xB1\xB2\xDB  \x18\x19\x1A\x1B  \x9B \x9D \xAF \xE6 \xF8");
  pc::gotoxy(3, 23);
  pc::textattr(0x1F);
  pc::cputs("PrtSc prints this screen; Scroll Lock is caught by a trap.");
  pc::gotoxy(3, 24);
  pc::cputs("Type keys; Esc ends.");
  pc::window(40, 13, 78, 21);
  pc::textattr(0x1A);
}

// The status line: the print-screen byte at 0050:0000 and the traps so far.
void show_status(int traps) {
  pc::Machine& m = pc::machine();
  pc::TextInfo ti = pc::gettextinfo();
  pc::window(1, 1, 80, 25);
  pc::gotoxy(50, 24);
  pc::textattr(0x1F);
  pc::cprintf("PrtSc status %02X  traps %d", m.peekb(0x50, 0), traps);
  pc::window(ti.winleft, ti.wintop, ti.winright, ti.winbottom);
  pc::gotoxy(ti.curx, ti.cury);
  pc::textattr(ti.attribute);
}

int demo() {
  pc::Machine& m = pc::machine();
  int traps = 0;
  bool trapped = false;
  // Scroll Lock never reaches the buffer: a trap takes it and wakes the key wait below.
  m.keyboard().trap = [&](uint8_t scan, bool, uint8_t) {
    if (scan != pc::scan::ScrollLock) return false;
    trapped = true;
    return true;
  };
  main_screen();
  m.mouse().reset();
  m.mouse().show();
  show_status(traps);
  for (;;) {
    if (!m.wait_key_or_trap()) {
      if (trapped) {
        trapped = false;
        pc::cprintf("Scroll Lock: the trap ran\r\n");
        show_status(++traps);
      }
      continue;
    }
    pc::KeyEvent e = m.read_key_event();
    if (e.word == 0x011B) break;
    int scan = e.word >> 8;
    if (scan >= 0x3C && scan <= 0x40 && (e.word & 0xFF) == 0) {  // F2 to F6
      m.mouse().hide();
      pc::window(1, 1, 80, 25);
      switch (scan) {
        case 0x3C:
          for (const GraphicsPage& page : graphics_pages) show_graphics(page);
          break;
        case 0x3D: number_prompt(); break;
        case 0x3E: long_work(); break;
        case 0x3F: mouse_drag(); break;
        default: basic_screen(); break;
      }
      main_screen();
      m.mouse().reset();
      m.mouse().show();
      show_status(traps);
      continue;
    }
    pc::cprintf("%04X shifts %02X%s\r\n", e.word, e.shift_state, e.grey ? " grey" : "");
    show_status(traps);
  }
  m.keyboard().trap = nullptr;
  pc::window(1, 1, 80, 25);
  return 0;
}

// A usage or start-up error as the DOS programs print theirs: on the screen, then back to
// DOS with an exit code.
int fail(int code, const std::string& message) {
  pc::machine().write_stdout(message + "\n");
  return code;
}

int page(std::string_view name) {
  if (name == "text") return demo();
  if (name == "number") {
    number_prompt();
    return 0;
  }
  if (name == "work") {
    long_work();
    return 0;
  }
  if (name == "mouse") {
    mouse_drag();
    return 0;
  }
  if (name == "basic") {
    basic_screen();
    return 0;
  }
  for (const GraphicsPage& p : graphics_pages)
    if (name == p.name)
      return show_graphics(p) ? 0 : fail(1, "pcdemo: this adapter has no " + std::string(p.caption) + " mode");
  struct TextPage {
    const char* name;
    int mode, rows;
  } text_pages[] = {{"text40", 1, 25}, {"rows43", 3, 43}, {"rows50", 3, 50}};
  for (const TextPage& t : text_pages)
    if (name == t.name)
      return show_text_mode(t.mode, t.rows) ? 0 : fail(1, "pcdemo: this adapter has no " + std::string(name) + " text mode");
  return fail(2, "usage: pcdemo [PAGE]\n"
                 "  PAGE: text, number, work, mouse, basic, vga, mcga, ega, ega-lo, cga, cga-hi,\n"
                 "        hercules, att, text40, rows43, rows50");
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = argc > 1 ? argv[1] : "text";
  if (argc > 2) name = "";  // one page at most
  return host::dos_main(argc, argv, "pcdemo", [&](pc::Machine&) { return page(name); });
}
