/*
 * Carries out BASIC screen statements on a video card, or passes color, cls, locate and print to
 * the text screen while mode 0 is active. A successful screen() call has to come first for
 * graphics, since it sets the cell sizes, the default colour and the full-screen view. Points and
 * lines go through physical(), which applies the window or the view's offset, and are then clipped
 * to the view. Printed text goes by character cells and ignores the view. Text is also logged on
 * the card, so clearing and scrolling update that log along with the pixels.
 */
#include "platform/pc/gfx/basic_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/pc/glyphs.h"
#include "platform/pc/gfx/raster.h"

namespace pc::gfx {

namespace {

struct BasicMode {
  int number;
  VideoMode video;
  int columns, rows, cell_w, cell_h, foreground;
};

const BasicMode basic_modes[] = {
    {1, VideoMode::cga_320x200, 40, 25, 8, 8, 3},
    {2, VideoMode::cga_640x200, 80, 25, 8, 8, 1},
    {3, VideoMode::hercules_720x348, 80, 25, 9, 14, 1},
    {9, VideoMode::ega_640x350, 80, 25, 8, 14, 15},
};

// Limits pixel coordinates to 2^28 either way, so the conversion to int cannot overflow and the
// difference of two coordinates (at most 2^29) still fits.
constexpr double coordinate_limit = 1 << 28;

}  // namespace

int BasicScreen::screen(int mode) {
  if (mode == 0) {
    card_.set_text_mode();
    if (text_) text_->textattr(0x07);
    mode_ = 0;
    foreground_ = 7;
    rows_ = 25;
    columns_ = 80;
    row_ = column_ = 1;
    window_on_ = false;
    return 0;
  }
  for (const BasicMode& m : basic_modes) {
    if (m.number != mode) continue;
    // The card is asked before any member changes, so a refused mode leaves the current one in
    // force.
    if (!card_.set_mode(m.video)) return illegal_function_call;
    mode_ = mode;
    columns_ = m.columns;
    rows_ = m.rows;
    cell_w_ = m.cell_w;
    cell_h_ = m.cell_h;
    foreground_ = m.foreground;
    row_ = column_ = 1;
    window_on_ = false;
    // Must follow set_mode, because the view's limits are read from the card's new mode.
    reset_view();
    return 0;
  }
  return illegal_function_call;
}

// The right and bottom limits are inclusive: 639 and 349 in mode 9.
void BasicScreen::reset_view() {
  view_left_ = 0;
  view_top_ = 0;
  view_right_ = card_.info().width - 1;
  view_bottom_ = card_.info().height - 1;
  view_relative_ = false;
  view_set_ = false;
}

int BasicScreen::color(int first, int second) {
  if (on_text()) {
    if (first > 31 || second > 15) return illegal_function_call;
    std::uint8_t attr = text_->attribute();
    if (first >= 0) {
      // Bits 0-3 hold the foreground, 4-6 the background and 7 the blinking. On attribute 0x17,
      // colour 20 gives 0x10 | 4 | 0x80 = 0x94.
      attr = static_cast<std::uint8_t>((attr & 0x70) | (first & 15) | (first & 16 ? 0x80 : 0));
      foreground_ = first;
    }
    // The background has three bits, so 9 shows as 1; the mask 0x8F keeps the foreground and the
    // blinking.
    if (second >= 0) attr = static_cast<std::uint8_t>((attr & 0x8F) | ((second & 7) << 4));
    text_->textattr(attr);
    return 0;
  }
  if (!graphics()) return illegal_function_call;
  if (mode_ == 9) {
    if (first > 15 || second > 63) return illegal_function_call;
    if (first >= 0) foreground_ = first;
    // The background changes through palette register 0, so pixels already drawn in colour 0
    // change without being rewritten.
    if (second >= 0) card_.set_palette(0, static_cast<std::uint8_t>(second));
    return 0;
  }
  if (mode_ == 1) {
    if (first > 15 || second > 255) return illegal_function_call;
    if (first >= 0) card_.set_palette(0, ega_default_palette[static_cast<std::size_t>(first)]);
    if (second >= 0) {
      // Even palettes are green, red and yellow; odd ones cyan, magenta and white.
      const std::uint8_t even[3] = {58, 60, 62}, odd[3] = {59, 61, 63};
      // Just the parity counts: 2 selects the same colours as 0, and 3 the same as 1.
      const std::uint8_t* chosen = (second & 1) ? odd : even;
      for (int i = 0; i < 3; ++i) card_.set_palette(i + 1, chosen[i]);
    }
    return 0;
  }
  return illegal_function_call;
}

int BasicScreen::palette(int attribute, int value) {
  if (!graphics() || mode_ == 3) return illegal_function_call;
  if (attribute < 0 || attribute >= card_.info().colours || value < 0 || value > 63) {
    return illegal_function_call;
  }
  card_.set_palette(attribute, static_cast<std::uint8_t>(value));
  return 0;
}

void BasicScreen::palette_reset() {
  if (graphics()) card_.reset_palette();
}

void BasicScreen::cls() {
  if (on_text()) {
    text_->window(1, 1, text_->columns(), text_->rows());
    text_->clrscr();
    return;
  }
  if (!graphics()) return;
  if (view_set_) {
    // With a view set only the view is cleared.
    for (int y = view_top_; y <= view_bottom_; ++y) card_.fill_span(view_left_, view_right_, y, 0);
    // Logged texts in the view are dropped too, or the log would go on reporting text whose pixels
    // are gone.
    card_.forget_texts_in(view_left_, view_top_, view_right_, view_bottom_);
  } else {
    card_.clear_page();
    card_.clear_text_log();
  }
  row_ = column_ = 1;
}

int BasicScreen::view(int x1, int y1, int x2, int y2, int fill, int border, bool screen) {
  if (!graphics()) return illegal_function_call;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Checked after the corners are sorted and before anything is stored, so a refused call keeps
  // the old view. A window that is on stays on and maps onto the new view.
  if (x1 < 0 || y1 < 0 || x2 >= card_.info().width || y2 >= card_.info().height) {
    return illegal_function_call;
  }
  view_left_ = x1;
  view_top_ = y1;
  view_right_ = x2;
  view_bottom_ = y2;
  view_relative_ = !screen;
  view_set_ = true;
  if (fill >= 0) {
    for (int y = y1; y <= y2; ++y) card_.fill_span(x1, x2, y, fill);
  }
  if (border >= 0) {
    // The frame lies one pixel outside the view, so it is clipped to the whole screen instead;
    // with x1 = 0 its left side falls at -1 and is not seen.
    const ClipRect whole{0, 0, card_.info().width - 1, card_.info().height - 1};
    raster_line(card_, whole, x1 - 1, y1 - 1, x2 + 1, y1 - 1, border, Op::copy, 0xFFFF);
    raster_line(card_, whole, x1 - 1, y2 + 1, x2 + 1, y2 + 1, border, Op::copy, 0xFFFF);
    raster_line(card_, whole, x1 - 1, y1, x1 - 1, y2, border, Op::copy, 0xFFFF);
    raster_line(card_, whole, x2 + 1, y1, x2 + 1, y2, border, Op::copy, 0xFFFF);
  }
  return 0;
}

void BasicScreen::view_off() {
  if (graphics()) reset_view();
}

int BasicScreen::window(double x1, double y1, double x2, double y2, bool screen) {
  // Equal limits would make physical() divide by zero.
  if (!graphics() || !(x1 != x2) || !(y1 != y2) || !std::isfinite(x1) || !std::isfinite(x2) ||
      !std::isfinite(y1) || !std::isfinite(y2)) {
    return illegal_function_call;
  }
  // Sorting the limits loses the order in which they were given, so the direction of y depends on
  // `screen` alone.
  wx1_ = std::min(x1, x2);
  wx2_ = std::max(x1, x2);
  wy1_ = std::min(y1, y2);
  wy2_ = std::max(y1, y2);
  window_on_ = true;
  window_screen_ = screen;
  return 0;
}

void BasicScreen::window_off() { window_on_ = false; }

// The spans are one less than the view's size, so the window's limits land on its edge pixels.
// With a window of 0 to 10 both ways over a full 640 x 350 view, x = 5 gives 319.5, rounded to
// 320, and y = 10 gives row 0, or 349 with window_screen_.
bool BasicScreen::physical(double x, double y, int& sx, int& sy) const {
  double px, py;
  if (window_on_) {
    const double w = view_right_ - view_left_, h = view_bottom_ - view_top_;
    px = view_left_ + (x - wx1_) / (wx2_ - wx1_) * w;
    py = window_screen_ ? view_top_ + (y - wy1_) / (wy2_ - wy1_) * h
                        : view_top_ + (wy2_ - y) / (wy2_ - wy1_) * h;
  } else {
    px = x + (view_relative_ ? view_left_ : 0);
    py = y + (view_relative_ ? view_top_ : 0);
  }
  // Has to come before the clamp, which would let a NaN through to lround; infinities are simply
  // clamped.
  if (std::isnan(px) || std::isnan(py)) return false;
  sx = static_cast<int>(std::lround(std::clamp(px, -coordinate_limit, coordinate_limit)));
  sy = static_cast<int>(std::lround(std::clamp(py, -coordinate_limit, coordinate_limit)));
  return true;
}

void BasicScreen::pset(double x, double y, int colour) {
  if (!graphics()) return;
  int sx, sy;
  if (!physical(x, y, sx, sy)) return;
  // A point outside the view is dropped without an error.
  if (sx < view_left_ || sx > view_right_ || sy < view_top_ || sy > view_bottom_) return;
  card_.write_pixel(sx, sy, colour < 0 ? foreground_ : colour);
}

void BasicScreen::preset(double x, double y) { pset(x, y, 0); }

int BasicScreen::point(double x, double y) const {
  if (!graphics()) return -1;
  int sx, sy;
  if (!physical(x, y, sx, sy)) return -1;
  if (sx < view_left_ || sx > view_right_ || sy < view_top_ || sy > view_bottom_) return -1;
  return card_.pixel(sx, sy);
}

void BasicScreen::line(double x1, double y1, double x2, double y2, int colour, Box box,
                       std::uint16_t style) {
  if (!graphics()) return;
  int ax, ay, bx, by;
  if (!physical(x1, y1, ax, ay) || !physical(x2, y2, bx, by)) return;
  const int c = colour < 0 ? foreground_ : colour;
  const ClipRect clip{view_left_, view_top_, view_right_, view_bottom_};
  if (box == Box::none) {
    raster_line(card_, clip, ax, ay, bx, by, c, Op::copy, style);
    return;
  }
  // Sorted after the mapping, because a window with y growing upwards turns the smaller world y
  // into the larger screen row.
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  if (box == Box::filled) {
    const int top = std::max(ay, view_top_), bottom = std::min(by, view_bottom_);
    const int left = std::max(ax, view_left_), right = std::min(bx, view_right_);
    // A box wholly above or below the view needs no such test: top then exceeds bottom and the
    // loop does not run.
    if (left > right) return;
    for (int y = top; y <= bottom; ++y) card_.fill_span(left, right, y, c);
    return;
  }
  raster_line(card_, clip, ax, ay, bx, ay, c, Op::copy, style);
  raster_line(card_, clip, ax, by, bx, by, c, Op::copy, style);
  raster_line(card_, clip, ax, ay, ax, by, c, Op::copy, style);
  raster_line(card_, clip, bx, ay, bx, by, c, Op::copy, style);
}

void BasicScreen::draw_text(int x, int y, std::string_view text, int colour) {
  if (!graphics() || text.empty()) return;
  const int c = colour < 0 ? foreground_ : colour;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t* glyph = pc::glyph(8, static_cast<unsigned char>(text[i]));
    // Computed in 64 bits, since x plus 8 per letter could overflow an int. Letters past the right
    // edge end the loop, while those left of the view are skipped dot by dot.
    const long long x0 = x + 8LL * static_cast<long long>(i);
    if (x0 > view_right_) break;
    for (int r = 0; r < 8; ++r) {
      for (int b = 0; b < 8; ++b) {
        if (!((glyph[r] >> (7 - b)) & 1)) continue;
        const long long px = x0 + b, py = static_cast<long long>(y) + r;
        if (px < view_left_ || px > view_right_ || py < view_top_ || py > view_bottom_) continue;
        card_.write_pixel(static_cast<int>(px), static_cast<int>(py), c);
      }
    }
  }
  TextRecord record;
  record.x = x;
  record.y = y;
  // The log gets the whole text even where it was clipped. The cap of 2^20 letters keeps the width
  // within an int.
  record.width = static_cast<int>(std::min<std::size_t>(text.size(), 1u << 20)) * 8;
  record.height = 8;
  // The mask reduces the colour to the mode's range: 15 is logged as 3 with 4 colours.
  record.colour = c & (card_.info().colours - 1);
  record.text = std::string(text);
  card_.log_text(std::move(record));
}

int BasicScreen::locate(int row, int column) {
  if (on_text()) {
    if (row < 1 || row > text_->rows() || column < 1 || column > text_->columns()) return illegal_function_call;
    // The text screen takes the column first, the reverse of this method's order.
    text_->set_cursor(column, row);
    return 0;
  }
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return illegal_function_call;
  row_ = row;
  column_ = column;
  return 0;
}

// Writes background dots as well as glyph dots, so a printed character replaces whatever graphics
// lay in its cell.
void BasicScreen::put_cell(int row, int column, unsigned char c) {
  const int x0 = (column - 1) * cell_w_, y0 = (row - 1) * cell_h_;
  const std::uint8_t* glyph = cell_h_ == 14 ? pc::glyph(14, c) : pc::glyph(8, c);
  // On the 9-dot cells (Hercules) the line-drawing characters join up (glyph_dot).
  for (int r = 0; r < cell_h_; ++r) {
    std::uint8_t bits = glyph[r];
    for (int x = 0; x < cell_w_; ++x) {
      const bool on = pc::glyph_dot(bits, c, x);
      card_.write_pixel(x0 + x, y0 + r, on ? foreground_ : 0);
    }
  }
}

void BasicScreen::new_line() {
  column_ = 1;
  if (row_ < rows_) {
    ++row_;
    return;
  }
  // The bottom line is full: the screen moves up one line of cells.
  card_.move_rows(cell_h_, 0, (rows_ - 1) * cell_h_);
  // The log moves by the same distance as the pixels. In mode 9, 336 rows move up by 14, and rows
  // 336 to 349 are then cleared.
  card_.scroll_texts(cell_h_);
  for (int y = (rows_ - 1) * cell_h_; y < rows_ * cell_h_; ++y) {
    card_.fill_span(0, card_.info().width - 1, y, 0);
  }
}

void BasicScreen::print(std::string_view text, bool newline) {
  if (on_text()) {
    text_->cputs(text);
    if (newline) text_->tty_write("\n");
    return;
  }
  if (!graphics()) return;
  TextRecord record;
  // Logs the run of characters gathered so far as one record. It must run before new_line(), so
  // that a scroll shifts the record together with its pixels.
  auto flush = [&] {
    if (!record.text.empty()) {
      // The cells printed over replace what the log held there.
      card_.forget_cells(record.row, record.column,
                         record.column + static_cast<int>(record.text.size()) - 1, cell_w_);
      record.width = static_cast<int>(record.text.size()) * cell_w_;
      record.height = cell_h_;
      card_.log_text(std::move(record));
    }
    record = TextRecord{};
  };
  for (char ch : text) {
    // The wrap waits for the next character: after column 80 is filled column_ stays at 81, so a
    // full line followed by the final newline advances one row, not two.
    if (column_ > columns_) {
      flush();
      new_line();
    }
    // The first character of a run fixes the record's position and colour; a wrapped text
    // therefore gives one record per row.
    if (record.text.empty()) {
      record.x = (column_ - 1) * cell_w_;
      record.y = (row_ - 1) * cell_h_;
      record.row = row_;
      record.column = column_;
      record.colour = foreground_ & (card_.info().colours - 1);
    }
    put_cell(row_, column_, static_cast<unsigned char>(ch));
    record.text.push_back(ch);
    ++column_;
  }
  flush();
  if (newline) new_line();
}

}  // namespace pc::gfx
