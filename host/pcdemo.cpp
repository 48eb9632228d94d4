// pcdemo: a small DOS-style program on the emulated PC, to see the hosts at work.  It
// draws a framed screen in the manner of the suite's DOS programs and lists the keys
// typed (BIOS word, shift state) until Esc.
//
//   pcdemo                      in a window
//   pcdemo --script KEYS        headless, keys from the script (see headless_host.h)
//          [--png FILE] [--dump]   the last screen as a PNG and/or as text on stdout
//   pcdemo --grab FILE --after MS   in a window; after MS milliseconds the window's
//                                   picture is saved to FILE and the window closed
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "host/headless_host.h"
#include "host/pc_window.h"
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

const char* arg_after(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  return nullptr;
}

bool has_flag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  pc::Config config = pc::Config::from_environment();
  if (const char* script = arg_after(argc, argv, "--script")) {
    pc::Machine m(config);
    try {
      host::HeadlessHost h(script);
      m.set_host(&h);
      int code = pc::run(m, demo);
      if (const char* png = arg_after(argc, argv, "--png")) {
        std::string err;
        if (!host::write_screen_png(m, png, &err)) {
          std::cerr << "pcdemo: " << png << ": " << err << "\n";
          return 1;
        }
      }
      if (has_flag(argc, argv, "--dump")) std::cout << host::dump_screen(m);
      return code;
    } catch (const std::invalid_argument& e) {
      std::cerr << "pcdemo: " << e.what() << "\n";
      return 2;
    }
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("pcdemo");
  pc::Machine m(config, pc::Clock(pc::Clock::Kind::Real));
  host::PcWindow w(m);
  const char* grab = arg_after(argc, argv, "--grab");
  if (grab) {
    const char* after = arg_after(argc, argv, "--after");
    int ms = after ? std::atoi(after) : 1000;
    QTimer::singleShot(ms, &w, [&w, grab] {
      if (!w.grab().save(QString::fromLocal8Bit(grab), "PNG")) std::cerr << "pcdemo: cannot save " << grab << "\n";
      w.close();
    });
  }
  w.show();
  return pc::run(m, demo);
}
