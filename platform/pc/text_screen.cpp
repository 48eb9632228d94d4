/*
 * Keeps the screen as one byte vector of character and attribute pairs and carries out console and
 * BIOS style operations on it. Strings and formatted text all pass through putch(), which stores
 * glyphs with set_cell() and leaves wrapping to line_feed(); clearing the window, inserting and
 * deleting lines, and scrolling share scroll(). These writes end in changed(), which advances the
 * counters and then calls the listener. Code that writes through memory() gets none of this until
 * it calls touch(). The cursor and window are held in absolute 1-based coordinates, and gotoxy()
 * converts from window-relative ones.
 */
#include "platform/pc/text_screen.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace pc {

TextScreen::TextScreen(int columns, int rows) { reset(columns, rows, 16); }

// Sizes are clamped, not rejected, so the grid has at least one cell and the cursor arithmetic
// below cannot go negative. The current attribute attr_ is left as it was. Pointers obtained from
// memory() must be fetched again afterwards, since assign() may reallocate.
void TextScreen::reset(int columns, int rows, int char_height) {
  columns_ = std::clamp(columns, 1, 132);
  rows_ = std::clamp(rows, 1, 60);
  char_height_ = std::clamp(char_height, 8, 16);
  memory_.assign(std::size_t(columns_) * rows_ * 2, 0);
  for (std::size_t i = 0; i < memory_.size(); i += 2) {
    memory_[i] = ' ';
    memory_[i + 1] = 0x07;
  }
  win_left_ = 1;
  win_top_ = 1;
  win_right_ = columns_;
  win_bottom_ = rows_;
  cur_col_ = cur_row_ = 1;
  // The BIOS's underline cursor: the last two scan lines of the cell.
  cursor_start_ = uint8_t(char_height_ - 2);
  cursor_end_ = uint8_t(char_height_ - 1);
  ++generation_;
}

Cell TextScreen::cell(int column, int row) const {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return Cell{' ', 0x07};
  std::size_t o = offset(column, row);
  return Cell{memory_[o], memory_[o + 1]};
}

void TextScreen::set_cell(int column, int row, Cell c) {
  // offset() does no checking of its own, so this test is what keeps the write inside memory_.
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return;
  std::size_t o = offset(column, row);
  memory_[o] = c.ch;
  memory_[o + 1] = c.attr;
  changed({column, row, column, row}, true);
}

// A valid row gives exactly columns() bytes, in code page 437 and with any NUL bytes kept; an
// invalid row gives an empty string.
std::string TextScreen::row_text(int row) const {
  std::string s;
  if (row < 1 || row > rows_) return s;
  s.reserve(columns_);
  for (int c = 1; c <= columns_; ++c) s.push_back(char(memory_[offset(c, row)]));
  return s;
}

void TextScreen::window(int left, int top, int right, int bottom) {
  if (!valid_rect(left, top, right, bottom)) return;
  win_left_ = left;
  win_top_ = top;
  win_right_ = right;
  win_bottom_ = bottom;
  cur_col_ = left;
  cur_row_ = top;
}

TextInfo TextScreen::gettextinfo() const {
  return TextInfo{win_left_, win_top_, win_right_, win_bottom_, attr_, normattr_,
                  columns_, rows_, wherex(), wherey()};
}

void TextScreen::gotoxy(int x, int y) {
  if (x < 1 || y < 1 || x > win_right_ - win_left_ + 1 || y > win_bottom_ - win_top_ + 1) return;
  // With a window from column 11 to 30, x = 20 gives 11 + 20 - 1 = 30, the right edge.
  cur_col_ = win_left_ + x - 1;
  cur_row_ = win_top_ + y - 1;
}

// Clamps to the screen and ignores the window, unlike gotoxy(), which drops a bad position. The
// output methods must therefore cope with a cursor outside the window.
void TextScreen::set_cursor(int column, int row) {
  cur_col_ = std::clamp(column, 1, columns_);
  cur_row_ = std::clamp(row, 1, rows_);
}

void TextScreen::set_cursor_shape(uint8_t start, uint8_t end) {
  // Six bits are kept so that the hide flag in bit 5 survives; the end line needs only five.
  cursor_start_ = start & 0x3F;
  cursor_end_ = end & 0x1F;
  ++generation_;
}

void TextScreen::setcursortype(CursorType t) {
  switch (t) {
    case CursorType::None: set_cursor_shape(0x20, 0); break;
    case CursorType::Solid: set_cursor_shape(0, uint8_t(char_height_ - 1)); break;
    case CursorType::Normal:
      set_cursor_shape(uint8_t(char_height_ - 2), uint8_t(char_height_ - 1));
      break;
  }
}

// On the bottom row the cursor stays put and the text moves up instead. The column is never
// changed here, so callers wanting a new line set it themselves.
void TextScreen::line_feed() {
  if (cur_row_ < win_bottom_) {
    ++cur_row_;
  } else {
    scroll(win_left_, win_top_, win_right_, win_bottom_, 1, attr_);
  }
}

void TextScreen::putch(uint8_t c) {
  switch (c) {
    case 7:
      if (on_bell) on_bell();
      return;
    case 8:
      // Comparing with > also keeps a cursor that already stands left of the window from moving
      // further.
      if (cur_col_ > win_left_) --cur_col_;
      return;
    case 10:
      line_feed();
      return;
    case 13:
      cur_col_ = win_left_;
      return;
    default: break;
  }
  // The cursor may stand outside the window after a BIOS move; the glyph still goes
  // where the cursor is, and the window's rules apply from there on.
  set_cell(cur_col_, cur_row_, Cell{c, attr_});
  ++cur_col_;
  // Tested right after the glyph, so the wrap happens at once and not when the next character
  // comes. A cursor placed right of the window returns to the left edge after one glyph.
  if (cur_col_ > win_right_) {
    cur_col_ = win_left_;
    line_feed();
  }
}

void TextScreen::cputs(std::string_view s) {
  // The cast matters where char is signed: codes from 128 up would otherwise be negative.
  for (char c : s) putch(uint8_t(c));
}

int TextScreen::cprintf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = vcprintf(format, ap);
  va_end(ap);
  return n;
}

// Formats twice: the first pass only measures, the second fills a buffer of that size. A
// formatting error returns the negative result and prints nothing.
int TextScreen::vcprintf(const char* format, va_list ap) {
  // The measuring pass uses up its argument list, so it gets a copy and ap stays fresh for the
  // second pass.
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return n;
  std::string buf(std::size_t(n) + 1, '\0');
  std::vsnprintf(buf.data(), buf.size(), format, ap);
  // Drops the terminating NUL, which putch() would otherwise draw as a glyph.
  buf.resize(std::size_t(n));
  cputs(buf);
  return n;
}

void TextScreen::tty_write(std::string_view s) {
  for (char c : s) {
    // Needed because line_feed() keeps the column. It goes first, so a scroll caused by the line
    // feed finds the cursor already at the left edge.
    if (c == '\n') putch('\r');
    putch(uint8_t(c));
  }
}

void TextScreen::clrscr() {
  // Zero lines asks scroll() to blank the whole rectangle, and the listener hears of it as one
  // change.
  scroll(win_left_, win_top_, win_right_, win_bottom_, 0, attr_);
  cur_col_ = win_left_;
  cur_row_ = win_top_;
}

void TextScreen::clreol() {
  if (cur_row_ < 1 || cur_row_ > rows_) return;
  // A cursor right of the window clears nothing, as the loop then starts past its end. The cursor
  // itself does not move.
  for (int c = std::max(cur_col_, 1); c <= win_right_; ++c) set_cell(c, cur_row_, Cell{' ', attr_});
}

void TextScreen::insline() {
  if (cur_row_ < win_top_ || cur_row_ > win_bottom_) return;
  // Only the part from the cursor row down is shifted, so the window's last row drops out. On the
  // last row itself the height is 1 and scroll() simply blanks it.
  scroll(win_left_, cur_row_, win_right_, win_bottom_, -1, attr_);
}

void TextScreen::delline() {
  if (cur_row_ < win_top_ || cur_row_ > win_bottom_) return;
  scroll(win_left_, cur_row_, win_right_, win_bottom_, 1, attr_);
}

bool TextScreen::valid_rect(int left, int top, int right, int bottom) const {
  return left >= 1 && top >= 1 && right <= columns_ && bottom <= rows_ && left <= right &&
         top <= bottom;
}

// Rows are packed without gaps, so dest must have room for width x height x 2 bytes; the size
// cannot be checked here.
bool TextScreen::gettext(int left, int top, int right, int bottom, uint8_t* dest) const {
  if (!valid_rect(left, top, right, bottom) || dest == nullptr) return false;
  std::size_t width = std::size_t(right - left + 1) * 2;
  for (int r = top; r <= bottom; ++r, dest += width)
    std::memcpy(dest, memory_.data() + offset(left, r), width);
  return true;
}

bool TextScreen::puttext(int left, int top, int right, int bottom, const uint8_t* src) {
  if (!valid_rect(left, top, right, bottom) || src == nullptr) return false;
  std::size_t width = std::size_t(right - left + 1) * 2;
  for (int r = top; r <= bottom; ++r, src += width)
    std::memcpy(memory_.data() + offset(left, r), src, width);
  // Reported once, after the last row is copied, so the listener sees the finished rectangle.
  changed({left, top, right, bottom}, true);
  return true;
}

bool TextScreen::movetext(int left, int top, int right, int bottom, int destleft, int desttop) {
  int destright = destleft + right - left, destbottom = desttop + bottom - top;
  if (!valid_rect(left, top, right, bottom) || !valid_rect(destleft, desttop, destright, destbottom))
    return false;
  // Through a copy, so overlapping rectangles move as a whole.
  std::vector<uint8_t> tmp(std::size_t(right - left + 1) * (bottom - top + 1) * 2);
  gettext(left, top, right, bottom, tmp.data());
  return puttext(destleft, desttop, destright, destbottom, tmp.data());
}

std::optional<std::vector<uint8_t>> TextScreen::save(int left, int top, int right, int bottom) const {
  if (!valid_rect(left, top, right, bottom)) return std::nullopt;
  std::vector<uint8_t> v(std::size_t(right - left + 1) * (bottom - top + 1) * 2);
  gettext(left, top, right, bottom, v.data());
  return v;
}

bool TextScreen::restore(int left, int top, int right, int bottom, const std::vector<uint8_t>& cells) {
  if (!valid_rect(left, top, right, bottom)) return false;
  // puttext() gets a bare pointer and would read past the end of a short block, so the size has to
  // be checked here.
  if (cells.size() != std::size_t(right - left + 1) * (bottom - top + 1) * 2) return false;
  return puttext(left, top, right, bottom, cells.data());
}

// Clips to the screen where the rectangle functions would fail. Moved rows keep their attributes;
// only the rows that open up take attr.
void TextScreen::scroll(int left, int top, int right, int bottom, int lines, uint8_t attr) {
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, columns_);
  bottom = std::min(bottom, rows_);
  if (left > right || top > bottom) return;
  int height = bottom - top + 1;
  std::size_t width = std::size_t(right - left + 1) * 2;
  auto blank_row = [&](int r) {
    for (int c = left; c <= right; ++c) {
      std::size_t o = offset(c, r);
      memory_[o] = ' ';
      memory_[o + 1] = attr;
    }
  };
  if (lines == 0 || lines >= height || -lines >= height) {
    for (int r = top; r <= bottom; ++r) blank_row(r);
  } else if (lines > 0) {
    // Works from the top down so that each source row is read before it is overwritten; the
    // downward scroll below runs from the bottom for the same reason.
    for (int r = top; r + lines <= bottom; ++r)
      std::memmove(memory_.data() + offset(left, r), memory_.data() + offset(left, r + lines), width);
    for (int r = bottom - lines + 1; r <= bottom; ++r) blank_row(r);
  } else {
    int n = -lines;
    for (int r = bottom; r - n >= top; --r)
      std::memmove(memory_.data() + offset(left, r), memory_.data() + offset(left, r - n), width);
    for (int r = top; r < top + n; ++r) blank_row(r);
  }
  changed({left, top, right, bottom, true, lines, attr}, false);
}

void TextScreen::write_char_attr(uint8_t ch, uint8_t attr, int count) {
  if (cur_col_ < 1 || cur_row_ < 1) return;
  std::size_t o = offset(cur_col_, cur_row_);
  int n = 0;
  // Stops at the end of memory, so copies that do not fit are dropped without scrolling.
  for (; n < count && o + 1 < memory_.size(); ++n, o += 2) {
    memory_[o] = ch;
    memory_[o + 1] = attr;
  }
  if (n == 0) return;
  // The copies may run on over the following rows.
  int last = (cur_row_ - 1) * columns_ + cur_col_ - 1 + n - 1;
  int last_row = last / columns_ + 1;
  if (last_row == cur_row_) changed({cur_col_, cur_row_, last % columns_ + 1, cur_row_}, true);
  else changed({1, cur_row_, columns_, last_row}, true);
}

void TextScreen::changed(const Change& change, bool text) {
  // The counters move before the callback, so a listener that reads generation() already sees the
  // new value.
  ++generation_;
  if (text) ++text_writes_;
  if (on_change) on_change(change);
}

// What was written directly is unknown here, so it counts as text and the whole screen is
// reported.
void TextScreen::touch() {
  ++generation_;
  ++text_writes_;
  if (on_change) on_change({1, 1, columns_, rows_});
}

namespace {

// Indexed by the code itself; entry 0 is a space, so a NUL cell prints as a blank.
constexpr uint16_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
// Indexed by the code minus 128.
constexpr uint16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Three bytes are enough because the table values all lie below 0x10000. For example 0x2554
// becomes E2 95 94.
void append_utf8(std::string& out, uint32_t u) {
  if (u < 0x80) {
    out.push_back(char(u));
  } else if (u < 0x800) {
    out.push_back(char(0xC0 | (u >> 6)));
    out.push_back(char(0x80 | (u & 0x3F)));
  } else {
    out.push_back(char(0xE0 | (u >> 12)));
    out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(char(0x80 | (u & 0x3F)));
  }
}

}  // namespace

std::string cp437_to_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    uint8_t c = uint8_t(ch);
    // Code 127 lies outside both tables and is mapped on its own; 32 to 126 equal their Unicode
    // values.
    uint32_t u = c < 32 ? kLow[c] : c == 127 ? 0x2302 : c >= 128 ? kHigh[c - 128] : c;
    append_utf8(out, u);
  }
  return out;
}

}  // namespace pc
