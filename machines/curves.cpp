/*
 * Solves the machine over a row of slips, lets the user pick curves, and draws them with a movable
 * cursor and a numeric read-out. The points and ranges are computed once, then menu and graph
 * alternate until ESC leaves the menu. The selection is a bit mask that survives in the context,
 * and the zero line is worked out again for each selection before drawing. Scaling is split in
 * two: find_origin places one zero line for the chosen curves, and curve_y fits each curve around
 * it.
 */
#include "machines/curves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "conlib/menu.h"
#include "conlib/popup.h"
#include "conlib/strconv.h"
#include "machines/animation.h"
#include "machines/program.h"
#include "platform/pc/conio.h"
#include "platform/pc/gfx/graphics.h"

namespace machines {

namespace {

// Pixel spans of the plot, whose inside runs from 135 to 638 across and 10 to 324 down; curve_x
// and curve_y map onto 0 to 503 and 0 to 314.
constexpr int kPlotW = 503, kPlotH = 314;
constexpr int kEsc = 27, kEnter = 13;
constexpr int kUp = -72, kDown = -80, kLeft = -75, kRight = -77, kHome = -71, kEnd = -79, kPgUp = -73, kPgDn = -81;

bool is_power(int k) { return k == pow_in_curve || k == pow_out_curve || k == pow_loss_curve; }

// The curve colours go by position among the chosen curves, not by curve: a lone torque curve
// takes the first one.
struct curve_colors2 {
  int text_color, frame_color, title_color, cursor_color, axis_color;
  std::array<int, kCurves> curve_colors;
};
constexpr curve_colors2 kColour{59, 1, 59, 63, 4, {62, 57, 60, 58, 61, 7, 2}};
constexpr curve_colors2 kMono{62, 3, 63, 63, 4, {62, 63, 4, 1, 2, 5, 7}};

// A stored palette register value as the pixel value of the default EGA palette.
int pixel_of(int v) {
  // Examples: 59 becomes 11, 20 becomes 6, and 1 stays 1.
  if (v == 20) return 6;
  if (v >= 56 && v <= 63) return v - 48;
  return v & 15;
}

void double_box_rows(int attr) {
  conlib::box_info b{186, 186, 205, 205, 187, 188, 201, 200, 1, 3, 80, 22, int16_t(attr)};
  conlib::box(&b);
}

void clear_text(int attr) {
  pc::window(1, 1, 80, 25);
  pc::textattr(attr);
  pc::clrscr();
}

void calc_curves_screen(const RunContext& ctx) {
  const MenuColors& c = defmenu_colors(ctx);
  clear_text(c.txtnorm);
  double_box_rows(c.boxborder);
  put_at(1, 2, c.infobar, "        Press ESC key to abort calculations and return to previous menu         ");
  put_at(25, 10, c.txtnorm, "Now Computing and Scaling Data");
  put_at(32, 11, c.txtnorm, "Please Wait. . .");
  // The progress callback in run_curves writes its figure at column 47 of this row, just after the
  // colon and a blank.
  put_at(28, 13, c.txtnorm, "Percent Completed:     ");
}

// ---- the curve menu ----

const char* const kMenuLines[8] = {"P)    Plot Selected Curves",     "1)    \xB3Input Current\xB3",
                                   "2)    Power Factor at Terminals", "3)    Real Input Power",
                                   "4)    Developed Output Power",    "5)    Total Electrical Losses",
                                   "6)    Machine Efficiency",        "7)    Developed Output Torque"};

void draw_menu_line(const MenuColors& c, int line, int flags) {
  int row = 5 + 2 * line;
  put_at(25, row, c.txtnorm, std::string(kMenuLines[line]).substr(0, 6));
  std::string rest = std::string(kMenuLines[line]).substr(6);
  rest.resize(26, ' ');  // columns 31-56
  bool chosen = line > 0 && (flags >> (line - 1) & 1);
  put_at(31, row, chosen ? c.highlitebar : c.txtnorm, rest);
}

void draw_marker(const MenuColors& c, int line, bool on) {
  put_at(28, 5 + 2 * line, c.txthilite, on ? std::string("\xCD\xCD\x10") : std::string("   "));
}

// Returns 1 to plot and 27 for ESC. The toggles act on the caller's flags at once, so they stay
// after ESC, and the cursor line is kept in the context for the next visit.
int choose_curves_menu(RunContext& ctx, int* flags) {
  const MenuColors& c = defmenu_colors(ctx);
  clear_text(c.txtnorm);
  double_box_rows(c.boxborder);
  put_at(31, 3, c.menutitle, "CHOOSE CURVES MENU");
  char buf[100];
  std::snprintf(buf, sizeof buf, "  Use %c arrow keys, toggle display status with return key, ESC - previous menu  ", 18);
  put_at(1, 2, c.infobar, buf);
  put_at(1, 23, c.infobar, "               Highlighted selections will be plotted versus slip               ");
  for (int l = 0; l < 8; ++l) draw_menu_line(c, l, *flags);
  int& cur = ctx.curve_line;
  cur = std::clamp(cur, 0, 7);
  for (;;) {
    draw_marker(c, cur, true);
    int key = read_key();
    int next = cur;
    bool toggle = false, plot = false;
    if (key >= '1' && key <= '7') {
      next = key - '0';
      toggle = true;
    } else if (key == 'P' || key == 'p') {
      next = 0;
      plot = true;
    } else if (key == kEnter) {
      (cur == 0 ? plot : toggle) = true;
    } else if (key == kUp || key == kPgUp) {
      next = (cur + 7) % 8;
    } else if (key == kDown || key == kPgDn) {
      next = (cur + 1) % 8;
    } else if (key == kHome) {
      next = 0;
    } else if (key == kEnd) {
      next = 7;
    } else if (key == kEsc) {
      return 27;
    }
    if (next != cur) {
      draw_marker(c, cur, false);
      cur = next;
      draw_marker(c, cur, true);
    }
    if (toggle) {
      *flags ^= 1 << (cur - 1);
      draw_menu_line(c, cur, *flags);
    }
    if (plot) return 1;
  }
}

// ---- the graph ----

struct Graph {
  pc::gfx::Graphics& g;
  const SlipCurves& c;
  const plot_type& f;
  int flags;
  curve_colors2 col;

  void text(int x, int y, int colour, const std::string& t) {
    g.set_color(pixel_of(colour));
    g.out_text_xy(x, y, t);
  }
  void centred(int y, int colour, const std::string& t) {
    // 66 is the middle of the left panel, 0 to 132. Left justification is put back because the
    // other text calls count on it.
    g.set_text_justify(pc::gfx::center_text, pc::gfx::top_text);
    text(66, y, colour, t);
    g.set_text_justify(pc::gfx::left_text, pc::gfx::top_text);
  }
  // A value in the read-out, its place cleared first.
  void value(int y, int colour, double v) {
    g.set_fill_style(pc::gfx::solid_fill, 0);
    g.bar(2, y, 130, y + 8);
    centred(y, colour, conlib::mkstr(v, 14, 4));
  }
  // The read-out rows: each chosen curve's block, 30 pixels apart from row 80.
  int block_y(int nth) const { return 80 + 30 * nth; }

  void screen_setup() {
    g.set_color(pixel_of(col.frame_color));
    g.rectangle(0, 9, 132, 73);
    g.rectangle(0, 75, 132, 349);
    g.rectangle(134, 9, 639, 325);
    g.rectangle(134, 327, 639, 349);
    text(184, 0, col.title_color, "Induction Motor Curves Versus Slip");
    text(50, 15, col.text_color, "Slip");
    g.line(50, 24, 81, 24);
    centred(42, col.text_color, "Mechanical Speed");
    g.line(2, 51, 130, 51);
    static const char* const labels[kCurves][2] = {{"Positive Seq.", "\xB3Input Current\xB3"},
                                                   {"Power Factor", "at Terminals"},
                                                   {"Real Input Power", ""},
                                                   {"Developed", "Output Power"},
                                                   {"Total", "Elect. Losses"},
                                                   {"Machine", "Efficiency"},
                                                   {"Developed", "Output Torque"}};
    // nth counts the chosen curves alone. plot_data and read_out count the same way, which keeps
    // label, curve and value in one colour and row; all three must change together.
    int nth = 0;
    for (int k = 0; k < kCurves; ++k) {
      if (!(flags >> k & 1)) continue;
      int colour = col.curve_colors[std::size_t(nth)];
      centred(block_y(nth), colour, labels[k][0]);
      if (*labels[k][1]) centred(block_y(nth) + 9, colour, labels[k][1]);
      ++nth;
    }
    char buf[80];
    std::snprintf(buf, sizeof buf, "Use PgUp, PgDn, %c %c arrow keys, Home, and End to move cursor", 27, 26);
    g.set_text_justify(pc::gfx::center_text, pc::gfx::top_text);
    text(386, 330, col.text_color, buf);
    text(386, 340, col.text_color, "Press ESC to return to previous menu");
    g.set_text_justify(pc::gfx::left_text, pc::gfx::top_text);
  }

  void plot_data() {
    g.set_viewport(135, 10, 135 + kPlotW, 10 + kPlotH, true);
    g.set_color(pixel_of(col.axis_color));
    // The zero line uses the same origin and height as curve_y, so a value of 0 falls exactly on
    // it.
    int y0 = int(c.origin_scale * kPlotH);
    g.line(0, y0, kPlotW, y0);
    int nth = 0;
    for (int k = 0; k < kCurves; ++k) {
      if (!(flags >> k & 1)) continue;
      std::vector<pc::gfx::Point> pts;
      pts.reserve(std::size_t(c.numpts));
      // Point n - 1 lies at the left edge, so going backwards draws the polyline from left to
      // right.
      for (int i = c.numpts - 1; i >= 0; --i) pts.push_back({curve_x(c, i), curve_y(c, k, i)});
      g.set_color(pixel_of(col.curve_colors[std::size_t(nth++)]));
      g.draw_poly(pts);
    }
    g.set_viewport(0, 0, 639, 349, true);
  }

  // Draws or erases the cursor, depending on whether it is already there, so calls for one index
  // must come in pairs. Copy mode and the full-screen viewport are restored, since the read-out's
  // bars and text need both.
  void cursor(int index) {
    g.set_viewport(135, 10, 135 + kPlotW, 10 + kPlotH, true);
    g.set_write_mode(pc::gfx::xor_put);
    g.set_color(pixel_of(col.cursor_color));
    int x = curve_x(c, index);
    g.line(x, 0, x, kPlotH);
    g.set_write_mode(pc::gfx::copy_put);
    g.set_viewport(0, 0, 639, 349, true);
  }

  void read_out(int index) {
    double s = c.slip_at(index);
    value(28, col.text_color, s);
    // At slip 1 the speed is 0; with frequency 60, 4 poles and slip 0.5 the result is about 94.25.
    value(55, col.text_color, (1 - s) * 12.566370616 * f.frequency / f.numpoles);
    int nth = 0;
    for (int k = 0; k < kCurves; ++k) {
      if (!(flags >> k & 1)) continue;
      value(block_y(nth) + 18, col.curve_colors[std::size_t(nth)], c.values[std::size_t(k)][std::size_t(index)]);
      ++nth;
    }
  }

  // Starts at the left edge, the end slip. Left raises the index and Right lowers it, because the
  // points run from right to left on the screen.
  void animate_curves() {
    const int n = c.numpts;
    int index = n - 1;
    for (;;) {
      cursor(index);
      read_out(index);
      int key = read_key();
      int next = index;
      if (key == kLeft) next = index + 1;
      else if (key == kRight) next = index - 1;
      else if (key == kHome) next = n - 1;
      else if (key == kEnd) next = 0;
      else if (key == kPgUp) next = n >= 11 ? index + 10 : index - 1;
      else if (key == kPgDn) next = n >= 11 ? index - 10 : index + 1;
      else if (key == kEsc) {
        cursor(index);
        return;
      }
      // C++ gives a negative remainder for a negative number, hence the second step: with 101
      // points, -1 becomes 100 and 105 becomes 4.
      next = ((next % n) + n) % n;
      if (next != index) {
        cursor(index);  // XOR takes the old line off
        index = next;
      } else {
        // Even an ignored key takes the line off, because the top of the loop draws it again.
        cursor(index);
      }
    }
  }
};

// If graphics cannot be opened, the message is shown and the caller goes back to its menu.
// Otherwise the screen is back in text on return, and the menu redraws itself in full.
void plot_curves(pc::Machine& m, RunContext& ctx, const SlipCurves& c, int flags) {
  pc::gfx::Graphics& g = m.graphics();
  if (open_ega(g) != pc::gfx::gr::ok) {
    conlib::disp_error("Unable to initialize graphics");
    return;
  }
  g.set_write_mode(pc::gfx::copy_put);
  Graph gr{g, c, ctx.sol.field_plot_type, flags, ctx.disptype == 1 ? kColour : kMono};
  gr.screen_setup();
  gr.plot_data();
  gr.animate_curves();
  g.close_graph();
}

}  // namespace

// The caller must have sized the arrays in values to numpts, at least 2, since the step divides by
// numpts - 1. The solution's slip is overwritten on the way and stays at the last one computed.
// After a stop the later points are not filled in.
bool calc_and_scale(RunContext& ctx, SlipCurves& c, const std::function<bool(int)>& progress) {
  plot_type& f = ctx.sol.field_plot_type;
  const int n = c.numpts;
  c.begin_slip = f.begin_slip;
  c.end_slip = f.end_slip;
  // Starting values far outside the expected data, so that the first point sets both ends of the
  // range.
  c.scalmax.fill(-99999999.999);
  c.scalmin.fill(99999999.999);
  const double step = (c.end_slip - c.begin_slip) / (n - 1);
  bool stopped = false;
  for (int i = 0; i < n && !stopped; ++i) {
    double s = c.begin_slip + i * step;
    f.slip = s;
    ind_mach_vals v = induction_at(ctx.sol, ctx.record(), s);
    const double point[kCurves] = {v.cur_in.x, v.pow_fctr, v.pow_in.x, v.pow_out, v.pow_loss.x, v.eff, v.torq_out};
    for (int k = 0; k < kCurves; ++k) {
      c.values[std::size_t(k)][std::size_t(i)] = point[k];
      c.scalmin[std::size_t(k)] = std::min(c.scalmin[std::size_t(k)], point[k]);
      c.scalmax[std::size_t(k)] = std::max(c.scalmax[std::size_t(k)], point[k]);
    }
    // The three powers share the input and output powers' range; the losses lie within.
    double lo = std::min(c.scalmin[pow_in_curve], c.scalmin[pow_out_curve]);
    double hi = std::max(c.scalmax[pow_in_curve], c.scalmax[pow_out_curve]);
    // The shared range replaces the losses' own extremes, so one pixel means the same amount on
    // all three power curves.
    for (int k : {pow_in_curve, pow_out_curve, pow_loss_curve}) {
      c.scalmin[std::size_t(k)] = lo;
      c.scalmax[std::size_t(k)] = hi;
    }
    if (progress && !progress(i)) stopped = true;
  }
  for (int k = 0; k < kCurves; ++k) {
    // Zero is brought into every range, even for a curve that stays on one side of it, so a common
    // zero line can be placed.
    c.scalmax[std::size_t(k)] = std::max(c.scalmax[std::size_t(k)], 0.0);
    c.scalmin[std::size_t(k)] = std::min(c.scalmin[std::size_t(k)], 0.0);
  }
  return !stopped;
}

// The fraction is balanced between the largest share above zero and the largest below. With ranges
// 0 to 10 and -5 to 15 the shares are 1 and 0.75 above, 0 and 0.25 below, so the result is 1 /
// 1.25 = 0.8.
double find_origin(const SlipCurves& c, int cflags) {
  double above = 0, below = 0;
  bool power_done = false;
  for (int k = 0; k < kCurves; ++k) {
    if (!(cflags >> k & 1)) continue;
    if (is_power(k)) {
      if (power_done) continue;
      power_done = true;
    }
    double mx = c.scalmax[std::size_t(k)], mn = c.scalmin[std::size_t(k)], range = mx - mn;
    if (range <= 0) continue;  // an all-zero curve lies on the zero line and sets no room
    above = std::max(above, mx / range);
    below = std::max(below, std::fabs(mn) / range);
  }
  if (above + below <= 0) return 0.5;  // nothing but flat curves: the zero line mid-plot
  return above / (above + below);
}

// Counted from the right edge: with 101 points, point 0 is at 503, point 50 at 252 and point 100
// at 0.
int curve_x(const SlipCurves& c, int i) { return kPlotW - int(double(i) * kPlotW / (c.numpts - 1)); }

int curve_y(const SlipCurves& c, int k, int i) {
  double mx = c.scalmax[std::size_t(k)], mn = c.scalmin[std::size_t(k)], range = mx - mn;
  double v = c.values[std::size_t(k)][std::size_t(i)];
  double o = c.origin_scale, kf = 0;
  if (range > 0) {
    // The tighter side of the zero line sets the scale. With the origin at 0.8, a range of 0 to 10
    // gets 0.08 a unit, so 10 falls on row 0. A range of -5 to 15 has its share 0.75 below 0.8, so
    // the lower side decides: 0.2 / 5 = 0.04, which puts -5 on row 314 and 15 on row 62.
    double frac = std::min(mx / range, 1.0);
    kf = frac < o ? (1 - o) / (range * (1 - frac)) : o / (range * frac);
  }
  return int((o - v * kf) * kPlotH);
}

// Returns 27 on every path: too few points, no memory, a calculation stopped by ESC, or ESC in the
// menu.
int run_curves(pc::Machine& m, RunContext& ctx) {
  plot_type& f = ctx.sol.field_plot_type;
  SlipCurves c;
  c.numpts = f.numpts;
  if (c.numpts < 2) return 27;
  try {
    for (auto& v : c.values) v.assign(std::size_t(c.numpts), 0.0);
  } catch (const std::bad_alloc&) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "Unable to allocate enough memory for %d points", c.numpts);
    conlib::disp_error(buf);
    return 27;
  }
  calc_curves_screen(ctx);
  const MenuColors& mc = defmenu_colors(ctx);
  // Gives about ten updates. The 0.01 keeps the interval just under a tenth, so rounding cannot
  // turn a remainder of 0 into nearly a full interval: with 101 points it is 9.99, and point 10
  // leaves 0.01.
  const double interval = (c.numpts - 1) * 0.1 - 0.01;
  bool done = calc_and_scale(ctx, c, [&](int i) {
    if (std::fmod(double(i), interval) < 1) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%3d%%", int(i * 100.0 / (c.numpts - 1)));
      put_at(47, 13, mc.txtnorm, buf);
    }
    bool go_on = true;
    while (pc::kbhit()) {
      int k = pc::getch();
      // An extended key arrives as 0 and a second code; the second is read away so that it cannot
      // pass for a key of its own.
      if (k == 0) pc::getch();
      else if (k == kEsc) go_on = false;
    }
    return go_on;
  });
  if (!done) return 27;
  for (;;) {
    if (choose_curves_menu(ctx, &f.cflags) == 27) return 27;
    if ((f.cflags & 127) == 0) {
      conlib::disp_error("You Must Select at Least One Curve to Plot");
      continue;
    }
    // Must come before plotting, since the axis and curve_y both read the origin, and it depends
    // on which curves are chosen.
    c.origin_scale = find_origin(c, f.cflags);
    plot_curves(m, ctx, c, f.cflags & 127);
  }
}

}  // namespace machines
