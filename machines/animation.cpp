/*
 * Draws the animated revolving field of a three-phase machine and handles the keys that steer it.
 * graph_it opens the graphics and runs graph_data, which fixes the scales once, paints the screen
 * and steps the electrical angle theta through cycles of n steps. In a step the scaled phasors
 * become a two-axis mmf, the arrows move by XOR, the sines follow, and keypressed may run. It
 * answers through key_state (2 and 3 leave, 5 single-steps), redraw (how much to paint again) and
 * phasor_mode. initialize_graphics comes first, since it sets the aspect ratio Animation copies.
 */
#include "machines/animation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "conlib/popup.h"
#include "conlib/strconv.h"
#include "machines/result_screens.h"
#include "platform/pc/conio.h"

namespace machines {

namespace {

constexpr int kEsc = 27, kEnter = 13, kBksp = 8, kSpace = 32;
// Scan codes, not characters: getch returns 0 for an extended key and gives one of these on the
// next call.
constexpr int kScanLeft = 75, kScanRight = 77;
// The degree sign in the PC's code page 437, which the graphics text shares.
constexpr char kDegree = char(248);
// Each step shows for at least one frame of the display, then waits `delay` units of
// 0.1 ms (the busy count of 100 a unit).
constexpr double kFrameUs = 1e6 / 60;
constexpr double kDelayUnitUs = 100;

constexpr splotdata kSine{250, 127, 348, 524, 4, 2, 7, 14, 3, 15};
constexpr plotdata kField{12, 19, 250, 359, 4, 10, 7, 9, 11, 14, 6, 5, 3, 15, 720};
constexpr plotdata kValues{25, 365, 232, 624, 3, 10, 15, 0, 0, 0, 0, 0, 14, 1, 0};
constexpr plotdata kInstr{25, 365, 232, 624, 14, 10, 15, 0, 0, 0, 0, 0, 15, 2, 0};

// A polar phasor (magnitude, degrees) over `scale`, its angle in radians.
cmplx scaled(cmplx c, double scale) {
  // The size test is on the rectangular parts, so a vanishing phasor gets angle 0 instead of one
  // made of rounding noise. A scale of 0 gives magnitude 0 and avoids the division.
  cmplx p = polar(c);
  if (std::fabs(c.x) <= 1e-30 && std::fabs(c.y) <= 1e-30) p = {0, 0};
  return {scale > 0 ? p.x / scale : 0, p.y * kRadPerDeg};
}

// Takes rectangular phasors and carries the running maximum in and out, so calls can be chained
// over several solutions.
double largest(const Phasors& a, const Phasors& b, double so_far) {
  for (const cmplx& c : a) so_far = std::max(so_far, std::hypot(c.x, c.y));
  for (const cmplx& c : b) so_far = std::max(so_far, std::hypot(c.x, c.y));
  return so_far;
}

}  // namespace

GraphicsTables default_tables(bool colour) {
  GraphicsTables t{kSine, kField, kValues, kInstr, {12, 11}};
  if (!colour) {
    t.field_values.border_color = 9;
    t.field_instr.border_color = 10;
    t.grphcs_colors = {12, 2};
  }
  return t;
}

// Returns the graphics result code and leaves the error to the caller. On success the display
// stays in graphics mode until close_graph.
int open_ega(pc::gfx::Graphics& g) {
  int driver = pc::gfx::ega, mode = pc::gfx::ega_hi;
  g.init_graph(driver, mode);
  return g.graph_result();
}

// Probes the display: it opens graphics mode only long enough to read the pixel aspect ratio, then
// returns to text. A driver that can't be registered ends the program; a failed open prints the
// requirements and returns -1.
int initialize_graphics(pc::Machine& m, RunContext& ctx) {
  pc::gfx::Graphics& g = m.graphics();
  if (g.register_driver(pc::gfx::ega) < 0) {
    pc::stdout_printf("Error registering graphics driver: EGAVGA\n");
    throw ProgramEnd{};
  }
  int err = open_ega(g);
  if (err != pc::gfx::gr::ok) {
    pc::stdout_printf(err == pc::gfx::gr::not_detected ? "\nInvalid graphics hardware . . .\n"
                                                        : "\nUnknown graphics error . . .\n");
    pc::stdout_printf("This program requires either:\n");
    pc::stdout_printf("    EGA - 16 color 640x350\n");  // one adapter a line
    pc::stdout_printf("    VGA - 16 color 640x350 (EGA mode)\n\n");
    return -1;
  }
  int xa = 1, ya = 1;
  g.get_aspect_ratio(xa, ya);
  // Horizontal lengths are multiplied by this, so that a circle looks round where pixels are
  // taller than wide. With xa = 3 and ya = 4, a vertical 30 matches a horizontal 40.
  ctx.aspect_ratio = double(ya) / double(xa);
  g.close_graph();
  return 0;
}

// Adds the three phase mmfs along axes 120 degrees apart; 0.433 is half of sin 60. Angles are in
// radians, as scaled() leaves them. A balanced set of magnitude 1 gives (0.75 cos theta, 0.75 sin
// theta), a circle, and an equal part in all three phases cancels. With magnitudes up to 1 the
// result is never longer than 1, so it fits the plot radius.
void cal_sc_mmf(const Phasors& p, double* x, double* y, double theta) {
  double ia = p[0].x * std::cos(theta + p[0].y);
  double ib = p[1].x * std::cos(theta + p[1].y);
  double ic = p[2].x * std::cos(theta + p[2].y);
  *x = 0.5 * (ia - 0.5 * (ib + ic));
  *y = 0.433012702 * (ib - ic);
}

int steps_per_cycle(double ai) {
  // Written as a negated test so that NaN takes this path too, along with zero and negative
  // increments. Above it, 360 / 7 + 0.5 = 51.9 is cut to 51 steps.
  if (!(ai > 0)) return 1;
  // The editor's smallest increment, 0.01 degrees, gives 36000 steps; a file may hold a
  // smaller one, which must not make the count overflow or the sine plot run for ever.
  return int(std::clamp(360 / ai + 0.5, 1.0, 36000.0));
}

Animation::Animation(pc::Machine& machine, RunContext& c)
    : m(machine), g(machine.graphics()), ctx(c), t(default_tables(c.disptype == 1)), aspect_ratio(c.aspect_ratio) {
  // Must follow the default tables, since it overwrites their plot colours with those of the
  // record.
  setup_plot_colors();
}

void Animation::setup_plot_colors() {
  const auto& col = ctx.record().color;
  // The colours come from the data record, so an out-of-range number is brought into the 16-colour
  // palette.
  auto c = [&](int i) { return std::clamp(int(col[std::size_t(i)]), 0, 15); };
  t.sine_plot.sin1_color = c(0);
  t.sine_plot.sin2_color = c(1);
  t.sine_plot.sin3_color = c(2);
  t.field_plot.vector_color = c(3);
  t.field_plot.arc_color = c(4);
  t.field_plot.axis_color = c(5);
  t.sine_plot.axis_color = c(5);
  t.field_plot.pos_vect_color = c(6);
  t.field_plot.neg_vect_color = c(7);
  t.field_plot.pos_arc_color = c(8);
  t.field_plot.neg_arc_color = c(9);
  t.field_plot.rotor_color = c(10);
}

// Finds the largest current and voltage that the plots have to fit. It is run once per graph_data,
// so arrows keep the same scale when the connection is toggled. It solves into ctx.sol as it goes
// and, for a 'V' record, leaves connection_type at 1.
void Animation::determine_scale() {
  Solution& s = ctx.sol;
  frecord& r = ctx.record();
  double cur = 0, volt = 0;
  if (r.power_type == 'V') {
    for (int conn : {0, 1}) {
      // The grounded case is left out of the search when l2lmags is 1, so only the ungrounded
      // solution sets the scale.
      if (conn == 0 && r.l2lmags == 1) continue;
      s.connection_type = conn;
      calc_seqvals(s, r);
      cur = largest(s.phascurs, s.seqcurs, cur);
      volt = largest(s.phasvolts, s.seqvolts, volt);
    }
    s.connection_type = 1;
  } else {
    calc_seqvals(s, r);
    cur = largest(s.phascurs, s.seqcurs, cur);
  }
  // Without a voltage source volt is still 0, and scaled() then turns the voltage phasors into
  // zero length.
  cscale = cur;
  vscale = volt;
}

// Converts the current solution to magnitude and radians on the common scales. The return value is
// the field's direction: 1 when the positive sequence is at least as large as the negative,
// otherwise -1. Equal sequences count as 1.
int Animation::get_scaledvals() {
  const Solution& s = ctx.sol;
  for (int i = 0; i < 3; ++i) {
    scaled_phascurs[std::size_t(i)] = scaled(s.phascurs[std::size_t(i)], cscale);
    scaled_seqcurs[std::size_t(i)] = scaled(s.seqcurs[std::size_t(i)], cscale);
    scaled_phasvolts[std::size_t(i)] = scaled(s.phasvolts[std::size_t(i)], vscale);
    scaled_seqvolts[std::size_t(i)] = scaled(s.seqvolts[std::size_t(i)], vscale);
  }
  // 120 degrees in radians. Phase b lags a in the positive set and leads it in the negative one,
  // which makes the two fields turn opposite ways.
  const double third = 2.0943951;
  cmplx i1 = scaled_seqcurs[1], i2 = scaled_seqcurs[2];
  scaled_posseq = {i1, cmplx{i1.x, i1.y - third}, cmplx{i1.x, i1.y + third}};
  scaled_negseq = {i2, cmplx{i2.x, i2.y + third}, cmplx{i2.x, i2.y - third}};
  return i1.x >= i2.x ? 1 : -1;
}

// The last argument turns clipping on. Coordinates are then relative to the window's corner, so
// each drawing routine must set its own viewport first.
void Animation::viewport(const plotdata& w) { g.set_viewport(w.left, w.top, w.right, w.bottom, true); }
void Animation::viewport(const splotdata& w) { g.set_viewport(w.left, w.top, w.right, w.bottom, true); }
void Animation::whole_screen() { g.set_viewport(0, 0, g.get_max_x(), g.get_max_y(), true); }

void Animation::text(int x, int y, int colour, const std::string& s) {
  g.set_color(colour);
  g.out_text_xy(x, y, s);
}

// Clears the window (as the viewport) and frames it; drawing stays in that viewport.
void Animation::clear_and_frame(const plotdata& w, int border) {
  viewport(w);
  g.clear_viewport();
  g.set_write_mode(pc::gfx::copy_put);
  g.set_color(border);
  g.rectangle(0, 0, w.right - w.left, w.bottom - w.top);
}

// Draws with the current colour and write mode. The same arguments give the same pixels, which is
// what lets a second XOR call remove the arrow. Screen y grows downward, hence the minus sign on
// the sines.
void Animation::disp_vector(double angle, double length, int x, int y) {
  // A negative length points the other way: -20 at 0 degrees is drawn as 20 at 180 degrees.
  if (length < 0) {
    angle += kPi;
    length = -length;
  }
  int tx = x + int(aspect_ratio * length * std::cos(angle));
  int ty = y + int(-length * std::sin(angle));
  g.line(x, y, tx, ty);
  if (length > 10) {
    // The barbs lie 150 degrees either side of the arrow's direction: for angle 0, a1 is -150 and
    // a2 is -210 degrees. Arrows of 10 or less get none, as the 6-pixel barbs would hide them.
    double a1 = angle - kPi + 0.5235987756, a2 = a1 - 1.0471975512;
    g.line(tx, ty, tx + int(aspect_ratio * 6 * std::cos(a1)), ty + int(-6 * std::sin(a1)));
    g.line(tx, ty, tx + int(aspect_ratio * 6 * std::cos(a2)), ty + int(-6 * std::sin(a2)));
  }
}

// Paints the still parts of the field window in copy mode, with the viewport already set by
// clear_and_frame. graph_data changes to XOR afterwards; axes drawn in XOR would vanish where they
// were drawn twice.
void Animation::setup_plot(int mode) {
  const plotdata& f = t.field_plot;
  const frecord& r = ctx.record();
  const plot_type& pt = ctx.sol.field_plot_type;
  const int w = f.right - f.left, h = f.bottom - f.top;
  g.set_write_mode(pc::gfx::copy_put);
  g.set_color(f.axis_color);
  g.line(0, fldcntr_y, w, fldcntr_y);
  g.line(fldcntr_x, 0, fldcntr_x, h);
  text(4, 4, f.text_color, ctx.sol.connection_type == 0 ? "Grounded Wye" : "Ungrounded Wye");
  // The legend down the right: a short line in each element's colour beside its name.
  int ly = 4;
  auto legend = [&](int colour, const char* name) {
    g.set_color(colour);
    g.line(w - 92, ly + 3, w - 78, ly + 3);
    text(w - 74, ly, f.text_color, name);
    ly += 10;
  };
  legend(f.vector_color, "Sta. Fld.");
  if (mode == 1) {
    legend(f.pos_vect_color, "Pos. Seq.");
    legend(f.neg_vect_color, "Neg. Seq.");
  }
  if (mode == 2 || mode == 3) legend(f.rotor_color, "Rtr. Pos.");
  if (mode == 4) {
    legend(f.pos_vect_color, "Rtr. Fld.");
    legend(f.rotor_color, "Rtr. Pos.");
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%2d Poles", pt.numpoles);
  text(w - 74, ly + 2, f.text_color, buf);
  // The machine's block down the left, under the connection.
  int y = 16;
  auto line = [&](const std::string& s) {
    text(4, y, f.text_color, s);
    y += 10;
  };
  auto torque = [&] {
    line("Torque Angle");
    char b[40];
    std::snprintf(b, sizeof b, "%8s%c", conlib::mkstr(pt.torque_angle, 8, 3).c_str(), kDegree);
    line(b);
  };
  // The mode can select a block even if machine_type is something else; synchronous is tested
  // first and so wins when both match.
  if (r.machine_type == 'S' || mode == 2) {
    line("Synchronous Machine");
    torque();
    line(pt.torque_angle <= 0 ? "(Motor)" : "(Generator)");
  } else if (r.machine_type == 'I' || mode == 3) {
    line("Induction Machine");
    line("   Slip");
    std::snprintf(buf, sizeof buf, "%8s pu", conlib::mkstr(pt.slip, 8, 5).c_str());
    line(buf);
    line(pt.slip >= 0 ? "(Motor)" : "(Generator)");
    if (mode == 4) torque();
  }
  // The long caption has 38 characters of 8 pixels, 304 in all, so a narrower window gets the
  // short one.
  const char* bottom = w >= 305 ? "Direction and shape of revolving field" : "Dir & shape rev fld";
  text(std::max(1, w / 2 - 4 * int(std::string(bottom).size())), h - 10, f.text_color, bottom);
}

void Animation::disp_instr() {
  const plotdata& o = t.field_instr;
  clear_and_frame(o, o.border_color);
  const int w = o.right - o.left, h = o.bottom - o.top;
  if (w < 250) {
    pc::cputs("Width too small");
    whole_screen();
    return;
  }
  std::vector<const char*> lines = {"Options:", "SPACE BAR - instant. values", "            single step mode",
                                    "Q - main menu", "ESC - previous menu"};
  if (can_ground()) lines.push_back("G - toggle grounding");
  lines.insert(lines.end(), {"P - phasor diagram", "M - phase mmfs", "X - phase vectors", "C - calculations"});
  if (voltage_case()) lines.insert(lines.end(), {"V - plot voltage sines", "I - plot current sines"});
  lines.insert(lines.end(), {"S - adj. graphics speed", "R - restart"});
  // The gap shares out the spare height. With h = 207 and 14 lines it is (207 - 114) / 13 = 7; the
  // text then takes 14 * 8 + 13 * 7 = 203 pixels and starts at y = 2.
  const int gap = voltage_case() ? (h - 114) / 13 : (h - 90) / 11;
  const int count = int(lines.size());
  int y = std::max(2, (h - (count * 8 + (count - 1) * gap)) / 2);
  for (int i = 0; i < count; ++i) {
    int len = int(std::string(lines[std::size_t(i)]).size());
    text(std::max(1, w / 2 - 4 * len), y, i == 0 ? o.text_color : o.axis_color, lines[std::size_t(i)]);
    y += 8 + gap;
  }
  whole_screen();
}

// Edits the record's delay, which pace_step reads at every step, so the new speed holds from the
// next one. It draws over the instructions, and the caller has to restore them.
void Animation::change_speed() {
  const plotdata& o = t.field_instr;
  clear_and_frame(o, t.grphcs_colors.speed_border);
  const int w = o.right - o.left;
  frecord& r = ctx.record();
  char cur[8];
  std::snprintf(cur, sizeof cur, "%3d", int(r.delay));
  const std::string lines[] = {"Change Speed",
                               "  0 - Maximum Speed",
                               "999 - Slowest Speed",
                               std::string("Current Speed is: ") + cur,
                               "If max/min speed too",
                               "slow/fast, modify angle",
                               "increment in data file",
                               "ESC - cancel  CR - accept"};
  int y = 12;
  for (const std::string& s : lines) {
    text(std::max(1, w / 2 - 4 * int(s.size())), y, o.text_color, s);
    y += s == "999 - Slowest Speed" || s == lines[3] || s == "increment in data file" ? 24 : 14;
  }
  const std::string prompt = "Enter New Speed:";
  const int px = std::max(1, w / 2 - 4 * int(prompt.size() + 4)), py = y;
  text(px, py, o.text_color, prompt);
  const int ex = px + 8 * int(prompt.size() + 1);
  std::string entry;
  for (;;) {
    // Blanks the three-character field before the entry is written again; otherwise digits removed
    // by backspace would stay on screen.
    g.set_fill_style(pc::gfx::solid_fill, 0);
    g.bar(ex, py, ex + 8 * 3, py + 8);
    text(ex, py, o.axis_color, entry);
    int k = pc::getch();
    if (k == 0) {
      int scan = pc::getch();
      // The left arrow deletes, just as backspace does. Other extended keys are swallowed with
      // their scan code.
      if (scan == kScanLeft && !entry.empty()) entry.pop_back();
      continue;
    }
    if (k == kEsc) break;
    if (k == kEnter) {
      // At most three digits are accepted, so the value lies in 0 to 999 and fits the 16-bit
      // field. Enter on an empty entry keeps the old speed.
      if (!entry.empty()) r.delay = uint16_t(std::stoi(entry));
      break;
    }
    if (k == kBksp) {
      if (!entry.empty()) entry.pop_back();
    } else if (k >= '0' && k <= '9' && entry.size() < 3) {
      entry += char(k);
    }
  }
  whole_screen();
}

void Animation::close_phasor_window() {
  if (phasor_mode == 0) return;
  phasor_mode = 0;
  disp_instr();
}

// Handles one key and returns the direction of the next step, 1 forward or -1 back. Other effects
// go through key_state, redraw, sine_kind and phasor_mode, which graph_data checks after the call.
int Animation::keypressed() {
  int key = 0;
  // While single-stepping there is no key to fetch here: the arrow that asked for the step was
  // already read, and the wait comes after the values are shown.
  if (key_state != 5) {
    key = pc::getch();
    if (key == 0) {
      pc::getch();
      key = -1;  // an extended key: nothing but "any other key"
    }
  }
  if (key == kSpace || key_state == 5) {
    // With no phasor window open, the values cover the instructions, so those must be drawn again
    // when stepping ends. Otherwise the labels go on the phasor plot.
    bool values_window = phasor_mode == 0;
    if (values_window) {
      display_mmf(theta);
    } else {
      label_vectplot(phasor_mode, &vectmode, sine_kind);
    }
    int k = pc::getch();
    if (k == 0) {
      int scan = pc::getch();
      if (scan == kScanLeft) {
        // State 5 survives the return, so the next step is drawn and then stops here again.
        key_state = 5;
        return -1;
      }
      if (scan == kScanRight) {
        key_state = 5;
        return 1;
      }
      k = -1;
    }
    // A key other than the two arrows ends single-stepping and is then carried out below as a
    // normal command.
    key_state = 0;
    vectmode = 0;
    if (values_window) disp_instr();
    key = k;
  }
  // -1 stands for an extended key. It equals EOF, which toupper accepts and returns unchanged, and
  // it lands in the default case.
  key = std::toupper(key);
  const frecord& r = ctx.record();
  switch (key) {
    case kEsc: key_state = 3; break;
    case 'Q': key_state = 2; break;
    case 'C': {
      phasor_mode = 0;
      // The calculations run with graphics closed. Reopening gives an empty display, so everything
      // has to be painted again unless the user chose to quit.
      g.close_graph();
      int k = cal_unbal(m, ctx);
      int err = open_ega(g);
      if (err != pc::gfx::gr::ok) {
        g.close_graph();
        pc::clrscr();
        pc::stdout_printf("Graphics error: %s\n", pc::gfx::graph_error_msg(err).c_str());
        throw ProgramEnd{};
      }
      if (k == 'Q') key_state = 2;
      else redraw = 4;
      break;
    }
    case 'G':
      if (can_ground()) {
        ctx.sol.connection_type ^= 1;
        // The solution belongs to one connection and must be worked out again before the redraw
        // rescales it.
        calc_seqvals(ctx.sol, ctx.record());
        redraw = 4;
      }
      break;
    case 'I':
      if (sine_kind == 1) {
        sine_kind = 0;
        redraw = 4;
        close_phasor_window();
      }
      break;
    case 'V':
      if (r.power_type == 'V' && sine_kind == 0) {
        sine_kind = 1;
        redraw = 4;
        close_phasor_window();
      }
      break;
    case 'P':
      plot_phasors(&sine_kind, &key_state, &redraw);
      phasor_mode = 0;
      break;
    case 'X': phasor_mode = 7; break;
    case 'M': phasor_mode = 8; break;
    case 'R':
      redraw = 8;
      // Puts an open phasor window back to the codes that X and M set, so that it starts over with
      // the field.
      if (phasor_mode == 1) phasor_mode = 7;
      if (phasor_mode == 2) phasor_mode = 8;
      break;
    case 'S':
      change_speed();
      disp_instr();
      phasor_mode = 0;
      break;
    default: close_phasor_window(); break;
  }
  return 1;
}

// Waits in whole milliseconds and carries the remainder, so the average speed stays right. With
// delay 5 a step is 16666.7 + 500 = 17166.7 us: it waits 17 ms and keeps 166.7 us for the next.
void Animation::pace_step() {
  wait_us_ += kFrameUs + kDelayUnitUs * ctx.record().delay;
  if (wait_us_ >= 1000) {
    unsigned ms = unsigned(wait_us_ / 1000);
    wait_us_ -= 1000.0 * ms;
    m.delay(ms);
  }
}

namespace {

// One arrow drawn in XOR: drawing it again where it stands takes it off.
struct MovingArrow {
  // These hold the arrow as last drawn. Changing them without redrawing would make the next XOR
  // miss and leave a stray arrow behind.
  bool drawn = false;
  double angle = 0, length = 0;
  int x = 0, y = 0, colour = 0;
};

}  // namespace

// Runs until the user leaves and returns 27 for ESC or 81 for Q. The outer loop repaints the whole
// screen, the middle one the field window, and the inner ones run cycles and steps.
int Animation::graph_data() {
  frecord& r = ctx.record();
  const plot_type& pt = ctx.sol.field_plot_type;
  const int mode = pt.mode;
  determine_scale();
  // The scale search used the solution as its workspace, so solve again for the connection now in
  // force.
  calc_seqvals(ctx.sol, r);
  const plotdata& f = t.field_plot;
  int result = 0;
  while (result == 0) {
    // The whole screen.
    whole_screen();
    g.set_write_mode(pc::gfx::copy_put);
    g.clear_device();
    text(std::max(1, (g.get_max_x() + 1) / 2 - 4 * int(r.description.size())), 1, f.text_color, r.description);
    const int fw = f.right - f.left, fh = f.bottom - f.top;
    fldcntr_x = fw / 2;
    fldcntr_y = fh / 2;
    fld_maxrad = std::min(fldcntr_x, fldcntr_y);
    const plotdata& o = t.field_instr;
    vectcntr_x = (o.right - o.left) / 2;
    vectcntr_y = (o.bottom - o.top) / 2;
    vect_maxrad = std::min(vectcntr_x, vectcntr_y);
    dtheta = r.ai * kRadPerDeg;
    n = steps_per_cycle(r.ai);
    // Pole pairs, at least 1. They tie electrical to mechanical angle: with 4 poles p is 2 and the
    // rotor turns half a revolution per cycle.
    p = std::max(1, pt.numpoles / 2);
    d = get_scaledvals();
    double x0 = 0, y0 = 0;
    cal_sc_mmf(scaled_phascurs, &x0, &y0, 0);
    // The field's direction at theta = 0, from which the rotors are measured. With no field the
    // angle is set to 0.
    const double theta0 = std::fabs(x0) < 1e-30 && std::fabs(y0) < 1e-30 ? 0 : std::atan2(y0, x0);

    scrolling = ctx.sine_scroll != 0;
    redraw = 0;
    int quit = 0;
    pixel_step = plot_sines(&quit, sine_kind);
    if (quit != 0) {
      key_state = quit;
      result = quit == 2 ? 81 : 27;
      break;
    }
    sine_buff.clear();
    if (scrolling) {
      try {
        sine_buff_left = t.sine_plot.left + 1;
        sine_buff_top = t.sine_plot.top + 1;
        int w = t.sine_plot.right - t.sine_plot.left - 61;
        sine_buff = g.get_image(sine_buff_left, sine_buff_top, sine_buff_left + w - 1, t.sine_plot.bottom - 1);
      } catch (const std::bad_alloc&) {
        conlib::disp_error("Unable to allocate memory to scroll sines");
        scrolling = false;
      }
    }
    disp_instr();
    // Tells the sine and phasor routines why the first step is drawn: 4 after a full repaint, 1 or
    // 8 after a partial one. It drops to 0 once that step is done.
    int type = 4;
    // The field window, again after a restart or a redraw of the window.
    for (;;) {
      clear_and_frame(f, f.border_color);
      setup_plot(mode);
      g.set_write_mode(pc::gfx::xor_put);
      const int cx = fldcntr_x, cy = fldcntr_y;
      MovingArrow total{false, 0, 0, cx, cy, f.vector_color}, pos{false, 0, 0, cx, cy, f.pos_vect_color},
          neg{false, 0, 0, cx, cy, f.neg_vect_color}, rotor{false, 0, 0, cx, cy, f.rotor_color},
          rotor_field{false, 0, 0, cx, cy, f.pos_vect_color};
      // Takes the arrow off its old place, leaves a dot at the old tip if a colour is given, and
      // draws it at the new place. The dots build up the path of the field. The viewport and mode
      // are set each time because other windows are drawn between moves.
      auto move = [&](MovingArrow& a, double angle, double length, int dot_colour) {
        viewport(f);
        g.set_write_mode(pc::gfx::xor_put);
        g.set_color(a.colour);
        if (a.drawn) {
          disp_vector(a.angle, a.length, a.x, a.y);
          if (dot_colour >= 0) {
            double len = std::fabs(a.length), ang = a.length < 0 ? a.angle + kPi : a.angle;
            g.put_pixel(a.x + int(aspect_ratio * len * std::cos(ang)), a.y + int(-len * std::sin(ang)), dot_colour);
          }
        }
        a.angle = angle;
        a.length = length;
        a.drawn = true;
        g.set_color(a.colour);
        disp_vector(a.angle, a.length, a.x, a.y);
      };
      auto erase = [&](MovingArrow& a) {
        if (!a.drawn) return;
        viewport(f);
        g.set_write_mode(pc::gfx::xor_put);
        g.set_color(a.colour);
        disp_vector(a.angle, a.length, a.x, a.y);
        // Marks the arrow as gone, so the next move doesn't XOR it back on at the old place.
        a.drawn = false;
      };
      auto field = [&](const Phasors& set, MovingArrow& a, int dot) {
        double x = 0, y = 0;
        cal_sc_mmf(set, &x, &y, theta);
        move(a, std::atan2(y, x), fld_maxrad * std::hypot(x, y), dot);
      };
      double sync_rotor = 0, ind_rotor = 0, rotor_fld = 0;
      auto reset_rotors = [&] {
        ind_rotor = theta0;
        // The torque angle is taken in the direction of rotation: with d = 1 and -30 degrees the
        // rotor starts 30 degrees behind the field.
        sync_rotor = rotor_fld = d * kRadPerDeg * pt.torque_angle + theta0;
      };
      reset_rotors();
      int cycles = 0;
      bool leave = false;
      for (;;) {  // one cycle
        theta = 0;
        int k = 1;
        for (int i = 1; i <= n; ++i) {
          field(scaled_phascurs, total, f.arc_color);
          if (mode == 1) {
            field(scaled_posseq, pos, f.pos_arc_color);
            field(scaled_negseq, neg, f.neg_arc_color);
          }
          if (scrolling) scroll_sine(i, pixel_step, type, k);
          else show_sine(i, pixel_step, type);
          const double rotor_len = fld_maxrad / 2.0;
          if (mode == 2) move(rotor, sync_rotor, rotor_len, -1);
          if (mode == 3 || mode == 4) {
            if (mode == 4) move(rotor_field, rotor_fld, rotor_len, -1);
            move(rotor, ind_rotor, rotor_len, -1);
          }
          if (phasor_mode != 0) show_phasors(sine_kind, &phasor_mode, d, type, theta);
          type = 0;
          k = 1;
          // In single-step mode keypressed is called even with no key waiting, and it blocks there
          // until one comes.
          if (key_state == 5 || pc::kbhit()) {
            k = keypressed();
            // Steps back one, allowing for the loop's own increment. With n = 360, i = 10 becomes
            // 8 and then 9; i = 1 becomes 359 and then 360.
            if (k == -1) i = ((i + n - 3) % n) + 1;
          }
          if (key_state == 2 || key_state == 3 || redraw != 0) {
            leave = true;
            break;
          }
          pace_step();
          // k is -1 after a step back, so theta and the rotors below reverse together and stay in
          // line with the field.
          theta += k * dtheta;
          const double dr = double(d * k) / p;
          sync_rotor += dr * dtheta;
          // The induction rotor falls behind by the slip: at 0.05 it covers 95 percent of the
          // synchronous rotor's step. A negative slip makes it run ahead.
          ind_rotor += dr * (1 - pt.slip) * dtheta;
          // Multiplying by p cancels the division in dr, so this arrow turns at the field's speed
          // and not the shaft's.
          rotor_fld += dr * dtheta * p;
        }
        if (leave) break;
        // A cycle done: the arrows come off and the next cycle starts.
        for (MovingArrow* a : {&total, &pos, &neg, &rotor, &rotor_field}) erase(*a);
        if (phasor_mode != 0) show_phasors(sine_kind, &phasor_mode, d, 6, theta);
        cycles += 1;
        // After p cycles the synchronous rotor has made one full turn, so setting it back to its
        // start shows no jump and stops rounding errors from adding up.
        if (cycles % p == 0) reset_rotors();
      }
      // Later drawing expects to overwrite, so XOR mode must not outlive the field loop.
      g.set_write_mode(pc::gfx::copy_put);
      whole_screen();
      if (key_state == 3) {
        result = 27;
        break;
      }
      if (key_state == 2) {
        result = 81;
        break;
      }
      // Codes 1 and 8 need only the field window again; the sines, instructions and scaled values
      // stay. The code is handed on in type before redraw is cleared, or the loop would leave at
      // once.
      if (redraw == 1 || redraw == 8) {
        type = redraw;
        redraw = 0;
        continue;
      }
      break;  // redraw 4: the whole screen again
    }
    sine_buff.clear();
  }
  g.set_write_mode(pc::gfx::copy_put);
  return result;
}

// Opens graphics for one run and returns the key that ended it, 27 or 81. If the open fails, it
// reports the error and ends the program.
int graph_it(pc::Machine& m, RunContext& ctx) {
  pc::gfx::Graphics& g = m.graphics();
  int err = open_ega(g);
  if (err != pc::gfx::gr::ok) {
    pc::stdout_printf("Graphics error: %s\n", pc::gfx::graph_error_msg(err).c_str());
    g.close_graph();
    throw ProgramEnd{};
  }
  g.clear_device();
  int key;
  {
    // The inner scope destroys the animation, with its saved sine image, while graphics mode is
    // still open.
    Animation a(m, ctx);
    key = a.graph_data();
  }
  g.close_graph();
  return key;
}

}  // namespace machines
