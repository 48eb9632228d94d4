// The wave menu: a sampled waveform read from a text file, plotted, transformed by the
// FFT, shown as a spectrum or a table, and turned into a harmonic list for the editor.
#include <cctype>
#include <cstdio>

#include "conlib/file_picker.h"
#include "conlib/menu.h"
#include "conlib/popup.h"
#include "conlib/screen_cells.h"
#include "conlib/strconv.h"
#include "harmonics/program.h"
#include "platform/pc/conio.h"

namespace harmonics {

namespace {

// hot has to be lower case: wavemenu accepts it as given and adds its toupper twin, so an
// upper-case letter here would leave the lower-case key without effect.
struct WaveItem {
  const char* text;
  char hot;
  const char* info;
};
constexpr WaveItem kLoad{"Load waveform data file", 'l', "Read Magnitude data for a waveform from file"};
constexpr WaveItem kPlot{"Plot waveform data", 'p', "Plot the waveform data on the screen"};
constexpr WaveItem kFft{"Calculate FFT of waveform data", 'c', "FFT the data to extract the harmonics present"};
constexpr WaveItem kSpectrum{"Display frequency spectrum", 'd', "Display the frequency spectrum of the waveform data"};
constexpr WaveItem kView{"View numeric FFT data", 'v', "View the numeric results of taking the FFT"};
constexpr WaveItem kManipulate{"Manipulate/Save/Plot FFT data", 'm', "Plot/Edit/Save the results of the FFT"};
constexpr WaveItem kReturn{"Return to main menu", 'r', "Return to main menu"};

// The ignore question: 1 (y), 0 (n), or -1 after Esc.
int ask_ignore() {
  char line[64];
  std::snprintf(line, sizeof line, "Ignore magnitudes less than %6.3f? ", MINMAG);
  conlib::put_text(21, 18, line, 14);
  pc::gotoxy(21 + int(std::string_view(line).size()), 18);
  for (;;) {
    int k = pc::getch();
    // An extended key arrives as 0 followed by a second code. That code is read and dropped, since
    // left in place it could be taken for a y or n on the next turn.
    if (k == 0) {
      pc::getch();
      continue;
    }
    if (k == 27) return -1;
    k = std::tolower(k);
    if (k == 'y') return 1;
    if (k == 'n') return 0;
  }
}

}  // namespace

// Draws the menu for state and returns the 1-based place of the choice in the list shown, or -2
// when do_menu fails. The place is no fixed command number: "Return to main menu" is 2, 4 or 7
// depending on state, and get_wave evens that out.
int Spectro::wavemenu(const std::string& status, int state) {
  pc::window(1, 1, 80, 25);
  pc::textattr(0x07);
  pc::clrscr();
  const conlib::box_info frame{186, 186, 205, 205, 187, 188, 201, 200, 1, 3, 80, 22, 1};
  conlib::box(&frame);
  conlib::put_text(34, 3, " WAVE MENU ", 15);

  std::vector<WaveItem> items;
  int first_row;
  // Items stand two rows apart, and a shorter list starts lower to stay near the middle: two items
  // take rows 9 and 11, four take 8 to 14, seven take 6 to 18.
  if (state == 0) {
    items = {kLoad, kReturn};
    first_row = 9;
  } else if (state == 1) {
    items = {kLoad, kPlot, kFft, kReturn};
    first_row = 8;
  } else {
    items = {kLoad, kPlot, kFft, kSpectrum, kView, kManipulate, kReturn};
    first_row = 6;
  }
  std::vector<std::string> info;
  std::string keys;
  for (std::size_t i = 0; i < items.size(); ++i) {
    put_menu_line(items[i].text, 3, 11, first_row + 2 * int(i), 40, 1);
    info.push_back(items[i].info);
    // Each item adds exactly two characters, lower case then upper, so an index into keys halved
    // gives the item. Return and Esc join later in exit_keys and stay out of this string.
    keys += items[i].hot;
    keys += char(std::toupper(items[i].hot));
  }
  char line[100];
  std::snprintf(line, sizeof line, "                Use %c arrow keys and select by pressing return                  ", 18);
  conlib::put_text(1, 23, std::string_view(line).substr(0, 80), 30);
  put_menu_line(status, 14, 14, 21, 40, 0);

  // The menu record is a member, so the selection outlives the call and the bar comes back where
  // it was left.
  conlib::menu_info& mi = wave_menu_info_;
  const int count = int(items.size());
  mi.x_pos = state == 0 ? 27 : 23;
  // The bar's first row and its spacing of 2 must match the rows given to put_menu_line above, or
  // the highlight lands beside the texts.
  mi.y_pos = int16_t(first_row);
  mi.bar_width = state == 0 ? 27 : 34;
  mi.bar_height = 1;
  mi.vert_spacing = 2;
  mi.horiz_entries = 1;
  mi.vert_entries = int16_t(count);
  mi.num_entries = int16_t(count);
  mi.ib_row = 24;
  mi.ib_l_col = 1;
  mi.ib_r_col = 80;
  mi.hl_attr = 113;
  mi.ib_attr = 52;
  mi.info_bar_text = &info;
  mi.exit_keys = keys + "\r\033";
  mi.ret_on_pupdhe = 0;
  // The kept selection may come from a longer menu: 6 from the seven-item list is out of range
  // once only four items are shown, and falls back to 1.
  if (mi.selection > count || mi.selection < 1) mi.selection = 1;
  int r = conlib::do_menu(&mi);
  // info is local to this call, so the pointer to it is dropped before the member record outlives
  // it.
  mi.info_bar_text = nullptr;
  if (r < 0) return -2;
  int key = r & 0xFF;
  int item;
  if (key == '\r') {
    item = mi.selection;
  } else if (key == 27) {
    // Esc counts as the last item, which is "Return to main menu" in all three lists.
    item = count;
  } else {
    // With the full menu keys is "lLpPcCdDvVmMrR": 'C' is at index 5, and 5 / 2 + 1 gives item 3,
    // the FFT.
    item = int(keys.find(char(key)) / 2) + 1;
    mi.selection = int16_t(item);
  }
  // The menu reopens on the item after Load.
  if (mi.selection == 1) mi.selection = 2;
  return item;
}

// Returns the number of samples taken over, or 0 when the prompt is left, the file can't be read
// or it yields no samples. A bad token or too many points brings a message but does not discard
// the samples already in r.
int Spectro::load_wave() {
  setup_prompt(10, 18, "Enter the input wave filename: ", 14, 126, 30);
  std::string name;
  if (conlib::get_filename(&name, &wav_pattern_, 18, 41, 126) != 0) return 0;
  auto text = read_dos_file(name);
  if (!text) {
    conlib::disp_error("Unable to open file");
    return 0;
  }
  WaveRead r = read_wave(*text, maxpoints_);
  if (r.stop == WaveRead::Stop::BadToken) {
    conlib::disp_error("Error reading data file, can't read more.");
  } else if (r.stop == WaveRead::Stop::TooMany) {
    char message[80];
    std::snprintf(message, sizeof message, "Maximum allowed data points exceeded: %d", maxpoints_);
    conlib::disp_warning(message);
  }
  // The plot's title names the file the samples came from, so a file that gave none
  // leaves the previous name with the previous samples.
  const int got = int(r.samples.size());
  if (got > 0) {
    last_load_dat_ = name;
    samples_ = std::move(r.samples);
  }
  return got;
}

// Success shows in spectrum_, not in the return value: when memory is short the result is 0 and
// spectrum_ stays as the caller left it. The caller therefore clears it first and tests it for
// empty afterwards.
int Spectro::run_fft(int n, int log2n) {
  pc::window(2, 15, 79, 21);
  pc::textattr(14);
  pc::clrscr();
  pc::gotoxy(29, 5);
  pc::textattr(142);
  pc::cputs("Now calculating . . .");
  m_.keep_alive();
  int zeros = 0;
  if (!memory_for((std::size_t(n) + 1) * sizeof(conlib::cmplx))) {
    conlib::disp_error("Not enough memory to perform the FFT function");
  } else {
    zeros = fft_wave(samples_, n, log2n, spectrum_);
  }
  pc::window(1, 1, 80, 25);
  return zeros;
}

void Spectro::view_fftdata(int count, bool ignore) {
  pc::window(2, 4, 79, 21);
  pc::textattr(14);
  pc::clrscr();
  pc::window(18, 5, 62, 20);
  pc::clrscr();
  conlib::put_text(18, 5, "    Harmonic       Magnitude       Phase    ", 126);
  // The window now starts below the heading, so clearing a page leaves the heading in row 5 alone.
  // Rows 6 to 20 hold 14 lines and the prompt.
  pc::window(18, 6, 62, 20);
  pc::textattr(14);
  const char* prompt = "          PRESS ANY KEY TO CONTINUE         ";
  auto wait = [&]() -> bool {
    pc::textattr(126);
    pc::cputs(prompt);
    int k = pc::getch();
    if (k == 0) pc::getch();
    pc::textattr(14);
    return k != 27;
  };
  // Pages of 14 lines: the count is of the lines written, so that no line scrolls away
  // unseen when small bins are left out.
  int lines = 0;
  bool stopped = false;
  for (int i = 0; i < count && !stopped; ++i) {
    const conlib::cmplx& c = spectrum_[std::size_t(i)];
    // A skipped bin uses up no line, but i still counts it, so the harmonic numbers shown may have
    // gaps.
    if (ignore && c.x < MINMAG) continue;
    pc::cprintf("      %4d     %13s     %7s\n\r", i, conlib::mkstr(c.x, 13, 3, 0).c_str(),
                conlib::mkstr(c.y, 7, 2, 0).c_str());
    ++lines;
    if (lines % 14 == 0) {
      if (!wait()) stopped = true;
      else pc::clrscr();
    }
  }
  // A last page that was exactly full has had its pause: 28 lines stop at 14 and 28 and not again,
  // 30 lines stop once more here. An empty table also waits, so that it can be seen.
  if (!stopped && (lines % 14 != 0 || lines == 0)) wait();
  pc::window(1, 1, 80, 25);
}

int Spectro::get_wave() {
  if (wav_pattern_.empty()) wav_pattern_ = defaults_.wav;
  std::string status;
  samples_.clear();
  spectrum_.clear();
  // 0 means nothing is loaded, 1 that there are samples, 2 that there is a spectrum of them as
  // well. It decides which items wavemenu offers.
  int state = 0;
  if (!memory_for(std::size_t(maxpoints_) * sizeof(double))) {
    conlib::disp_error("Not enough memory to load a waveform");
    return 0;
  }
  int log2n = 0;
  for (;;) {
    int item = wavemenu(status, state);
    if (item == -2) {
      conlib::disp_error("GET_WAVE: Error Controlling Menu");
      pc::textattr(0x07);
      pc::clrscr();
      break;
    }
    // Brings the shorter menus' last item to the number it has in the full one. Without this,
    // Return in state 1 would run case 4 and plot a spectrum that is not there.
    if ((state == 0 && item == 2) || (state == 1 && item == 4)) item = 7;
    if (item == 7) break;
    switch (item) {
      case 1: {
        if (state == 2) {
          int k = conlib::disp_warning("Current FFT/Waveform data will be lost, proceed (Y/n)? ");
          // Just n or N declines; other answers go on. The spectrum is given up before the file
          // prompt, so leaving that prompt keeps the old samples but needs a new FFT.
          if (k == 'n' || k == 'N') break;
          spectrum_.clear();
          state = 1;
        }
        if (load_wave() > 0) {
          char line[120];
          std::snprintf(line, sizeof line, "%d points loaded from: %s", int(samples_.size()),
                        getonlyfilename(last_load_dat_).c_str());
          status = line;
          state = 1;
        }
        break;
      }
      case 2:
        plot_wave(samples_, getonlyfilename(last_load_dat_));
        break;
      case 3: {
        if (state == 2) {
          int k = conlib::disp_warning("Current FFT data will be lost, proceed (Y/n) ?");
          if (k == 'n' || k == 'N') break;
          spectrum_.clear();
        }
        transform_size(int(samples_.size()), n_, log2n);
        if (!memory_for((std::size_t(n_) + 1) * sizeof(conlib::cmplx))) {
          conlib::disp_warning("Not enough memory to perform an FFT");
          // An earlier spectrum has been cleared by now, so the state must fall back to 1 to take
          // the spectrum items off the menu.
          state = 1;
          break;
        }
        zerospresent_ = run_fft(n_, log2n);
        state = spectrum_.empty() ? 1 : 2;
        break;
      }
      case 4:
        // For real samples the upper half of the transform mirrors the lower, so bins 0 to n_ / 2
        // are enough: 513 of them for 1024 points.
        plot_fftdata(n_ / 2 + 1);
        break;
      case 5: {
        int ignore = zerospresent_ == 1 ? ask_ignore() : 0;
        if (ignore < 0) break;
        view_fftdata(n_ / 2 + 1, ignore == 1);
        break;
      }
      case 6: {
        int ignore = zerospresent_ == 1 ? ask_ignore() : 0;
        if (ignore < 0) break;
        HarmonicList made = make_list(spectrum_, n_ / 2 + 1, ignore == 1);
        // The new harmonics go behind those already in list_; nothing is replaced here.
        list_.insert(list_.end(), made.begin(), made.end());
        list_nyquist_ = n_ >= 2 ? n_ / 2 : -1;
        manipulate_data(1);
        break;
      }
      default:
        conlib::disp_error("Bad WAVE_MENU selection, try again!");
        break;
    }
  }
  samples_.clear();
  spectrum_.clear();
  return 0;
}

}  // namespace harmonics
