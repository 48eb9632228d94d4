// The PC's text screen: a grid of cells, each a code page 437 character and an
// attribute byte, laid out exactly as text video memory (character at the even byte,
// attribute at the odd byte, row by row), with the console's text window, current
// attribute and cursor on top of it.
//
// Coordinates follow the console library the DOS programs were written against:
// columns and rows count from 1; gotoxy/wherex/wherey are relative to the current text
// window, every other rectangle (window, gettext, puttext, movetext, cell) is absolute.
// An attribute is background x 16 + foreground; bit 7 blinks unless blinking was
// switched off, when it selects the bright backgrounds 8 to 15.
#pragma once

#include <cstddef>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// What gettextinfo reported: the window (absolute, 1-based), the attributes, the
// screen size and the window-relative cursor.
struct TextInfo {
  int winleft, wintop, winright, winbottom;
  uint8_t attribute, normattr;
  int screenwidth, screenheight;
  int curx, cury;
};

// The three cursor shapes of _setcursortype.
enum class CursorType { None, Solid, Normal };

class TextScreen {
 public:
  explicit TextScreen(int columns = 80, int rows = 25);

  // A new mode: the screen is resized, cleared to blanks in attribute 7, the window
  // becomes the whole screen and the cursor goes home.  `char_height` is the height of
  // the font in scan lines (16 on VGA, 14 on EGA and monochrome, 8 on CGA and in the
  // 43- and 50-row modes); the cursor shape follows it.
  void reset(int columns, int rows, int char_height);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int char_height() const { return char_height_; }

  // --- text memory --------------------------------------------------------------
  // 2 bytes a cell, columns x rows cells; programs that wrote video memory directly
  // write here (offset ((row - 1) * columns + (column - 1)) * 2).
  uint8_t* memory() { return memory_.data(); }
  const uint8_t* memory() const { return memory_.data(); }
  std::size_t memory_size() const { return memory_.size(); }
  Cell cell(int column, int row) const;            // absolute; blank cell when outside
  void set_cell(int column, int row, Cell c);       // absolute; ignored when outside
  // The characters of a screen row (1-based), trailing blanks kept.
  std::string row_text(int row) const;

  // --- text window, attribute, cursor -------------------------------------------
  // An invalid rectangle (off the screen or inverted) is ignored, as the console did.
  void window(int left, int top, int right, int bottom);
  TextInfo gettextinfo() const;
  void textattr(uint8_t attr) { attr_ = attr; }
  void textcolor(int color) { attr_ = uint8_t((attr_ & 0x70) | (color & 0x8F)); }
  void textbackground(int color) { attr_ = uint8_t((attr_ & 0x8F) | ((color & 7) << 4)); }
  uint8_t attribute() const { return attr_; }
  void set_normal_attribute(uint8_t a) { normattr_ = a; }
  void normvideo() { attr_ = normattr_; }
  // Window-relative; a position outside the window is ignored.
  void gotoxy(int x, int y);
  int wherex() const { return cur_col_ - win_left_ + 1; }
  int wherey() const { return cur_row_ - win_top_ + 1; }

  // Absolute cursor, 1-based; the BIOS moves it anywhere on the screen, also outside
  // the window (then wherex/wherey report positions outside it, as the console did).
  int cursor_column() const { return cur_col_; }
  int cursor_row() const { return cur_row_; }
  void set_cursor(int column, int row);

  // Cursor shape in scan lines, as the video BIOS sets it (function 01h): bit 5 of
  // `start` hides the cursor.
  void set_cursor_shape(uint8_t start, uint8_t end);
  uint8_t cursor_start() const { return cursor_start_; }
  uint8_t cursor_end() const { return cursor_end_; }
  bool cursor_visible() const { return (cursor_start_ & 0x20) == 0 && cursor_start_ <= cursor_end_; }
  void setcursortype(CursorType t);

  // Blink (bit 7 blinks) or bright backgrounds (bit 7 is background intensity).
  void set_blink_enabled(bool on) { blink_ = on; }
  bool blink_enabled() const { return blink_; }

  // --- console output -------------------------------------------------------------
  // One character at the cursor in the current attribute, as the console wrote it:
  // 7 rings the bell, 8 moves left (not past the window's left edge), 10 moves down a
  // line (same column), 13 goes to the window's left edge; any other code is a glyph.
  // Past the window's right edge the text wraps; below its bottom the window scrolls
  // up one line, the new line blank in the current attribute.
  void putch(uint8_t c);
  void cputs(std::string_view s);
  // printf-style formatting through cputs.
  int cprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int vcprintf(const char* format, va_list ap);
  // Standard-output style: as cputs, but "\n" is a carriage return and a line feed.
  void tty_write(std::string_view s);

  void clrscr();   // the window, in the current attribute; cursor home
  void clreol();   // cursor to the window's right edge, in the current attribute
  void insline();  // a blank line at the cursor row; the rows below move down
  void delline();  // removes the cursor row; the rows below move up

  // --- rectangles (absolute, inclusive) -----------------------------------------------
  // 2 bytes a cell, row by row.  A rectangle that is inverted or reaches off the screen
  // fails (returns false, nothing read or written) rather than being clipped.
  bool gettext(int left, int top, int right, int bottom, uint8_t* dest) const;
  bool puttext(int left, int top, int right, int bottom, const uint8_t* src);
  bool movetext(int left, int top, int right, int bottom, int destleft, int desttop);
  std::optional<std::vector<uint8_t>> save(int left, int top, int right, int bottom) const;
  bool restore(int left, int top, int right, int bottom, const std::vector<uint8_t>& cells);

  // Scrolls the rectangle up (lines > 0) or down (lines < 0), blank lines in `attr`;
  // lines 0 or beyond the height clears it (video BIOS functions 06h and 07h).
  void scroll(int left, int top, int right, int bottom, int lines, uint8_t attr);

  // Video BIOS function 09h: `count` copies of the character with the attribute from
  // the cursor on, wrapping to the next rows, without moving the cursor; function 08h.
  void write_char_attr(uint8_t ch, uint8_t attr, int count);
  Cell read_char_attr() const { return cell(cur_col_, cur_row_); }

  // Called for every bell character written; the machine hands it to the host.
  std::function<void()> on_bell;
  // Counts changes (every write, clear, scroll, and direct memory writes announced by
  // touch()) so a host can repaint only when something changed.
  uint64_t generation() const { return generation_; }
  void touch();
  // Counts the writes of characters (not clears, scrolls or cursor moves): whether a
  // program wrote a message since some moment.
  uint64_t text_writes() const { return text_writes_; }
  // Called after every change with the rectangle of cells it touched (absolute, 1-based;
  // the whole screen for a direct memory write announced by touch()), and for a scroll
  // or clear (scroll()) with its lines and fill attribute: the machine draws console
  // text on the graphics screen and lets the host repaint.
  struct Change {
    int left, top, right, bottom;
    bool scroll = false;
    int lines = 0;  // as scroll() takes it
    uint8_t attr = 0;
  };
  std::function<void(const Change&)> on_change;

 private:
  bool valid_rect(int left, int top, int right, int bottom) const;
  std::size_t offset(int column, int row) const {
    return (std::size_t(row - 1) * columns_ + (column - 1)) * 2;
  }
  void line_feed();
  void changed(const Change& change, bool text);

  int columns_ = 80, rows_ = 25, char_height_ = 16;
  std::vector<uint8_t> memory_;
  int win_left_ = 1, win_top_ = 1, win_right_ = 80, win_bottom_ = 25;
  int cur_col_ = 1, cur_row_ = 1;
  uint8_t attr_ = 0x07, normattr_ = 0x07;
  uint8_t cursor_start_ = 14, cursor_end_ = 15;
  bool blink_ = true;
  uint64_t generation_ = 0;
  uint64_t text_writes_ = 0;
};

// Code page 437 to UTF-8, for dumps and messages; control codes 1 to 31 give their
// glyphs (smileys, arrows), 0 gives a blank.
std::string cp437_to_utf8(std::string_view s);

}  // namespace pc
