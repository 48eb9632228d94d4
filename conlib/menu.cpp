/*
 * Runs a grid menu over entries already painted on the text screen. The driver keeps one image of
 * the menu area, taken before anything is highlighted, and on each pass puts it back, recolours
 * the current entry's bar, optionally redraws the info bar and waits for a key. Arrow keys become
 * steps in a selection numbered from 1 along the rows, while a finishing key stores the selection
 * and returns it packed with the key. The frame painter stands apart from this loop and writes
 * straight to the cells.
 */
#include "conlib/menu.h"

#include "conlib/popup.h"
#include "conlib/screen_cells.h"
#include "platform/pc/conio.h"

namespace conlib {

int isarrow(int* key, int* dx, int* dy) {
  *dx = 0;
  *dy = 0;
  // Zero is the prefix of an extended key, so a second read is due; reading after a plain key
  // would swallow the next keystroke.
  if (*key != 0) return 0;
  *key = pc::getch();
  switch (*key) {
    case 71: *key = -7; return 1;   // Home
    case 72: *dy = -1; return 1;    // Up
    case 73: *key = -9; return 1;   // PgUp
    case 75: *dx = -1; return 1;    // Left
    case 77: *dx = 1; return 1;     // Right
    case 79: *key = -1; return 1;   // End
    case 80: *dy = 1; return 1;     // Down
    case 81: *key = -3; return 1;   // PgDn
    default: *key = 0; return 0;
  }
}

int high_lite(int top, int left, int bottom, int right, int attr) {
  if (right < left || bottom < top) return -1;
  auto cells = allocate_buffer(std::size_t(right - left + 1) * std::size_t(bottom - top + 1) * 2);
  if (!cells) {
    disp_error("Unable to allocate more ram; out of memory - high_lite");
    return -1;
  }
  if (!pc::gettext(left, top, right, bottom, cells->data())) return -1;
  // Each cell takes two bytes, character then attribute, so stepping through the odd offsets
  // recolours without touching the text.
  for (std::size_t i = 1; i < cells->size(); i += 2) (*cells)[i] = uint8_t(attr);
  return pc::puttext(left, top, right, bottom, cells->data()) ? 0 : -1;
}

int display_helpbar(const std::vector<std::string>* texts, int selection, int row, int left,
                    int right, int attr) {
  pc::TextScreen& s = pc::machine().screen();
  // A bar off the screen draws nothing (the console would keep the old window and
  // clear that instead).
  if (row < 1 || row > s.rows() || left < 1 || right > s.columns() || right < left) return 0;
  const uint8_t old_attr = s.attribute();
  // Set before the clear, so that the blanked bar takes this colour.
  s.textattr(uint8_t(attr));
  s.window(left, row, right, row);
  s.clrscr();
  std::string_view text;
  if (texts && selection >= 1 && std::size_t(selection) <= texts->size())
    text = (*texts)[std::size_t(selection - 1)];
  const int width = right - left + 1;
  const int length = int(text.size());
  // With 80 columns and a 10-character text, start is 35 and the text fills columns 35 to 44 of
  // the bar.
  const int start = width - length >= 2 ? (width - length) / 2 : 1;
  // A text longer than the bar is cut at the bar's end; written into the cells, so a
  // text reaching the last column does not scroll the one-row window away.
  const int shown = std::max(0, std::min(length, width - start + 1));
  put_text(left + start - 1, row, text.substr(0, std::size_t(shown)), uint8_t(attr));
  const int column = std::min(start + shown, width);
  s.textattr(old_attr);
  s.window(1, 1, 80, 25);
  s.gotoxy(column, row);
  return 0;
}

void box(const box_info* b) {
  pc::TextScreen& s = pc::machine().screen();
  const uint8_t a = uint8_t(b->border_attr);
  auto put = [&](int col, int row, int16_t ch) { s.set_cell(col, row, pc::Cell{uint8_t(ch), a}); };
  put(b->left, b->top, b->uplfcor);
  for (int c = b->left + 1; c <= b->right - 1; ++c) put(c, b->top, b->thorzbar);
  put(b->right, b->top, b->uprtcor);
  put(b->left, b->bottom, b->lolfcor);
  for (int c = b->left + 1; c <= b->right - 1; ++c) put(c, b->bottom, b->bhorzbar);
  put(b->right, b->bottom, b->lortcor);
  for (int r = b->top + 1; r <= b->bottom - 1; ++r) put(b->left, r, b->lvertbar);
  for (int r = b->top + 1; r <= b->bottom - 1; ++r) put(b->right, r, b->rvertbar);
}

int do_menu(menu_info* m) {
  const int left = m->x_pos, top = m->y_pos;
  // The last bar adds its width, not a full spacing: x_pos 10, width 12, spacing 15 and 3 across
  // end at column 51.
  const int right = m->x_pos + m->bar_width + m->horiz_spacing * (m->horiz_entries - 1) - 1;
  const int bottom = m->y_pos + m->bar_height + m->vert_spacing * (m->vert_entries - 1) - 1;
  if (right < left || bottom < top || m->horiz_entries < 1 || m->num_entries < 1) return -1;
  auto saved = allocate_buffer(std::size_t(right - left + 1) * std::size_t(bottom - top + 1) * 2);
  if (!saved) {
    disp_error("Unable to allocate more ram; out of memory - do_menu");
    return -1;
  }
  if (!pc::gettext(left, top, right, bottom, saved->data())) return -1;

  const int across = m->horiz_entries;
  const int slots = m->vert_entries * across;
  int s = m->selection;
  if (s < 1 || s > m->num_entries) s = 1;  // a record out of its invariant starts on entry 1
  for (;;) {
    // Wipes the previous highlight, which would otherwise stay lit beside the new one.
    if (!pc::puttext(left, top, right, bottom, saved->data())) return -1;
    const int col = m->x_pos + ((s - 1) % across) * m->horiz_spacing;
    const int row = m->y_pos + ((s - 1) / across) * m->vert_spacing;
    if (high_lite(row, col, row + m->bar_height - 1, col + m->bar_width - 1, uint8_t(m->hl_attr)) == -1)
      return -1;
    if (m->ib_attr > 0)
      display_helpbar(m->info_bar_text, s, m->ib_row, m->ib_l_col, m->ib_r_col, m->ib_attr);

    int k = pc::getch();
    int dx = 0, dy = 0;
    bool finished = false;
    if (isarrow(&k, &dx, &dy) == 1) {
      // Paging keys that don't end the menu also come here, but with both steps 0 they leave the
      // selection alone.
      if (k < 0 && m->ret_on_pupdhe != 0)
        finished = true;
      else
        s = s + across * dy + dx;
    } else if (k != 0 && m->exit_keys.find(char(k)) != std::string::npos) {
      finished = true;
    }

    if (s == 0 && dx < 0) s = m->num_entries;
    // Up from the top row lands in the same column of the bottom row. With 5 entries, 2 across and
    // 3 rows, Up from 2 gives 0, then 6.
    if (s < 1) s += slots;
    if (s > m->num_entries && dx > 0) s = 1;
    // An empty slot was reached vertically: in that grid Down from 4 gives 6 and wraps to 2, while
    // Up from 2 steps back from 6 to 4.
    if (s > m->num_entries) s = dy > 0 ? ((s - 1) % across) + 1 : s - across;

    if (finished) {
      m->selection = int16_t(s);
      // The mask keeps a negative paging code out of the selection's byte: entry 3 left with Home
      // (-7) returns 0x03F9.
      return int(((s << 8) | (k & 0xFF)) & 0xFFFF);
    }
  }
}

}  // namespace conlib
