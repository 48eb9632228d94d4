// The three graphics screens in EGA 640 x 350: the synthesis of the harmonic list with
// its moving bar, the sampled waveform with its point cursor, and the bar spectrum.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "conlib/line_input.h"
#include "conlib/popup.h"
#include "conlib/screen_cells.h"
#include "conlib/strconv.h"
#include "harmonics/program.h"
#include "platform/pc/conio.h"

namespace harmonics {

namespace {

namespace gfx = pc::gfx;

constexpr uint8_t kPrompt = 3, kField = 48;
constexpr double kBig = 9.99999e22;
// The legend below the synthesis plot has at most this many rows (ten entries a row);
// records beyond it are plotted but have no entry.
constexpr int kMaxLegendRows = 10;
// Indexed by scaling_: 0 scans one cycle, 1 takes quick_range, 2 asks for both ends. The names are
// equally wide so that each overwrites the one before.
constexpr const char* kScalingNames[3] = {"   Auto  ", "   Quick ", " Usr Def."};

enum Colour { black = 0, blue = 1, red = 4, light_grey = 7, light_blue = 9, light_green = 10, light_cyan = 11,
              cyan = 3, yellow = 14, white = 15 };

// A pixel row from a value that may lie far outside the screen (clipping does the rest).
int to_pixel(double v) { return int(std::clamp(v, -30000.0, 30000.0)); }

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// An extended key arrives as two reads, a 0 and then its scan code. For other keys scan stays 0,
// so callers test k == 0 before they act on scan.
int read_key(int& scan) {
  int k = pc::getch();
  scan = 0;
  if (k == 0) scan = pc::getch();
  return k;
}

// A number typed into a field until it lies in the range; false after Esc.  The text
// keeps the accepted value as conv_str writes it.
bool number_field(int column, int row, int width, std::string& text, double& value, double maximum,
                  double minimum, int conv_width, int decimals, uint8_t attr = kField) {
  for (;;) {
    pc::window(1, 1, 80, 25);
    pc::gotoxy(column, row);
    pc::textattr(attr);
    if (conlib::get_input(width, &text, "\033", "") == 27) return false;
    if (conlib::conv_str(&text, &value, maximum, minimum, conv_width, decimals, 0) == 0) {
      conlib::put_text(column, row, std::string(std::size_t(width), ' '), attr);
      conlib::put_text(column, row, text.substr(0, std::size_t(width)), attr);
      return true;
    }
  }
}

std::string right_aligned(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

void text_right(gfx::Graphics& g, int right, int y, const std::string& s, int colour) {
  g.set_color(colour);
  // right is the last pixel column covered: a text 24 wide with right = 115 starts at 92.
  g.out_text_xy(right + 1 - g.text_width(s), y, s);
}

void text_centred(gfx::Graphics& g, int centre, int y, const std::string& s, int colour) {
  g.set_color(colour);
  g.out_text_xy(centre - g.text_width(s) / 2, y, s);
}

void fill(gfx::Graphics& g, int left, int top, int right, int bottom, int colour) {
  g.set_fill_style(gfx::solid_fill, colour);
  g.bar(left, top, right, bottom);
}

// A waiting key that is Enter or Esc.
void wait_enter_or_esc() {
  for (;;) {
    int scan;
    int k = read_key(scan);
    if (k == '\r' || k == 27) return;
  }
}

}  // namespace

// --- synthesis plot ---------------------------------------------------------------------------

int Spectro::get_max(double& maximum, double& minimum, int points_per_cycle) {
  // Samples one cycle at the points plot_data will use, which is enough because whole harmonic
  // numbers make each cycle repeat the first. Both ends start at 0 so that the range contains the
  // zero line. Returns 27 when Esc breaks the scan off, else 0; other keys pressed meanwhile are
  // dropped.
  pc::window(9, 18, 24, 19);
  pc::textattr(116);
  pc::clrscr();
  pc::cputs(" Scaling  Point ");
  maximum = 0;
  minimum = 0;
  const double step = TWOPI / points_per_cycle;
  int result = 0;
  for (int i = 0; i < points_per_cycle; ++i) {
    if (pc::kbhit()) {
      int k = pc::getch();
      if (k == 0) pc::getch();
      if (k == 27) {
        result = 27;
        break;
      }
    }
    if (i % 10 == 0) {
      pc::gotoxy(11, 2);
      pc::cprintf("%4d", i);
    }
    double total = 0;
    for (const record& r : list_) total += harmonic_value(r, i, step);
    maximum = std::max(maximum, total);
    minimum = std::min(minimum, total);
  }
  pc::window(1, 1, 80, 25);
  if (result) return result;
  // Coloured harmonics are drawn as curves of their own and may reach further than the total: two
  // of weight 1 in opposite phase sum to 0, yet each needs -1 .. 1. DC is a flat line, so it
  // widens one side only.
  for (const record& r : list_) {
    if (r.color == 0) continue;
    if (r.harmnum == 0) {
      maximum = std::max(maximum, r.weight);
      minimum = std::min(minimum, r.weight);
    } else {
      maximum = std::max(maximum, std::fabs(r.weight));
      minimum = std::min(minimum, -std::fabs(r.weight));
    }
  }
  return 0;
}

// Draws everything that stays still during the plot and returns the pixel row of zero. maximum
// must be greater than minimum, since the row comes from a division by their difference; plot_data
// sees to that before the call. bottom follows from the height of the legend, and label_row is the
// centre of the band kept for the largest and smallest totals.
int Spectro::setup_plotting_screen(int& left, int& bottom, double maximum, double minimum, int& label_row) {
  int coloured = 0;
  for (const record& r : list_)
    if (r.color != 0) ++coloured;
  // TOT and the coloured records, ten to a row.
  const int rows = std::min(coloured / 10 + 1, kMaxLegendRows);
  // Each further legend row takes 12 pixels from the plot: one row gives f = 307, ten rows give f
  // = 199.
  const int e = 317 - 12 * (rows - 1);
  const int f = e - 10;
  left = 120;
  bottom = f;

  g_.set_viewport(0, 0, 639, 349, true);
  g_.clear_device();
  g_.set_write_mode(gfx::copy_put);
  g_.set_line_style(gfx::solid_line, 0xFFFF, gfx::norm_width);
  g_.set_text_style(gfx::default_font, gfx::horiz_dir, 1);
  g_.set_text_justify(gfx::left_text, gfx::top_text);
  fill(g_, 0, 0, 639, 9, light_grey);
  fill(g_, 0, f + 1, 639, e, light_grey);
  g_.set_color(white);
  g_.rectangle(120, 10, 639, f);
  g_.rectangle(0, 10, 120, f);

  // maximum lies on row 19 and minimum on row f - 8. With f = 307 and a range of -1 .. 3, zero is
  // at 19 + 280 * 3 / 4 = 229.
  const int y0 = 19 + int((f - 27) * maximum / (maximum - minimum));
  g_.set_color(red);
  g_.line(120, y0, 639, y0);
  // A middle tick is made only where more than 49 rows are free; 0 stands for none here, in the
  // tick loop and in get_free_regions.
  const int upper_tick = y0 - 19 > 49 ? (19 + y0) / 2 : 0;
  const int lower_tick = (f - 9) - y0 > 49 ? (y0 + f - 9) / 2 : 0;
  g_.set_color(white);
  for (int y : {19, y0, f - 9, upper_tick, lower_tick}) {
    if (y == 0) continue;
    for (int x : {120, 120 + 520 / 2 - 4, 632}) g_.line(x, y, x + 7, y);
  }

  // The legend.
  g_.set_color(white);
  g_.rectangle(0, f + 23, 639, 349);
  fill(g_, 288, f + 19, 288 + 8 * 8 - 1, f + 26, black);
  text_centred(g_, 288 + 32, f + 19, " Legend ", white);
  const int legend_top = f + 29;
  g_.set_color(white);
  g_.out_text_xy(22, legend_top, "TOT");
  g_.set_color(yellow);
  g_.out_text_xy(22 + 24, legend_top, "\xDB\xDB");
  int k = 0;
  for (const record& r : list_) {
    if (r.color == 0) continue;
    if (k + 1 >= rows * 10) break;
    int x = 83 + 61 * k, y = legend_top;
    // 610 is ten places of 61: the tenth coloured record, k = 9, would be at 632 and moves to 22
    // in the next row, below TOT.
    while (x > 600) {
      x -= 610;
      y += 12;
    }
    char number[16];
    if (r.harmnum == 0) std::snprintf(number, sizeof number, " DC");
    else std::snprintf(number, sizeof number, "%3d", r.harmnum);
    g_.set_color(white);
    g_.out_text_xy(x, y, number);
    g_.set_color(r.color);
    g_.out_text_xy(x + 24, y, "\xDB\xDB");
    ++k;
  }

  // The label column: the file's name, the number of harmonics, the range.
  std::vector<Band> bands = get_free_regions(19, upper_tick, y0, lower_tick, f - 12);
  // Bands come sorted by height, so the file name takes the largest, the count takes the next one
  // if it is above 35 rows (its block of text spans 32), and the first band left over becomes
  // label_row.
  std::size_t name_band = bands.size();
  for (std::size_t i = 0; i < bands.size(); ++i)
    if (bands[i].size >= 16) {
      name_band = i;
      break;
    }
  if (name_band == bands.size()) fatal("error!!!!");
  std::vector<bool> used(bands.size(), false);
  used[name_band] = true;
  text_centred(g_, 60, bands[name_band].centre - 4, upper(getonlyfilename(last_load_hrm_)), yellow);
  for (std::size_t i = name_band + 1; i < bands.size(); ++i)
    if (bands[i].size > 35) {
      used[i] = true;
      const int c = bands[i].centre;
      text_centred(g_, 60, c - 17, "Harmonics", white);
      text_centred(g_, 60, c - 7, "computed", white);
      g_.set_color(white);
      g_.line(30, c + 3, 90, c + 3);
      text_centred(g_, 60, c + 7, std::to_string(list_.size()), white);
      break;
    }
  label_row = bands[0].centre;
  for (std::size_t i = 0; i < bands.size(); ++i)
    if (!used[i]) {
      label_row = bands[i].centre;
      break;
    }

  text_right(g_, 115, 16, conlib::mkstr(maximum, 13, 3, 0), cyan);
  if (upper_tick) text_right(g_, 115, upper_tick - 3, conlib::mkstr(maximum / 2, 13, 3, 0), cyan);
  // Left out near either end, where it would run into the labels of maximum and minimum.
  if (y0 >= 35 && y0 <= f - 25) text_right(g_, 115, y0 - 3, "0.000", cyan);
  if (lower_tick) text_right(g_, 115, lower_tick - 3, conlib::mkstr(minimum / 2, 13, 3, 0), cyan);
  text_right(g_, 115, f - 12, conlib::mkstr(minimum, 13, 3, 0), cyan);

  char keys[64];
  std::snprintf(keys, sizeof keys, "Use %c %c PgUp PgDn Home and End to move bar", 27, 26);
  g_.set_color(white);
  g_.out_text_xy(275, f + 1, keys);
  g_.set_color(light_green);
  g_.out_text_xy(29, f + 1, "Press TAB for next harmonic");
  return y0;
}

// Toggles a cross over a legend entry, TOT for index -1. XOR drawing makes a second call with the
// same index erase the first, so callers pair the calls. The place is worked out from the list as
// setup_plotting_screen does it, and a change to the layout there has to be made here too.
void Spectro::drawx(int legend_top, int index) {
  int x = 22, y = legend_top;
  if (index >= 0) {
    // A record of colour 0 has no entry and gets no cross; the erasing call returns here as well,
    // so the pairs still match.
    if (std::size_t(index) >= list_.size() || list_[std::size_t(index)].color == 0) return;
    int k = 0;
    for (int i = 0; i < index; ++i)
      if (list_[std::size_t(i)].color != 0) ++k;
    int coloured = k;
    for (std::size_t i = std::size_t(index); i < list_.size(); ++i)
      if (list_[i].color != 0) ++coloured;
    const int rows = std::min(coloured / 10 + 1, kMaxLegendRows);
    if (k + 1 >= rows * 10) return;  // beyond the legend
    x = 83 + 61 * k;
    while (x > 600) {
      x -= 610;
      y += 12;
    }
  }
  g_.set_viewport(0, 0, 639, 349, true);
  g_.set_write_mode(gfx::xor_put);
  g_.set_color(white);
  g_.line(x - 2, y - 2, x + 41, y + 9);
  g_.line(x - 2, y + 9, x + 41, y - 2);
  g_.set_write_mode(gfx::copy_put);
}

int Spectro::plot_data() {
  if (list_.empty()) {
    conlib::disp_warning("There is no data to plot");
    return -1;
  }
  clrvprt();
  conlib::put_text(3, 4, "Number of cycles to plot", kPrompt);
  conlib::put_text(3, 5, "       ( 1 to 10 )      ", kPrompt);
  double v;
  // The field edits a copy, so Esc leaves the stored text as the default for the next time.
  std::string text = cycles_text_;
  if (!number_field(14, 6, 4, text, v, 10, 1, 4, 0)) return 0;
  const int cycles = int(std::lround(v));
  cycles_text_ = right_aligned(text, 4);
  conlib::put_text(1, 9, "Enter number of points/cycle", kPrompt);
  conlib::put_text(1, 10, "        ( 10 to 9999 )      ", kPrompt);
  text = points_text_;
  if (!number_field(14, 11, 5, text, v, 9999, 10, 5, 0)) return 0;
  const int per_cycle = int(std::lround(v));
  points_text_ = right_aligned(text, 5);

  char line[64];
  std::snprintf(line, sizeof line, "Use %c arrow keys select", 18);
  conlib::put_text(4, 14, line, kPrompt);
  conlib::put_text(6, 15, "Scaling: ", kPrompt);
  for (;;) {
    conlib::put_text(15, 15, kScalingNames[scaling_], kField);
    pc::gotoxy(15, 15);
    int scan;
    int k = read_key(scan);
    if (k == 27) return 0;
    if (k == '\r') break;
    // Up (72) adds 2 modulo 3, which is one step back: 0 goes to 2.
    if (k == 0 && scan == 72) scaling_ = (scaling_ + 2) % 3;
    if (k == 0 && scan == 80) scaling_ = (scaling_ + 1) % 3;
  }

  if (scaling_ == 0) {
    if (get_max(posmax_, negmax_, per_cycle) == 27) return 0;
  } else if (scaling_ == 1) {
    posmax_ = quick_range(list_);
    negmax_ = -posmax_;
  } else {
    conlib::put_text(4, 17, "Maximum Positive Value", kPrompt);
    // The limit left by an earlier plot, whichever scaling set it, is offered as the default; 0
    // leaves the field empty.
    text = posmax_ != 0 ? conlib::mkstr(posmax_, 13, 3, 0) : "";
    if (!number_field(9, 18, 12, text, v, kBig, 0, 13, 3)) return 0;
    posmax_ = v;
    conlib::put_text(2, 20, "Maximum Negative Value", kPrompt);
    text = negmax_ != 0 ? conlib::mkstr(negmax_, 7, 2, 0) : "";
    if (!number_field(9, 21, 12, text, v, 0, -kBig, 13, 3)) return 0;
    negmax_ = v;
  }
  double scale;
  // A range this small (all weights 0, say) would make scale infinite or huge, so -1 .. 1 takes
  // its place.
  if (posmax_ - negmax_ > 1e-06) {
    scale = 1 / (posmax_ - negmax_);
  } else {
    posmax_ = 1;
    negmax_ = -1;
    scale = 1;
  }

  if (set_ega_grphcs(1) != 0) {
    conlib::disp_error("Error - Unable to setup EGA graphics");
    return 0;
  }
  int left, bottom, label_row;
  const int zero = setup_plotting_screen(left, bottom, posmax_, negmax_, label_row);
  const int legend_top = bottom + 29;
  const double height = bottom - 28;
  const int n = per_cycle * cycles;
  // The cycles cancel out: this is TWOPI / per_cycle, the same step as in get_max, so its range
  // fits the points drawn here.
  const double step = cycles * TWOPI / n;
  auto x_of = [&](int i) { return int(double(i) / (n - 1) * (640 - 120)); };

  // From here x counts from the plot's left edge at 120, as x_of delivers it, while rows still
  // count from the top of the screen.
  g_.set_viewport(left, 0, 639, 349, true);
  bool stopped = false;
  double largest = 0, smallest = 0;
  for (int i = 0; i < n; ++i) {
    if (pc::kbhit()) {
      int scan;
      if (read_key(scan) == 27) {
        stopped = true;
        break;
      }
    }
    const int x = x_of(i);
    double total = 0;
    for (const record& r : list_) {
      double value = harmonic_value(r, i, step);
      total += value;
      if (r.color != 0) g_.put_pixel(x, to_pixel(zero - value * scale * height), r.color);
    }
    const int y = to_pixel(zero - total * scale * height);
    g_.set_color(yellow);
    if (i == 0) {
      g_.move_to(x, y);
      // The extremes start from a real total, not from 0 as in get_max, so a wave that stays above
      // zero shows its true minimum.
      largest = smallest = total;
    } else {
      g_.line_to(x, y);
    }
    largest = std::max(largest, total);
    smallest = std::min(smallest, total);
    if (i % 64 == 0) m_.keep_alive();
  }
  g_.set_viewport(0, 0, 639, 349, true);
  text_centred(g_, 60, label_row - 20, "Maximum", white);
  text_centred(g_, 60, label_row - 10, conlib::mkstr(largest, 14, 4, 0), yellow);
  text_centred(g_, 60, label_row + 2, "Minimum", white);
  text_centred(g_, 60, label_row + 12, conlib::mkstr(smallest, 14, 4, 0), yellow);

  if (!stopped) {
    g_.set_color(white);
    g_.out_text_xy(6, 1, "Harmonic TOT =");
    g_.set_color(light_cyan);
    g_.out_text_xy(298, 1, "Phase of fundamental =");
    drawx(legend_top, -1);
    const std::optional<double> p0 = fundamental_phase();
    int at = 0;
    int selected = -1;  // the total
    // XOR toggles the bar at the current point, so it is called once before at changes and once
    // after. It uses the plot's viewport for x_of and then goes back to the full screen, which the
    // readout's coordinates need.
    auto bar = [&] {
      g_.set_viewport(left, 0, 639, 349, true);
      g_.set_write_mode(gfx::xor_put);
      g_.set_color(light_blue);
      g_.line(x_of(at), 11, x_of(at), bottom - 1);
      g_.set_write_mode(gfx::copy_put);
      g_.set_viewport(0, 0, 639, 349, true);
    };
    // Computes the value afresh from the list, as no points were stored while drawing. Each strip
    // is filled before its text, or the old digits would show through.
    auto readout = [&] {
      double value = 0;
      if (selected < 0)
        for (const record& r : list_) value += harmonic_value(r, at, step);
      else
        value = harmonic_value(list_[std::size_t(selected)], at, step);
      char text[64];
      std::snprintf(text, sizeof text, "%s at bar", conlib::mkstr(value, 14, 4, 0).c_str());
      fill(g_, 124, 0, 290, 9, light_grey);
      g_.set_color(black);
      g_.out_text_xy(124, 1, text);
      fill(g_, 478, 0, 639, 9, light_grey);
      if (p0) {
        std::snprintf(text, sizeof text, "%s%c at bar", conlib::mkstr(bar_phase(*p0, per_cycle, at), 12, 2, 0).c_str(),
                      248);
      } else {
        std::snprintf(text, sizeof text, " No fundamental");
      }
      g_.set_color(black);
      g_.out_text_xy(478, 1, text);
    };
    bar();
    readout();
    for (;;) {
      int scan;
      int k = read_key(scan);
      if (k == '\r' || k == 27) break;
      int next = at;
      if (k == '\t') {
        // Tab goes from TOT (-1) through every record and back to TOT. The old cross is erased
        // before selected changes, and the new one is drawn after.
        drawx(legend_top, selected);
        selected = selected + 1 < int(list_.size()) ? selected + 1 : -1;
        drawx(legend_top, selected);
        fill(g_, 6, 0, 123, 9, light_grey);
        char label[32];
        if (selected < 0) std::snprintf(label, sizeof label, "Harmonic TOT =");
        else std::snprintf(label, sizeof label, "Harmonic %3d =", list_[std::size_t(selected)].harmnum);
        g_.set_color(white);
        g_.out_text_xy(6, 1, label);
        readout();
        continue;
      }
      if (k != 0) continue;
      switch (scan) {
        case 77: next = at + 1; break;
        case 75: next = at - 1; break;
        case 73: next = at + 20; break;
        case 81: next = at - 20; break;
        case 71: next = 0; break;
        case 79: next = n - 1; break;
        default: continue;
      }
      // Wraps at both ends: with n = 100, PgDn at 5 gives -15, whose remainder is -15, and adding
      // n makes 85.
      next = ((next % n) + n) % n;
      bar();
      at = next;
      bar();
      readout();
    }
  }
  // Graphics mode replaced the text screen, so it is rebuilt here with the 21 rows of records that
  // start at edit_top_.
  g_.restore_crt_mode();
  display_entryscreen();
  for (int r = 0; r < 21; ++r) disp_record(edit_top_ + std::size_t(r), r);
  return 0;
}

// --- waveform plot ---------------------------------------------------------------------------------

int Spectro::plot_wave(const std::vector<double>& samples, const std::string& name) {
  const int count = int(samples.size());
  // One sample has no span to spread over the plot's width.
  if (count < 2) {
    conlib::disp_warning("A waveform of one point cannot be plotted");
    return 0;
  }
  conlib::put_text(10, 18, "Scaling . . .", 14);
  m_.keep_alive();
  // Starting at 0 keeps the zero line within the plot even when all samples have one sign.
  double maximum = 0, minimum = 0;
  for (double s : samples) {
    maximum = std::max(maximum, s);
    minimum = std::min(minimum, s);
  }
  double scale;
  if (maximum - minimum > 1e-06) {
    scale = 1 / (maximum - minimum);
  } else {
    maximum = 1;
    minimum = -1;
    scale = 1;
  }
  if (int err = set_ega_grphcs(1); err != 0) {
    conlib::disp_error(gfx::graph_error_msg(err));
    return 0;
  }
  g_.set_viewport(0, 0, 639, 349, true);
  g_.clear_device();
  g_.set_write_mode(gfx::copy_put);
  g_.set_text_style(gfx::default_font, gfx::horiz_dir, 1);
  g_.set_text_justify(gfx::left_text, gfx::top_text);
  g_.set_color(white);
  g_.rectangle(100, 14, 639, 338);
  fill(g_, 100, 340, 639, 349, light_grey);
  char line[96];
  std::snprintf(line, sizeof line, "Use %c and %c arrow keys to view magnitude of desired data point", 27, 26);
  g_.set_color(white);
  g_.out_text_xy(122, 341, line);

  // Rows 23 to 331 hold the range, 308 apart: with -1 .. 1 zero is at 23 + 154 = 177.
  const int y0 = 23 + int(308 * maximum / (maximum - minimum));
  g_.set_color(red);
  g_.line(100, y0, 639, y0);
  const int upper_tick = y0 - 23 >= 50 ? (23 + y0) / 2 : 0;
  const int lower_tick = 331 - y0 >= 50 ? (y0 + 331) / 2 : 0;
  g_.set_color(white);
  for (int y : {23, y0, 331, upper_tick, lower_tick})
    if (y) g_.line(100, y, 107, y);
  text_right(g_, 96, 20, conlib::mkstr(maximum, 14, 4, 0), cyan);
  if (upper_tick) text_right(g_, 96, upper_tick - 3, conlib::mkstr(maximum / 2, 14, 4, 0), cyan);
  if (y0 >= 34 && y0 < 321) text_right(g_, 96, y0 - 3, "0.0000", cyan);
  if (lower_tick) text_right(g_, 96, lower_tick - 3, conlib::mkstr(minimum / 2, 14, 4, 0), cyan);
  text_right(g_, 96, 328, conlib::mkstr(minimum, 14, 4, 0), cyan);
  std::snprintf(line, sizeof line, "%s       %d Data Points", upper(name).c_str(), count);
  text_centred(g_, 370, 3, line, white);

  std::vector<gfx::Point> at(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Spreads the points over 540 columns: three samples get 100, 370 and 639, the last one drawn
    // in by one to stay on the screen. count is at least 2 here, so the divisor is not 0.
    long offset = long(i) * 540 / (count - 1);
    int x = offset >= 540 ? 639 : 100 + int(offset);
    at[std::size_t(i)] = {x, y0 - to_pixel(samples[std::size_t(i)] * scale * 308)};
  }
  g_.set_color(yellow);
  g_.move_to(at[0].x, at[0].y);
  for (int i = 1; i < count; ++i) g_.line_to(at[std::size_t(i)].x, at[std::size_t(i)].y);
  if (count < 65)
    for (const gfx::Point& p : at) fill(g_, p.x - 2, p.y - 2, p.x + 2, p.y + 2, yellow);

  int index = 0;
  struct Label {
    int x, y;
    std::vector<uint8_t> under;
  } label;
  // Draws the cursor line and the sample's value beside it, having saved the pixels under the
  // text. hide puts those back and draws the same XOR line again, which removes it. Both read
  // index, so it may change only between hide and show.
  auto show = [&] {
    const gfx::Point p = at[std::size_t(index)];
    g_.set_write_mode(gfx::xor_put);
    g_.set_color(white);
    g_.line(p.x, 15, p.x, 337);
    g_.set_write_mode(gfx::copy_put);
    const std::string value = conlib::mkstr(samples[std::size_t(index)], 14, 4, 0);
    const int width = g_.text_width(value);
    // Points left of the middle get the value on their right, others on their left, so that it
    // stays inside the frame.
    label.x = p.x < 371 ? p.x + 4 : p.x - 4 - width;
    // A quarter of the way from the curve towards the larger free side.
    const int above = p.y - 15, below = 337 - p.y;
    // For p.y = 177 above is 162 and below 160, so the text starts at 177 - 40 - 8 = 129. The
    // clamp keeps its 8 rows within 15 .. 336.
    label.y = std::clamp(above > below ? p.y - above / 4 - 8 : p.y + below / 4, 15, 329);
    if (g_.image_size(label.x, label.y, label.x + width - 1, label.y + 7) > m_.free_memory())
      fatal("Out of memory in plot_wave()");
    label.under = g_.get_image(label.x, label.y, label.x + width - 1, label.y + 7);
    g_.set_color(white);
    g_.out_text_xy(label.x, label.y, value);
  };
  auto hide = [&] {
    g_.put_image(label.x, label.y, label.under, gfx::copy_put);
    const gfx::Point p = at[std::size_t(index)];
    g_.set_write_mode(gfx::xor_put);
    g_.set_color(white);
    g_.line(p.x, 15, p.x, 337);
    g_.set_write_mode(gfx::copy_put);
  };
  show();
  for (;;) {
    int scan;
    int k = read_key(scan);
    if (k == '\r' || k == 27) break;
    if (k != 0 || (scan != 75 && scan != 77)) continue;
    hide();
    index = scan == 77 ? (index + 1) % count : (index + count - 1) % count;
    show();
  }
  g_.restore_crt_mode();
  return 0;
}

// --- spectrum plot -----------------------------------------------------------------------------------

int Spectro::plot_fftdata(int count) {
  // Plots spectrum_ as magnitude and phase, so the bins must already be in polar form with
  // degrees, as fft_wave leaves them. count is the number of bins from 0 to N / 2. Returns -1
  // after Esc at the frequency, otherwise 0, even when graphics could not be set up.
  setup_prompt(11, 18, "Enter frequency of the sampled waveform (Hz):", 14, 126, 13);
  double f;
  std::string text = frequency_text_;
  if (!number_field(56, 18, 13, text, f, 9.99e+99, 1e-99, 13, 2, 126)) return -1;
  frequency_text_ = text;

  double top = 0;
  for (int i = 0; i < count; ++i) top = std::max(top, spectrum_[std::size_t(i)].x);
  if (top < 1e-07) top = 1;

  if (set_ega_grphcs(1) != 0) {
    conlib::disp_error("Error - Unable to setup EGA graphics");
    return 0;
  }
  g_.set_viewport(0, 0, 639, 349, true);
  g_.clear_device();
  g_.set_write_mode(gfx::copy_put);
  g_.set_text_style(gfx::default_font, gfx::horiz_dir, 1);
  g_.set_text_justify(gfx::left_text, gfx::top_text);
  g_.set_color(white);
  g_.rectangle(100, 20, 599, 154);
  g_.rectangle(100, 195, 599, 329);
  g_.set_color(red);
  g_.line(100, 154, 599, 154);
  g_.line(100, 262, 599, 262);
  g_.set_color(cyan);
  g_.out_text_xy(314, 10, "Magnitude");
  g_.out_text_xy(330, 185, "Phase");
  text_right(g_, 96, 23, conlib::mkstr(top, 9, 3, 0), cyan);
  text_right(g_, 96, 88, conlib::mkstr(top / 2, 9, 3, 0), cyan);
  text_right(g_, 96, 151, "0.000", cyan);
  char line[64];
  std::snprintf(line, sizeof line, "180%c", 248);
  text_right(g_, 96, 198, line, cyan);
  text_right(g_, 96, 259, "0.0", cyan);
  std::snprintf(line, sizeof line, "-180%c", 248);
  text_right(g_, 96, 319, line, cyan);

  g_.set_color(white);
  if (count == 1) {
    g_.out_text_xy(110, 168, "Only DC component");
  } else if (count == 2) {
    std::snprintf(line, sizeof line, " 1 = %s (Hz)", conlib::mkstr(f, 8, 3, 0).c_str());
    g_.out_text_xy(110, 168, line);
  } else {
    std::snprintf(line, sizeof line, "  1 = %s (Hz)", conlib::mkstr(f, 8, 3, 0).c_str());
    g_.out_text_xy(110, 168, line);
    // f belongs to bin 1, so the last bin's frequency is count - 1 times f.
    g_.out_text_xy(420, 168, last_bin_label(count - 1, f));
  }

  const int half = count - 1;  // N/2
  // At least 7 steps are assumed: with half = 2 the bins stand at 100, 171 and 242 rather than
  // across the whole width. This also avoids a division by 0 when there is only DC.
  auto x_of = [&](int i) { return 100 + int(long(i) * 499 / std::max(half, 7)); };
  g_.set_color(yellow);
  for (int i = 0; i < count; ++i) {
    const conlib::cmplx& c = spectrum_[std::size_t(i)];
    const int x = x_of(i);
    // The largest bin is 128 rows high and reaches row 26, just below the frame's top at 20; a
    // phase of 180 degrees reaches 61 rows from its axis at 262.
    const int ym = 154 - to_pixel(128 * c.x / top);
    const int yp = 262 - to_pixel(61 * c.y / 180);
    g_.line(x, 154, x, ym);
    g_.line(x, 262, x, yp);
    if (count <= 64) {
      g_.circle(x, ym, 2);
      g_.circle(x, yp, 2);
    }
  }
  // Bin numbers under both plots: 1, the middle one with a tick, the last.
  auto numbers = [&](int base, int label_y, int middle_from) {
    std::vector<int> bins;
    if (count > 1) bins.push_back(1);
    if (count > middle_from) {
      int mid = half / 2;
      // With count = 9 the labels are 1, 4 and 8. With half 2 or 3 the middle bin is 1 and already
      // listed, so it only gets its tick.
      if (mid != 1) bins.push_back(mid);
      g_.set_color(white);
      g_.line(x_of(mid), base + 1, x_of(mid), base + 3);
    }
    // Skips the last bin when it is already there, as with count = 2; for DC alone it adds bin 0.
    if (bins.empty() || bins.back() != half) bins.push_back(half);
    for (int b : bins) text_centred(g_, x_of(b), label_y, std::to_string(b), white);
  };
  numbers(154, 158, 7);
  numbers(329, 333, 2);
  wait_enter_or_esc();
  g_.restore_crt_mode();
  return 0;
}

}  // namespace harmonics
