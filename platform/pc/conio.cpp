/*
 * Forwards the console calls to the machine that current() returns, mostly to its text screen and
 * keyboard. Nothing is kept here: cursor, colours and waiting keys belong to the machine. Of the
 * formatted calls, cprintf hands its arguments to the screen, while stdout_printf builds the text
 * first and passes it to write_stdout.
 */
#include "platform/pc/conio.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace pc {

Machine& machine() {
  // Looked up on every call, so a call goes to whichever machine is current at that moment.
  Machine* m = current();
  if (!m) throw std::logic_error("pc: a console call while no program runs on the machine");
  return *m;
}

void window(int left, int top, int right, int bottom) { machine().screen().window(left, top, right, bottom); }
void gotoxy(int x, int y) { machine().screen().gotoxy(x, y); }
int wherex() { return machine().screen().wherex(); }
int wherey() { return machine().screen().wherey(); }
void textattr(int attr) { machine().screen().textattr(uint8_t(attr)); }
void textcolor(int color) { machine().screen().textcolor(color); }
void textbackground(int color) { machine().screen().textbackground(color); }
void clrscr() { machine().screen().clrscr(); }
void clreol() { machine().screen().clreol(); }
void insline() { machine().screen().insline(); }
void delline() { machine().screen().delline(); }
int putch(int c) {
  machine().screen().putch(uint8_t(c));
  // The result is an unsigned byte: putch(-1) returns 255.
  return c & 0xFF;
}
void cputs(std::string_view s) { machine().screen().cputs(s); }

int cprintf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = machine().screen().vcprintf(format, ap);
  va_end(ap);
  return n;
}

int stdout_printf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list copy;
  va_copy(copy, ap);
  // This pass only measures. It uses up its argument list, so it works on a copy and leaves ap for
  // the second pass.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n >= 0) {
    // One byte more than the text, because vsnprintf also writes a terminating zero; the resize
    // drops it again.
    std::string buf(std::size_t(n) + 1, '\0');
    std::vsnprintf(buf.data(), buf.size(), format, ap);
    buf.resize(std::size_t(n));
    machine().write_stdout(buf);
  }
  va_end(ap);
  return n;
}

void stdout_puts(std::string_view s) {
  std::string line(s);
  line += '\n';
  machine().write_stdout(line);
}

// No size is passed, so dest must have room for the whole rectangle.
bool gettext(int left, int top, int right, int bottom, void* dest) {
  return machine().screen().gettext(left, top, right, bottom, static_cast<uint8_t*>(dest));
}
bool puttext(int left, int top, int right, int bottom, const void* src) {
  return machine().screen().puttext(left, top, right, bottom, static_cast<const uint8_t*>(src));
}
bool movetext(int left, int top, int right, int bottom, int destleft, int desttop) {
  return machine().screen().movetext(left, top, right, bottom, destleft, desttop);
}
TextInfo gettextinfo() { return machine().screen().gettextinfo(); }
void setcursortype(CursorType t) { machine().screen().setcursortype(t); }

int getch() { return machine().getch(); }
int getche() { return machine().getche(); }
bool kbhit() { return machine().kbhit(); }
void ungetch(int c) { machine().ungetch(c); }

int bioskey(int cmd) {
  // Fetched before the command is examined, so even an unknown command throws when no machine
  // runs.
  Machine& m = machine();
  switch (cmd) {
    case 0: return m.bios_read_key();
    case 1: {
      // 0 when no key waits; Ctrl-Break's word 0000h is told apart as -1.
      auto w = m.bios_key_ready();
      return !w ? 0 : *w == 0 ? -1 : *w;
    }
    case 2: return m.bios_shift_state();
    case 0x10: return m.bios_read_key_enhanced();
    // Unlike case 1, no key and a waiting 0000h both give 0.
    case 0x11: return m.bios_key_ready_enhanced().value_or(0);
    case 0x12: return m.bios_shift_state() | (m.keyboard().held_state() << 8);
    default: return 0;
  }
}

void delay(unsigned ms) { machine().delay(ms); }

}  // namespace pc
