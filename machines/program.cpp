/*
 * Runs the interactive session as nested loops: the main menu opens the case list, the list opens
 * the options screen, and that screen gathers the settings for a plot. RunContext is shared by
 * them and holds the records, the chosen case, the Solution and the texts of earlier answers, so
 * that questions can offer the last entry again. An fstatus of -1 makes select_case ask for a file
 * first. Key code 27 goes back one level and 81 returns to the main menu, while a ProgramEnd
 * exception leaves from any depth to rotavis, which resets the screen.
 */
#include "machines/program.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "conlib/build_config.h"
#include "conlib/file_picker.h"
#include "conlib/instructions.h"
#include "conlib/line_input.h"
#include "conlib/menu.h"
#include "conlib/popup.h"
#include "conlib/strconv.h"
#include "platform/pc/conio.h"
#include "machines/animation.h"
#include "platform/pc/gfx/graphics.h"

namespace machines {

namespace {

// Attribute sets in colour and monochrome pairs. disptype picks one of a pair when a screen is
// drawn, so a change of mode shows from the next redraw on.
constexpr MenuColors kListColour{15, 14, 116, 3, 11, 4, 95, 30, 2};
constexpr MenuColors kListMono{15, 7, 112, 7, 15, 7, 15, 112, 7};
constexpr MenuColors kOptionsColour{15, 49, 116, 3, 11, 4, 95, 30, 2};
constexpr MenuColors kOptionsMono{15, 112, 112, 7, 15, 7, 112, 112, 0};
constexpr MenuColors kMainColour{15, 49, 116, 3, 11, 4, 30, 0, 0};
constexpr MenuColors kMainMono{15, 112, 112, 7, 15, 7, 15, 0, 0};
constexpr int kTitleColour[16] = {4, 15, 12, 12, 12, 12, 12, 12, 12, 11, 14, 11, 14, 7, 9, 15};
constexpr int kTitleMono[16] = {7, 15, 7, 7, 7, 7, 7, 7, 7, 7, 15, 7, 15, 7, 7, 15};

// These are code page 437 glyphs: the up-down arrow, the single vertical bar and the degree sign.
constexpr char kUpDown = char(18);
constexpr char kBar = char(179);
constexpr char kDegree = char(248);

// Exchanges foreground and background for input fields, so that 0x70 becomes 0x07.
int swap_nibbles(int a) { return ((a & 0x0F) << 4) | ((a >> 4) & 0x0F); }

void double_box(int left, int top, int right, int bottom, int attr) {
  // The glyphs run sides, horizontals, then the corners upper right, lower right, upper left and
  // lower left; disp_message uses the same order for its single-line frame.
  conlib::box_info b{186, 186, 205, 205, 187, 188, 201, 200, int16_t(left), int16_t(top), int16_t(right), int16_t(bottom),
                     int16_t(attr)};
  conlib::box(&b);
}

void full_clear(int attr) {
  // The window is reset first because clrscr clears just the active window, and the attribute is
  // set before it because the cleared cells take it.
  pc::window(1, 1, 80, 25);
  pc::textattr(attr);
  pc::clrscr();
}

// ---- command line and title ----

int parse_cmdline(const std::vector<std::string>& args, int* colour, int* sine_scroll) {
  // The options are read from the last to the first, so of several bad ones the last is reported.
  // Only the second character counts: -M, /m and -mono are the same, and a one-character argument
  // gives 0 and is refused.
  for (std::size_t i = args.size(); i-- > 0;) {
    const std::string& a = args[i];
    char c = a.size() > 1 ? char(std::toupper(static_cast<unsigned char>(a[1]))) : 0;
    if (c == 'M') {
      *colour = 0;
    } else if (c == 'S') {
      *sine_scroll = 0;
    } else {
      pc::stdout_printf("\n\nIllegal command line option:\n");
      pc::stdout_printf("  %s\n\n", a.c_str());
      pc::stdout_printf("Options are:\n");
      pc::stdout_printf("  -M    Force color choices for monochrome monitor\n");
      pc::stdout_printf("  -S    Disable sine wave scrolling (animation faster)");
      pc::stdout_printf("\n\n");
      return -1;
    }
  }
  return 0;
}

// Slides the text along the row one column a step until it stands centred.
void slide_line(int row, int direction, int stop, const std::string& text, int attr) {
  int len = int(text.size());
  pc::textattr(attr);
  if (direction < 0) {  // from the right
    // The text starts flush with the right edge and the cell it leaves behind is blanked, except
    // in the first step, where that cell would be column 81. The 13 characters of the welcome line
    // run from column 68 to 34.
    for (int col = 80 - len + 1; col >= stop; --col) {
      put_at(col, row, attr, text);
      if (col + len <= 80) put_at(col + len, row, attr, " ");
      pc::delay(5);
    }
  } else {
    for (int col = 1; col <= stop; ++col) {
      if (col > 1) put_at(col - 1, row, attr, " ");
      put_at(col, row, attr, text);
      pc::delay(5);
    }
  }
}

int intro(const RunContext& ctx) {
  const int* a = ctx.disptype == 1 ? kTitleColour : kTitleMono;
  full_clear(a[1]);
  pc::setcursortype(pc::CursorType::None);
  std::string line(80, char(196));
  put_at(1, 1, a[0], line.substr(0, 79));
  put_at(1, 2, a[0], line.substr(0, 79));
  auto col = [](const std::string& t) { return (80 - int(t.size())) / 2 + 1; };
  std::string w = "W E L C O M E", t = "To the", r = "ROTAVIS";
  slide_line(5, -1, col(w), w, a[10]);
  slide_line(7, 1, col(t), t, a[11]);
  slide_line(8, -1, col(r), r, a[12]);
  put_at(1, 25, a[15], "Press Any Key To Begin . . .");
  return read_key();
}

// ---- main menu ----

const std::vector<std::string> kMainInfo = {"Gives explanation of how to use this program",
                                            "Run a user defined or built in rotor current case",
                                            "Edit an existing data file or create a new one",
                                            "Change display to monochrome/color", "Exit program and return to DOS"};

void print_menu(const RunContext& ctx) {
  const MenuColors& c = ctx.disptype == 1 ? kMainColour : kMainMono;
  full_clear(c.txtnorm);
  double_box(1, 3, 80, 22, c.boxborder);
  put_at(35, 3, c.menutitle, "MAIN MENU");
  char buf[100];
  std::snprintf(buf, sizeof buf, "                Use %c arrow keys and select by pressing return                  ",
                kUpDown);
  put_at(1, 24, c.label1, std::string(buf).substr(0, 80));
  const std::pair<int, const char*> entries[] = {
      {31, "Instructions/Help"}, {35, "Run a case"}, {28, "Edit/Create a data file"}, {30, "Modify configuration"}, {38, "Quit"}};
  // The rows 7, 9, 11, 13, 15 and the order must match the menu bar set up in rotavis and the
  // texts in kMainInfo. The first letter is drawn again in the highlight attribute because it also
  // works as a shortcut key.
  for (int i = 0; i < 5; ++i) {
    put_at(entries[i].first, 7 + 2 * i, c.txtnorm, entries[i].second);
    put_at(entries[i].first, 7 + 2 * i, c.txthilite, std::string(1, entries[i].second[0]));
  }
}

void modconf(RunContext& ctx) {
  const MenuColors& c = ctx.disptype == 1 ? kMainColour : kMainMono;
  full_clear(c.txtnorm);
  put_at(1, 6, c.txtnorm,
         ctx.disptype == 1 ? "Current mode is COLOR, change to MONOCHROME (y or n)? "
                           : "Current mode is MONOCHROME, change to COLOR (y or n)? ");
  for (;;) {
    int k = read_key();
    if (k == 'y' || k == 'Y') {
      // disptype rules the screens drawn here and set_monochrome tells the library, so the two
      // have to change together.
      ctx.disptype ^= 1;
      conlib::set_monochrome(ctx.disptype == 0);
      return;
    }
    if (k == 'n' || k == 'N' || k == 27) return;
  }
}

// ---- questions of the Display Options Menu ----

struct Asker {
  RunContext& ctx;
  const MenuColors& c;
  // A yes/no question with its remembered answer: 0, or 27 after ESC.
  int yes_no(int col, int row, const std::string& prompt, char* answer) {
    put_at(col, row, c.txtnorm, prompt);
    int at = col + int(prompt.size());
    for (;;) {
      // Enter accepts the answer on show, ESC leaves it unchanged, and keys other than y and n
      // ring the bell. The callers pass a member of the context, so the answer is the default next
      // time.
      put_at(at, row, c.txthilite, std::string(1, *answer));
      pc::gotoxy(at, row);
      int k = read_key();
      if (k == 27) return 27;
      if (k == '\r') return 0;
      if (k == 'y' || k == 'Y' || k == 'n' || k == 'N') {
        *answer = char(std::toupper(k));
        put_at(at, row, c.txthilite, std::string(1, *answer));
        return 0;
      }
      pc::putch(7);
    }
  }
  // A number field at (col, row): 0 with the value, or 27 after ESC.
  int field(int col, int row, int width, std::string* text, double* value, double max, double min, int decimals,
            bool (*extra)(double) = nullptr) {
    // Repeats until conv_str accepts the number. The bounds are passed max first, then min, and as
    // both are doubles a swapped pair would still compile.
    for (;;) {
      pc::gotoxy(col, row);
      pc::textattr(swap_nibbles(c.txtnorm));
      int k = conlib::get_input(width, text, "\033", "");
      if (k == 27) return 27;
      std::string t = *text;
      if (conlib::conv_str(&t, value, max, min, width, decimals) != 0) continue;
      // The value may already be overwritten when this test fails and ESC follows, so callers pass
      // a local variable and store it only after a 0.
      if (extra && !extra(*value)) {
        pc::putch(7);
        continue;
      }
      *text = t;
      pc::gotoxy(col, row);
      pc::textattr(swap_nibbles(c.txtnorm));
      conlib::clrline(col, width);
      pc::cputs(t);
      return 0;
    }
  }
};

std::string num(double v, int w, int d) {
  std::string s = conlib::mkstr(v, w, d);
  return s;
}

}  // namespace

// ---- shared helpers ----

int read_key() {
  // Extended keys arrive as a 0 followed by a scan code. Negating the code keeps them apart from
  // characters: Up is -72 and cannot be taken for 'H', which is 72.
  int k = pc::getch();
  if (k == 0) k = -pc::getch();
  return k;
}

void put_at(int col, int row, int attr, const std::string& text) {
  pc::gotoxy(col, row);
  pc::textattr(attr);
  pc::cputs(text);
}

void centre(int row, int attr, const std::string& text) {
  put_at(std::max(1, (80 - int(text.size())) / 2 + 1), row, attr, text);
}

void clrtobottom(int row, int attr) {
  pc::textattr(attr);
  // Columns 2 to 79 down to row 22 are blanked, which spares the frame that graphmod draws at
  // columns 1 and 80 and at row 23.
  for (int r = row; r <= 22; ++r) {
    pc::gotoxy(2, r);
    pc::cputs(std::string(78, ' '));
  }
}

// Does not return. The code after a do_menu call relies on this to take the result as
// non-negative.
void menu_failure(const char* text) {
  conlib::disp_error(text);
  throw ProgramEnd{};
}

const MenuColors& defmenu_colors(const RunContext& ctx) { return ctx.disptype == 1 ? kListColour : kListMono; }

int load_data(pc::Machine& m, RunContext& ctx) {
  pc::DosError err{};
  auto text = m.dos().read_file(ctx.fname, &err);
  if (!text) {
    conlib::disp_error("Unable to open data file");
    return -1;
  }
  CaseRead r = read_case_file(*text);
  // The message and the verdict are tested apart, so a readable file can still bring up a message.
  // The old records are replaced only after a successful read.
  if (!r.message.empty()) conlib::disp_error(r.message);
  if (!r.ok()) return -1;
  ctx.records = std::move(r.records);
  // The loaded phase values count as line-to-neutral until modify_voltages builds them from
  // line-to-line magnitudes.
  for (frecord& rec : ctx.records) rec.l2lmags = 0;
  ctx.cur = 0;
  ctx.selection = 1;
  return 0;
}

namespace {

void disp_message(const std::string& text) {
  int w = std::clamp(int(text.size()) + 2, 16, 80);
  int left = (80 - w) / 2 + 1;
  conlib::box_info b{179, 179, 196, 196, 191, 217, 218, 192, int16_t(left), 9, int16_t(left + w - 1), 11, 15};
  conlib::box(&b);
  put_at(left + 1, 10, 15, text.substr(0, 78));
}

std::string dir_of(const std::string& path) {
  // The separator or drive colon stays on the result, so a name can be appended directly; a bare
  // name gives an empty string and so the current directory.
  std::size_t p = path.find_last_of("\\:/");
  return p == std::string::npos ? "" : path.substr(0, p + 1);
}

}  // namespace

// Writes the whole file under a temporary name, removes the old file and then renames. The order
// matters: until the write has succeeded the old data are untouched. fname changes and
// data_changed clears only at the end, so a -1 leaves the context as it was.
int save_changes(pc::Machine& m, RunContext& ctx) {
  full_clear(7);
  std::string name = ctx.fname;
  disp_message("Saving into: " + name);
  pc::DosFiles& dos = m.dos();
  // The temporary file stands beside the target, so the rename never crosses drives.
  std::string temp = dir_of(name) + "TEMP.$$$";
  if (dos.write_file(temp, case_file_text(ctx.records)) != pc::DosError::None) {
    conlib::disp_error("Unable to open temp file TEMP.$$$");
    conlib::disp_warning("Changes not saved");
    return -1;
  }
  bool ask = false;
  // A target that does not exist yet needs no removal. If the removal fails, the loop below starts
  // with the question for another name.
  if (dos.find_file(name)) {
    pc::DosError e = dos.remove(name);
    if (e != pc::DosError::None) {
      conlib::disp_error(e == pc::DosError::AccessDenied ? "Can't overwrite file, it's read only"
                                                         : "Unable to overwrite old data");
      ask = true;
    }
  }
  for (;;) {
    if (ask) {
      pc::window(1, 1, 80, 25);
      put_at(9, 22, 7, "Enter filename for saving data: ");
      std::string typed;
      pc::textattr(0x70);
      int k = conlib::get_input(30, &typed, "\033", "");
      if (k == 27) {
        conlib::disp_warning("Unable to save data");
        return -1;
      }
      full_clear(7);
      for (char& ch : typed) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      name = typed;
      disp_message("Saving into: " + name);
      // DOS cannot rename across drives. If this move fails, temp keeps its old path and the
      // rename below decides whether the name is asked for again.
      if (dir_of(name) != dir_of(temp)) {
        // Keep the temporary file beside the new target.
        std::string moved = dir_of(name) + "TEMP.$$$";
        dos.remove(moved);
        if (dos.rename(temp, moved) == pc::DosError::None) temp = moved;
      }
    }
    // An existing file under a newly typed name is not overwritten; it leads back to the question,
    // as an empty name does.
    if (!name.empty() && !dos.find_file(name) && dos.rename(temp, name) == pc::DosError::None) break;
    conlib::disp_error("Unable to save data under this filename");
    ask = true;
  }
  ctx.fname = name;
  ctx.data_changed = 0;
  return 0;
}

// ---- case list ----

void print_defscreen(const RunContext& ctx, const std::string& h1, const std::string& h2, const std::string& h3) {
  const MenuColors& c = defmenu_colors(ctx);
  full_clear(c.txtnorm);
  double_box(1, 4, 80, 20, c.boxborder);
  double_box(1, 20, 80, 24, c.boxborder);
  put_at(10, 21, c.txthilite, "Phase a");
  put_at(36, 21, c.txthilite, "Phase b");
  put_at(62, 21, c.txthilite, "Phase c");
  // The heads stand 26 columns apart, the width of one phase in info_line: 9 + 1 + 2 + 8 + 1
  // characters and 5 blanks.
  for (int col : {5, 31, 57}) put_at(col, 22, c.txtnorm, "Magnitude   Phase");
  centre(1, c.label1, h1);
  centre(2, c.label2, h2);
  centre(3, c.menutitle, h3);
  put_at(26, 20, c.menutitle, " Line to Neutral RMS Values ");
}

namespace {

std::string title_line(const frecord& r) {
  std::string suffix;
  // A voltage case gets p for per-unit or v for volts, then the machine, so a per-unit induction
  // case ends in (p,ind). A current case shows (i) and no machine.
  if (r.power_type == 'I') {
    suffix = " (i)";
  } else {
    char pv = r.perunit == 1 ? 'p' : 'v';
    suffix = r.machine_type == 'I' ? std::string(" (") + pv + ",ind)"
             : r.machine_type == 'S' ? std::string(" (") + pv + ",syn)"
                                     : std::string(" (") + pv + ")";
  }
  return " " + r.description + suffix;
}

std::string info_line(const frecord& r) {
  char unit = r.power_type == 'I' ? 'A' : 'V';
  char buf[120];
  std::snprintf(buf, sizeof buf, "%9s%c  %8s%c     %9s%c  %8s%c     %9s%c  %8s%c", num(r.am, 9, 4).c_str(), unit,
                num(r.aa, 8, 3).c_str(), kDegree, num(r.bm, 9, 4).c_str(), unit, num(r.ba, 8, 3).c_str(), kDegree,
                num(r.cm, 9, 4).c_str(), unit, num(r.ca, 8, 3).c_str(), kDegree);
  return buf;
}

}  // namespace

int control_menu(RunContext& ctx, const std::string& exit_keys) {
  const MenuColors& c = defmenu_colors(ctx);
  constexpr int per_page = 13;
  int n = int(ctx.records.size());
  int pages = (n + per_page - 1) / per_page;
  // std::clamp needs 1 <= n, so the list must hold at least one case. A selection beyond the end
  // is pulled back to the last case.
  int sel = std::clamp(ctx.selection, 1, n);
  int page = (sel - 1) / per_page;
  for (;;) {
    int first = page * per_page, count = std::min(per_page, n - first);
    pc::textattr(c.txtnorm);
    for (int r = 5; r <= 17; ++r) {
      pc::gotoxy(2, r);
      pc::cputs(std::string(78, ' '));
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "Page %2d of %2d", page + 1, pages);
    put_at(65, 19, c.txtnorm, buf);
    std::vector<std::string> info;
    int left = 80;
    for (int i = 0; i < count; ++i) {
      std::string t = title_line(ctx.records[std::size_t(first + i)]).substr(0, 78);
      int col = (80 - int(t.size())) / 2 + 1;
      left = std::min(left, col);
      put_at(col, 5 + i, c.txtnorm, t);
      info.push_back(info_line(ctx.records[std::size_t(first + i)]));
    }
    // The bar covers the widest title of the page with about equal margins, and its left end stays
    // inside the frame. A title 42 wide begins at column 20, and the bar is then 80 - 38 + 1 = 43
    // columns.
    left = std::max(left, 2);
    conlib::menu_info mi;
    mi.x_pos = int16_t(left);
    mi.y_pos = 5;
    mi.bar_width = int16_t(80 - 2 * (left - 1) + 1);
    mi.bar_height = 1;
    mi.horiz_spacing = 1;
    mi.vert_spacing = 1;
    mi.horiz_entries = 1;
    mi.vert_entries = int16_t(count);
    mi.num_entries = int16_t(count);
    // The menu counts from 1 within the page: case 30 of 30 is entry 30 - 26 = 4 on the third
    // page.
    mi.selection = int16_t(std::clamp(sel - first, 1, count));
    mi.ib_row = 23;
    mi.ib_l_col = 2;
    mi.ib_r_col = 79;
    mi.hl_attr = int8_t(c.highlitebar);
    mi.ib_attr = int8_t(c.infobar);
    mi.info_bar_text = &info;
    mi.exit_keys = exit_keys;
    mi.ret_on_pupdhe = 1;
    int r = conlib::do_menu(&mi);
    if (r < 0) menu_failure("Error with do_menu - DEFMENU.C");
    // The low byte is the key and the next one the entry on this page. Adding first turns the
    // entry into a case number that counts from 1 over all pages.
    int key = r & 0xFF;
    int chosen = first + ((r >> 8) & 0xFF);
    // These codes go to the previous, next, first and last page. continue applies to the outer
    // loop, so the page is drawn anew; going back on the first page just moves the bar to its top.
    switch (key) {
      case 0xF7:
        if (page > 0) --page;
        sel = page * per_page + 1;
        continue;
      case 0xFD:
        if (page + 1 < pages) ++page;
        sel = page * per_page + 1;
        continue;
      case 0xF9:
        page = 0;
        sel = 1;
        continue;
      case 0xFF:
        page = pages - 1;
        sel = n;
        continue;
      default:
        break;
    }
    // Stored whatever key ended the menu, since select_case reads the current record before it
    // looks at the key.
    ctx.cur = chosen - 1;
    ctx.selection = chosen;
    return (chosen << 8) | key;
  }
}

int open_new_file(pc::Machine& m, RunContext& ctx, const std::string& h1, const std::string& h2, const std::string& h3) {
  const MenuColors& c = defmenu_colors(ctx);
  for (;;) {
    print_defscreen(ctx, h1, h2, h3);
    put_at(15, 19, c.txtnorm, "Input Data File Name:");
    std::string name;
    pc::setcursortype(pc::CursorType::Normal);
    int k = conlib::get_filename(&name, 19, 37, swap_nibbles(c.txtnorm));
    pc::setcursortype(pc::CursorType::None);
    if (k == 27) return 27;
    if (k != 0) continue;
    // From here on the old file is given up: fname is replaced and records is empty even if the
    // load fails. fstatus therefore turns 1 only when a file has loaded, and a failure draws the
    // screen again.
    ctx.fname = name;
    ctx.records.clear();
    if (load_data(m, ctx) == 0) {
      ctx.fstatus = 1;
      return 0;
    }
  }
}

namespace {

// ---- Display Options Menu ----

const char* kEntryTexts[] = {"Demonstrate Stator Field Only",       "Demonstrate Double Revolving Field",
                             "Show Synchronous Machine Behavior",   "Show Induction Machine Rotor Behavior",
                             "Show Rotor Induced Revolving Field",  "Induction Motor Curves Versus Slip",
                             "Return to Main Menu"};
// Parallel to kEntryTexts. The position is the plot kind, which graphmod uses as an index into
// both and stores as the mode.
const char* kEntryInfo[] = {"Show total revolving field of the stator",
                            "Show positive, negative, and total revolving stator field",
                            "Show total revolving field and rotor position of Sync. machine",
                            "Show total revolving field and rotor position of Induct. machine",
                            "Show total stator field, rotor position, and induced rotor field",
                            "Plot machine curves versus slip",
                            "Quit and return to main menu"};

bool even(double v) { return std::fmod(v, 2.0) == 0; }

// The impedance step: 0 done, 27 nothing more.
void get_impedances(RunContext& ctx, Asker& ask, int row) {
  frecord& r = ctx.record();
  const MenuColors& c = ask.c;
  bool ind = r.machine_type == 'I';
  std::vector<std::string> info =
      ind ? std::vector<std::string>{"Modify Zero Sequence Impedance", "Modify Shunt Branch Impedances",
                                     "Modify Stator Winding Impedance", "Modify Positive Sequence Rotor Impedance",
                                     "Modify Negative Sequence Rotor Impedance", "Modify Neutral Impedance to Ground"}
          : std::vector<std::string>{"Modify Zero Sequence Impedance", "Modify Positive Sequence Impedance",
                                     "Modify Negative Sequence Impedance", "Modify Neutral Impedance to Ground"};
  const char* labels4[] = {"   Z0 =              +j             ohms", "   Z1 =              +j             ohms",
                           "   Z2 =              +j             ohms", "   Zn =              +j             ohms"};
  const char* labels6[] = {"   Z0 =              +j             ohms", "   Rc =             Xc =            ohms",
                           "   Zs =              +j             ohms", "Zrpos =              +j             ohms",
                           "Zrneg =              +j             ohms", "   Zn =              +j             ohms"};
  // Both tables follow the order of the labels and info texts above, because the entry number from
  // the menu picks from all of them.
  cmplx* z4[] = {&r.z0, &r.z1, &r.z2, &r.zn};
  cmplx* z6[] = {&r.z0, &r.zc, &r.zs, &r.zrpos, &r.zrneg, &r.zn};
  int sel = 1;
  for (;;) {
    clrtobottom(row, c.txtnorm);
    put_at(3, row, c.txtnorm, "Select Impedance to Modify:");
    int col = ind ? 13 : 22;
    if (ind) {
      put_at(col, row + 1, c.txtnorm, "   Z0        Zc        Zs      Zrpos     Zrneg");
      put_at(col + 50, row + 1, c.txtnorm, "       Zn   ");
    } else {
      put_at(col, row + 1, c.txtnorm, "   Z0        Z1        Z2        Zn   ");
    }
    put_at(2, 22, c.txtnorm, "                   Press Return to Modify, ESC to Continue                    ");
    conlib::menu_info mi;
    mi.x_pos = int16_t(col);
    mi.y_pos = int16_t(row + 1);
    mi.bar_width = 9;
    mi.bar_height = 1;
    mi.horiz_spacing = 10;
    mi.vert_spacing = 1;
    mi.horiz_entries = int16_t(info.size());
    mi.vert_entries = 1;
    mi.num_entries = int16_t(info.size());
    mi.selection = int16_t(sel);
    mi.ib_row = 24;
    mi.ib_l_col = 2;
    mi.ib_r_col = 79;
    mi.hl_attr = int8_t(c.highlitebar);
    mi.ib_attr = int8_t(c.label2);
    mi.info_bar_text = &info;
    mi.exit_keys = "\r\033";
    int res = conlib::do_menu(&mi);
    if (res < 0) menu_failure("Error with do_menu - Defmenu.c");
    // ESC is the normal way out, since several impedances can be changed in one visit. sel is kept
    // so that the bar returns to the one just edited.
    if ((res & 0xFF) == 27) return;
    sel = (res >> 8) & 0xFF;
    cmplx* z = ind ? z6[sel - 1] : z4[sel - 1];
    put_at(3, row + 3, c.txtnorm, ind ? labels6[sel - 1] : labels4[sel - 1]);
    std::string re = num(z->x, 9, 4), im = num(z->y, 9, 4);
    double vre = z->x, vim = z->y;
    // Both parts go to locals and reach the record together, so ESC in either field drops the
    // pair. Neither part may be negative.
    if (ask.field(11, row + 3, 9, &re, &vre, 9999.9999, 0, 4) == 27) continue;
    if (ask.field(26, row + 3, 9, &im, &vim, 9999.9999, 0, 4) == 27) continue;
    z->x = vre;
    z->y = vim;
  }
}

}  // namespace

namespace {

int getmachparams(RunContext& ctx, Asker& ask, int row) {
  plot_type& f = ctx.sol.field_plot_type;
  const MenuColors& c = ask.c;
  put_at(3, row, c.txtnorm, "Enter number of poles:      (2 to 98 even)");
  double v = f.numpoles;
  // Each value is stored as soon as it is accepted, so ESC at the frequency keeps the new number
  // of poles. The extra test refuses an odd number such as 5 although it lies in range.
  if (ask.field(26, row, 4, &ctx.poles_text, &v, 98, 2, 0, even) == 27) return -1;
  f.numpoles = int(v);
  put_at(3, row + 1, c.txtnorm, "Enter frequency:         (0.0 to 9999.9 Hz)");
  v = f.frequency;
  if (ask.field(20, row + 1, 7, &ctx.freq_text, &v, 9999.9, 0, 1) == 27) return -1;
  f.frequency = v;
  return 0;
}

// The terminal voltage step: 0 done, 27 ESC.
int modify_voltages(RunContext& ctx, Asker& ask, int row) {
  frecord& r = ctx.record();
  const MenuColors& c = ask.c;
  for (;;) {
    clrtobottom(row, c.txtnorm);
    put_at(3, row, c.txtnorm, "Select format:  1) Line-to-line magnitudes only");
    put_at(19, row + 1, c.txtnorm, "2) Line-to-neutral with phase angles");
    put_at(3, row + 2, c.txtnorm, "Choice: ");
    for (;;) {
      put_at(11, row + 2, c.txthilite, std::string(1, ctx.volt_format));
      pc::gotoxy(11, row + 2);
      int k = read_key();
      if (k == 27) return 27;
      if (k == '\r') break;
      if (k == '1' || k == '2') {
        ctx.volt_format = char(k);
        break;
      }
      pc::putch(7);
    }
    clrtobottom(row, c.txtnorm);
    if (ctx.volt_format == '1') {
      put_at(3, row, c.txtnorm, "Enter line-to-line terminal voltages:");
      char lab[3][16];
      std::snprintf(lab[0], 16, "Enter %cVab%c: ", kBar, kBar);
      std::snprintf(lab[1], 16, "%cVbc%c: ", kBar, kBar);
      std::snprintf(lab[2], 16, "%cVca%c: ", kBar, kBar);
      std::string* texts[3] = {&ctx.vab_text, &ctx.vbc_text, &ctx.vca_text};
      double v[3] = {0, 0, 0};
      // One field a row, lined up under the first.
      for (int i = 0; i < 3; ++i) {
        std::string l = i == 0 ? lab[0] : std::string("      ") + lab[i];
        put_at(3, row + 1 + i, c.txtnorm, l);
        if (ask.field(3 + int(l.size()), row + 1 + i, 14, texts[i], &v[i], 1e10, 1e-10, 3) == 27) return 27;
      }
      if (ask.yes_no(3, row + 4, "Are these per-unit values? ", &ctx.perunit_answer) == 27) return 27;
      // The work is done on copies, so a set that makes no triangle, such as 1, 1 and 3, changes
      // neither record nor solution. perunit has to be set beforehand because conv_l2n divides by
      // the square root of 3 only for values that are not per-unit.
      frecord trial = r;
      trial.perunit = ctx.perunit_answer == 'Y' ? 1 : 0;
      Solution s = ctx.sol;
      if (!line_to_line(s, trial, v[0], v[1], v[2])) {
        conlib::disp_warning("Invalid set of line-to-line voltages");
        continue;
      }
      ctx.sol = s;
      r = trial;
      r.l2lmags = 1;
      return 0;
    }
    put_at(3, row, c.txtnorm, "Enter the line-to-neutral terminal voltages:");
    double* mags[3] = {&r.am, &r.bm, &r.cm};
    double* angs[3] = {&r.aa, &r.ba, &r.ca};
    for (int i = 0; i < 3; ++i) {
      std::string mt = num(*mags[i], 14, 3), at = num(*angs[i], 14, 3);
      char line[80];
      std::snprintf(line, sizeof line, "V%c = %14s, %14s%c V(rms)", 'a' + i, mt.c_str(), at.c_str(), kDegree);
      put_at(3, row + 1 + i, c.txtnorm, line);
    }
    // New values are collected here and written back after the last question, so ESC on the way
    // leaves the record as it was.
    double nm[3], na[3];
    for (int i = 0; i < 3; ++i) {
      std::string mt = num(*mags[i], 14, 3), at = num(*angs[i], 14, 3);
      nm[i] = *mags[i];
      na[i] = *angs[i];
      if (ask.field(8, row + 1 + i, 14, &mt, &nm[i], 1e10, 0, 3) == 27) return 27;
      if (ask.field(24, row + 1 + i, 14, &at, &na[i], 1e10, -1e10, 3) == 27) return 27;
    }
    if (ask.yes_no(3, row + 4, "Are these per-unit values? ", &ctx.perunit_answer) == 27) return 27;
    for (int i = 0; i < 3; ++i) {
      *mags[i] = nm[i];
      *angs[i] = na[i];
    }
    r.perunit = ctx.perunit_answer == 'Y' ? 1 : 0;
    r.l2lmags = 0;
    return 0;
  }
}

// Returns 0 to animate a field, 1 to plot curves, 27 to pick another case and 81 for the main
// menu. An ESC that reaches the loop redraws this menu; what was stored before it stays changed.
int graphmod(pc::Machine& m, RunContext& ctx) {
  const MenuColors& c = ctx.disptype == 1 ? kOptionsColour : kOptionsMono;
  Asker ask{ctx, c};
  for (;;) {
    frecord& r = ctx.record();
    full_clear(c.txtnorm);
    double_box(1, 3, 80, 23, c.boxborder);
    centre(1, c.label1, "Please select the type of simulation you want to see");
    centre(2, c.label2, "ESC - Select different case");
    centre(3, c.menutitle, "Display Options Menu");
    // The list depends on the machine: 'S' gets kinds 0, 1, 2, 6, 'I' gets 0, 1, 3, 4, 5, 6, and
    // others get 0, 1, 2, 3, 6. The return entry has to stay last, as its position is how it is
    // recognized below.
    std::vector<int> kinds = {0, 1};
    if (r.machine_type != 'I') kinds.push_back(2);
    if (r.machine_type != 'S') kinds.push_back(3);
    if (r.machine_type == 'I') {
      kinds.push_back(4);
      kinds.push_back(5);
    }
    kinds.push_back(6);
    std::vector<std::string> info;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      char buf[80];
      std::snprintf(buf, sizeof buf, "%d - %s", int(i + 1), kEntryTexts[kinds[i]]);
      put_at(22, 7 + 2 * int(i), c.txtnorm, buf);
      put_at(22, 7 + 2 * int(i), c.txthilite, std::to_string(i + 1));
      info.push_back(kEntryInfo[kinds[i]]);
    }
    conlib::menu_info mi;
    mi.x_pos = 20;
    mi.y_pos = 7;
    mi.bar_width = 43;
    mi.bar_height = 1;
    mi.horiz_spacing = 1;
    mi.vert_spacing = 2;
    mi.horiz_entries = 1;
    mi.vert_entries = int16_t(kinds.size());
    mi.num_entries = int16_t(kinds.size());
    mi.selection = 1;
    mi.ib_row = 24;
    mi.ib_l_col = 1;
    mi.ib_r_col = 80;
    mi.hl_attr = int8_t(c.highlitebar);
    mi.ib_attr = int8_t(c.infobar);
    mi.info_bar_text = &info;
    mi.exit_keys = "123456\033\r";
    int res = conlib::do_menu(&mi);
    if (res < 0) menu_failure("Error with do_menu - DEFMENU.C");
    int key = res & 0xFF;
    if (key == 27) return 27;
    // A digit chooses directly and Enter takes the entry under the bar. Digits beyond the list are
    // ignored, such as 5 for a synchronous machine.
    int n = key == '\r' ? (res >> 8) & 0xFF : key - '0';
    if (n < 1 || n > int(kinds.size())) continue;
    if (n == int(kinds.size())) return 81;
    int mode = n - 1;
    // Turns the entry back into its kind. An induction machine lacks kind 2, so its third entry, n
    // - 1 = 2, must become 3.
    if (r.machine_type == 'I' && mode >= 2) ++mode;
    plot_type& f = ctx.sol.field_plot_type;
    f.mode = mode;
    bool syn = r.machine_type == 'S';
    int row = syn ? 15 : 17;
    if (!syn) put_at(21, 16, c.txtnorm, std::string(40, char(196)));
    auto again = [&] { clrtobottom(row, c.txtnorm); };
    again();
    if (r.power_type == 'V') {
      if (ask.yes_no(3, row, "Modify terminal voltages? ", &ctx.modify_volts) == 27) continue;
      if (ctx.modify_volts == 'Y' && modify_voltages(ctx, ask, row) == 27) continue;
      again();
      if (ask.yes_no(3, row, "Modify machine impedances? ", &ctx.modify_imp) == 27) continue;
      if (ctx.modify_imp == 'Y') get_impedances(ctx, ask, row);
      again();
    }
    if (getmachparams(ctx, ask, row) != 0) continue;
    again();
    bool esc = false;
    // Here the torque angle is typed in; a synchronous machine gets it from sync_operating_point.
    if (mode == 2 && !syn) {
      put_at(3, row, c.txtnorm, "Enter the torque angle in degrees:");
      double v = f.torque_angle;
      if (ask.field(38, row, 8, &ctx.torque_text, &v, 999.999, -999.999, 3) == 27) continue;
      f.torque_angle = v;
      again();
    }
    if (syn) {
      ctx.sol.connection_type = 1;
      // The voltages may just have been changed, so V1 is computed anew; an internal voltage from
      // an earlier run is cleared first.
      f.vint = {0, 0};
      calc_seqvals(ctx.sol, r);
      cmplx v1 = ctx.sol.seqvolts[1];
      conlib::conv2polar(&v1);
      put_at(3, row, c.txtnorm, "Positive sequence line to neutral terminal voltage: " + num(v1.x, 14, 3));
      put_at(3, row + 1, c.txtnorm, "Enter the Positive sequence internal voltage:");
      // The first offer is an internal voltage equal to the terminal voltage; later runs offer the
      // last entry.
      if (ctx.vint_text.empty()) ctx.vint_text = num(v1.x, 14, 3);
      double e = v1.x;
      if (ask.field(49, row + 1, 14, &ctx.vint_text, &e, 1e10, 1e-10, 3) == 27) continue;
      SyncLimits lim;
      // A trial run at P = 0 on copies yields the limits for the prompt without disturbing
      // ctx.sol. They are filled in before the range test, so they are usable even when 0 lies
      // outside them.
      Solution trial = ctx.sol;
      frecord tr = r;
      sync_operating_point(trial, tr, e, 0, &lim);
      put_at(3, row + 2, c.txtnorm, "Enter the mechanical output power (total developed power):");
      char buf[120];
      std::snprintf(buf, sizeof buf, "   (Between %s and %s", num(lim.pmin, 14, 3).c_str(), num(lim.pmax, 14, 3).c_str());
      std::string tail = r.perunit == 1 ? std::string(" Per-unit on 3") + char(232) + " base)"
                                        : " W, KW, or MW as applicable)";
      put_at(3, row + 3, c.txtnorm, std::string(buf) + tail);
      for (;;) {
        double p = 0;
        if (ask.field(3, row + 4, 14, &ctx.power_text, &p, 1e10, -1e10, 3) == 27) {
          esc = true;
          break;
        }
        // Repeats until the power lies within the limits; success stores vint, torque angle and
        // power in the solution.
        if (sync_operating_point(ctx.sol, r, e, p, nullptr)) break;
        pc::putch(7);
      }
      if (esc) continue;
      // sync_operating_point leaves the currents of its solve without internal voltage, so the
      // network is solved once more with the vint it found.
      calc_seqvals(ctx.sol, r);
      again();
    }
    if (mode == 5) {
      put_at(3, row, c.txtnorm, "Enter Starting PER UNIT SLIP s:           (-2.50000 to 2.50000)");
      double v = f.end_slip;
      if (ask.field(35, row, 8, &ctx.begin_slip_text, &v, 2.5, -2.5, 5) == 27) continue;
      f.end_slip = v;
      put_at(3, row + 1, c.txtnorm, "  Enter Ending PER UNIT SLIP s:           (-2.50000 to 2.50000)");
      v = f.begin_slip;
      if (ask.field(35, row + 1, 8, &ctx.end_slip_text, &v, 2.5, -2.5, 5) == 27) continue;
      f.begin_slip = v;
      put_at(3, row + 2, c.txtnorm, "Enter Number of Data Points to Compute:         (5 to 1000)");
      v = 100;
      if (ask.field(43, row + 2, 6, &ctx.points_text, &v, 1000, 5, 0) == 27) continue;
      f.numpts = int(v);
      return 1;
    }
    if (r.machine_type == 'I' || mode == 3) {
      put_at(3, row, c.txtnorm, "Enter the PER UNIT SLIP s:           (-2.50000 to 2.50000)");
      double v = f.slip;
      if (ask.field(30, row, 8, &ctx.slip_text, &v, 2.5, -2.5, 5) == 27) continue;
      f.slip = v;
      // For an induction case the slip sets Z1 and Z2, so the network is solved here and the angle
      // between stator and rotor current becomes the torque angle. It keeps its old value when the
      // solve fails.
      if (r.machine_type == 'I') {
        double angle = 0;
        if (calc_induct_params(ctx.sol, r, v, &angle) == 0) f.torque_angle = angle;
      }
      again();
    }
    put_at(3, row, c.txtnorm, "Enter one line descriptor:");
    std::string d = r.description;
    pc::gotoxy(3, row + 1);
    pc::textattr(swap_nibbles(c.txtnorm));
    if (conlib::get_input(int(kMaxDescription), &d, "\033", "") == 27) continue;
    // A descriptor with a double quote is dropped and the old one stays.
    if (d.find('"') == std::string::npos) r.description = d.substr(0, kMaxDescription);
    // Induction and synchronous cases were solved above; the others still have to take in changed
    // voltages and impedances.
    if (r.machine_type != 'I' && !syn) calc_seqvals(ctx.sol, r);
    (void)m;
    return 0;
  }
}

void select_case(pc::Machine& m, RunContext& ctx) {
  for (;;) {
    if (ctx.fstatus == -1) {
      if (open_new_file(m, ctx, "", "Please enter the name of the input data file", "ESC - Main Menu") == 27) return;
    }
    char h2[100];
    std::snprintf(h2, sizeof h2, "Use %c arrow keys, PgUp, PgDn, Home, and End to select; then press return", kUpDown);
    print_defscreen(ctx, "Please select the case you would like to simulate", h2,
                    "Press ESC to enter new filename   Q  - Return to Main Menu");
    const MenuColors& c = defmenu_colors(ctx);
    put_at(3, 19, c.txtnorm, "Data File: " + ctx.fname);
    int res = control_menu(ctx, "Qq\033\r");
    int key = res & 0xFF;
    frecord& r = ctx.record();
    // Voltage cases start as ungrounded wye, which makes calc_seqvals suppress I0; for current
    // cases it returns before it looks at the connection.
    ctx.sol.connection_type = r.power_type == 'I' ? 0 : 1;
    if (key == 'Q' || key == 'q') {
      // Dropping the records and setting fstatus to -1 go together: the next pass then asks for a
      // file instead of listing nothing. The reference r is dead after the clear.
      ctx.records.clear();
      ctx.fstatus = -1;
      return;
    }
    if (key == 27) {
      ctx.records.clear();
      ctx.fstatus = -1;
      continue;
    }
    // Enter: the run loop.
    for (;;) {
      // Solved on each pass because the last one may have changed the record or left the solution
      // at another operating point.
      calc_seqvals(ctx.sol, ctx.record());
      int g = graphmod(m, ctx);
      if (g == 27) break;
      if (g == 81) {
        ctx.records.clear();
        ctx.fstatus = -1;
        return;
      }
      int end = g == 0 ? graph_it(m, ctx) : run_curves(m, ctx);
      ctx.sol.field_plot_type.numpts = -1;
      // ESC from a plot offers the options again; other results close the file and return to the
      // main menu.
      if (end != 27) {
        ctx.records.clear();
        ctx.fstatus = -1;
        return;
      }
    }
  }
}

}  // namespace

int rotavis(pc::Machine& m, const std::vector<std::string>& args) {
  conlib::Setup setup(conlib::Build::rotavis);  // the library's bell rings on this PC
  RunContext ctx;
  int colour = 1;
  if (parse_cmdline(args, &colour, &ctx.sine_scroll) != 0) return 0;
  ctx.disptype = colour;
  setup.monochrome = colour == 0;
  try {
    if (initialize_graphics(m, ctx) != 0) {
      conlib::disp_error("Unable to initialize graphics");
      throw ProgramEnd{};
    }
    intro(ctx);
    for (;;) {
      print_menu(ctx);
      const MenuColors& c = ctx.disptype == 1 ? kMainColour : kMainMono;
      conlib::menu_info mi;
      mi.x_pos = 26;
      mi.y_pos = 7;
      mi.bar_width = 28;
      mi.bar_height = 1;
      mi.horiz_spacing = 1;
      mi.vert_spacing = 2;
      mi.horiz_entries = 1;
      mi.vert_entries = 5;
      mi.num_entries = 5;
      mi.selection = 1;
      mi.ib_row = 23;
      mi.ib_l_col = 1;
      mi.ib_r_col = 80;
      mi.hl_attr = int8_t(c.highlitebar);
      mi.ib_attr = int8_t(c.infobar);
      mi.info_bar_text = &kMainInfo;
      mi.exit_keys = "iIrReEmMqQ\r\033";
      int res = conlib::do_menu(&mi);
      if (res < 0) menu_failure("Error with do_menu - MENUMAIN.C");
      int key = res & 0xFF, sel = (res >> 8) & 0xFF;
      // A letter overrides the position of the bar, ESC counts as Quit, and Enter falls through to
      // the entry under the bar.
      switch (std::tolower(key)) {
        case 'i': sel = 1; break;
        case 'r': sel = 2; break;
        case 'e': sel = 3; break;
        case 'm': sel = 4; break;
        case 'q': case 27: sel = 5; break;
        default: break;
      }
      if (sel == 1) conlib::instructions();
      else if (sel == 2) select_case(m, ctx);
      else if (sel == 3) editmenu(m, ctx);
      else if (sel == 4) modconf(ctx);
      else break;
    }
  } catch (const ProgramEnd&) {
  }
  // Reached both by Quit and by ProgramEnd, so either way DOS gets back a cleared screen and a
  // visible cursor.
  full_clear(7);
  pc::setcursortype(pc::CursorType::Normal);
  return 0;
}

}  // namespace machines
