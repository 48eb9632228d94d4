// The harmonic-series editor: the table of harmonics on the right, menus, prompts and
// statistics in the left panel, entry in harmonic order, cell edits, load and save.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "conlib/file_picker.h"
#include "conlib/line_input.h"
#include "conlib/popup.h"
#include "conlib/screen_cells.h"
#include "conlib/strconv.h"
#include "harmonics/program.h"
#include "platform/pc/conio.h"

namespace harmonics {

namespace {

constexpr int kRows = 21;                 // rows of the table's data window
constexpr int kTableTop = 3;              // its first screen row
constexpr uint8_t kPrompt = 3, kField = 48, kData = 127, kBar = 113;
constexpr double kBig = 9.99999e22;

// The stretch of a table row that the cursor highlights: its first screen column and its width.
struct Cell {
  int column, width;
};
// The cells cover columns 30-37, 39-53, 55-65 and 67-79. The gaps at 38, 54 and 66 hold the
// vertical rules, so moving the highlight never recolours them.
constexpr std::array<Cell, 4> kCells{{{30, 8}, {39, 15}, {55, 11}, {67, 13}}};

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A field of `width` columns at (column, row) in the field attribute, the text as its
// default; 27 for Esc, else 0.
int field(int column, int row, int width, std::string& text) {
  // The full-screen window comes first because gotoxy counts from the window's corner; column and
  // row are meant as screen positions.
  pc::window(1, 1, 80, 25);
  pc::gotoxy(column, row);
  pc::textattr(kField);
  return conlib::get_input(width, &text, "\033", "");
}

// A number typed into a field until it lies in the range; false after Esc.
bool number_field(int column, int row, int width, std::string text, double& value, double maximum,
                  double minimum, int conv_width, int decimals) {
  // Text is this function's own copy and outlives a failed pass, so a rejected entry comes back as
  // the default for the next try. Once accepted, the field is blanked before the text is drawn, or
  // a shorter text would leave old characters behind it.
  for (;;) {
    if (field(column, row, width, text) == 27) return false;
    if (conlib::conv_str(&text, &value, maximum, minimum, conv_width, decimals, 0) == 0) {
      conlib::put_text(column, row, std::string(std::size_t(width), ' '), kField);
      conlib::put_text(column, row, text.substr(0, std::size_t(width)), kField);
      return true;
    }
  }
}

// Function and cursor keys arrive as two reads, a 0 and then a scan code. Both must be taken here,
// or the scan code would be read as the next key. For an ordinary key scan is 0.
int read_key(int& scan) {
  int k = pc::getch();
  scan = 0;
  if (k == 0) scan = pc::getch();
  return k;
}

// Strips blanks at both ends, not tabs; a text of blanks alone gives an empty string.
std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Up and Down through the colour names at (column, row); the colour chosen, or -1 after Esc.
int choose_colour(int column, int row, int colour, bool up_is_next) {
  // The colour indexes color_names before any check, so the caller must pass 0 to 15.
  for (;;) {
    conlib::put_text(column, row, color_names[colour], kField);
    pc::gotoxy(column, row);
    int scan;
    int k = read_key(scan);
    if (k == 27) return -1;
    if (k == '\r') return colour;
    if (k == 0 && (scan == 72 || scan == 80)) {
      // Adding 15 modulo 16 steps back by one without going negative. With up_is_next true, Up
      // takes 15 to 0 and Down takes 0 to 15.
      bool next = (scan == 72) == up_is_next;
      colour = next ? (colour + 1) % 16 : (colour + 15) % 16;
    }
  }
}

}  // namespace

// Blanks columns 1 to 28 and stops short of the table, which starts at column 29, so the panel can
// be cleared without redrawing the records.
void Spectro::clrvprt() {
  for (int r = 1; r <= 25; ++r) conlib::put_text(1, r, std::string(28, ' '), 0x07);
}

// Clears the whole screen and draws the headings and file name but no records, so display_data has
// to follow it.
void Spectro::display_entryscreen() {
  pc::window(1, 1, 80, 25);
  pc::textattr(0x07);
  pc::clrscr();
  for (int r = 2; r <= 23; ++r) conlib::put_text(29, r, std::string(52, ' '), 30);
  conlib::put_text(30, 2, " Harm # ", 30);
  conlib::put_text(41, 2, " Magnitude ", 30);
  char phase[16];
  std::snprintf(phase, sizeof phase, " %cPhase ", 248);
  conlib::put_text(56, 2, phase, 30);
  conlib::put_text(70, 2, " Color ", 30);
  conlib::put_text(47, 24, std::string(14, char(223)), 1);
  std::string name = upper(getonlyfilename(last_load_hrm_));
  if (!name.empty()) {
    std::string label = " " + name + " ";
    // Centres the name on column 53, over the bar just drawn: a label of 10 characters starts at
    // column 48.
    conlib::put_text(53 - int(label.size()) / 2, 24, label, 30);
  }
}

// An index past the end of the list draws an empty row, rules included. Redrawing all rows
// therefore also wipes records that were deleted or scrolled away.
void Spectro::disp_record(std::size_t index, int row) {
  char text[96];
  if (index < list_.size()) {
    const record& r = list_[index];
    std::string h = r.harmnum == 0 ? "(DC)" : conlib::mkstr(r.harmnum, 6, 0, 0);
    std::string w = conlib::mkstr(r.weight, 13, 3, 0);
    std::string p = conlib::mkstr(r.phase, 7, 2, 0);
    // A colour outside 0 to 15 shows as an empty name, since it would index past color_names.
    const char* c = r.color >= 0 && r.color < 16 ? color_names[r.color] : "";
    std::snprintf(text, sizeof text, " %6s  %13s     %7s    %11s", h.c_str(), w.c_str(), p.c_str(), c);
  } else {
    text[0] = 0;
  }
  std::string line(text);
  // Pads or cuts to 50 columns, so a value wider than its field shifts the rest of its row but
  // never runs past column 79. The rules go on afterwards, over the text.
  line.resize(50, ' ');
  conlib::put_text(30, kTableTop + row, line, kData);
  for (int c : {9, 25, 37}) conlib::put_text(29 + c, kTableTop + row, std::string(1, char(179)), kBar);
}

// Scrolls to the first record whose number is at least harmnum, or to the last record if there is
// none; this relies on the list being in harmonic order. The edit_top_ set here is also where
// modify_data starts.
void Spectro::display_data(int harmnum) {
  std::size_t first = 0;
  while (first < list_.size() && list_[first].harmnum < harmnum) ++first;
  if (first == list_.size() && first > 0) --first;
  // A record beyond the first 21 lands on the bottom row: index 25 gives a top of 5, so rows show
  // 5 to 25. Smaller indexes leave the table at its start.
  edit_top_ = first >= std::size_t(kRows) ? first - (kRows - 1) : 0;
  for (int r = 0; r < kRows; ++r) disp_record(edit_top_ + std::size_t(r), r);
}

void Spectro::free_records() {
  list_.clear();
  edit_top_ = 0;
  list_nyquist_ = -1;
}

void Spectro::show_stats() {
  Stats s = disp_stats(list_, stats_nyquist());
  auto show = [](int column, int row, const char* label, const std::string& value) {
    conlib::put_text(column, row, label, kPrompt);
    // Centres the value in the panel: 13 characters start at column 8.
    conlib::put_text((30 - int(value.size())) / 2, row + 1, value, kPrompt);
  };
  show(6, 13, "RMS (Fundamental)", conlib::mkstr(s.rms_fundamental, 13, 3, 0));
  show(9, 16, "RMS (Signal)", conlib::mkstr(s.rms_signal, 13, 3, 0));
  show(9, 19, "THD (Signal)", conlib::mkstr(s.thd_signal, 13, 3, 0));
  show(6, 22, "THD (IEEE Std519)", s.thd_ieee ? conlib::mkstr(*s.thd_ieee, 13, 3, 0) : "-undefined-");
}

// Returns the item 1 to 6, or -2 when the menu fails. Esc counts as item 6, so it takes the same
// way out, with the same question about unsaved data.
int Spectro::edit_menu(int from_fft) {
  for (int r = 5; r <= 10; ++r) conlib::put_text(4, r, std::string(22, ' '), 113);
  const char* items[] = {"Load data file", "Save to file", "Enter new data", "Modify  data", "View  plot",
                         from_fft ? "Return to wave" : "Return to main"};
  for (int i = 0; i < 6; ++i) put_menu_line(items[i], 113, 123, 5 + i, 15, 1);
  conlib::put_text(4, 4, "    Select  Option    ", 30);
  int r = conlib::do_menu(&edit_menu_info_);
  if (r < 0) return -2;
  int key = r & 0xFF;
  if (key == '\r') return edit_menu_info_.selection;
  if (key == 27) return 6;
  // Exit_keys holds two characters for each item, in menu order, so positions 4 and 5 both give
  // item 3. The result is stored as the selection because a letter key, unlike Enter, does not
  // take the item from the bar.
  int item = int(edit_menu_info_.exit_keys.find(char(key)) / 2) + 1;
  edit_menu_info_.selection = int16_t(item);
  return item;
}

// Runs the menu until item 6 is confirmed or the menu fails. The panel is cleared and the
// statistics recomputed on every pass, so the cases need not tidy the panel or refresh the figures
// after a change.
int Spectro::manipulate_data(int from_fft) {
  if (hrm_pattern_.empty()) hrm_pattern_ = defaults_.hrm;
  // A list that came from the FFT belongs to no file, so the name of an earlier one must not
  // appear under the table or be offered for saving.
  if (from_fft) last_load_hrm_.clear();
  display_entryscreen();
  display_data(0);
  for (;;) {
    clrvprt();
    if (!list_.empty()) show_stats();
    switch (edit_menu(from_fft)) {
      case 1: {
        if (data_saved_ != 1 && !ask_yes("Modified data will be lost, proceed? (Y/n)")) break;
        // Room for 32 columns by 3 rows, two bytes a cell for character and attribute. It must
        // match the rectangle 5,4 to 36,6 given to gettext and puttext.
        std::array<uint8_t, 32 * 3 * 2> saved{};
        pc::gettext(5, 4, 36, 6, saved.data());
        for (int r = 4; r <= 6; ++r) conlib::put_text(5, r, std::string(32, ' '), 0x07);
        conlib::put_text(9, 4, "Enter Filename", kPrompt);
        std::string name;
        if (conlib::get_filename(&name, &hrm_pattern_, 5, 6, kField) == 0) {
          // Loadfile appends, so the old records have to go first. They are dropped once a name is
          // chosen, which means that a failed load leaves the list empty, while leaving the prompt
          // keeps it.
          free_records();
          if (loadfile(name) <= 0) {
            pc::puttext(5, 4, 36, 6, saved.data());
            conlib::disp_error("No data found in file");
          } else {
            last_load_hrm_ = name;
          }
        }
        pc::puttext(5, 4, 36, 6, saved.data());
        display_entryscreen();
        display_data(0);
        break;
      }
      case 2: {
        // Savedata edits the name in place; working on a copy keeps last_load_hrm_ unchanged when
        // the save is abandoned or fails.
        std::string name = last_load_hrm_;
        if (savedata(name) == 0) {
          data_saved_ = 1;
          last_load_hrm_ = name;
          display_entryscreen();
          display_data(0);
        }
        break;
      }
      // Entry goes on record after record until add_record returns nonzero, after Esc or when the
      // list is full. Each accepted record marks the data as unsaved, so leaving a later one does
      // not undo that.
      case 3:
        while (add_record() == 0) data_saved_ = 0;
        break;
      case 4:
        if (modify_data() == 0) data_saved_ = 0;
        break;
      case 5:
        plot_data();
        break;
      case 6:
        if (data_saved_ == 1 || ask_yes("Current data will be lost, proceed? (Y/n)")) {
          free_records();
          return 0;
        }
        break;
      case -2:
        conlib::disp_error("EDIT_MENU: Error Controlling Menu");
        pc::textattr(0x07);
        pc::clrscr();
        return 0;
      default:
        conlib::disp_error("Bad EDIT_MENU selection, try again!");
        break;
    }
  }
}

// Returns the number of records read, or -1 when the file cannot be opened. After a bad line or
// too many records, those read before the stop are still added and counted, so the caller treats a
// partial file as loaded.
int Spectro::loadfile(const std::string& name) {
  auto text = read_dos_file(name);
  if (!text) {
    conlib::disp_error("Unable to open input file");
    return -1;
  }
  HrmRead r = read_hrm(*text, maxpoints_);
  list_.insert(list_.end(), r.records.begin(), r.records.end());
  if (r.stop == HrmRead::Stop::BadLine) {
    conlib::disp_error("Error reading data file, can't continue.");
  } else if (r.stop == HrmRead::Stop::TooMany) {
    char message[80];
    std::snprintf(message, sizeof message, "Maximum of %d records exceeded, can't continue.", maxpoints_);
    conlib::disp_warning(message);
  }
  return int(r.records.size());
}

// Returns 0 when the file was written, and -1 for an empty list, Esc, a refused overwrite or a
// failed write. The name holds what was last typed, even on failure.
int Spectro::savedata(std::string& name) {
  if (list_.empty()) {
    conlib::disp_warning("No data to save");
    return -1;
  }
  std::array<uint8_t, 32 * 3 * 2> saved{};
  pc::gettext(5, 4, 36, 6, saved.data());
  auto restore = [&] { pc::puttext(5, 4, 36, 6, saved.data()); };
  for (int r = 4; r <= 6; ++r) conlib::put_text(5, r, std::string(32, ' '), 0x07);
  conlib::put_text(9, 4, "Enter Filename", kPrompt);
  conlib::put_text(6, 5, std::string(30, ' '), kField);
  for (;;) {
    if (field(6, 5, 30, name) == 27) {
      restore();
      return -1;
    }
    if (!name.empty() && dos_file_exists(name)) {
      int k;
      // Asks again until the answer is clear; Enter counts as yes. A no ends the whole save, while
      // a name that cannot be written goes back to the prompt with that name as the default.
      do k = conlib::disp_warning("File exists, Overwrite? (Y/n)");
      while (k != '\r' && k != 'y' && k != 'Y' && k != 'n' && k != 'N');
      if (k == 'n' || k == 'N') {
        restore();
        return -1;
      }
    }
    if (!can_write(name)) {
      conlib::disp_error("Unable to open data file");
      continue;
    }
    break;
  }
  restore();
  // Every line is written, a value wider than its field too (the reader takes whole
  // lines); the file is replaced only when all of it was written.
  if (m_.dos().write_file(name, write_hrm(list_).text) != pc::DosError::None) {
    conlib::disp_error("Writing output to data file, Unable to save it all");
    return -1;
  }
  return 0;
}

// Takes one record through its prompts; returns 0 once it is in the list and -1 after Esc at a
// field or the colour. Nothing reaches the list before the final confirmation, so leaving earlier
// changes no data.
int Spectro::add_record() {
  if (int(list_.size()) >= maxpoints_ || !memory_for(sizeof(record))) {
    conlib::disp_error("Out of memory, can't enter any more records.");
    return -1;
  }
  for (;;) {
    clrvprt();
    record r;
    // In an empty list no number is asked: the record keeps the one it was constructed with.
    if (!list_.empty()) {
      conlib::put_text(6, 7, "Enter harmonic number", kPrompt);
      conlib::put_text(6, 8, "     ( 0 to 999 )    ", kPrompt);
      double v;
      if (!number_field(15, 9, 4, "", v, 999, 0, 5, 0)) return -1;
      r.harmnum = int16_t(std::lround(v));
    }
    // Points into list_, so the list must not change before put_entry. An existing harmonic
    // supplies the default magnitude and phase, and makes the entry a replacement.
    const record* old = nullptr;
    for (const record& e : list_)
      if (e.harmnum == r.harmnum) old = &e;

    char label[64];
    // Magnitudes start at 0; the DC offset alone may be negative, so its lower limit becomes
    // -kBig.
    double low = 0;
    if (r.harmnum == 0) {
      conlib::put_text(6, 11, "Enter the DC offset", kPrompt);
      low = -kBig;
    } else if (r.harmnum == 1) {
      conlib::put_text(1, 11, "Enter fundamental freq. mag.", kPrompt);
    } else {
      std::snprintf(label, sizeof label, "Enter harmonic #%d's mag.", r.harmnum);
      conlib::put_text(2, 11, label, kPrompt);
    }
    std::string preset = old ? conlib::mkstr(old->weight, 13, 2, 0) : "";
    if (!number_field(9, 12, 13, preset, r.weight, kBig, low, 13, 2)) return -1;

    // DC has no phase to ask for, so the record keeps its initial one.
    if (r.harmnum != 0) {
      if (r.harmnum == 1)
        conlib::put_text(1, 14, " Enter phase of fundamental", kPrompt);
      else {
        std::snprintf(label, sizeof label, " Enter harmonic #%d's phase", r.harmnum);
        conlib::put_text(1, 14, label, kPrompt);
      }
      std::snprintf(label, sizeof label, "   ( -999.99%c to 999.99%c )", 248, 248);
      conlib::put_text(1, 15, label, kPrompt);
      conlib::put_text(19, 16, std::string(1, char(248)), kPrompt);
      preset = old ? conlib::mkstr(old->phase, 7, 2, 0) : "";
      if (!number_field(12, 16, 7, preset, r.phase, 999.99, -999.99, 7, 2)) return -1;
    }

    std::snprintf(label, sizeof label, "Select using %c arrow keys", 18);
    conlib::put_text(3, 18, label, kPrompt);
    int colour = choose_colour(10, 19, 0, true);
    if (colour < 0) return -1;
    r.color = int16_t(colour);

    conlib::put_text(1, 23, "Everything OK? ", kPrompt);
    conlib::put_text(16, 23, "Y", kField);
    pc::gotoxy(16, 23);
    // Other keys, Esc among them, are ignored here. N leaves this inner loop alone, and the outer
    // one starts again with a fresh record.
    for (;;) {
      int scan;
      int k = read_key(scan);
      if (k == '\r' || k == 'y' || k == 'Y') {
        put_entry(list_, r, old ? 1 : 0);
        display_data(r.harmnum);
        return 0;
      }
      if (k == 'n' || k == 'N') break;
    }
  }
}

// The cursor is a screen row and column, and the selected record is edit_top_ + row. Each move and
// deletion keeps that sum below the list's size. Returns 0 if anything changed, else -1.
int Spectro::modify_data() {
  if (list_.empty()) {
    conlib::disp_warning("No data present to modify.");
    return -1;
  }
  clrvprt();
  const char* help[] = {"Use:", "  PGUP, PGDN, HOME, END,", "  and ARROW keys to move", "         cursor.", "",
                        "To delete value, press DEL.", "To edit value, press ENTER."};
  for (int i = 0; i < 7; ++i) conlib::put_text(1, 6 + i, help[i], kPrompt);
  auto clear_notes = [] {
    for (int r = 16; r <= 18; ++r) conlib::put_text(1, r, std::string(28, ' '), 0x07);
  };
  auto redraw = [&] {
    for (int r = 0; r < kRows; ++r) disp_record(edit_top_ + std::size_t(r), r);
  };
  bool changed = false;
  int row = 0, column = 0;
  if (edit_top_ >= list_.size()) edit_top_ = 0;
  for (;;) {
    std::size_t index = edit_top_ + std::size_t(row);
    const Cell cell = kCells[std::size_t(column)];
    conlib::high_lite(kTableTop + row, cell.column, kTableTop + row, cell.column + cell.width - 1, 64);
    pc::gotoxy(cell.column, kTableTop + row);
    int scan;
    int k = read_key(scan);
    // The highlight comes off before the key is acted on, because row, column or the scroll
    // position may change and the old cell could no longer be found.
    conlib::high_lite(kTableTop + row, cell.column, kTableTop + row, cell.column + cell.width - 1, kData);
    if (k == 27) break;
    if (k == '\r') {
      if (column == 3) {
        char line[40];
        std::snprintf(line, sizeof line, "Use %c and %c arrow keys", 24, 25);
        conlib::put_text(3, 16, line, kPrompt);
        conlib::put_text(3, 17, "to select desired color", kPrompt);
        conlib::put_text(3, 18, "and confirm with ENTER.", kPrompt);
      } else {
        conlib::put_text(3, 16, "Enter new value and", kPrompt);
        conlib::put_text(3, 17, "confirm with ENTER.", kPrompt);
      }
      if (change_data(index, row, column)) changed = true;
      clear_notes();
      disp_record(index, row);
      continue;
    }
    if (k != 0) continue;
    // Cannot wrap around: an empty list is refused at the start, and deleting the last remaining
    // record returns at once.
    const std::size_t last = list_.size() - 1;
    switch (scan) {
      case 75: column = std::max(0, column - 1); break;
      case 77: column = std::min(3, column + 1); break;
      case 71: column = 0; break;
      case 79: column = 3; break;
      case 80:
        if (index < last) {
          if (row < kRows - 1) ++row;
          else {
            ++edit_top_;
            redraw();
          }
        }
        break;
      case 72:
        if (index > 0) {
          if (row > 0) --row;
          else {
            --edit_top_;
            redraw();
          }
        }
        break;
      case 81: {
        // Moves 20 records down, stopping at the last, and scrolls just enough to show the target
        // on the bottom row. From index 5 with the top at 0 and 60 records, the target is 25, the
        // top becomes 5 and the row 20.
        std::size_t target = std::min(index + 20, last);
        if (target > edit_top_ + kRows - 1) {
          edit_top_ = target - (kRows - 1);
          redraw();
        }
        row = int(target - edit_top_);
        break;
      }
      case 73: {
        // The test avoids unsigned wraparound near the start. A target above the window becomes
        // its top row: index 35 with the top at 30 goes to 15, on row 0.
        std::size_t target = index >= 20 ? index - 20 : 0;
        if (target < edit_top_) {
          edit_top_ = target;
          redraw();
        }
        row = int(target - edit_top_);
        break;
      }
      case 83: {
        conlib::put_text(5, 16, " Press DEL again", kPrompt);
        conlib::put_text(5, 17, "to confirm delete", kPrompt);
        int again_scan;
        int again = read_key(again_scan);
        clear_notes();
        // A second DEL confirms; any other key cancels and is used up, not acted on as a command.
        if (again == 0 && again_scan == 83) {
          list_.erase(list_.begin() + std::ptrdiff_t(index));
          changed = true;
          if (list_.empty()) {
            edit_top_ = 0;
            redraw();
            return 0;
          }
          // Deleting the final record leaves the cursor one past the end. It moves up a row, or
          // the table scrolls back by one if the cursor is already on the top row.
          if (edit_top_ + std::size_t(row) >= list_.size()) {
            if (row > 0) --row;
            else if (edit_top_ > 0) --edit_top_;
          }
          redraw();
        }
        break;
      }
      default: break;
    }
  }
  return changed ? 0 : -1;
}

// Edits one cell in place and returns 1 if the stored value changed, 0 after Esc or when the same
// value is confirmed. Modify_data redraws the row either way, which removes the field.
int Spectro::change_data(std::size_t index, int row, int column) {
  record& r = list_[index];
  const int y = kTableTop + row;
  const Cell cell = kCells[std::size_t(column)];
  double v;
  switch (column) {
    case 0: {
      // The number is formatted 5 wide but the field takes 4, so the padding is trimmed first: 12
      // is offered as two characters, not with three blanks before it.
      if (!number_field(cell.column + 1, y, 4, trim(conlib::mkstr(r.harmnum, 5, 0, 0)), v, 999, 0, 5, 0)) return 0;
      int16_t h = int16_t(std::lround(v));
      if (h == r.harmnum) return 0;
      r.harmnum = h;
      return 1;
    }
    case 1: {
      // The DC value may be negative, as it was entered.
      double low = r.harmnum == 0 ? -kBig : 0;
      if (!number_field(cell.column + 1, y, 12, conlib::mkstr(r.weight, 13, 3, 0), v, kBig, low, 13, 3)) return 0;
      if (v == r.weight) return 0;
      r.weight = v;
      return 1;
    }
    case 2: {
      if (!number_field(cell.column + 2, y, 7, conlib::mkstr(r.phase, 7, 2, 0), v, 999.99, -999.99, 7, 2)) return 0;
      if (v == r.phase) return 0;
      r.phase = v;
      return 1;
    }
    default: {
      // A colour from a file may lie outside the table of names, so it is clamped for the chooser.
      // The comparison below uses the stored value: 20 starts at 15, and confirming that counts as
      // a change.
      int c = choose_colour(cell.column + 1, y, std::clamp<int>(r.color, 0, 15), true);
      if (c < 0 || c == r.color) return 0;
      r.color = int16_t(c);
      return 1;
    }
  }
}

}  // namespace harmonics
