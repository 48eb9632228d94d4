// spectro's screens on the emulated PC: the shell (title screen, main menu), the
// harmonic-series editor, the wave menu and the three EGA plots.  One Spectro holds the
// state the program keeps for its run; its routines keep the names of the program's own
// modules so the screens can be followed routine by routine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conlib/cmplx.h"
#include "conlib/menu.h"
#include "harmonics/harmonics.h"
#include "platform/pc/gfx/graphics.h"
#include "platform/pc/machine.h"

namespace harmonics {

// The whole program: 0, or 1 after a plot found no room for its labels.
int spectro(pc::Machine& m, const std::vector<std::string>& args);

// Writes `text` centred on `column` (from column - length / 2) in `attr`, its hot letter
// (counted from 1) in `hot_attr`.
void put_menu_line(std::string_view text, int attr, int hot_attr, int row, int column, int hot);
// The prompt `text` at (column, row) and `width` blanks in `field_attr` right after it.
void setup_prompt(int column, int row, std::string_view text, int attr, int field_attr, int width);
// The name and extension of a DOS path.
std::string getonlyfilename(const std::string& path);

class Spectro {
 public:
  Spectro(pc::Machine& m, Patterns patterns);
  int run();

  // --- shell ------------------------------------------------------------------------------
  int set_ega_grphcs(int flag);
  void intro();
  int main_menu();

  // --- harmonic editor -------------------------------------------------------------------
  int manipulate_data(int from_fft);
  int edit_menu(int from_fft);
  void show_stats();
  int loadfile(const std::string& name);
  int savedata(std::string& name);
  int add_record();
  int modify_data();
  int change_data(std::size_t index, int row, int column);
  void display_entryscreen();
  void display_data(int harmnum);
  void disp_record(std::size_t index, int row);
  void free_records();
  void clrvprt();

  // --- wave menu ---------------------------------------------------------------------------
  int get_wave();
  int wavemenu(const std::string& status, int state);
  int load_wave();
  int run_fft(int n, int log2n);
  void view_fftdata(int count, bool ignore);

  // --- plots ----------------------------------------------------------------------------------
  int plot_data();
  int get_max(double& maximum, double& minimum, int points_per_cycle);
  int setup_plotting_screen(int& left, int& bottom, double maximum, double minimum, int& label_row);
  void drawx(int legend_top, int index);
  int plot_wave(const std::vector<double>& samples, const std::string& name);
  int plot_fftdata(int count);

 private:
  // Files through the PC's DOS services: the whole file, or nothing when it cannot be read.
  std::optional<std::string> read_dos_file(const std::string& name);
  bool dos_file_exists(const std::string& name);
  // Whether a file of that name could be opened for writing (its drive and folder exist,
  // and it is neither a folder nor read-only).
  bool can_write(const std::string& name);
  bool memory_for(std::size_t bytes) const { return bytes <= m_.free_memory(); }
  // Ends the program from a plot: back to text mode, the message, exit code 1.
  [[noreturn]] void fatal(const char* message);
  // Y/n questions: true for Enter or Y, false for N; other keys ask again.
  bool ask_yes(std::string_view question);
  int stats_nyquist() const { return list_nyquist_; }
  // The phase of the fundamental (first record when not DC, else the second).
  std::optional<double> fundamental_phase() const;

  pc::Machine& m_;
  pc::gfx::Graphics g_;
  Patterns defaults_;  // the command line's patterns
  int maxpoints_ = 0;
  conlib::menu_info main_menu_info_;

  // The harmonic list and the editor's state.
  HarmonicList list_;
  std::size_t edit_top_ = 0;  // harmonic_edit_ptr: the record in the table's first row
  int data_saved_ = 1;
  std::string last_load_hrm_;
  std::string hrm_pattern_;
  int list_nyquist_ = -1;  // the N/2 bin's number while the list is an FFT's
  conlib::menu_info edit_menu_info_;

  // The wave menu's state.
  std::string wav_pattern_;
  std::string last_load_dat_;
  std::vector<double> samples_;
  std::vector<conlib::cmplx> spectrum_;
  int n_ = 0;
  int zerospresent_ = 0;
  conlib::menu_info wave_menu_info_;

  // Plot settings kept for the run.
  std::string cycles_text_ = "  1.";
  std::string points_text_ = " 520.";
  int scaling_ = 0;  // 0 Auto, 1 Quick, 2 user defined
  double posmax_ = 0, negmax_ = 0;
  std::string frequency_text_ = "60.00";
};

}  // namespace harmonics
