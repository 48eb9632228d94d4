// spectro's start: the command line, the graphics check, the title screen and the main
// menu, and the small screen tools the other screens share.
#include <cctype>
#include <fstream>
#include <sstream>

#include "conlib/build_config.h"
#include "conlib/instructions.h"
#include "conlib/popup.h"
#include "conlib/screen_cells.h"
#include "conlib/strconv.h"
#include "harmonics/program.h"
#include "platform/pc/conio.h"

namespace harmonics {

namespace {

// Text for the console as DOS's text-mode output wrote it: each line end as CR LF.
void print(std::string_view text) {
  for (char c : text) {
    if (c == '\n') pc::putch('\r');
    pc::putch(static_cast<unsigned char>(c));
  }
}

int wait_key() {
  int k = pc::getch();
  // An extended key (arrow, function key) arrives as 0 followed by a second code; that code is
  // read and dropped here so the next getch does not take it for a fresh key.
  if (k == 0) pc::getch();
  return k;
}

}  // namespace

void put_menu_line(std::string_view text, int attr, int hot_attr, int row, int column, int hot) {
  // Integer halving: the 17 characters of "Instructions/help" centred on 40 start at 40 - 8 = 32
  // and end at 48.
  const int start = column - int(text.size()) / 2;
  conlib::put_text(start, row, text, uint8_t(attr));
  // A `hot` of 0 or past the end leaves the line in one colour, which main_menu uses for its
  // storage line. With 35 characters on column 40 and hot 23, the letter at 23 + 22 = 45 is
  // written over.
  if (hot >= 1 && hot <= int(text.size()))
    conlib::put_text(start + hot - 1, row, text.substr(std::size_t(hot - 1), 1), uint8_t(hot_attr));
}

void setup_prompt(int column, int row, std::string_view text, int attr, int field_attr, int width) {
  conlib::put_text(column, row, text, uint8_t(attr));
  // `width` must not be negative, since the cast would turn it into an enormous string length.
  conlib::put_text(column + int(text.size()), row, std::string(std::size_t(width), ' '), uint8_t(field_attr));
}

std::string getonlyfilename(const std::string& path) {
  pc::PathParts p = pc::split_path(path);
  return p.name + p.ext;
}

Spectro::Spectro(pc::Machine& m, Patterns patterns)
    : m_(m), g_(m.card()), defaults_(std::move(patterns)) {
  // Taken from defaults_ because `patterns` has already been moved from.
  hrm_pattern_ = defaults_.hrm;
  wav_pattern_ = defaults_.wav;

  // This geometry has to match the text main_menu draws: bars on rows 8, 10, 12 and 14, columns 22
  // to 58, one cell wider on each side than the longest entry (23 to 57).
  main_menu_info_.x_pos = 22;
  main_menu_info_.y_pos = 8;
  main_menu_info_.bar_width = 37;
  main_menu_info_.bar_height = 1;
  main_menu_info_.vert_spacing = 2;
  main_menu_info_.horiz_entries = 1;
  main_menu_info_.vert_entries = 4;
  main_menu_info_.num_entries = 4;
  main_menu_info_.selection = 1;
  main_menu_info_.ib_row = 24;
  main_menu_info_.ib_l_col = 1;
  main_menu_info_.ib_r_col = 80;
  main_menu_info_.hl_attr = int8_t(116);
  main_menu_info_.ib_attr = 49;
  // Lower and upper case pairs in entry order; main_menu turns a key's position into an entry
  // number, so a new entry needs its pair at the same place, before Enter and Esc.
  main_menu_info_.exit_keys = "iIsSwWqQ\r\033";
  main_menu_info_.ret_on_pupdhe = 0;

  edit_menu_info_.x_pos = 4;
  edit_menu_info_.y_pos = 5;
  edit_menu_info_.bar_width = 22;
  edit_menu_info_.bar_height = 1;
  edit_menu_info_.vert_spacing = 1;
  edit_menu_info_.horiz_entries = 1;
  edit_menu_info_.vert_entries = 6;
  edit_menu_info_.num_entries = 6;
  edit_menu_info_.selection = 1;
  edit_menu_info_.hl_attr = 64;
  edit_menu_info_.ib_attr = 0;
  edit_menu_info_.exit_keys = "lLsSeEmMvVrR\r\033";

  wave_menu_info_.selection = 1;
}

// Flag 0 must come first: it registers and starts the driver, then drops back to text mode.
// Another flag only switches to the graphics screen again. Either way 0 means success.
int Spectro::set_ega_grphcs(int flag) {
  int driver = pc::gfx::ega, mode = pc::gfx::ega_hi;
  if (flag == 0) {
    if (int r = g_.register_driver(driver); r < 0) return r;
    g_.init_graph(driver, mode);
    if (int err = g_.graph_result(); err != pc::gfx::gr::ok) return err;
    // The title screen and menus are text screens, so graphics mode is left as soon as the check
    // has passed.
    g_.restore_crt_mode();
    return 0;
  }
  g_.set_graph_mode(pc::gfx::ega_hi);
  return g_.graph_result();
}

void Spectro::intro() {
  conlib::put_text(22, 4, "Welcome to the SPECTRO", 3);
  conlib::put_text(34, 20, "Version 2.5", 3);
  conlib::put_text(32, 22, "February 10, 1993", 3);
  conlib::put_text(21, 24, "Press any key to continue . . . . . .", 3);
  pc::gotoxy(58, 24);
  wait_key();
  pc::textattr(0x07);
  pc::clrscr();
}

// Gives the chosen entry, 1 to 4, or -2 when the menu routine fails. The whole screen is drawn
// anew on each call.
int Spectro::main_menu() {
  pc::textattr(0x07);
  pc::clrscr();
  const conlib::box_info frame{186, 186, 205, 205, 187, 188, 201, 200, 1, 3, 80, 22, 4};
  conlib::box(&frame);
  conlib::put_text(34, 3, " MAIN MENU ", 15);
  put_menu_line("Instructions/help", 3, 11, 8, 40, 1);
  put_menu_line("Enter/view/manipulate spectral data", 3, 11, 10, 40, 23);
  put_menu_line("Enter/view/manipulate waveform", 3, 11, 12, 40, 23);
  put_menu_line("Quit program", 3, 11, 14, 40, 1);
  char line[100];
  // Character 18 is the up-down arrow in the PC's character set.
  std::snprintf(line, sizeof line, "                Use %c arrow keys and select by pressing return                  ", 18);
  conlib::put_text(1, 23, std::string_view(line).substr(0, 80), 30);
  std::snprintf(line, sizeof line, "Storage for %d data points available", maxpoints_);
  put_menu_line(line, 3, 3, 21, 40, 0);

  // Static because main_menu_info_ keeps a pointer to it after this call returns.
  static const std::vector<std::string> info = {
      "Gives explanation of how to use this program", "Enter and work with harmonic series",
      "Enter and work with data points describing waveform", "Exit program and return to DOS"};
  main_menu_info_.info_bar_text = &info;
  int r = conlib::do_menu(&main_menu_info_);
  if (r < 0) return -2;
  int key = r & 0xFF;
  if (key == '\r') return main_menu_info_.selection;
  // Esc counts as Quit but leaves the stored selection alone.
  if (key == 27) return 4;
  std::size_t at = main_menu_info_.exit_keys.find(char(key));
  // 'W' is at position 5, and 5 / 2 + 1 gives entry 3; both cases of a letter share a result.
  int item = int(at / 2) + 1;
  // Stored so the bar starts on this entry when the menu comes back.
  main_menu_info_.selection = int16_t(item);
  return item;
}

int Spectro::run() {
  pc::textattr(0x07);
  pc::clrscr();
  if (int err = set_ega_grphcs(0); err != 0) {
    print("ERROR - Program requires at least EGA graphics to run\n");
    char line[64];
    std::snprintf(line, sizeof line, "Graphics error #%d\n", err);
    print(line);
    return 0;
  }
  maxpoints_ = max_pts(m_.free_memory());
  intro();
  for (;;) {
    int choice = main_menu();
    // Tested ahead of the switch, where a break would leave only the switch and not the loop.
    if (choice == 4) break;
    switch (choice) {
      case 1: conlib::instructions("SPECTRO.INS"); break;
      case 2: manipulate_data(0); break;
      case 3: get_wave(); break;
      case -2:
        conlib::disp_error("MAIN_MENU: Error Controlling Menu");
        pc::textattr(0x07);
        pc::clrscr();
        g_.close_graph();
        return 0;
      default: conlib::disp_error("Bad MAIN_MENU selection, try again!"); break;
    }
  }
  g_.close_graph();
  pc::textattr(0x07);
  pc::clrscr();
  return 0;
}

// --- shared helpers ------------------------------------------------------------------------------

std::optional<std::string> Spectro::read_dos_file(const std::string& name) { return m_.dos().read_file(name); }

bool Spectro::dos_file_exists(const std::string& name) { return m_.dos().find_file(name).has_value(); }

bool Spectro::can_write(const std::string& name) {
  if (name.empty() || !m_.dos().host_path(name)) return false;
  auto a = m_.dos().attributes(name);
  // A name with no attributes passes, as a file that does not exist yet can still be created.
  return !(a && (*a & (pc::attr::ReadOnly | pc::attr::Directory)));
}

void Spectro::fatal(const char* message) {
  // Graphics must be closed before the text calls below, or the message would not reach a text
  // screen. Since exit does not return, run's own closing steps are never reached from here.
  g_.close_graph();
  pc::textattr(0x07);
  pc::clrscr();
  print(message);
  m_.exit(1);
}

bool Spectro::ask_yes(std::string_view question) {
  for (;;) {
    int k = conlib::disp_warning(question);
    if (k == '\r' || k == 'y' || k == 'Y') return true;
    if (k == 'n' || k == 'N') return false;
  }
}

// Relies on a DC record coming first, as in a list ordered by harmonic number. For harmonics 0 and
// 3 the result is the phase of 3; an empty list or DC alone gives nothing.
std::optional<double> Spectro::fundamental_phase() const {
  if (list_.empty()) return std::nullopt;
  if (list_[0].harmnum != 0) return list_[0].phase;
  if (list_.size() > 1) return list_[1].phase;
  return std::nullopt;
}

// --- the program -----------------------------------------------------------------------------------

int spectro(pc::Machine& m, const std::vector<std::string>& args) {
  Patterns patterns;
  int r = parse_command_line(args, patterns);
  // A bad command line ends here, before the screen is cleared or graphics are tried, so the
  // message stays below the DOS prompt.
  if (r < 0) {
    print(command_line_message(r));
    return 0;
  }
  conlib::Setup setup(conlib::Build::spectro);  // the library's bell rings on this PC
  Spectro s(m, std::move(patterns));
  return s.run();
}

}  // namespace harmonics
