// rotavis's graphics half: the graphics set-up of the program, the rotating-field
// animation of a case (field window, rotor arrows, options window, speed), and the
// pictures beside it: the sine window with its cursor or scrolling trace, the
// instantaneous values window, the small phasor window and the RMS phasor diagram.
// Every moving element is drawn in XOR, so drawing it again at the same place erases it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machines/run_graphics.h"
#include "platform/pc/gfx/graphics.h"

namespace machines {

// Window layouts and colours (pixel values of the EGA's default palette).
struct splotdata {
  int top, left, bottom, right;
  int axis_color, sin1_color, sin2_color, sin3_color, text_color, border_color;
};
struct plotdata {
  int top, left, bottom, right;
  int axis_color, vector_color, arc_color, pos_vect_color, neg_vect_color, pos_arc_color, neg_arc_color,
      rotor_color, text_color, border_color, numpts;
};
struct grcolors {
  int phsrs_border, speed_border;
};

// The live tables of one picture, copied from the colour or the monochrome defaults.
struct GraphicsTables {
  splotdata sine_plot;
  plotdata field_plot, field_values, field_instr;
  grcolors grphcs_colors;
};
GraphicsTables default_tables(bool colour);

// Enters the program's one graphics mode, EGA 640 x 350 in 16 colours: the library's
// result (gr::ok, or the error that kept the screen in text).
int open_ega(pc::gfx::Graphics& g);

// Enters and leaves EGA 640 x 350 once at start-up: 0, or -1 after the messages on
// standard output.  Takes the aspect ratio into ctx.
int initialize_graphics(pc::Machine& m, RunContext& ctx);

// One instantaneous value a phase: (value, angle in radians).
struct Instant {
  double value = 0, angle = 0;
};
using InstantSet = std::array<Instant, 3>;

// The field of a balanced wound stator for three polar phasors (magnitude, radians).
void cal_sc_mmf(const Phasors& p, double* x, double* y, double theta);

// Steps per cycle for an angle increment in degrees (1 to 36000).
int steps_per_cycle(double ai);

class Animation {
 public:
  Animation(pc::Machine& m, RunContext& ctx);
  // 27 back to the Display Options Menu, 81 back to the main menu.
  int graph_data();

  // ---- shared by the pictures ----
  pc::Machine& m;
  pc::gfx::Graphics& g;
  RunContext& ctx;
  GraphicsTables t;
  double aspect_ratio = 1;
  int fldcntr_x = 0, fldcntr_y = 0, fld_maxrad = 0;
  int vectcntr_x = 0, vectcntr_y = 0, vect_maxrad = 0;

  // Scaled phasors: magnitudes over cscale or vscale, angles in radians.
  Phasors scaled_phascurs{}, scaled_phasvolts{}, scaled_seqcurs{}, scaled_seqvolts{};
  Phasors scaled_posseq{}, scaled_negseq{};
  double cscale = 0, vscale = 0;

  // Animation state.
  double theta = 0, dtheta = 0;
  int n = 72, d = 1, p = 1;
  int key_state = 0;     // 0 running, 2 main menu, 3 Display Options, 5 single step
  int redraw = 0;        // 0 none, 1 field window, 4 whole screen, 8 restart
  int phasor_mode = 0;   // 0 none, 1 vectors, 2 MMFs, 7 / 8 the same with a fresh frame
  int sine_kind = 0;     // 0 currents, 1 voltages
  int vectmode = 0;
  InstantSet old_phasnums{};
  bool phasnums_shown = false;  // old_phasnums stands in the phasor window
  std::array<int, 3> colors{};

  // The sine window's cursor or scrolling state.
  float pixel_step = 0;
  int oldcol = 0, mx = 0, maxy = 0, offset = 0;
  bool scrolling = false;
  std::vector<std::uint8_t> sine_buff;
  int sine_buff_left = 0, sine_buff_top = 0;

  bool voltage_case() const { return ctx.record().power_type == 'V'; }
  bool can_ground() const { return voltage_case() && ctx.record().l2lmags == 0; }

  // ---- the animation ----
  void setup_plot_colors();
  void determine_scale();
  int get_scaledvals();
  void disp_vector(double angle, double length, int x, int y);
  void setup_plot(int mode);
  void disp_instr();
  void change_speed();
  int keypressed();
  void close_phasor_window();
  void pace_step();

  // ---- the pictures beside it ----
  float plot_sines(int* key_state_out, int kind);
  void print_legend(int x, int kind);
  void plot_setup(int width, int height);
  void show_sine(int step, float step_px, int type);
  void scroll_sine(int step, float step_px, int type, int direction);
  int display_mmf(double at_theta);
  void show_phasors(int kind, int* mode, int dsign, int type, double at_theta);
  void label_vectplot(int window_kind, int* vmode, int kind);
  void display_curvectors(const InstantSet& set, const std::array<int, 3>& colours, int x, int y, int unit);
  void disp_values(const char* const labels[3], int y, int x, const InstantSet& set, double scale, bool volts);
  void plot_phasors(int* kind, int* key_state_out, int* redraw_out);
  void disp_keychoices(int width, int height, int kind);

 private:
  double wait_us_ = 0;  // the part of a step's wait not yet slept
  void viewport(const plotdata& w);
  void viewport(const splotdata& w);
  void whole_screen();
  void clear_and_frame(const plotdata& w, int border);
  void text(int x, int y, int colour, const std::string& s);
};

}  // namespace machines
