// The console calls of the DOS programs as free functions on the machine that is
// running (pc::run makes it current), so a program module reads as it was written:
//
//   pc::window(10, 5, 40, 12); pc::textattr(0x1F); pc::clrscr();
//   pc::cputs("Load a circuit"); int k = pc::getch(); if (k == 0) k = -pc::getch();
//
// Every function does what the same-named TextScreen or Machine member does; calling
// one while no machine runs throws std::logic_error.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc/machine.h"

namespace pc {

Machine& machine();  // the current machine, or std::logic_error

void window(int left, int top, int right, int bottom);
void gotoxy(int x, int y);
int wherex();
int wherey();
void textattr(int attr);
void textcolor(int color);
void textbackground(int color);
void clrscr();
void clreol();
void insline();
void delline();
int putch(int c);
void cputs(std::string_view s);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Standard-output style, as the programs' printf and puts wrote their usage and start-up
// messages: "\n" is a carriage return and a line feed, and the text goes to standard
// error as well (Machine::write_stdout), so it is still there when the window has gone.
// stdout_puts adds the line end as puts did.
int stdout_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void stdout_puts(std::string_view s);
bool gettext(int left, int top, int right, int bottom, void* dest);
bool puttext(int left, int top, int right, int bottom, const void* src);
bool movetext(int left, int top, int right, int bottom, int destleft, int desttop);
TextInfo gettextinfo();
void setcursortype(CursorType t);

int getch();
int getche();
bool kbhit();
void ungetch(int c);
// bioskey(0) waits for a key word, bioskey(1) gives the next word without removing it
// (0 when none, -1 for Ctrl-Break's 0000h), bioskey(2) the shift state; 10h, 11h and 12h as the enhanced service.
int bioskey(int cmd);
void delay(unsigned ms);

}  // namespace pc
