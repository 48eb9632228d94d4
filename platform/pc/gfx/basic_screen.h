#pragma once
// The BASIC-style graphics screen that the two filter designers draw on: numbered
// screen modes, a world-coordinate window over a view, points and styled lines and
// boxes, and text printed at character cells over the graphics with an opaque
// background (8 x 14 cells in the EGA 640 x 350 mode, 8 x 8 in the CGA modes, 9 x 14
// on the Hercules card).  It draws into the same planes as the graphics library.
//
// Screen mode 0 is the text screen (when the BASIC screen was given one, as the
// machine's is): COLOR sets the text attribute (foreground 0-31, 16 and above blinking;
// background 0-15), LOCATE moves the cursor, PRINT writes at it and scrolls, CLS clears
// the screen; the graphics statements are "Illegal function call" there.
//
// Screen modes: 0 text, 1 CGA 320 x 200 in 4 colours (40 x 25 cells), 2 CGA 640 x 200
// in 2 colours (80 x 25), 3 Hercules 720 x 348 (80 x 25), 9 EGA 640 x 350 in 16
// colours (80 x 25).  A mode the card cannot show, like every other refused call, is
// the error "Illegal function call" (5) and changes nothing.

#include <cstdint>
#include <string_view>

#include "platform/pc/basic_number.h"
#include "platform/pc/gfx/video_card.h"
#include "platform/pc/text_screen.h"

namespace pc::gfx {

using pc::basic::illegal_function_call;

class BasicScreen {
 public:
  explicit BasicScreen(VideoCard& card, TextScreen* text = nullptr) : card_(card), text_(text) {}

  // Returns 0, or illegal_function_call for a mode the card cannot show.
  int screen(int mode);
  int screen_mode() const { return mode_; }

  // Mode 9: foreground 0-15 and the palette value 0-63 of the background (colour 0);
  // mode 1: background colour 0-15 and palette 0 (green, red, yellow) or 1 (cyan,
  // magenta, white).  A negative argument keeps that setting.  Modes 2 and 3 have no
  // colours to choose.
  int color(int first, int second = -1);
  int foreground() const { return foreground_; }
  // Palette register `attribute` takes the six-bit value; palette_reset() the defaults.
  int palette(int attribute, int value);
  void palette_reset();

  // Clears the screen (only the view while one is set), homes the text cursor.
  void cls();

  // The view: a screen rectangle that clips and that the window maps onto.  Its
  // coordinates are relative to its corner unless `screen` is set.  `fill` >= 0 clears
  // it to that colour, `border` >= 0 draws a frame just outside it.
  int view(int x1, int y1, int x2, int y2, int fill = -1, int border = -1, bool screen = false);
  void view_off();
  // World coordinates over the view: y grows upwards, or downwards with `screen`.
  int window(double x1, double y1, double x2, double y2, bool screen = false);
  void window_off();

  enum class Box { none, outline, filled };
  // Colour -1 is the foreground.
  void pset(double x, double y, int colour = -1);
  void preset(double x, double y);
  int point(double x, double y) const;  // -1 outside the view
  void line(double x1, double y1, double x2, double y2, int colour = -1, Box box = Box::none,
            std::uint16_t style = 0xFFFF);

  // Letters drawn as graphics at a pixel position (world coordinates do not apply):
  // the 8 x 8 glyphs in `colour`, transparent, clipped to the view.  For the labels a
  // program draws with strokes in 8-pixel letter cells rather than prints.
  void draw_text(int x, int y, std::string_view text, int colour = -1);

  // Text at character cells, rows and columns from 1.
  int locate(int row, int column);
  void print(std::string_view text, bool newline = true);
  int csrlin() const { return on_text() ? text_->cursor_row() : row_; }
  int pos() const { return on_text() ? text_->cursor_column() : column_; }
  int text_rows() const { return rows_; }
  int text_columns() const { return columns_; }
  int cell_width() const { return cell_w_; }
  int cell_height() const { return cell_h_; }

  // Where a point of the current coordinates lands on the screen; false when it
  // cannot (a coordinate that is not a number).
  bool physical(double x, double y, int& sx, int& sy) const;

 private:
  bool graphics() const { return mode_ != 0 && card_.in_graphics(); }
  bool on_text() const { return mode_ == 0 && text_ && !card_.in_graphics(); }
  void reset_view();
  void put_cell(int row, int column, unsigned char c);
  void new_line();

  VideoCard& card_;
  TextScreen* text_;
  int mode_ = 0;
  int foreground_ = 7;
  int rows_ = 25, columns_ = 80, cell_w_ = 8, cell_h_ = 8;
  int row_ = 1, column_ = 1;
  int view_left_ = 0, view_top_ = 0, view_right_ = 0, view_bottom_ = 0;
  bool view_relative_ = false;
  bool view_set_ = false;
  bool window_on_ = false, window_screen_ = false;
  double wx1_ = 0, wy1_ = 0, wx2_ = 1, wy2_ = 1;
};

}  // namespace pc::gfx
