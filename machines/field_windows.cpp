// The pictures beside the field window: the sine window and its cursor or scrolling
// trace, the instantaneous values window, the small phasor window and the RMS phasor
// diagram with its value lines.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "conlib/strconv.h"
#include "machines/animation.h"
#include "machines/rotate_win.h"
#include "platform/pc/conio.h"

namespace machines {

namespace {

constexpr int kEsc = 27;
// Codes above 127 in the PC text-mode character set; the cast is needed because they do not fit a
// signed char as plain integers.
constexpr char kDegree = char(248);
constexpr char kPhase = char(232);

const char* const kPhaseVoltLabels[3] = {"Phase Va", "Phase Vb", "Phase Vc"};
const char* const kPhaseCurLabels[3] = {"Phase Ia", "Phase Ib", "Phase Ic"};
// Indexed in the order of the sequence sets: zero, positive, negative. Each label is eight
// characters, the width disp_values pads to, so the equals signs line up.
const char* const kSeqCurLabels[3] = {"Zero Ia0", " Pos Ia1", " Neg Ia2"};
const char* const kSeqVoltLabels[3] = {"Zero Va0", " Pos Va1", " Neg Va2"};
// The MMF labels with the phase sign in their sixth place.
const char* const kMmfLabels[3] = {" MMF \xE8" "a ", " MMF \xE8" "b ", " MMF \xE8" "c "};
const char* const kConnection[2] = {" (Grounded Wye) ", "(Ungrounded Wye)"};

// The sample column of step k (from 0) in a strip of `width` columns starting at `start`.
int sample_column(int k, float step_px, int start, int width) {
  // Rounds to the nearest pixel, shifts by start, wraps, and gives a column in 1..width. With
  // width 200, start 99 and step_px 2.5, step 40 gives 100 + 99 = 199, hence column 200, and step
  // 41 gives 103 + 99 = 202, which wraps to column 3. The width must not be zero.
  return (int(double(float(k) * step_px) + 0.5) + start) % width + 1;
}

}  // namespace

// ---- the sine window ----

void Animation::plot_setup(int width, int height) {
  g.set_color(t.sine_plot.axis_color);
  g.line(1, height / 2, width, height / 2);
}

void Animation::print_legend(int x, int kind) {
  const splotdata& s = t.sine_plot;
  const int h = s.bottom - s.top;
  text(x + 6, 7, s.text_color, "Legend");
  // The title ends at row 15 and the three names take 24 rows, so 39 are spoken for and the rest
  // is split into four equal gaps. With h = 99 the gap is 15 and the names stand at rows 30, 53
  // and 76.
  const int gap = (h - 39) >> 2;
  const char* const names[3][2] = {{"Ia", "Va"}, {"Ib", "Vb"}, {"Ic", "Vc"}};
  const int colours[3] = {s.sin1_color, s.sin2_color, s.sin3_color};
  int y = 15 + gap;
  for (int k = 0; k < 3; ++k) {
    text(x + 35, y, s.text_color, names[k][kind == 1 ? 1 : 0]);
    g.set_color(colours[k]);
    g.line(x + 11, y + 4, x + 30, y + 4);
    y += gap + 8;
  }
}

// Draws one cycle of the three phases as cosines, point by point, and returns the pixels per step,
// which show_sine and scroll_sine need to find the same columns again. The key state is written
// only when Q (2) or Esc (3) stops the drawing, so the caller must clear it first.
float Animation::plot_sines(int* key_state_out, int kind) {
  const splotdata& s = t.sine_plot;
  viewport(s);
  g.set_write_mode(pc::gfx::copy_put);
  g.clear_viewport();
  const Phasors& set = kind == 1 ? ctx.sol.phasvolts : ctx.sol.phascurs;
  std::array<double, 3> mag{}, ang{};
  double biggest = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    // The magnitude comes back in x and the angle in degrees in y. Dividing by the biggest
    // magnitude below makes the largest phase fill the height: 10, 5 and 0 become 1, 0.5 and 0.
    const cmplx c = polar(set[i]);
    mag[i] = c.x;
    ang[i] = c.y * kRadPerDeg;
    biggest = std::max(biggest, c.x);
  }
  // All three at zero: flat traces on the axis.
  for (double& v : mag) v = biggest > 0 ? v / biggest : 0;
  // The traces own columns 1..W; the divider at w - 60 is column W + 1 and the legend lies to its
  // right. show_sine and scroll_sine subtract the same 61, so the three must change together.
  const int w = s.right - s.left, h = s.bottom - s.top, W = w - 61;
  const int steps = steps_per_cycle(ctx.record().ai);
  g.set_color(s.border_color);
  g.rectangle(0, 0, w, h);
  g.line(w - 60, 0, w - 60, h);
  const float step_px = float(W) / float(steps);
  const int amplitude = h / 2 - 1, middle = h / 2;
  const double angle_step = ctx.record().ai * kRadPerDeg;
  plot_setup(W, h);
  print_legend(W, kind);
  int start = 0;
  if (scrolling) {
    // Puts step 0 in column W / 2, under the marker drawn at the end; later samples run to the
    // right edge and wrap round to column 1. Without scrolling, step 0 stays in column 1.
    start = W / 2 - 1;
  } else {
    g.set_color(s.axis_color);
    g.line(W / 2 + 1, 1, W / 2 + 1, h - 1);
  }
  const int colours[3] = {s.sin1_color, s.sin2_color, s.sin3_color};
  for (int k = 0; k < steps; ++k) {
    const double th = k * angle_step;
    const int x = sample_column(k, step_px, start, W);
    for (std::size_t ph = 0; ph < 3; ++ph) {
      int y = int(std::cos(th + ang[ph]) * amplitude * mag[ph]);
      g.put_pixel(x, middle - y, colours[ph]);
    }
    // Keys are polled at each step so that a slow plot can be stopped. Any other key is swallowed,
    // and an extended key, which arrives as 0 and a second code, has both parts taken so that the
    // second is not read as a letter.
    while (pc::kbhit()) {
      int key = pc::getch();
      if (key == 0) {
        pc::getch();
        continue;
      }
      key = std::toupper(key);
      if (key == 'Q' || key == kEsc) {
        *key_state_out = key == 'Q' ? 2 : 3;
        whole_screen();
        return step_px;
      }
    }
  }
  if (scrolling) {
    // XOR inverts the trace pixels under the marker instead of wiping them out. Copy mode is put
    // back for whatever draws next.
    g.set_write_mode(pc::gfx::xor_put);
    g.set_color(s.border_color);
    g.line(W / 2, 1, W / 2, h - 1);
    g.set_write_mode(pc::gfx::copy_put);
  }
  whole_screen();
  return step_px;
}

// Moves a vertical XOR cursor over the standing traces. Steps count from 1. Type 4 takes the
// window's measures and must come first, as mx, maxy and oldcol persist between calls; types 1 and
// 8 take the old cursor off before the new one is drawn.
void Animation::show_sine(int step, float step_px, int type) {
  const splotdata& s = t.sine_plot;
  viewport(s);
  g.set_write_mode(pc::gfx::xor_put);
  g.set_color(s.border_color);
  if (type == 4) {
    mx = s.right - s.left - 61;
    // Zero means no cursor is on the screen, which cannot clash with a real column since those
    // start at 1. Nothing is erased here, so the plot must be free of an earlier cursor.
    oldcol = 0;
    maxy = s.bottom - s.top;
  }
  if (type == 1 || type == 8) {
    if (oldcol != 0) g.line(oldcol, 0, oldcol, maxy);
    oldcol = 0;
  }
  if (mx > 0) {
    int c = sample_column(step - 1, step_px, 0, mx);
    // Neighbouring steps can round to the same column; the cursor then simply stays. Otherwise a
    // second XOR line removes the old one and brings back the traces beneath it.
    if (c != oldcol) {
      if (oldcol != 0) g.line(oldcol, 0, oldcol, maxy);
      g.line(c, 0, c, maxy);
      oldcol = c;
    }
  }
  g.set_write_mode(pc::gfx::copy_put);
  whole_screen();
}

// Turns the picture under the fixed marker instead of moving a cursor. oldcol is the column, as
// first plotted, that the marker now stands for, and each rotate_win call is counted as one
// column.
void Animation::scroll_sine(int step, float step_px, int type, int direction) {
  whole_screen();
  if (type == 4) {
    mx = t.sine_plot.right - t.sine_plot.left - 61;
    // The same shift plot_sines uses as start, so step 1 maps to offset + 1, the marker's column,
    // and no rotation is due at the outset.
    offset = mx / 2 - 1;
    oldcol = offset + 1;
  }
  if (type == 8) {
    // Puts the saved picture back unrotated, so the count must return to the column of step 1 as
    // well.
    if (!sine_buff.empty()) g.put_image(sine_buff_left, sine_buff_top, sine_buff, pc::gfx::copy_put);
    oldcol = offset + 1;
  }
  // An empty width would make the modulo in sample_column and in the wrap below divide by zero.
  if (mx <= 0) return;
  const int target = sample_column(step - 1, step_px, offset, mx);
  pc::gfx::VideoCard& card = g.card();
  if (direction == -1) {
    // Counts down with wrap from 1 to mx, while the other branch counts up from mx to 1. Both walk
    // the whole ring 1..mx and so must meet the target. With mx = 200, going from 199 to 2 takes
    // three turns upwards but 197 downwards, so the direction should match the way the step moved.
    while (oldcol != target) {
      rotate_win(card, FORWARD);
      oldcol = oldcol == 1 ? mx : oldcol - 1;
    }
  } else {
    while (oldcol != target) {
      rotate_win(card, BACKWARD);
      oldcol = oldcol % mx + 1;
    }
  }
}

// ---- the instantaneous values window ----

int Animation::display_mmf(double at_theta) {
  const plotdata& v = t.field_values;
  clear_and_frame(v, v.border_color);
  const int ww = v.right - v.left, wh = v.bottom - v.top, c = ww / 2;
  // The title is 26 characters of eight pixels, 208 in all, and is centred by starting at c - 104.
  if (ww < 208) {
    pc::cputs("maxwidth too small");
    whole_screen();
    return 0;
  }
  // The scaled currents are RMS values; cscale turns them back into amps and the root of two into
  // peaks.
  const double peak = cscale * 1.414213562;
  // Shares the rows left over by the text among the gaps. With wh = 182 the gap is 10: the phases
  // start at 28, 62 and 96, the total at 130 and the key hints at 164.
  int gap = std::max(1, (wh - 112) / 7);
  text(c - 104, gap, v.arc_color, "Instantaneous Field Values");
  int y = 2 * gap + 8;
  const char letters[3] = {'a', 'b', 'c'};
  for (std::size_t ph = 0; ph < 3; ++ph) {
    const cmplx& s = scaled_phascurs[ph];
    double inst = std::cos(s.y + at_theta) * s.x * peak;
    double a = (s.y + at_theta) * kDegPerRad;
    // One turn is taken off or added: a phase at 240 degrees with the field at 200 gives 440,
    // shown as 80.
    if (a > 360) a -= 360;
    if (a < 0) a += 360;
    char buf[80];
    std::snprintf(buf, sizeof buf, "Phase %c", letters[ph]);
    text(c - 32, y, v.arc_color, buf);
    std::snprintf(buf, sizeof buf, " Inst. Value: %9s Amps", conlib::mkstr(inst, 9, 4).c_str());
    text(c - 112, y + 8, v.arc_color, buf);
    std::snprintf(buf, sizeof buf, "%c from %c Max: %8s%c", kPhase, letters[ph], conlib::mkstr(a, 8, 3).c_str(), kDegree);
    text(c - 112, y + 16, v.arc_color, buf);
    y += gap + 24;
  }
  double x = 0, yv = 0;
  cal_sc_mmf(scaled_phascurs, &x, &yv, at_theta);
  const double X = x * cscale * 2 * 1.414213562, Y = yv * cscale * 2 * 1.414213562;
  const double magnitude = std::sqrt(X * X + Y * Y);
  // A field of practically zero has no direction, and rounding residue would show as a random
  // angle, so 0 is used. Otherwise atan2 gives -180..180, and -90 is shown as 270.
  double phase = std::fabs(X) < 1e-30 && std::fabs(Y) < 1e-30 ? 0 : std::atan2(Y, X) * kDegPerRad;
  if (phase < 0) phase += 360;
  if (phase > 360) phase -= 360;
  char buf[80];
  text(c - 40, y, v.text_color, "Total Field");
  std::snprintf(buf, sizeof buf, "   Magnitude: %13s", conlib::mkstr(magnitude, 13, 4).c_str());
  text(c - 120, y + 8, v.text_color, buf);
  std::snprintf(buf, sizeof buf, "       Phase: %13s%c", conlib::mkstr(phase, 13, 4).c_str(), kDegree);
  text(c - 120, y + 16, v.text_color, buf);
  // As glyphs, 26 and 27 are the right and left arrows; 27 is not the Esc key here.
  std::snprintf(buf, sizeof buf, "Single Step:  %c Forw  %c Back", 26, 27);
  text(c - 112, y + gap + 24, v.axis_color, buf);
  text(c - 108, y + gap + 32, v.axis_color, "Press any key to resume . .");
  whole_screen();
  return 0;
}

// ---- the small phasor window ----

void Animation::display_curvectors(const InstantSet& set, const std::array<int, 3>& colours, int x, int y, int unit) {
  // Values are fractions of unit: 0.5 with a unit of 60 draws 30 pixels. The current write mode
  // applies, which lets show_phasors use the same call to draw and to erase.
  for (std::size_t ph = 0; ph < 3; ++ph) {
    g.set_color(colours[ph]);
    disp_vector(set[ph].angle, int(set[ph].value * unit), x, y);
  }
}

// Modes 7 and 8 ask for a fresh window with phase vectors or MMFs and are stored back as 1 and 2,
// so the frame is drawn once and later calls only swap the vectors. Type 4 also redraws the frame,
// and type 6 takes the vectors off without drawing new ones.
void Animation::show_phasors(int kind, int* mode, int dsign, int type, double at_theta) {
  const plotdata& o = t.field_instr;
  const int vx = vectcntr_x, vy = vectcntr_y, R = vect_maxrad, wh = o.bottom - o.top;
  const bool fresh = *mode == 7 || *mode == 8;
  const bool mmfs = *mode == 2 || *mode == 8;
  viewport(o);
  if (fresh || type == 4) {
    colors = {t.sine_plot.sin1_color, t.sine_plot.sin2_color, t.sine_plot.sin3_color};
    clear_and_frame(o, t.grphcs_colors.phsrs_border);
    const int L = int(aspect_ratio * (R - 15));
    g.set_color(t.sine_plot.axis_color);
    g.line(vx, vy - R + 25, vx, vy + R - 5);
    g.line(vx - L, vy + 10, vx + L, vy + 10);
    if (mmfs) {
      text(vx - 92, 4, o.axis_color, "Inst. Field Values MMFS");
      text(vx - 86, 14, o.axis_color, "Balanced Wound Stator");
    } else {
      text(vx - 76, 4, o.axis_color, "Inst. Phase Vectors");
      text(vx - 32, 14, o.axis_color, kind == 1 ? "Voltages" : "Currents");
    }
    text(vx - 116, wh - 10, t.field_plot.text_color, "Space-single step  Other-quit");
  }
  g.set_write_mode(pc::gfx::xor_put);
  // Only a set still on the screen is drawn again to take it off: after a cycle end
  // took it off, drawing it again would leave it behind.
  if (fresh || type == 4) phasnums_shown = false;
  // Erasing repeats the last XOR drawing, so the centre, the length and the contents of
  // old_phasnums must be exactly those used when it was drawn.
  if (!fresh && type != 1 && type != 4 && type != 8 && phasnums_shown) display_curvectors(old_phasnums, colors, vx, vy + 10, R - 25);
  phasnums_shown = false;
  *mode = mmfs ? 2 : 1;
  if (type != 6) {
    const Phasors& src = kind == 1 && !mmfs ? scaled_phasvolts : scaled_phascurs;
    for (std::size_t ph = 0; ph < 3; ++ph) {
      // The value is the projection at this instant: magnitude 1 at angle 0 gives 0.5 when
      // at_theta is 60 degrees and -1 at 180.
      old_phasnums[ph].value = src[ph].x * std::cos(at_theta + src[ph].y);
      // An MMF keeps its winding's place in space, 0, 120 or 240 degrees, and only its size and
      // sign pulsate; a phase vector lies at its phasor's own angle.
      old_phasnums[ph].angle = mmfs ? double(ph) * 2.0943951 : src[ph].y;
    }
    // Only the angles change places; each phase keeps its value and colour. The swap is made in
    // the stored set, so the next erase finds the same lines.
    if (!mmfs && dsign == 1) std::swap(old_phasnums[1].angle, old_phasnums[2].angle);
    display_curvectors(old_phasnums, colors, vx, vy + 10, R - 25);
    phasnums_shown = true;
  }
  g.set_write_mode(pc::gfx::copy_put);
  // Leaves the field window's viewport active, as label_vectplot does too.
  viewport(t.field_plot);
}

void Animation::disp_values(const char* const labels[3], int y, int x, const InstantSet& set, double scale, bool volts) {
  const int colours[3] = {t.sine_plot.sin1_color, t.sine_plot.sin2_color, t.sine_plot.sin3_color};
  const char unit = volts ? 'V' : 'A';
  const int units = ctx.units;
  for (std::size_t ph = 0; ph < 3; ++ph) {
    double mag = std::fabs(scale) * set[ph].value, a = set[ph].angle * kDegPerRad;
    // A negative size is shown as a positive one turned by half a circle: -0.5 at 30 degrees with
    // scale 100 becomes 50 at 210. A negative scale asks for the sign to be kept; its size alone
    // does the scaling.
    if (mag < 0 && scale > 0) {
      mag = -mag;
      a += 180;
      if (a > 360) a -= 360;
    }
    cmplx c{mag, a};
    // Units 0 is rectangular, converted in place from magnitude and degrees; otherwise the pair is
    // printed in polar form.
    if (units == 0) conlib::conv2rect(&c);
    std::string first, second;
    conlib::cmplx_mkstr(c, &first, &second, 7, 2, units);
    std::string label = labels[ph];
    char buf[80];
    if (units == 0) std::snprintf(buf, sizeof buf, "%8s = %7s +j %7s%c", label.c_str(), first.c_str(), second.c_str(), unit);
    else std::snprintf(buf, sizeof buf, "%8s = %7s%c %7s%c", label.c_str(), first.c_str(), unit, second.c_str(), kDegree);
    text(x - 120, y + 8 * int(ph), colours[ph], buf);
  }
}

void Animation::label_vectplot(int window_kind, int* vmode, int kind) {
  const plotdata& o = t.field_instr;
  const int vx = vectcntr_x, wh = o.bottom - o.top;
  const bool mmfs = window_kind == 2 || window_kind == 8;
  viewport(o);
  g.set_fill_style(pc::gfx::solid_fill, 0);
  // Clears the second title line and the space for the three value rows at 16, 24 and 32, which
  // would otherwise print over the values of the step before.
  g.bar(vx - 120, 14, vx + 120, 40);
  // The key hint is replaced only on the first call of a pause; the flag then spares the later
  // steps.
  if (*vmode == 0) {
    g.bar(vx - 120, wh - 10, vx + 120, wh - 2);
    char buf[60];
    std::snprintf(buf, sizeof buf, "%c Forw  %c Back  %c-continue", 26, 27, mmfs ? 'M' : 'X');
    text(vx - 104, wh - 10, t.field_plot.text_color, buf);
    *vmode = 1;
  }
  // The minus sign makes disp_values keep negative MMFs, so the angle shown stays that of the
  // winding.
  if (mmfs) disp_values(kMmfLabels, 16, vx, old_phasnums, -cscale, false);
  else if (kind == 1) disp_values(kPhaseVoltLabels, 16, vx, old_phasnums, vscale, true);
  else disp_values(kPhaseCurLabels, 16, vx, old_phasnums, cscale, false);
  viewport(t.field_plot);
}

// ---- the RMS phasor diagram ----

void Animation::disp_keychoices(int width, int height, int kind) {
  const int c = width / 2, colour = t.field_plot.text_color;
  if (!voltage_case()) {
    text(c - 148, height - 11, colour, "R - Rect.   P - Polar    Other - Exit");
    return;
  }
  // The G hint hangs on the same l2lmags test as the toggle in plot_phasors; the two must agree.
  if (ctx.record().l2lmags == 1) text(c - 108, height - 19, colour, "R - Rectangular   P - Polar");
  else text(c - 148, height - 19, colour, "G - Gnd Toggle   R - Rect.   P - Polar");
  text(c - 136, height - 11, colour, kind == 1 ? "I - Current Phasors   Other - Exit" : "V - Voltage Phasors   Other - Exit");
}

// Draws the sequence and phase diagrams, waits for a key and goes round again while the key
// changes or repeats the view; any other key leaves. On exit either the key state becomes 2, after
// Q during a sine redraw, or the redraw flag becomes 4. The kind may have changed for the caller
// even when the sine redraw was cut short.
void Animation::plot_phasors(int* kind, int* key_state_out, int* redraw_out) {
  bool quit = false;
  const int R = vect_maxrad, L = int(aspect_ratio * (R - 15));
  const std::array<int, 3> sines = {t.sine_plot.sin1_color, t.sine_plot.sin2_color, t.sine_plot.sin3_color};
  auto rms_set = [](const Phasors& p) {
    InstantSet s;
    for (std::size_t i = 0; i < 3; ++i) s[i] = {p[i].x, p[i].y};
    return s;
  };
  // A sine redraw after the kind changed: false when Q or ESC stopped it.
  auto resine = [&](int new_kind) {
    int ks = 0;
    plot_sines(&ks, new_kind);
    // Esc also ends the diagram but does not count as quitting, so it takes the redraw exit.
    if (ks == 2) quit = true;
    return ks == 0;
  };
  for (;;) {
    const bool volts = *kind == 1 && voltage_case();
    const Phasors& seq = volts ? scaled_seqvolts : scaled_seqcurs;
    const Phasors& phase = volts ? scaled_phasvolts : scaled_phascurs;
    const double scale = volts ? vscale : cscale;
    // The sequence vectors in the options window.
    const plotdata& o = t.field_instr;
    const int ow = o.right - o.left, oh = o.bottom - o.top;
    clear_and_frame(o, t.grphcs_colors.phsrs_border);
    const int vx = vectcntr_x, vy = vectcntr_y;
    g.set_color(t.sine_plot.axis_color);
    g.line(vx, vy - R + 25, vx, vy + R - 5);
    g.line(vx - L, vy + 10, vx + L, vy + 10);
    display_curvectors(rms_set(seq), sines, vx, vy + 10, R - 25);
    text(ow / 2 - 88, 10, o.axis_color, "Sequence Vectors (RMS)");
    text(ow / 2 - 64, oh - 10, t.field_plot.text_color, kConnection[ctx.sol.connection_type == 1 ? 1 : 0]);
    disp_values(volts ? kSeqVoltLabels : kSeqCurLabels, 28, ow / 2, rms_set(seq), scale, volts);
    // The phase vectors in the field window.
    const plotdata& f = t.field_plot;
    const int fw = f.right - f.left, fh = f.bottom - f.top, fx = fldcntr_x, fy = fldcntr_y;
    clear_and_frame(f, t.grphcs_colors.phsrs_border);
    g.set_color(t.sine_plot.axis_color);
    g.line(fx, fy - R + 27, fx, fy + R - 3);
    g.line(fx - L, fy + 12, fx + L, fy + 12);
    display_curvectors(rms_set(phase), sines, fx, fy + 12, R - 25);
    text(fw / 2 - 76, 10, o.axis_color, "Phase Vectors (RMS)");
    disp_values(volts ? kPhaseVoltLabels : kPhaseCurLabels, 28, fw / 2, rms_set(phase), scale, volts);
    disp_keychoices(fw, fh, *kind);
    whole_screen();

    int key = std::toupper(pc::getch());
    // An extended key counts as any other key, but its second code must be read or it would turn
    // up as the next keystroke.
    if (key == 0) {
      pc::getch();
      break;
    }
    bool again = false;
    if (key == 'P') {
      ctx.units = 1;
      again = true;
    } else if (key == 'R') {
      ctx.units = 0;
      again = true;
    } else if (key == 'V') {
      if (voltage_case()) {
        // The sines are redrawn only when the kind really changes; pressing V again just repaints
        // the diagrams.
        if (*kind != 1) {
          *kind = 1;
          if (!resine(1)) break;
        }
        again = true;
      }
    } else if (key == 'I') {
      if (*kind == 1) {
        *kind = 0;
        if (!resine(0)) break;
      }
      again = true;
    } else if (key == 'G') {
      if (voltage_case()) {
        if (ctx.record().l2lmags != 1) {
          // Flips between 0 and 1. The sequence values are worked out for the new connection
          // before the scaled sets are refreshed, and the sines follow last, so that all the
          // pictures show the same connection.
          ctx.sol.connection_type ^= 1;
          calc_seqvals(ctx.sol, ctx.record());
          d = get_scaledvals();
          if (!resine(*kind)) break;
        }
        again = true;
      }
    }
    if (!again) break;
  }
  if (quit) *key_state_out = 2;
  else *redraw_out = 4;
}

}  // namespace machines
