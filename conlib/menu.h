// The grid menu driver and the screen tools around it: a highlight bar moved over the
// entries of a menu the caller has painted, an optional info bar with a text for the
// highlighted entry, the translation of the cursor and paging keys, a frame painter and
// a rectangle re-colourer.  Everything works on the PC's 80 x 25 text screen; cells are
// (column, row) from 1, an attribute is background x 16 + foreground.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace conlib {

struct menu_info {
  int16_t x_pos = 1;          // column of the top-left cell of entry 1's bar
  int16_t y_pos = 1;          // row of the top-left cell of entry 1's bar
  int16_t bar_width = 1;
  int16_t bar_height = 1;
  int16_t horiz_spacing = 1;  // columns from one column of entries to the next
  int16_t vert_spacing = 1;   // rows from one row of entries to the next
  int16_t horiz_entries = 1;  // entries per grid row
  int16_t vert_entries = 1;   // grid rows
  int16_t num_entries = 1;
  int16_t selection = 1;      // start entry on the call, chosen entry on return (from 1)
  int16_t ib_row = 25;        // info bar: row, first and last column
  int16_t ib_l_col = 1;
  int16_t ib_r_col = 80;
  int8_t hl_attr = 0x70;      // attribute of the highlighted bar
  int8_t ib_attr = 0;         // attribute of the info bar; 0 or negative: no info bar
  // One text per entry (entry n uses element n - 1); may be null without an info bar.
  const std::vector<std::string>* info_bar_text = nullptr;
  std::string exit_keys;      // plain keys that end the menu, case as typed
  int16_t ret_on_pupdhe = 0;  // non-zero: Home, End, PgUp and PgDn end the menu
};

struct box_info {
  int16_t rvertbar, lvertbar, thorzbar, bhorzbar;  // bars: right, left, top, bottom
  int16_t uprtcor, lortcor, uplfcor, lolfcor;      // corners
  int16_t left, top, right, bottom;                // the frame's corner cells, inclusive
  int16_t border_attr;
};

// Runs the menu until a finishing key: returns (selection << 8) | (key & 0xFF), with
// the selection stored in the record.  Paging keys give 0xF9 (Home), 0xFF (End), 0xF7
// (PgUp) and 0xFD (PgDn) as their low byte.  -1 when no save buffer is available, the
// menu area is off the screen, or the highlight fails.  The highlight and info bar are
// left on the screen; restoring the menu area is the caller's business.
int do_menu(menu_info* m);

// The text for `selection` centred in the one-row bar (left..right on `row`).
int display_helpbar(const std::vector<std::string>* texts, int selection, int row, int left,
                    int right, int attr);

// Translates a key already read into *key: 1 for the cursor and paging keys (an arrow
// keeps its scan code and sets dx or dy; Home, PgUp, End, PgDn become -7, -9, -1, -3),
// else 0.  When *key is 0 the extended key's scan code is read first; one outside the
// eight sets *key to 0.  A plain key is left unchanged.
int isarrow(int* key, int* dx, int* dy);

void box(const box_info* b);

// Gives every cell of the rectangle the attribute, keeping the characters.  Note the
// order: row before column.  0, or -1 when no buffer or the rectangle is off the screen.
int high_lite(int top, int left, int bottom, int right, int attr);

}  // namespace conlib
