/*
 * Asks for a file name and, when the text holds a wildcard, lets the user pick from a window of
 * matching files. get_filename loops over prompt, optional picker and a trial opening until a file
 * opens or the user leaves. getfname saves the screen under its window, lists the matches in pages
 * of four columns by ten rows, runs do_menu on one page at a time and puts the screen back before
 * it returns. Page and selection live in getfname, because each menu call knows only its own page.
 */
#include "conlib/file_picker.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

#include "conlib/build_config.h"
#include "conlib/line_input.h"
#include "conlib/menu.h"
#include "conlib/popup.h"
#include "conlib/screen_cells.h"
#include "platform/pc/conio.h"

namespace conlib {

namespace {

constexpr int kLeft = 10, kTop = 6, kRight = 70, kBottom = 17;  // the picker window
constexpr int kListLeft = 11, kListTop = 7, kListRight = 69, kListBottom = 16;
constexpr uint8_t kWindowAttr = 23;   // white on blue
constexpr uint8_t kBarAttr = 32;      // black on green
constexpr std::size_t kMaxNames = 200;
constexpr int kPerRow = 4, kRowsPerPage = 10, kPerPage = kPerRow * kRowsPerPage;

std::string upper(std::string s) {
  // The cast keeps characters above 127 from reaching toupper as negative values, for which it is
  // undefined.
  for (char& c : s) c = char(std::toupper(uint8_t(c)));
  return s;
}

// The title over the list: the pattern with its folder, upper-cased (for display only).
std::string title_of(const pc::PathParts& parts, const pc::DosFiles& dos) {
  // A pattern without a folder gets the current directory of its drive. If that drive doesn't
  // exist the title is empty.
  if (!parts.dir.empty()) return upper(pc::merge_path(parts));
  std::string cwd;
  if (parts.drive.empty())
    cwd = dos.getcwd();
  else if (dos.drive_exists(parts.drive[0]))
    cwd = parts.drive + dos.current_dir(parts.drive[0]);
  else
    return {};
  if (cwd.empty() || cwd.back() != '\\') cwd.push_back('\\');
  return upper(cwd + parts.name + parts.ext);
}

// A name as the list shows it: whole when it fits its column (14 characters, 12 in the
// fourth column), else cut with "~" as its last character.  Only the display is cut.
std::string shown_name(const std::string& name, int column) {
  // A leading blank, three cells of 15 and a last one of 12 make 58 characters, within the 59
  // columns of the list; 14 in the last would not fit.
  const std::size_t room = column < kPerRow - 1 ? 14 : 12;
  std::string s = name.size() > room ? name.substr(0, room - 1) + "~" : name;
  if (column < kPerRow - 1) s.resize(15, ' ');
  return s;
}

void clear_list_area() {
  pc::window(kListLeft, kListTop, kListRight, kListBottom);
  pc::textattr(kWindowAttr);
  pc::clrscr();
  pc::window(1, 1, 80, 25);
}

void show_page(const std::vector<std::string>& names, int page) {
  clear_list_area();
  const int first = page * kPerPage;
  const int count = std::min<int>(kPerPage, int(names.size()) - first);
  for (int r = 0; r * kPerRow < count; ++r) {
    std::string row = " ";
    for (int c = 0; c < kPerRow && r * kPerRow + c < count; ++c)
      row += shown_name(names[std::size_t(first + r * kPerRow + c)], c);
    put_text(kListLeft, kListTop + r, row, kWindowAttr);
  }
  // The cursor out of sight: a blank in blue on blue, and the cursor back on it.
  pc::gotoxy(kListLeft, kListBottom);
  pc::textattr(17);
  pc::putch(' ');
  pc::putch(8);
}

int wait_any_key() {
  int k = pc::getch();
  // An extended key arrives as 0 followed by a second code, which must be read here or the next
  // prompt would take it as input.
  if (k == 0) pc::getch();
  return k;
}

}  // namespace

int getfname(const std::string& pattern, std::string* result) {
  pc::DosFiles& dos = pc::machine().dos();
  pc::window(1, 1, 80, 25);
  // Each cell takes two bytes, character and attribute. If the buffer or the copy fails, saved is
  // empty and the window area is blanked at the end instead of restored.
  auto saved = allocate_buffer(std::size_t(kRight - kLeft + 1) * (kBottom - kTop + 1) * 2);
  if (saved && !pc::gettext(kLeft, kTop, kRight, kBottom, saved->data())) saved.reset();

  pc::window(kLeft, kTop, kRight, kBottom);
  pc::textattr(kWindowAttr);
  pc::clrscr();
  pc::window(1, 1, 80, 25);
  const box_info frame{186, 186, 196, 196, 183, 189, 214, 211, kLeft, kTop, kRight, kBottom, kWindowAttr};
  box(&frame);

  const pc::PathParts parts = pc::split_path(pattern);
  const std::string title = title_of(parts, dos);
  // The window is 61 columns wide, so a title of 60 or more characters is left out.
  if (title.size() < 60) put_text(40 - int(title.size()) / 2, kTop, title, kWindowAttr);

  std::vector<std::string> names;
  for (auto& f : dos.find(pattern)) {
    if (names.size() == kMaxNames) break;
    names.push_back(std::move(f.name));
  }

  int key = -1;
  if (names.empty()) {
    clear_list_area();
    put_text(kListLeft + 22, kListTop + 4, "No files match", kWindowAttr);
    put_text(kListLeft + 16, kListTop + 5, "Press Any Key To Continue", kWindowAttr);
    pc::gotoxy(kListLeft + 16 + 25, kListTop + 5);
    wait_any_key();
  } else {
    const int total = int(names.size());
    // Rounds up: 40 names give 39 / 40 + 1 = 1 page, and 41 give 2.
    const int pages = (total - 1) / kPerPage + 1;
    const std::string keys = pages > 1 ? "Home/End/PgUp/PgDn" : "Home/End";
    put_text(67 - int(keys.size()) + 1, kBottom, keys, kWindowAttr);

    int page = 0;
    int selection = 1;
    auto on_page = [&](int p) { return std::min(kPerPage, total - p * kPerPage); };
    for (;;) {
      show_page(names, page);
      const int count = on_page(page);
      menu_info menu;
      menu.x_pos = kListLeft;
      menu.y_pos = kListTop;
      menu.bar_width = 14;
      menu.bar_height = 1;
      menu.horiz_spacing = 15;
      menu.vert_spacing = 1;
      menu.horiz_entries = kPerRow;
      // The last row may be partly filled: 6 names give 5 / 4 + 1 = 2 rows, and num_entries tells
      // the menu where they end.
      menu.vert_entries = int16_t((count - 1) / kPerRow + 1);
      menu.num_entries = int16_t(count);
      menu.selection = int16_t(std::clamp(selection, 1, count));
      menu.hl_attr = int8_t(kBarAttr);
      menu.ib_attr = 0;
      menu.exit_keys = "\r\033";
      // Makes the menu return on the paging keys as well, so that this loop can change the page.
      menu.ret_on_pupdhe = 1;
      const int r = do_menu(&menu);
      if (r < 0) {
        disp_error("Error with do_menu - GETFNAME");
        key = -1;
        break;
      }
      // Read back first, since the paging branches start from the position where the user left the
      // bar.
      selection = menu.selection;
      const int k = r & 0xFF;
      if (k == '\r' || k == 27) {
        key = k;
        break;
      }
      if (k == 0xF7) {         // PgUp: the position is kept
        page = std::max(page - 1, 0);
      } else if (k == 0xFD) {  // PgDn: onto a short last page, its last name at most
        page = std::min(page + 1, pages - 1);
        selection = std::min(selection, on_page(page));
      } else if (k == 0xF9) {  // Home
        page = 0;
        selection = 1;
      } else if (k == 0xFF) {  // End
        page = pages - 1;
        selection = on_page(page);
      }
    }
    if (key == '\r') {
      // The selection counts from 1 within its page: entry 3 on the second page is names[1 * 40 +
      // 3 - 1] = names[42].
      const std::string& chosen = names[std::size_t(page * kPerPage + selection - 1)];
      // The folder the names came from goes in front, so that the name stands for the
      // file listed whatever the current drive and directory.
      *result = parts.dir.empty() && parts.drive.empty() ? chosen : parts.drive + parts.dir + chosen;
    }
  }

  if (saved) {
    pc::puttext(kLeft, kTop, kRight, kBottom, saved->data());
  } else {
    pc::window(kLeft, kTop, kRight, kBottom);
    pc::textattr(0x07);
    pc::clrscr();
  }
  pc::window(1, 1, 80, 25);
  // The result is Enter's code, 27 for Escape, or -1 when nothing matched or the menu failed.
  // *result is written only on Enter.
  return key;
}

namespace {

bool readable(const std::string& name) {
  auto path = pc::machine().dos().find_file(name);
  if (!path) return false;
  std::ifstream in(*path, std::ios::binary);
  return bool(in);
}

}  // namespace

int get_filename(std::string* result, std::string* pattern, int row, int column, int attr) {
  for (;;) {
    // Each attempt starts again from the stored pattern, so a rejected entry is dropped. The
    // pattern changes only on success, and then takes the typed text, wildcards included, not the
    // file picked from the list.
    std::string work = *pattern;
    high_lite(row, column, row, column + 29, attr);
    pc::window(1, 1, 80, 25);
    pc::gotoxy(column, row);
    pc::textattr(attr);
    const int r = get_input(30, &work, "\033", "");
    if (r != 0) return r;
    // An emptied field falls back to the pattern.
    if (work.empty()) work = *pattern;

    std::string candidate;
    if (work.find_first_of("*?") != std::string::npos) {
      const int k = getfname(work, &candidate);
      // With no match or a menu error the prompt comes back, while Escape in the picker ends the
      // whole dialogue.
      if (k == -1) continue;
      if (k == 27) return 27;
    } else {
      candidate = work;
    }
    if (!readable(candidate)) {
      disp_error("Unable to access file");
      continue;
    }
    *pattern = work;
    *result = candidate;
    return 0;
  }
}

int get_filename(std::string* result, int row, int column, int attr) {
  // Passing the address lets an accepted entry be remembered in the live Setup for the next
  // prompt.
  return get_filename(result, &oldname(), row, column, attr);
}

}  // namespace conlib
