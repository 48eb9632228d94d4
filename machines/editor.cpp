// rotavis's case editor: creating a case file, editing, adding and deleting its
// records on a form of nine fields, the impedance form and the colour chooser.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>

#include "conlib/line_input.h"
#include "conlib/menu.h"
#include "conlib/popup.h"
#include "conlib/strconv.h"
#include "machines/animation.h"
#include "machines/program.h"
#include "platform/pc/conio.h"
#include "platform/pc/gfx/graphics.h"

namespace machines {

namespace {

struct EdColors {
  int background, title, bottom, entries, hot, frame, infobar, highlight;
};
constexpr EdColors kEdColour{0, 15, 30, 3, 11, 4, 49, 116};
constexpr EdColors kEdMono{0, 15, 15, 7, 15, 7, 112, 112};
// The forms read this table through mod_ by position: 0 is the cleared screen, 1 the frames, 2 and
// 3 the save menu's bar and lines, 5 the instruction lines, 6 labels, 7 accepted values and 8 the
// field being edited.
constexpr int kModColour[11] = {0, 4, 116, 3, 48, 30, 7, 11, 95, 31, 15};
constexpr int kModMono[11] = {0, 7, 112, 7, 112, 112, 7, 15, 112, 112, 15};

// The form window's cells are given from (1, 1) at screen column 5, row 4.
void wput(int x, int y, int attr, const std::string& t) { put_at(4 + x, 3 + y, attr, t); }

// lx, ly place the label and ex, ey the entry, both in form cells. Width and decimals shape the
// text as well as the entry, and max and min are the accepted limits.
struct Field {
  const char* label;
  int lx, ly, ex, ey, width, decimals;
  double max, min;
};
// Entry 0 is the description; entries 1 to 8 match slots 0 to 7 of Work::v, so this order is tied
// to init and reload.
const Field kFields[9] = {
    {"Description:", 2, 1, 2, 2, int(kMaxDescription), 0, 0, 0},
    {"RMS magnitude: ", 2, 5, 17, 5, 9, 4, 999.9999, -999.9999},
    {"   phase DEGS: ", 2, 6, 17, 6, 8, 3, 999.999, -999.999},
    {"RMS magnitude: ", 2, 9, 17, 9, 9, 4, 999.9999, -999.9999},
    {"   phase DEGS: ", 2, 10, 17, 10, 8, 3, 999.999, -999.999},
    {"RMS magnitude: ", 2, 13, 17, 13, 9, 4, 999.9999, -999.9999},
    {"   phase DEGS: ", 2, 14, 17, 14, 8, 3, 999.999, -999.999},
    {"Simul. Angle Inc. (DEGS): ", 2, 16, 28, 16, 6, 2, 99, 0.01},
    {"Graphics Speed (0=FASTEST): ", 2, 17, 30, 17, 5, 0, 999, 0},
};

// Runs the edit menu and the forms behind it. File-level state sits in the context: fstatus is -1
// when a file name must be asked for, 2 when changes wait to be saved, and data_changed is raised
// as soon as a field's text or a colour differs. A record is edited as a Work for the nine fields
// plus a record that takes colours and impedances directly, and the two are joined once the form
// is accepted. The form methods return 17 for Ctrl-Q.
class Editor {
 public:
  Editor(pc::Machine& m, RunContext& ctx) : m_(m), ctx_(ctx) {}

  void run() {
    // Not updated in the loop, so the menu opens on "Edit data file" each time it comes back.
    int selection = 2;
    for (;;) {
      const EdColors& c = ed();
      print_edit_menu(c);
      static const std::vector<std::string> info = {
          "Open new data file and add data to it", "Edit data in previously created data file",
          "Add data to end of previously created data file", "Delete data from a previously created data file",
          "Quit Editing and return to main menu"};
      conlib::menu_info mi;
      mi.x_pos = 28;
      mi.y_pos = 7;
      mi.bar_width = 25;
      mi.bar_height = 1;
      mi.horiz_spacing = 0;
      mi.vert_spacing = 2;
      mi.horiz_entries = 1;
      mi.vert_entries = 5;
      mi.num_entries = 5;
      mi.selection = int16_t(selection);
      mi.ib_row = 23;
      mi.ib_l_col = 1;
      mi.ib_r_col = 80;
      mi.hl_attr = int8_t(c.highlight);
      mi.ib_attr = int8_t(c.infobar);
      mi.info_bar_text = &info;
      mi.exit_keys = "cCeEaAdDrR\r\033";
      int r = conlib::do_menu(&mi);
      if (r < 0) menu_failure("Error with do_menu - EDITMENU.C");
      // The result packs the key in the low byte and the chosen entry in the next. A letter or ESC
      // overrides the entry; after Enter the entry under the bar counts.
      int key = std::tolower(r & 0xFF), sel = (r >> 8) & 0xFF;
      if (key == 'c') sel = 1;
      else if (key == 'e') sel = 2;
      else if (key == 'a') sel = 3;
      else if (key == 'd') sel = 4;
      else if (key == 'r' || key == 27) sel = 5;
      if (sel == 1) create_new();
      else if (sel == 2) modify_data(0);
      else if (sel == 3) modify_data(2);
      else if (sel == 4) modify_data(1);
      else return;
    }
  }

 private:
  pc::Machine& m_;
  RunContext& ctx_;
  // All zeros until copy_table fills it, so modify_case and add_case do that before they draw
  // anything.
  int mod_[11]{};

  const EdColors& ed() const { return ctx_.disptype == 1 ? kEdColour : kEdMono; }

  void print_edit_menu(const EdColors& c) {
    pc::window(1, 1, 80, 25);
    pc::textattr(c.background);
    pc::clrscr();
    pc::setcursortype(pc::CursorType::None);
    conlib::box_info b{186, 186, 205, 205, 187, 188, 201, 200, 1, 3, 80, 22, int16_t(c.frame)};
    conlib::box(&b);
    put_at(33, 3, c.title, "EDIT DATA MENU");
    char buf[100];
    std::snprintf(buf, sizeof buf, "                Use %c arrow keys and select by pressing return                  ",
                  char(18));
    put_at(1, 24, c.bottom, std::string(buf).substr(0, 80));
    const std::pair<int, const char*> e[] = {{30, "Create new data file"},
                                             {33, "Edit data file"},
                                             {32, "Add to data file"},
                                             {30, "Delete from data file"},
                                             {31, "Return to Main Menu"}};
    for (int i = 0; i < 5; ++i) {
      put_at(e[i].first, 7 + 2 * i, c.entries, e[i].second);
      put_at(e[i].first, 7 + 2 * i, c.hot, std::string(1, e[i].second[0]));
    }
  }

  // An empty name, or N to overwriting, asks for the name again. Y merely empties the records in
  // memory; a write comes when add_case saves.
  void create_new() {
    const EdColors& c = ed();
    for (;;) {
      pc::window(1, 1, 80, 25);
      pc::textattr(c.entries);
      pc::clrscr();
      put_at(9, 22, c.entries, "Enter filename for saving data: ");
      std::string name;
      pc::textattr(ctx_.disptype == 1 ? 0x30 : 0x70);
      pc::setcursortype(pc::CursorType::Normal);
      int k = conlib::get_input(30, &name, "\033", "");
      pc::setcursortype(pc::CursorType::None);
      if (k == 27) return;
      if (name.empty()) continue;
      if (m_.dos().find_file(name)) {
        int a;
        do a = std::toupper(conlib::disp_warning("File already exists, overwrite it? (Y or N)"));
        while (a != 'Y' && a != 'N');
        if (a == 'N') continue;
      }
      ctx_.records.clear();
      ctx_.fstatus = -1;
      ctx_.fname = name;
      // -1 means the additions were saved and more are wanted; the records stay in memory, so the
      // next round appends to them.
      while (add_case() == -1) {
      }
      return;
    }
  }

  // Mode 0 edits, 1 deletes and 2 adds. The loop returns to the case list after each edit or
  // deletion. ESC on the list saves if wanted, drops the records and asks for another file, while
  // Q does the same and leaves.
  void modify_data(int mode) {
    for (;;) {
      if (ctx_.fstatus == -1) {
        char h2[100];
        std::snprintf(h2, sizeof h2, "Use %c arrow keys, PgUp, PgDn, Home, and End to select; then press return",
                      char(18));
        if (open_new_file(m_, ctx_, "", "Please enter the name of the input data file", "ESC - Main Menu") == 27)
          return;
      }
      if (mode == 2) {
        while (add_case() == -1) {
        }
        return;
      }
      // With no record left there is no list to show, so this preset Q goes straight to the saving
      // below. That is how deleting the last record reaches last_record.
      int key = 'Q';
      if (!ctx_.records.empty()) {
        char h2[100];
        std::snprintf(h2, sizeof h2, "Use %c arrow keys, PgUp, PgDn, Home, and End to select; then press return",
                      char(18));
        print_defscreen(ctx_, std::string("Please select the case you would like to ") + (mode == 0 ? "edit" : "delete"),
                        h2, "Press ESC to change filename   Q - Return to Edit Data Menu");
        put_at(3, 19, ctx_.disptype == 1 ? 2 : 7, "Data File: " + ctx_.fname);
        key = control_menu(ctx_, "qQ\033\r") & 0xFF;
      }
      if (key == '\r') {
        if (mode == 0) modify_case();
        else delete_record();
        // Marks the file as having unsaved changes; it is tested when the user leaves the list,
        // not after each edit.
        if (ctx_.data_changed == 1) ctx_.fstatus = 2;
        continue;
      }
      if (ctx_.fstatus == 2) save_data();
      ctx_.records.clear();
      ctx_.fstatus = -1;
      if (key == 27) continue;
      return;
    }
  }

  // Enter counts as the Y already shown, and other keys are ignored. An emptied file is not
  // written but handed to last_record, which offers to remove it.
  void save_data() {
    const EdColors& c = ed();
    put_at(2, 19, c.entries, std::string(78, ' '));
    put_at(33, 19, c.entries, "Save changes? ");
    put_at(47, 19, 15, "y");
    pc::gotoxy(47, 19);
    for (;;) {
      int k = read_key();
      if (k == '\r' || k == 'y' || k == 'Y') {
        if (!ctx_.records.empty()) save_changes(m_, ctx_);
        else last_record();
        return;
      }
      if (k == 'n' || k == 'N') {
        ctx_.data_changed = 0;
        put_at(47, 19, 15, "n");
        return;
      }
    }
  }

  // Needs at least one record, which modify_data checks. Deleting the last of three with cur at 2
  // leaves two records: the selection moves up one and cur becomes 1. Deleting the sole record
  // leaves cur at 0.
  void delete_record() {
    ctx_.records.erase(ctx_.records.begin() + ctx_.cur);
    if (ctx_.cur >= int(ctx_.records.size()) && ctx_.selection > 1) --ctx_.selection;
    ctx_.cur = std::min(ctx_.cur, std::max(0, int(ctx_.records.size()) - 1));
    ctx_.data_changed = 1;
  }

  void last_record() {
    int k = conlib::disp_warning("All records deleted: (R)emove file, or (A)bort?");
    // The user can keep the file on disk, but the records in memory are dropped and the change
    // mark is cleared either way.
    ctx_.records.clear();
    if (k == 'r' || k == 'R') {
      pc::window(1, 1, 80, 25);
      pc::textattr(7);
      pc::clrscr();
      put_at(33, 10, 7, "Deleting File");
      pc::DosError e = m_.dos().remove(ctx_.fname);
      if (e == pc::DosError::AccessDenied) conlib::disp_error("Unable to delete file, it is READ ONLY");
      else if (e != pc::DosError::None) conlib::disp_error("Unable to delete file from disk");
    } else {
      conlib::disp_warning("File Not Removed");
    }
    ctx_.data_changed = 0;
  }

  // ---- the record forms ----

  void frames() {
    pc::window(1, 1, 80, 25);
    pc::textattr(mod_[0]);
    pc::clrscr();
    // The two boxes share row 21. Both use tee pieces, 180 and 195, as their corners there, so the
    // line joins whichever box is drawn last.
    conlib::box_info b1{179, 179, 196, 196, 191, 180, 218, 195, 4, 3, 77, 21, int16_t(mod_[1])};
    conlib::box_info b2{179, 179, 196, 196, 180, 217, 195, 192, 4, 21, 77, 25, int16_t(mod_[1])};
    conlib::box(&b1);
    conlib::box(&b2);
  }
  void any_errors() {
    put_at(6, 24, mod_[6], "Any Errors? ");
    put_at(18, 24, mod_[7], "n");
  }
  void instruction_lines(const std::string& l1, int c1, const std::string& l2, int c2) {
    put_at(1, 1, mod_[0], std::string(80, ' '));
    put_at(1, 2, mod_[0], std::string(80, ' '));
    if (!l1.empty()) put_at(c1, 1, mod_[0], l1);
    put_at(c2, 2, mod_[0], l2);
    conlib::high_lite(1, 4, l1.empty() ? 2 : 1, 77, mod_[5]);
    conlib::high_lite(2, 4, 2, 77, mod_[5]);
  }
  // Enter, Y or N on the answer cell; true for Y.
  bool yes_no_cell(int col, int row) {
    conlib::high_lite(row, col, row, col, mod_[8]);
    pc::gotoxy(col, row);
    for (;;) {
      int k = read_key();
      if (k == '\r' || k == 'n' || k == 'N') {
        conlib::high_lite(row, col, row, col, mod_[7]);
        return false;
      }
      if (k == 'y' || k == 'Y') {
        put_at(col, row, mod_[7], "y");
        return true;
      }
    }
  }

  // Keeps the nine fields' values apart from the record, so leaving the form with Ctrl-Q does not
  // put half-entered values into it.
  struct Work {
    std::string description;
    double v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  };
  static Work init(const frecord& r) {
    Work w;
    w.description = r.description;
    double v[8] = {r.am, r.aa, r.bm, r.ba, r.cm, r.ca, r.ai, double(r.delay)};
    std::copy(v, v + 8, w.v);
    return w;
  }
  // The inverse of init, slot by slot. The cast of the delay relies on the form's range of 0 to
  // 999.
  static void reload(const Work& w, frecord& r) {
    r.description = w.description;
    r.am = w.v[0];
    r.aa = w.v[1];
    r.bm = w.v[2];
    r.ba = w.v[3];
    r.cm = w.v[4];
    r.ca = w.v[5];
    r.ai = w.v[6];
    r.delay = uint16_t(w.v[7]);
  }

  // Mode 1 names the quitting of additions in the help line, 0 the abandoning of changes, and -1
  // leaves the instruction lines alone for the question that follows.
  void display_screen(const std::vector<std::string>& texts, int mode, frecord& r) {
    if (mode != -1) {
      char buf[100];
      std::snprintf(buf, sizeof buf, "Enter data values, %c Arrow keys and <CR> accepts input", char(18));
      instruction_lines(std::string("ESC - accept data values    Ctrl_Q - ") +
                            (mode == 1 ? "quit making additions" : "abort current changes"),
                        11, buf, 13);
    }
    pc::window(5, 4, 76, 24);
    pc::textattr(mod_[6]);
    // Clears screen rows 4 to 20 and stops short of the shared frame line on row 21. The
    // full-screen window has to come back afterwards because wput works in screen coordinates.
    for (int y = 1; y <= 17; ++y) {
      pc::gotoxy(1, y);
      pc::cputs(std::string(72, ' '));
    }
    pc::window(1, 1, 80, 25);
    wput(5, 4, mod_[6], "-- Phase A --");
    wput(5, 8, mod_[6], "-- Phase B --");
    wput(5, 12, mod_[6], "-- Phase C --");
    for (int i = 0; i < 9; ++i) {
      wput(kFields[i].lx, kFields[i].ly, mod_[6], kFields[i].label);
      wput(kFields[i].ex, kFields[i].ey + (i == 0 ? 0 : 0), mod_[7], texts[std::size_t(i)]);
    }
    wput(2, 19, mod_[6], "Change graphics colors? ");
    wput(26, 19, mod_[7], "n");
    if (r.power_type == 'V') {
      wput(2, 20, mod_[6], "Modify winding impedances? ");
      wput(29, 20, mod_[7], "n");
    }
  }

  // The nine fields: 17 after Ctrl-Q, else 0.
  int get_params(int mode, frecord& r, Work& w) {
    std::vector<std::string> texts(9);
    bool entered[9] = {};
    if (mode == 0) {
      texts[0] = w.description;
      for (int i = 1; i < 9; ++i)
        texts[std::size_t(i)] = conlib::mkstr(w.v[i - 1], kFields[i].width, kFields[i].decimals);
      std::fill(entered, entered + 9, true);
    } else {
      // Ctrl-Q in a new record's impedance form leaves its impedances at 0 and goes on.
      if (enter_impedances(1, r) == 81) return 17;
    }
    display_screen(texts, mode, r);
    int f = 0;
    for (;;) {
      const Field& fd = kFields[f];
      int sx = 4 + fd.ex, sy = 3 + fd.ey;
      conlib::high_lite(sy, sx, sy, sx + fd.width - 1, mod_[8]);
      if (f > 0) {
        std::string range = "(" + conlib::mkstr(fd.max, fd.width, fd.decimals) + " to " +
                            conlib::mkstr(fd.min, fd.width, fd.decimals) + ")";
        // Masking with 0xF7 drops the bright bit, so the range looks dimmer than the value:
        // attribute 11 becomes 3.
        put_at(sx + fd.width + 2, sy, mod_[7] & 0xF7, range);
      }
      std::string t = texts[std::size_t(f)];
      pc::gotoxy(sx, sy);
      pc::textattr(mod_[8]);
      pc::setcursortype(pc::CursorType::Normal);
      // ESC and Ctrl-Q end the input as plain keys, the up and down arrows as extended ones. The
      // arrows come back negated, so Up is -0x48.
      int k = conlib::get_input(fd.width, &t, std::string("\033\x11"), std::string("\x48\x50"));
      pc::setcursortype(pc::CursorType::None);
      if (strcasecmp(t.c_str(), texts[std::size_t(f)].c_str()) != 0) ctx_.data_changed = 1;
      if (k == 17) return 17;
      if (f == 0) {
        // The file holds at most 68 characters between double quotes.
        if (t.empty() || t.find('"') != std::string::npos || t.size() > kMaxDescription) {
          pc::putch(7);
          continue;
        }
        w.description = t;
      } else {
        // Thirty blanks cover the widest range text: with width 9 it is 9 + 9 + 6 = 24 characters.
        put_at(sx + fd.width + 2, sy, mod_[0], std::string(30, ' '));
        double v = 0;
        // A rejected number stays as typed, so the user can correct it instead of starting again.
        if (conlib::conv_str(&t, &v, fd.max, fd.min, fd.width, fd.decimals) != 0) {
          texts[std::size_t(f)] = t;
          continue;
        }
        w.v[f - 1] = v;
      }
      texts[std::size_t(f)] = t;
      entered[f] = true;
      std::string shown = t;
      // Padding to the full width wipes the tail of a longer earlier entry.
      shown.resize(std::size_t(fd.width), ' ');
      put_at(sx, sy, mod_[7], shown);
      // Checked after the current field is stored, so ESC on the last missing field both accepts
      // it and ends the form. With others still missing the cursor stays where it is.
      if (k == 27) {
        if (std::all_of(entered, entered + 9, [](bool b) { return b; })) break;
        continue;
      }
      // Up from field 0 wraps to field 8; Enter and Down go forward and wrap from 8 to 0.
      if (k == -0x48) f = (f + 8) % 9;
      else f = (f + 1) % 9;
    }
    instruction_lines("", 9, "Y - Modify current colors    N - Use default or current colors", 9);
    if (yes_no_cell(4 + 26, 3 + 19)) {
      do_colors(r);
      // The chooser leaves the text screen behind, so frames and fields are built again before the
      // next question.
      frames();
      any_errors();
      display_screen(texts, -1, r);
    }
    if (r.power_type == 'V') {
      instruction_lines("", 14, "Y - Modify Impedances    N - Don't Change Impedances", 14);
      if (yes_no_cell(4 + 29, 3 + 20)) {
        int e = enter_impedances(0, r);
        // The caller throws this pass away, including colours just chosen, as they are held in the
        // record given to this call.
        if (e == 17) return 17;
      }
    }
    return 0;
  }

  // 81 after "q", 17 after Ctrl-Q, else 0.
  int enter_impedances(int mode, frecord& r) {
    pc::window(5, 4, 76, 24);
    pc::textattr(mod_[6]);
    for (int y = 1; y <= 17; ++y) {
      pc::gotoxy(1, y);
      pc::cputs(std::string(72, ' '));
    }
    pc::window(1, 1, 80, 25);
    if (mode == 1) {
      wput(3, 2, mod_[6], "Will you be entering:");
      wput(3, 3, mod_[6], "          (v) - Voltages");
      wput(3, 4, mod_[6], "          (i) - Currents");
      wput(3, 5, mod_[6], "          (q) - Quit Adding Cases");
      wput(3, 6, mod_[6], "Enter Choice: ");
      wput(17, 6, mod_[8], "i");
      pc::gotoxy(4 + 17, 3 + 6);
      int k;
      for (;;) {
        k = std::toupper(read_key());
        // Enter takes the "i" already shown in the cell.
        if (k == '\r') k = 'I';
        if (k == 'V' || k == 'I' || k == 'Q') break;
      }
      if (k == 'Q') return 81;
      r.power_type = char(k);
      if (k == 'V') wput(17, 6, mod_[8], "v");
      if (k == 'I') return 0;
    }
    cmplx* z[4] = {&r.z0, &r.z1, &r.z2, &r.zn};
    double vals[8];
    std::vector<std::string> texts(8);
    bool marked[8] = {};
    for (int i = 0; i < 8; ++i) {
      // Even slots hold real parts and odd slots imaginary ones, so slot 3 is the imaginary part
      // of z1.
      vals[i] = i % 2 == 0 ? z[i / 2]->x : z[i / 2]->y;
      if (mode == 0) {
        texts[std::size_t(i)] = conlib::mkstr(vals[i], 8, 3);
        marked[i] = true;
      } else {
        vals[i] = 0;
      }
    }
    const char* names[4] = {"Z0", "Z1", "Z2", "Zn"};
    for (int i = 0; i < 4; ++i) {
      char line[80];
      // The widths fix where the entry cells lie: from column 3, "Z0 = " takes 5 places, so the
      // real part starts at 8; its 8 places and " +j " put the imaginary part at 20. The two 8 :
      // 20 choices in this method must follow any change here.
      std::snprintf(line, sizeof line, "%s = %-8s +j %-8s Ohms", names[i], texts[std::size_t(2 * i)].c_str(),
                    texts[std::size_t(2 * i + 1)].c_str());
      wput(3, 9 + i, mod_[6], line);
      for (int part = 0; part < 2; ++part) {
        int sx = 4 + (part == 0 ? 8 : 20), sy = 3 + 9 + i;
        conlib::high_lite(sy, sx, sy, sx + 7, mod_[7]);
      }
    }
    int f = 0;
    for (;;) {
      int sx = 4 + (f % 2 == 0 ? 8 : 20), sy = 3 + 9 + f / 2;
      conlib::high_lite(sy, sx, sy, sx + 7, mod_[8]);
      std::string t = texts[std::size_t(f)];
      pc::gotoxy(sx, sy);
      pc::textattr(mod_[8]);
      pc::setcursortype(pc::CursorType::Normal);
      int k = conlib::get_input(8, &t, std::string("\033\x11"), std::string("\x48\x50"));
      pc::setcursortype(pc::CursorType::None);
      if (strcasecmp(t.c_str(), texts[std::size_t(f)].c_str()) != 0) ctx_.data_changed = 1;
      if (k == 17) return 17;
      put_at(sx, sy, mod_[7], std::string(8, ' '));
      double v = 0;
      if (conlib::conv_str(&t, &v, 999.999, -999.999, 8, 3) != 0) {
        texts[std::size_t(f)] = t;
        continue;
      }
      vals[f] = v;
      texts[std::size_t(f)] = t;
      marked[f] = true;
      std::string shown = t;
      shown.resize(8, ' ');
      put_at(sx, sy, mod_[7], shown);
      if (k == 27) {
        bool all = std::all_of(marked, marked + 8, [](bool b) { return b; });
        bool zero = false;
        // Z0, Z1 and Z2 are tested, and one counts as zero when both its parts are. Zn is left
        // out, so a zero neutral impedance is accepted.
        for (int i = 0; i < 3; ++i)
          if (vals[2 * i] == 0 && vals[2 * i + 1] == 0) zero = true;
        if (all && !zero) break;
        if (all) conlib::disp_warning("Sequence Impedances can't be zero");
        continue;
      }
      if (k == -0x48) f = (f + 7) % 8;
      else f = (f + 1) % 8;
    }
    for (int i = 0; i < 4; ++i) conlib::ldcmplx(z[i], vals[2 * i], vals[2 * i + 1]);
    return 0;
  }

  void copy_table() {
    const int* t = ctx_.disptype == 1 ? kModColour : kModMono;
    std::copy(t, t + 11, mod_);
  }

  // 81 after Ctrl-Q, else 0.
  int modify_case() {
    // A reference into the context's records: the assignment at the end of a pass changes the case
    // itself.
    frecord& r = ctx_.record();
    for (;;) {
      copy_table();
      frames();
      put_at(39, 3, 15, "EDIT");
      any_errors();
      Work w = init(r);
      // The form works on this copy, so Ctrl-Q drops the current pass. Passes already accepted in
      // the loop stay, since each one was copied back.
      frecord trial = r;
      if (get_params(0, trial, w) == 17) return 81;
      char buf[100];
      instruction_lines("", 15, "Y - ReEdit current record     N - Finished editing", 15);
      (void)buf;
      bool again = yes_no_cell(18, 24);
      // The nine fields live in w and the colours and impedances in the copy; they must be joined
      // before the copy replaces the record.
      reload(w, trial);
      r = trial;
      if (!again) return 0;
    }
  }

  // -1 to start another round on the same file, else 0.
  int add_case() {
    copy_table();
    std::vector<frecord> added;
    int reason = 3;
    for (;;) {
      frecord r;
      r.color = kDefaultColors;
      r.power_type = 'V';
      r.machine_type = ' ';
      Work w;
      bool first = true, quit = false;
      for (;;) {
        frames();
        put_at(32, 3, 15, "ADD - " + ctx_.fname);
        any_errors();
        if (!first) w = init(r);
        // The first pass asks for everything from blank; later passes on the same record edit what
        // was entered.
        if (get_params(first ? 1 : 0, r, w) == 17) {
          quit = true;
          break;
        }
        instruction_lines("", 19, "Y - ReEdit current      N - Add another new", 19);
        bool again = yes_no_cell(18, 24);
        reload(w, r);
        first = false;
        if (!again) break;
      }
      if (quit) break;
      added.push_back(r);
    }
    for (;;) {
      int choice = save_adds(reason, int(added.size()));
      if (choice == 2) {
        ctx_.data_changed = 0;
        ctx_.records.clear();
        ctx_.fstatus = -1;
        return 0;
      }
      // The old count lets a failed save be undone. Without it, another try would append the same
      // additions a second time.
      std::size_t before = ctx_.records.size();
      ctx_.records.insert(ctx_.records.end(), added.begin(), added.end());
      ctx_.data_changed = 1;
      if (save_changes(m_, ctx_) != 0) {
        // Nothing appended stays behind a failed save: the additions wait in memory.
        ctx_.records.resize(before);
        // Reason 4 takes the "return to add more" choice off the next menu, leaving save or abort.
        reason = 4;
        continue;
      }
      ctx_.data_changed = 0;
      if (choice == 3) {
        ctx_.records.clear();
        ctx_.fstatus = -1;
        return 0;
      }
      // Status 1 together with the kept records lets the next round carry on with the same file.
      ctx_.fstatus = 1;
      return -1;
    }
  }

  // 1 save and add more, 2 abort, 3 save and leave.
  int save_adds(int reason, int count) {
    // With nothing added, the menu is skipped and the call counts as an abort.
    if (count == 0) return 2;
    pc::window(1, 1, 80, 25);
    pc::textattr(mod_[0]);
    pc::clrscr();
    char buf[60];
    std::snprintf(buf, sizeof buf, "Save data file with %3d additions", count);
    put_at(23, 9, mod_[3], buf);
    put_at(24, 11, mod_[3], "Abort all additions, don't save");
    if (reason != 4) put_at(19, 13, mod_[3], "Return to add more additions after saving");
    put_at(23, 9, 15, "S");
    put_at(24, 11, 15, "A");
    if (reason != 4) put_at(19, 13, 15, "R");
    conlib::menu_info mi;
    mi.x_pos = 17;
    mi.y_pos = 9;
    mi.bar_width = 45;
    mi.bar_height = 1;
    mi.horiz_spacing = 1;
    mi.vert_spacing = 2;
    mi.horiz_entries = 1;
    mi.vert_entries = int16_t(reason == 4 ? 2 : 3);
    mi.num_entries = mi.vert_entries;
    mi.selection = 1;
    mi.hl_attr = int8_t(mod_[2]);
    mi.ib_attr = 0;
    mi.exit_keys = reason == 4 ? "sSaA\r" : "sSaArR\r";
    int r = conlib::do_menu(&mi);
    if (r < 0) menu_failure("Error with do_menu - MODPARAM.C");
    int key = std::tolower(r & 0xFF), sel = (r >> 8) & 0xFF;
    if (key == 's') sel = 1;
    else if (key == 'a') sel = 2;
    else if (key == 'r') sel = 3;
    // The menu order is save, abort, return, while the result codes run differently: entry 1 gives
    // 3, entry 2 gives 2 and entry 3 gives 1.
    return sel == 1 ? 3 : sel == 2 ? 2 : 1;
  }

  // ---- the colour chooser ----

  void do_colors(frecord& r) {
    pc::gfx::Graphics& g = m_.graphics();
    if (open_ega(g) != pc::gfx::gr::ok) {
      conlib::disp_error("Unable to initialize graphics");
      return;
    }
    g.set_write_mode(pc::gfx::copy_put);
    std::array<int16_t, 11> work = r.color;
    auto text = [&](int x, int y, int colour, const std::string& t) {
      g.set_color(colour);
      g.out_text_xy(x, y, t);
    };
    auto fill = [&](int l, int t, int rr, int b, int colour) {
      g.set_fill_style(pc::gfx::solid_fill, colour);
      g.bar(l, t, rr, b);
    };
    // The text attributes are reused as pixel colours: the low four bits are the foreground and
    // the next four the background, so 48 gives foreground 0 on background 3.
    g.set_color(mod_[1] & 15);
    g.rectangle(3, 6, 638, 318);
    g.rectangle(6, 9, 635, 315);
    fill(267, 1, 373, 14, 0);
    text(268, 3, mod_[10] & 15, "Change Colors");
    fill(1, 323, 640, 350, (mod_[5] >> 4) & 15);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%c arrow keys change color choice; <cr> move to next field", char(18));
    text(97, 325, mod_[5] & 15, buf);
    text(128, 339, mod_[5] & 15, "ESC - accept colors and return to previous screen");
    text(460, 15, 10, "Possible Colors");
    text(116, 34, 10, "Current Graphics Mode");
    text(76, 85, 10, "--- Current Graphics Colors ---");
    text(188, 50, mod_[6] & 15, "EGA");
    // The rows follow the order of the record's color array, so row j edits entry j.
    const std::pair<int, const char*> labels[11] = {
        {128, "Phase A Sine Wave:"},     {128, "Phase B Sine Wave:"},    {128, "Phase C Sine Wave:"},
        {96, "Rotating Field Vector:"},  {120, "Rotating Field Arc:"},   {184, "Axis Color:"},
        {96, "Positive Field Vector:"},  {96, "Negative Field Vector:"}, {120, "Positive Field Arc:"},
        {120, "Negative Field Arc:"},    {176, "Rotor Color:"}};
    for (int j = 0; j < 11; ++j) text(labels[j].first, 102 + 18 * j, mod_[6] & 15, labels[j].second);
    for (int k = 0; k < 16; ++k) fill(440, 31 + 17 * k, 599, 31 + 17 * k + 14, k);
    for (int j = 0; j < 11; ++j) fill(280, 102 + 18 * j, 303, 109 + 18 * j, work[std::size_t(j)] & 15);
    // Turns a stored colour into a row of the 16 bars: 59 gives 11, 20 gives 6, and other values
    // are held within 0 to 15.
    auto index_of = [](int colour) {
      if (colour == 20) return 6;
      if (colour >= 56 && colour <= 63) return colour - 48;
      return std::clamp(colour, 0, 15);
    };
    // No field is framed yet, so the first call has no old frame to erase.
    int prev = -1;
    auto show_choice = [&](int field, int colour) {
      if (prev >= 0) {
        g.set_color(0);
        g.rectangle(279, 101 + 18 * prev, 304, 110 + 18 * prev);
      }
      fill(280, 102 + 18 * field, 303, 109 + 18 * field, colour);
      g.set_color(10);
      g.rectangle(279, 101 + 18 * field, 304, 110 + 18 * field);
      // These two strips hold the arrows beside the bars and are blanked over their whole height,
      // so the old arrows go wherever they stood.
      fill(430, 31, 439, 308, 0);
      fill(600, 31, 609, 308, 0);
      char m[40];
      // With characters 8 pixels wide, the second arrow is 21 places on: 432 + 168 = 600, the left
      // edge of the right strip.
      std::snprintf(m, sizeof m, "%c                    %c", char(16), char(17));
      text(432, 35 + 17 * colour, 15, m);
      prev = field;
    };
    int field = 0;
    int n = index_of(work[0]);
    show_choice(field, n);
    for (;;) {
      int k = read_key();
      if (k == -0x48 || k == -0x50) {
        // Adding 15 modulo 16 is one step up the list, so colour 0 wraps to 15.
        n = k == -0x48 ? (n + 15) % 16 : (n + 1) % 16;
        work[std::size_t(field)] = int16_t(n);
        show_choice(field, n);
      } else if (k == '\r' || k == 27) {
        // Compared with the record's colours, which stay as they were until the end. A field can
        // be left by Enter or ESC alone, so testing here catches a change in any of them.
        if (work[std::size_t(field)] != r.color[std::size_t(field)]) ctx_.data_changed = 1;
        if (k == 27) break;
        field = (field + 1) % 11;
        n = index_of(work[std::size_t(field)]);
        show_choice(field, n);
      }
    }
    r.color = work;
    g.close_graph();
  }
};

}  // namespace

// The editor object lasts for one visit to the menu; what must outlive it is kept in the context.
void editmenu(pc::Machine& m, RunContext& ctx) {
  Editor e(m, ctx);
  e.run();
}

}  // namespace machines
