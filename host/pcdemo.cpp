// pcdemo: a small DOS-style program on the emulated PC, to see the hosts at work.  It
// draws a framed screen in the manner of the suite's DOS programs and lists the keys
// typed (BIOS word, shift state) until Esc.
//
//   pcdemo                       in a window
//   SUITE_PC_SCRIPT=KEYS pcdemo  headless (the settings of host/dos_main.h)
#include <cstring>

#include "host/dos_main.h"
#include "platform/pc/conio.h"

namespace {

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

int demo() {
  pc::textattr(0x17);
  pc::clrscr();
  pc::setcursortype(pc::CursorType::None);
  frame(1, 1, 80, 25, 0x1F, "PC demo");
  // A menu box in single lines with a shadowless title bar, as the window library has it.
  pc::textattr(0x30);
  pc::window(9, 7, 34, 12);
  pc::clrscr();
  pc::window(1, 1, 80, 25);
  pc::TextScreen& s = pc::machine().screen();
  for (int c = 10; c <= 33; ++c) s.set_cell(c, 12, {0xC4, 0x34});
  s.set_cell(9, 12, {0xC0, 0x34});
  s.set_cell(34, 12, {0xD9, 0x34});
  for (int r = 8; r <= 11; ++r) {
    s.set_cell(9, r, {0xB3, 0x34});
    s.set_cell(34, r, {0xB3, 0x34});
  }
  pc::gotoxy(17, 7);
  pc::textattr(0x30);
  pc::cputs("Main Menu");
  const char* items[] = {"Load a circuit", "Save a circuit", "eXit"};
  for (int i = 0; i < 3; ++i) {
    pc::gotoxy(10, 8 + i);
    pc::textattr(i == 1 ? 0x03 : 0x30);
    pc::cprintf("%-24s", items[i]);
  }
  pc::gotoxy(40, 8);
  pc::textattr(0x9E);
  pc::cputs("Blinking \x03 text");
  pc::gotoxy(40, 10);
  pc::textattr(0x1E);
  pc::cputs("\xB0\xB1\xB2\xDB  \x18\x19\x1A\x1B  \x9B \x9D \xAF \xE6 \xF8");
  pc::gotoxy(3, 24);
  pc::textattr(0x1F);
  pc::cputs("Type keys; Esc ends.");
  pc::window(40, 13, 78, 23);
  pc::textattr(0x1A);
  for (;;) {
    pc::KeyEvent e = pc::machine().read_key_event();
    if (e.word == 0x011B) break;
    pc::cprintf("%04X shifts %02X%s\r\n", e.word, e.shift_state, e.grey ? " grey" : "");
  }
  pc::window(1, 1, 80, 25);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return host::dos_main(argc, argv, "pcdemo", [](pc::Machine&) { return demo(); });
}
