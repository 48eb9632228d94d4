// Painting the display into a frame: text cells from the glyphs with blink and cursor,
// or the card's page; the mouse pointer over either.
#include "platform/pc/gfx/render.h"
#include "platform/pc/glyphs.h"
#include "platform/pc/machine.h"

namespace pc {

// The text colours are the card's default palette.
uint32_t palette16(int index) { return gfx::ega_rgb(gfx::ega_default_palette[std::size_t(index & 15)]); }

namespace {

// The graphics pointer: 1 = white, 2 = black outline, as the driver's default arrow.
constexpr const char* kArrow[16] = {
    "2", "22", "212", "2112", "21112", "211112", "2111112", "21111112", "211111112",
    "2111112222", "2112112", "212 2112", "22  2112", "2    2112", "     2112", "      22"};

}  // namespace

// Graphics modes copy the card's page, lay the arrow over it and return early; text modes are
// painted cell by cell, each cell's attribute settling its two colours before its dots are drawn.
// Nothing is written back to the screen or card, so the pointer and cursor exist only in `out`.
void Machine::render(Frame& out, bool blink_on, bool cursor_on) const {
  if (in_graphics_mode()) {
    out = gfx::render_rgb32(card_);
    if (mouse_.visible() && out.width > 0) {
      auto pos = mouse_.position();
      // Scales virtual units to frame pixels, in 64 bits so that the product cannot overflow.
      int px = int(int64_t(pos.x) * out.width / mouse_.screen_width());
      int py = int(int64_t(pos.y) * out.height / mouse_.screen_height());
      for (int y = 0; y < 16; ++y)
        for (int x = 0; kArrow[y][x]; ++x) {
          char k = kArrow[y][x];
          int X = px + x, Y = py + y;
          // The arrow's tip is at the position, which is never negative, so only the right and
          // bottom edges need clipping.
          if (k == ' ' || X >= out.width || Y >= out.height) continue;
          out.pixels[std::size_t(Y) * out.width + X] = k == '1' ? 0xFFFFFFFF : 0xFF000000;
        }
    }
    return;
  }
  const int cols = screen_.columns(), rows = screen_.rows(), ch = screen_.char_height();
  // In 40 columns each dot is drawn twice across, so the frame is as wide as with 80.
  const int cw = cell_width(), scale = cols == 40 ? 2 : 1;
  out.resize(cols * cw * scale, rows * ch);
  const bool mono = is_monochrome(config_.adapter);
  // Cells count from 1, so -1 matches none while the pointer is hidden.
  int mouse_col = -1, mouse_row = -1;
  if (mouse_.visible()) {
    auto pos = mouse_.position();
    // Dividing by the virtual width suits both column counts: x 320 of 640 is column 41 of 80, or
    // 21 of 40.
    mouse_col = pos.x * cols / mouse_.screen_width() + 1;
    mouse_row = pos.y / 8 + 1;
  }
  const bool show_cursor = cursor_on && screen_.cursor_visible();
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      Cell cell = screen_.cell(c, r);
      uint8_t a = cell.attr;
      // The text pointer inverts the cell's colours (the driver's default masks).
      if (c == mouse_col && r == mouse_row) a ^= 0x77;
      const bool blink = screen_.blink_enabled() && (a & 0x80);
      // Bit 7 belongs to the background only while blinking is off: 9Fh has background 1 with
      // blinking, 9 without.
      int fgi = a & 15, bgi = (a >> 4) & (screen_.blink_enabled() ? 7 : 15);
      uint32_t fg = palette16(fgi), bg = palette16(bgi);
      bool underline = false;
      if (mono) {
        // The monochrome display: reverse video, invisible, underline, bright.
        int f = a & 7, b = (a >> 4) & 7;
        bool bright = (a & 8) != 0;
        // Reverse video must be tested before the invisible case, since both have foreground 0.
        // Attribute 70h is black on grey, 00h is blank and 01h is underlined.
        if (b == 7 && f == 0) {
          fg = 0xFF000000;
          bg = 0xFFAAAAAA;
        } else if (f == 0) {
          fg = bg = 0xFF000000;
        } else {
          fg = bright ? 0xFFFFFFFF : 0xFFAAAAAA;
          bg = 0xFF000000;
          underline = f == 1;
        }
      }
      // In the off phase the dots take the background colour, so the character vanishes but its
      // cell is still painted.
      if (blink && !blink_on) fg = bg;
      const uint8_t* g = glyph(ch, cell.ch);
      const bool cursor_here = show_cursor && c == screen_.cursor_column() && r == screen_.cursor_row();
      for (int y = 0; y < ch; ++y) {
        uint8_t bits = g ? g[y] : 0;
        // The underline fills the cell's last line and the cursor its start to end lines, whatever
        // the glyph has there.
        bool full = (underline && y == ch - 1) ||
                    (cursor_here && y >= screen_.cursor_start() && y <= screen_.cursor_end());
        uint32_t* row = out.pixels.data() + std::size_t((r - 1) * ch + y) * out.width + (c - 1) * cw * scale;
        for (int x = 0; x < cw; ++x) {
          bool on = glyph_dot(bits, cell.ch, x);
          uint32_t colour = (on || full) ? fg : bg;
          for (int s = 0; s < scale; ++s) row[x * scale + s] = colour;
        }
      }
    }
  }
}

}  // namespace pc
