#include "conlib/line_input.h"

#include <algorithm>

#include "platform/pc/conio.h"

namespace conlib {

void clrline(int column, int count) {
  pc::TextScreen& s = pc::machine().screen();
  const int row = s.wherey();
  s.gotoxy(column, row);
  // Into the cells from the cursor on, so that a field that ends at the window's edge
  // does not scroll the window as the console's own output would.
  const uint8_t attr = s.attribute();
  for (int i = 0; i < count; ++i)
    s.set_cell(s.cursor_column() + i, s.cursor_row(), pc::Cell{' ', attr});
  s.gotoxy(column, row);
}

int get_input(int max_length, std::string* text, std::string_view exit_keys,
              std::string_view extended_exit_keys) {
  const int length = std::clamp(max_length, 0, 80);
  if (text->size() > std::size_t(length)) text->resize(std::size_t(length));
  const int column = pc::wherex();
  clrline(column, length);
  pc::cputs(*text);

  const bool had_default = !text->empty();
  bool fresh = true;           // the default text is still untouched
  bool stored_nonblank = false;
  int shown = int(text->size());  // characters of the field on the screen

  for (;;) {
    int key = pc::getch();
    if (key == 0) {
      const int scan = pc::getch();
      if (scan != 0 && extended_exit_keys.find(char(scan)) != std::string_view::npos)
        return -scan;
      if (scan != 75) continue;  // only the Left arrow edits; other extended keys are ignored
      key = 8;
    } else if (exit_keys.find(char(key)) != std::string_view::npos) {
      return key;
    }
    if (key == '\r') return 0;
    if (key == 8) {
      fresh = false;
      if (shown > 0) {
        pc::cputs("\b \b");
        --shown;
        // Unstored blanks can only stand before every stored character, so the last
        // character on the screen is a stored one while the text is not empty.
        if (!text->empty()) text->pop_back();
      }
      continue;
    }
    if (fresh) {
      fresh = false;
      clrline(column, length);
      text->clear();
      shown = 0;
    }
    if (shown >= length) {
      pc::putch(7);
      continue;
    }
    if (key >= 33 && key <= 126) {
      pc::putch(key);
      text->push_back(char(key));
      stored_nonblank = true;
      ++shown;
    } else if (key == ' ') {
      pc::putch(' ');
      if (had_default || stored_nonblank) text->push_back(' ');
      ++shown;
    }
  }
}

}  // namespace conlib
