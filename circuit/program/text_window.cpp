/*
 * Draws framed windows on an 80 by 25 text screen and runs the prompts, action menus and paged
 * pick lists inside them, by keyboard or mouse. All drawing shares the console's active window,
 * colour and cursor, so the prompts and popups record that state and the cells beneath them first
 * and put both back at the end. MAKE_WINDOW leaves the inside of its frame active, and the text
 * and selection routines write relative to it. A popup lets GET_POS_MENU make the choice, while
 * LINES_TO_MENU alternates between selecting on a page and a popup bar that turns the pages.
 */
#include "circuit/program/text_window.h"

#include <algorithm>
#include <cctype>

#include "platform/pc/conio.h"

namespace zeko::tw {

// Stays 0 until MOUSE_RESET_AND_HIDE finds a mouse; while it is 0, showing, hiding and moving the
// pointer do nothing and the menus wait for keys alone.
int MOUSE_EXISTS = 0;

namespace {

// Packs the background into the high four bits and the text colour into the low four: background 1
// with text 14 gives 30.
int Attr(int back, int text) { return (back & 0x0F) * 16 + (text & 0x0F); }

// The corners are inclusive and already clamped, so Restore writes back exactly the cells that
// were read.
struct SavedText {
  int left, top, right, bottom;
  std::vector<uint8_t> cells;
};

// A rectangle clamped to the screen (a frame may reach one column or row past it).
SavedText Save(int left, int top, int right, int bottom) {
  SavedText s{std::max(1, left), std::max(1, top), std::min(80, right), std::min(25, bottom), {}};
  // A cell takes two bytes, character and attribute: a box of 42 columns and 3 rows needs 252.
  s.cells.resize(static_cast<std::size_t>(s.right - s.left + 1) * (s.bottom - s.top + 1) * 2);
  pc::gettext(s.left, s.top, s.right, s.bottom, s.cells.data());
  return s;
}
void Restore(const SavedText& s) { pc::puttext(s.left, s.top, s.right, s.bottom, s.cells.data()); }

struct SavedWindow {
  pc::TextInfo info;
};
SavedWindow Remember() { return {pc::gettextinfo()}; }
void Put(const SavedWindow& w) {
  // The window must be set first, since setting it sends the cursor home and the saved cursor
  // position is relative to it.
  pc::window(w.info.winleft, w.info.wintop, w.info.winright, w.info.winbottom);
  pc::textattr(w.info.attribute);
  pc::gotoxy(w.info.curx, w.info.cury);
}

void Window(int left, int top, int right, int bottom) {
  pc::window(std::max(1, left), std::max(1, top), std::min(80, right), std::min(25, bottom));
}

// The results are views into text and live only as long as it does. "a\n\nb\n" gives "a", "" and
// "b": empty lines inside count, but a final newline adds none.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

}  // namespace

// The first capital or digit in the item is its key, so "eXit" answers to X. An item with neither
// gives 0, which matches no typed character.
char HOT_KEY(std::string_view item) {
  for (char ch : item)
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return ch;
  return 0;
}

// Paints from the outside in: the whole area, the title bar, the frame, and last the inner window,
// which stays active with the cursor at its top left. It does not keep what was underneath, so a
// caller that needs it must save first.
MENU_STRUCT MAKE_WINDOW(int left, int top, int right, int bottom, int scroll, const MENU_COLOR_STRUCT& colors,
                        std::string_view title) {
  MENU_STRUCT w;
  w.LEFT = left, w.RIGHT = right, w.TOP = top, w.BOTTOM = bottom;
  w.COLORS = colors;
  w.BAR_TEXT = std::string(title);
  w.SCROLL = scroll;
  // The two frame rows are left out: top 5 and bottom 15 leave 9 rows.
  w.ROWS = bottom - top - 1;
  w.COLS = 1;
  w.COL_WIDTH = right - left - 1;
  w.TEXT_TYPE = 1;
  // Marked lines start out in reversed colours; callers may change this in the returned structure.
  w.SELECT_BACK = colors.TEXT;
  w.SELECT_TEXT = colors.BACK;
  pc::Machine& m = pc::machine();
  MOUSE_HIDE();
  Window(left, top, right, bottom);
  pc::textattr(Attr(colors.BACK, colors.TEXT));
  pc::clrscr();
  Window(left, top, right, top);
  pc::textattr(Attr(colors.BAR_BACK, colors.BAR_TEXT));
  pc::clrscr();
  const int width = right - left + 1;
  if (!title.empty()) {
    // Centres the title: 10 characters in a width of 42 start at column (42 - 10) / 2 + 1 = 17.
    pc::gotoxy((width - static_cast<int>(title.size())) / 2 + 1, 1);
    pc::cputs(title.substr(0, std::max(0, 80 - left)));
  }
  // The frame: the window reaches one beyond so that nothing wraps or scrolls.
  Window(left, top, right + 1, bottom + 1);
  pc::textattr(Attr(colors.BACK, colors.BAR_BACK));
  for (int r = top + 1; r <= bottom - 1; ++r) {
    pc::gotoxy(1, r - top + 1);
    pc::putch(179);
    if (right <= 80) {
      pc::gotoxy(right - left + 1, r - top + 1);
      pc::putch(179);
    }
  }
  if (bottom <= 25) {
    pc::gotoxy(1, bottom - top + 1);
    pc::putch(192);
    for (int x = left + 1; x <= std::min(right - 1, 80); ++x) pc::putch(196);
    // The corner is stored directly in the screen cell, because printing in column 80 of row 25
    // would move the cursor on and scroll the picture. The mask clears the top attribute bit.
    if (right <= 80) m.screen().set_cell(right, bottom, {217, static_cast<uint8_t>(Attr(colors.BACK, colors.BAR_BACK) & 0x7F)});
  }
  // Without scrolling, the window takes in the right and bottom border, so a line of full inner
  // width ends before the window's edge and does not wrap. With scrolling it must stay inside the
  // frame, or the frame would move with the text.
  if (scroll == 0)
    Window(left + 1, top + 1, right, bottom);
  else
    Window(left + 1, top + 1, right - 1, bottom - 1);
  pc::textattr(Attr(colors.BACK, colors.TEXT));
  pc::gotoxy(1, 1);
  return w;
}

void CLEAR_FULL_WINDOW(std::string_view title) { MAKE_WINDOW(1, 1, 80, 25, 0, NORMAL_COLORS, title); }

// Waits for a key; the low byte is the character and the high byte the scan code.
int READ_KEY() { return pc::bioskey(0) & 0xFFFF; }

void WAIT_FOR_ENTER() {
  for (;;) {
    if ((READ_KEY() & 0xFF) == 13) return;
  }
}

// Returns 13 with the typed text, or 27 with the buffer emptied. Once maximum characters are in,
// more are ignored, but Backspace, Enter and Esc still work.
int GET_KEY_INPUT(std::string& buffer, int maximum) {
  buffer.clear();
  for (;;) {
    int c = pc::getch();
    if (c == 0) {  // a key of two codes: the prompts take printable characters only
      pc::getch();
      continue;
    }
    if (c == 13) return 13;
    if (c == 27) {
      buffer.clear();
      return 27;
    }
    if (c == 8) {
      if (!buffer.empty()) {
        buffer.pop_back();
        // Steps back, overwrites the character with a blank and steps back again.
        pc::putch(8);
        pc::putch(' ');
        pc::putch(8);
      }
      continue;
    }
    if (c < 32 || c == 127) continue;
    if (static_cast<int>(buffer.size()) < maximum) {
      buffer.push_back(static_cast<char>(c));
      pc::putch(c);
    }
  }
}

// With input false it shows the prompt for two seconds and returns an empty text. Esc also returns
// an empty text, so a caller cannot tell it from a bare Enter.
std::string PROMPT_BOX(int row, int width, std::string_view title, std::string_view prompt, bool input) {
  const SavedWindow before = Remember();
  // Centres the box: width 40 gives columns 19 to 60, with 40 inside the frame.
  const int left = 39 - width / 2, right = width / 2 + 40;
  const SavedText under = Save(left, row, right, row + 2);
  MAKE_WINDOW(left, row, right, row + 2, 0, BOX_COLORS, title);
  pc::cputs(prompt);
  std::string buffer;
  if (input) {
    pc::setcursortype(pc::CursorType::Normal);
    // Leaves room for the prompt and one spare column: width 40 with a prompt of 12 characters
    // allows 27.
    GET_KEY_INPUT(buffer, std::max(0, width - static_cast<int>(prompt.size()) - 1));
  } else {
    pc::delay(2000);
  }
  Restore(under);
  Put(before);
  return buffer;
}

// The box stays on the screen with its inside as the active window; removing it is up to the
// caller.
void MESSAGE_BOX(int left, int top, int width, std::string_view title, std::string_view text) {
  MAKE_WINDOW(left, top, left + width + 1, top + 2, 0, BOX_COLORS, title);
  std::string_view t = text.substr(0, std::min<std::size_t>(text.size(), width));
  pc::cputs(t);
}

void DISPLAY_LINE(std::string_view text, int width) {
  std::size_t n = text.find('\n');
  if (n == std::string_view::npos) n = text.size();
  n = std::min<std::size_t>(n, width);
  std::string s(text.substr(0, n));
  // The blanks wipe out whatever longer text stood there before.
  s.resize(std::max<std::size_t>(width, 0), ' ');
  pc::cputs(s);
}

// Pads like DISPLAY_LINE but does not cut, so a longer text runs past width.
void DISPLAY_STRING(std::string_view text, int width) {
  std::size_t n = text.find('\n');
  if (n == std::string_view::npos) n = text.size();
  std::string s(text.substr(0, n));
  if (static_cast<int>(s.size()) < width) s.resize(width, ' ');
  pc::cputs(s);
}

void DISPLAY_WORD(std::string_view text, int width) {
  std::size_t n = text.find_first_of(" \n");
  if (n == std::string_view::npos) n = text.size();
  DISPLAY_LINE(text.substr(0, n), width);
}

// n counts from 0. line may be null to test only whether the line exists; otherwise it receives a
// view into text.
bool GET_NTH_LINE(std::string_view text, int n, std::string_view* line) {
  const auto lines = Lines(text);
  if (n < 0 || n >= static_cast<int>(lines.size())) return false;
  if (line) *line = lines[n];
  return true;
}

int COUNT_LINES(std::string_view text) { return static_cast<int>(Lines(text).size()); }

void FILL_WINDOW(std::string_view text, int rows, int cols, int width, int type) {
  const auto lines = Lines(text);
  const int n = std::min(static_cast<int>(lines.size()), rows * cols);
  if (n == 0 || cols < 1) return;
  const int k = n / cols + (n % cols ? 1 : 0);
  for (int j = 1; j <= std::min(rows, k); ++j) {
    for (int c = 0; c < cols; ++c) {
      const int i = j - 1 + c * k;
      if (i >= n) break;
      pc::gotoxy(1 + c * width, j);
      if (type == 1)
        DISPLAY_LINE(lines[i], width);
      else
        DISPLAY_WORD(lines[i], width);
    }
  }
}

void LINES_TO_WINDOW(const MENU_STRUCT& w, std::string_view text) {
  const SavedWindow before = Remember();
  MOUSE_HIDE();
  Window(w.LEFT + 1, w.TOP + 1, w.RIGHT, w.BOTTOM);
  pc::textattr(Attr(w.COLORS.BACK, w.COLORS.TEXT));
  FILL_WINDOW(text, w.ROWS, w.COLS, w.COL_WIDTH, w.TEXT_TYPE);
  Put(before);
}

// --- mouse --------------------------------------------------------------------------

void MOUSE_RESET_AND_HIDE() {
  pc::Machine& m = pc::machine();
  const pc::Mouse::Reset r = m.mouse().reset();
  // Parks the pointer in the top right corner: pixel 635 is column 635 / 8 + 1 = 80.
  if (r.status != 0) m.mouse().set_position(635, 0);
  MOUSE_EXISTS = r.status != 0 ? 1 : 0;
  if (MOUSE_EXISTS) MOUSE_HIDE();
}

void MOUSE_SHOW() {
  if (!MOUSE_EXISTS) return;
  pc::Mouse& mouse = pc::machine().mouse();
  // Asking for the state first makes repeated calls harmless, so drawing code may hide the pointer
  // without knowing whether it is shown.
  if (!mouse.visible()) mouse.show();
}

void MOUSE_HIDE() {
  if (!MOUSE_EXISTS) return;
  pc::Mouse& mouse = pc::machine().mouse();
  if (mouse.visible()) mouse.hide();
}

MousePos MOUSE_POS() {
  const pc::Mouse::Position p = pc::machine().poll_mouse();
  return {p.buttons, p.x, p.y, p.x / 8 + 1, p.y / 8 + 1};
}

void MOUSE_MOVETO_CHAR(int col, int row) {
  // Aims at the last pixel of the cell, which MOUSE_POS maps back to the same cell: column 5 gives
  // 39, and 39 / 8 + 1 = 5.
  if (MOUSE_EXISTS) pc::machine().mouse().set_position(8 * col - 1, 8 * row - 1);
}

// Turns the button masks 1 and 2 into the button numbers 0 and 1.
int MOUSE_RELEASED(int button) { return pc::machine().mouse_released(button / 2).count; }

namespace {

// Waits for the left button to come up.
void AwaitRelease() {
  while (pc::machine().mouse().position().buttons & 1) MOUSE_POS();
}

}  // namespace

// --- action menus ----------------------------------------------------------------------

int RET_ESC(int) { return 27; }

// Returns the chosen index counted from 0. The menu needs at least one entry, and its items must
// already stand in the active window from row 1 on.
int GET_POS_MENU(const ACTION_MENU_STRUCT& menu, int start) {
  const int n = static_cast<int>(menu.ENTRY.size());
  int cur = std::clamp(start, 0, n - 1);
  const int normal = Attr(menu.COLORS.BACK, menu.COLORS.TEXT);
  const int reverse = Attr(menu.COLORS.TEXT, menu.COLORS.BACK);
  auto draw = [&](int i, bool high) {
    MOUSE_HIDE();
    pc::textattr(high ? reverse : normal);
    pc::gotoxy(1, i + 1);
    DISPLAY_STRING(menu.ENTRY[i].ITEM, menu.COL_WIDTH);
  };
  auto move = [&](int to) {
    if (to == cur) return;
    draw(cur, false);
    cur = to;
    draw(cur, true);
  };
  draw(cur, true);
  // Puts the pointer on the highlighted entry; otherwise the first poll could move the highlight
  // to wherever the pointer was left.
  MOUSE_MOVETO_CHAR(menu.LEFT + 1, menu.TOP + 1 + cur);
  for (;;) {
    // The mouse is polled only while no key is waiting. Without a mouse the loop goes straight on
    // and blocks in READ_KEY.
    if (MOUSE_EXISTS && pc::bioskey(1) == 0) {
      MOUSE_SHOW();
      const MousePos p = MOUSE_POS();
      // A press between two polls counts too.
      const bool press = (p.buttons & 1) || pc::machine().mouse().pressed(0).count > 0;
      const bool inColumns = p.col >= menu.LEFT + 1 && p.col <= menu.LEFT + menu.COL_WIDTH;
      const int item = p.row - menu.TOP - 1;
      if (inColumns && item >= 0 && item < n) {
        if (item != cur) move(item);
        if (press) {
          // Waiting for the release keeps one long press from also choosing in the next menu.
          AwaitRelease();
          MOUSE_HIDE();
          return cur;
        }
      }
      continue;
    }
    const int key = READ_KEY();
    const int ch = key & 0xFF, scan = (key >> 8) & 0xFF;
    if (ch == 0 || ch == 0xE0) {
      if (scan == kUp && cur > 0) move(cur - 1);
      if (scan == kDown && cur < n - 1) move(cur + 1);
      MOUSE_MOVETO_CHAR(menu.LEFT + 1, menu.TOP + 1 + cur);
      continue;
    }
    if (ch == 13) {
      MOUSE_HIDE();
      return cur;
    }
    // Esc counts as Q, so it picks the entry with that hot key and does nothing in a menu that has
    // none.
    const char want = static_cast<char>(std::toupper(ch == 27 ? 'Q' : ch));
    for (int i = 0; i < n; ++i) {
      if (HOT_KEY(menu.ENTRY[i].ITEM) == want) {
        move(i);
        MOUSE_HIDE();
        return i;
      }
    }
  }
}

int POPUP_MENU(const ACTION_MENU_STRUCT& menu, int start) {
  const SavedWindow before = Remember();
  const int n = static_cast<int>(menu.ENTRY.size());
  const int right = menu.LEFT + menu.COL_WIDTH + 1, bottom = menu.TOP + n + 1;
  // Saves one column and one row more than the frame, since MAKE_WINDOW's drawing window reaches
  // that far.
  const SavedText under = Save(menu.LEFT, menu.TOP, right + 1, bottom + 1);
  MAKE_WINDOW(menu.LEFT, menu.TOP, right, bottom, 0, menu.COLORS, menu.BAR_TEXT);
  pc::setcursortype(pc::CursorType::None);
  for (int i = 0; i < n; ++i) {
    pc::gotoxy(1, i + 1);
    DISPLAY_STRING(menu.ENTRY[i].ITEM, menu.COL_WIDTH);
  }
  const int i = GET_POS_MENU(menu, start);
  // Entries count from 1 here, unlike start. An entry's function runs while the popup is still on
  // the screen, and its result replaces the number.
  const int result = menu.ENTRY[i].FUNC ? menu.ENTRY[i].FUNC(i + 1) : i + 1;
  MOUSE_HIDE();
  Restore(under);
  Put(before);
  return result;
}

void RUN_MENU(const ACTION_MENU_STRUCT& menu, const std::function<void()>& behind) {
  int r = 2;
  while (r != 27) {
    if (behind) behind();
    // Reopens on the entry just used: result 3 becomes start 2. The initial 2 highlights the
    // second entry, as does a result of 0.
    r = POPUP_MENU(menu, r == 0 ? 1 : r - 1);
  }
}

// --- pick list ----------------------------------------------------------------------------

int GET_ATTR() {
  const pc::TextInfo t = pc::gettextinfo();
  // The cursor is relative to the window and both count from 1, hence the minus one: window left
  // 10 with cursor column 1 is screen column 10.
  return pc::machine().screen().cell(t.winleft + t.curx - 1, t.wintop + t.cury - 1).attr;
}

void SAY_MORE(const MENU_STRUCT& w) {
  const SavedWindow before = Remember();
  MOUSE_HIDE();
  Window(1, 1, 80, 25);
  pc::textattr(Attr(w.COLORS.BACK, w.COLORS.BAR_BACK));
  pc::gotoxy(w.RIGHT - 15, w.BOTTOM);
  pc::cputs(" Esc for more ");
  Put(before);
}

// Works on the page that starts at line first, already drawn in the active window. Returns 0 once
// a line is chosen and CTRL1 is 1; otherwise choosing marks or unmarks lines until Esc, '/' or the
// right button returns 1.
int SELECT_FROM_MENU(MENU_STRUCT& w, const std::vector<std::string>& lines, int first) {
  const int C = w.COLS, W = w.COL_WIDTH;
  int R = w.BOTTOM - w.TOP - 1;
  const int N = static_cast<int>(lines.size()) - first;
  if (N <= 0) return 1;
  // A page that is not full has shorter columns, as FILL_WINDOW draws it: 7 lines in 3 columns
  // make R = 3. Otherwise col * R + row would name the wrong line.
  if (N < R * C) R = N / C + (N % C ? 1 : 0);
  const int normal = Attr(w.COLORS.BACK, w.COLORS.TEXT);
  const int marked = Attr(w.SELECT_BACK, w.SELECT_TEXT);
  const int pageLines = std::min(N, R * C);
  auto exists = [&](int row, int col) { return row >= 0 && row < R && col >= 0 && col * R + row < pageLines; };
  std::vector<int> attrs(pageLines, normal);
  for (int i = 0; i < pageLines; ++i) {
    pc::gotoxy(1 + (i / R) * W, 1 + i % R);
    // Marks are read back from the colours on the screen, so a page restored from its saved image
    // keeps its earlier choices.
    attrs[i] = GET_ATTR();
  }
  int row = 0, col = 0, s = 0, p = 0;
  auto draw = [&](bool cursor) {
    MOUSE_HIDE();
    const int i = col * R + row;
    pc::gotoxy(1 + col * W, 1 + row);
    pc::textattr(cursor ? Attr(w.COLORS.TEXT, w.COLORS.BACK) : attrs[i]);
    DISPLAY_LINE(lines[first + i], W);
  };
  auto choose = [&]() {
    const int i = col * R + row;
    // Choosing toggles: the function gets 1 when the line becomes marked and 0 when the mark is
    // taken off.
    const int flag = attrs[i] != marked ? 1 : 0;
    if (w.FUNC) w.FUNC(lines[first + i], flag);
    attrs[i] = flag ? marked : normal;
  };
  draw(true);
  for (;;) {
    if (MOUSE_EXISTS && pc::bioskey(1) == 0) {
      MOUSE_SHOW();
      const MousePos m = MOUSE_POS();
      if ((m.buttons & 2) || pc::machine().mouse().pressed(1).count > 0) {
        draw(false);
        return 1;
      }
      const int r = m.row - w.TOP - 1, c = (m.col - w.LEFT - 1) / std::max(1, W);
      if (m.col > w.LEFT && m.col <= w.LEFT + C * W && r >= 0 && r < R && (r != row || c != col || m.buttons)) {
        if (exists(r, c) && (r != row || c != col)) {
          draw(false);
          row = r, col = c;
          draw(true);
        }
        if (m.buttons & 1) {
          choose();
          if (w.CTRL1 == 1) {
            AwaitRelease();
            return 0;
          }
          AwaitRelease();
          draw(true);
        }
      }
      continue;
    }
    const int key = READ_KEY();
    const int ch = key & 0xFF, scan = (key >> 8) & 0xFF;
    // Gives the old line its own colours before anything moves; the new one is highlighted at the
    // end of the loop.
    draw(false);
    if (ch == 27 || ch == '/') return 1;
    if (ch == 13) {
      choose();
      if (w.CTRL1 == 1) return 0;
      // Unless CTRL2 is 1, Enter moves on after marking: down, then to the top of the next column,
      // then back to the first line.
      if (w.CTRL2 != 1) {
        if (exists(row + 1, col)) ++row;
        else if (exists(0, col + 1)) row = 0, ++col;
        else row = 0, col = 0;
      }
    } else if (ch == 0 || ch == 0xE0) {
      if (scan == kDown) {
        if (exists(row + 1, col)) ++row;
        else if (exists(0, col + 1)) row = 0, ++col;
        else row = 0, col = 0;
      } else if (scan == kRight) {
        col = exists(row, col + 1) ? col + 1 : 0;
      } else if (scan == kUp) {
        if (row > 0) --row;
      } else if (scan == kLeft) {
        if (col > 0) --col;
      } else if (scan == kHome) {
        row = col = 0;
        s = p = 0;
      }
    } else {
      const char c = static_cast<char>(std::tolower(ch));
      int f = -1;
      // Typed letters search step by step, comparing only position p from line s onward. With
      // "CAP", "RES", "RLC", typing r stops at RES, and then l finds RLC by its second letter. A
      // miss starts over.
      for (int i = s; i < static_cast<int>(lines.size()); ++i) {
        const std::string& l = lines[i];
        if (p < static_cast<int>(l.size()) && std::tolower(static_cast<unsigned char>(l[p])) == c) {
          f = i;
          break;
        }
      }
      if (f < 0) {
        s = p = 0;
      } else {
        // The search covers the lines of all pages, but the cursor moves only when the hit lies on
        // this one.
        if (f >= first && f < first + pageLines) {
          row = (f - first) % R;
          col = (f - first) / R;
        }
        s = f;
        ++p;
      }
    }
    draw(true);
    MOUSE_MOVETO_CHAR(w.LEFT + 1 + col * W, w.TOP + 1 + row);
  }
}

// Shows the lines a page at a time in overlapping windows and returns the last window opened. w
// must already be drawn and have room for at least one line.
MENU_STRUCT LINES_TO_MENU(MENU_STRUCT w, const std::vector<std::string>& lines, const ACTION_MENU_STRUCT& bar) {
  if (lines.empty()) return w;
  const int P = w.COLS * (w.BOTTOM - w.TOP - 1);
  const int total = static_cast<int>(lines.size());
  // Rounds up: 25 lines at 10 a page make 3 pages.
  const int pages = (total + P - 1) / P;
  std::vector<MENU_STRUCT> shown{w};
  std::vector<SavedText> images;
  auto textOf = [&](int page) {
    std::string t;
    for (int i = page * P; i < std::min(total, (page + 1) * P); ++i) t += lines[i] + "\n";
    return t;
  };
  auto fill = [&](int page) {
    MENU_STRUCT& pw = shown[page];
    Window(pw.LEFT + 1, pw.TOP + 1, pw.RIGHT, pw.BOTTOM);
    pc::textattr(Attr(pw.COLORS.BACK, pw.COLORS.TEXT));
    FILL_WINDOW(textOf(page), pw.BOTTOM - pw.TOP - 1, pw.COLS, pw.COL_WIDTH, pw.TEXT_TYPE);
    if ((page + 1) * P < total) SAY_MORE(pw);
  };
  fill(0);
  int cur = 0, lastBar = 1;
  bool lastSeen = pages == 1;
  for (;;) {
    MENU_STRUCT& pw = shown[cur];
    Window(pw.LEFT + 1, pw.TOP + 1, pw.RIGHT, pw.BOTTOM);
    if (SELECT_FROM_MENU(pw, lines, cur * P) == 0) return shown.back();
    if (pages == 1) return shown.back();
    if (static_cast<int>(images.size()) <= cur) images.resize(cur + 1);
    // Taken before the bar pops up, so the image holds the page with its marks and without the
    // bar.
    images[cur] = Save(pw.LEFT, pw.TOP, pw.RIGHT, pw.BOTTOM);
    ACTION_MENU_STRUCT b = bar;
    b.LEFT = pw.RIGHT - 10;
    b.TOP = pw.TOP;
    int start = 1;
    // Suggests going forward until the last page has been seen. After that it suggests back on the
    // last page, forward on the first, and the direction last used in between.
    if (lastSeen) start = cur == pages - 1 ? 0 : cur == 0 ? 1 : lastBar;
    const int r = POPUP_MENU(b, start);
    if (r == 1) {
      lastBar = 0;
      if (cur > 0) {
        --cur;
        Restore(images[cur]);
      }
    } else if (r == 2) {
      lastBar = 1;
      if (cur + 1 < static_cast<int>(shown.size())) {
        // The windows overlap, so the neighbours are redrawn in order and the page being entered
        // comes last, on top.
        if (cur > 0) Restore(images[cur - 1]);
        Restore(images[cur]);
        ++cur;
        if (cur < static_cast<int>(images.size())) Restore(images[cur]);
      } else if ((cur + 1) * P < total) {
        MENU_STRUCT next = MAKE_WINDOW(pw.LEFT + 3, pw.TOP + 2, pw.RIGHT + 3, pw.BOTTOM + 2, 0, pw.COLORS, pw.BAR_TEXT);
        next.COLS = pw.COLS, next.COL_WIDTH = pw.COL_WIDTH, next.SELECT_TEXT = pw.SELECT_TEXT;
        next.SELECT_BACK = pw.SELECT_BACK, next.TEXT_TYPE = pw.TEXT_TYPE, next.FUNC = pw.FUNC;
        next.CTRL1 = pw.CTRL1, next.CTRL2 = pw.CTRL2;
        // Adding to the vector can move its elements, which leaves pw dangling; everything needed
        // from it is copied into next beforehand.
        shown.push_back(next);
        ++cur;
        fill(cur);
        if (cur == pages - 1) lastSeen = true;
      }
    } else if (r == 27) {
      return shown.back();
    } else {
      // Any other result of the bar is passed on in the current page's window, while the function
      // still returns the last window opened.
      shown[cur].RET_VALUE = r;
      return shown.back();
    }
  }
}

}  // namespace zeko::tw
