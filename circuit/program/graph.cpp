// The frequency-response graph: the dialog of its frequency range in text mode, the plot of
// magnitude or phase over a logarithmic frequency axis, and the cursor along the curve.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "circuit/program/program.h"
#include "circuit/program/format.h"
#include "circuit/program/text_window.h"
#include "platform/pc/conio.h"
#include "platform/pc/gfx/graphics.h"

namespace zeko {

using namespace tw;

namespace {

constexpr double kTwoPi = 6.283185308;
// Pixel positions inside the graph's own viewport. The axes stand 24 pixels inside the box, so x
// runs from 25 to 426 and y from 25 to 266; NUM_POINTS comes to 401, one step per pixel column.
constexpr int BOX_X1 = 1, BOX_Y1 = 1, BOX_X2 = 450, BOX_Y2 = 290;
constexpr int AXIS_X1 = BOX_X1 + 24, AXIS_X2 = BOX_X2 - 24, AXIS_Y1 = BOX_Y1 + 24, AXIS_Y2 = BOX_Y2 - 24;
constexpr int NUM_POINTS = AXIS_X2 - AXIS_X1;
// Responses beyond this many dB (a zero of T on the axis gives -1e307) are drawn at it,
// so the axis keeps a scale.
constexpr double kMagnitudeBound = 1000;

// Called again after each answer so that the window shows the choice just made. A TYPE or UNITS
// other than 1 reads as phase or radians/second.
void PRINT_FREQ_RESP_SPECS(const FREQ_RESP& s) {
  MENU_STRUCT w = MAKE_WINDOW(45, 2, 79, 11, 0, BOX_COLORS, "Frequency Response Specifications");
  LINES_TO_WINDOW(w, std::string("\n") + (s.TYPE == 1 ? "Response Type: Magnitude\n" : "Response Type: Phase\n") +
                         (s.UNITS == 1 ? "Frequency Units: hertz\n\n" : "Frequency Units: radians/second\n\n") +
                         "Frequency Range:\n" + Format("     f min = %-11.4g\n", s.F_MIN) +
                         Format("     f max = %-11.4g\n", s.F_MAX));
}

// Ignores the case of s, so upper has to be a capital. An empty answer matches nothing, which is
// how a bare Return falls through to the default.
bool StartsWith(const std::string& s, char upper) {
  return !s.empty() && std::toupper(static_cast<unsigned char>(s[0])) == upper;
}

// 1 when the range or the kind was changed (the dialog shows again), 0 when kept.
int GET_FREQ_RANGE(Program& p) {
  FREQ_RESP& s = p.SPEC;
  // An F_MIN of zero or less counts as no range set yet; the logarithmic axis needs a positive
  // one.
  if (s.F_MIN <= 0) s = FREQ_RESP{1, 1, 1, 10000};
  PRINT_FREQ_RESP_SPECS(s);
  if (!StartsWith(p.screen.Prompt(18, 60, "Frequency Response Specifications",
                                  "Do you want to change a specification (Y or N) <N>? "),
                  'Y'))
    return 0;
  // Any answer but P selects magnitude, even when phase was set before: the default is fixed, not
  // the present value. The units below work alike, and changing them does not convert the range.
  s.TYPE = StartsWith(p.screen.Prompt(18, 60, "Specify the type of Frequency Response.", "Magnitude or Phase (M or P) <M>? "), 'P') ? 0 : 1;
  PRINT_FREQ_RESP_SPECS(s);
  s.UNITS = StartsWith(p.screen.Prompt(18, 60, "Specify the units of the frequency.", "Hertz or Radians/second (H or R) <H>? "), 'R') ? 0 : 1;
  PRINT_FREQ_RESP_SPECS(s);
  const std::string ans = p.screen.Prompt(18, 60, "Frequency Range", "Enter f min and f max, separated by a space  ");
  // The limits are compared as floats, so 1 and 1.00000001 both become 1 and fail the hi <= lo
  // test. The upper limit leaves room for the factor 2 pi: hi has to stay below about 1.59e36.
  float lo = 0, hi = 0;
  const char* error = nullptr;
  // Each failure's message is the first test it fails; a text that is not a finite
  // number counts as no number.
  if (std::sscanf(ans.c_str(), "%f %f", &lo, &hi) != 2 || !std::isfinite(lo) || !std::isfinite(hi))
    error = "Enter TWO real numbers.";
  else if (hi <= lo)
    error = "f_max must be larger than f_min.";
  else if (lo <= 0 || hi <= 0)
    error = "Both frequencies must be positive.";
  else if (hi * 6.28 >= 1e37)
    error = "f_max is too large. Overflow will occur.";
  else if (lo <= 1e-37)
    error = "f_min is too small. Overflow will occur.";
  // A rejected range leaves F_MIN and F_MAX as they were, while the type and units chosen above
  // stay. The result is 1 either way, so GRAPH shows the dialog again.
  if (error)
    MESSAGE_BOX(20, 22, 40, "ERROR", error);
  else
    s.F_MIN = lo, s.F_MAX = hi;
  return 1;
}

// One showing of the graph, from entering graphics mode to leaving it. Viewport, colour and text
// direction are state of g_ that carries over between methods, and coordinates count from the
// viewport's corner. MAKE_GRAPH and PLOT_DATA_POINTS draw in whatever viewport their caller has
// set. The range is copied at construction, but tf is only referenced and must outlive the object.
class Plot {
 public:
  Plot(Program& p, const TRANSFER_FUNCTION_PARAMETERS& tf)
      : p_(p), tf_(tf), g_(p.m.graphics()), hertz_(p.SPEC.UNITS == 1), magnitude_(p.SPEC.TYPE == 1),
        fmin_(p.SPEC.F_MIN), fmax_(p.SPEC.F_MAX) {}

  void Run() {
    const char* x_label = hertz_ ? "Hertz" : "rad/sec";
    const char* y_label = magnitude_ ? "dB" : "degrees";
    const char* title = magnitude_ ? "Magnitude Response" : "Phase Response";
    // Has to come first: the screen's size is read from the active mode, and the frames and
    // viewports below are laid out from it.
    INITIALIZE_GRAPHICS();
    right_ = g_.get_max_x();
    bottom_ = g_.get_max_y();
    Full();
    g_.rectangle(0, 0, 451, 291);
    g_.rectangle(453, 0, right_, 116);
    g_.rectangle(453, 118, right_, bottom_);
    g_.rectangle(0, 293, 451, bottom_);
    PRINT_INSTRUCTIONS(x_label, y_label);
    TABLE(x_label, y_label);
    GraphPort();
    MAKE_GRAPH(title, x_label, y_label);
    // The message stands inside the graph while the response is computed; clearing this small
    // viewport afterwards removes it without touching the axes.
    g_.set_viewport(170, 137, 250, 147, true);
    g_.set_color(15);
    g_.out_text_xy(0, 0, "WORKING");
    CREATE_DATA_POINTS();
    g_.clear_viewport();
    g_.set_viewport(3, 294, right_, bottom_, true);
    g_.out_text_xy(100, 7, magnitude_ ? "Magnitude Frequency Response" : "Phase Frequency Response");
    g_.out_text_xy(102, 37, "Hit <Return> to continue   ");
    GraphPort();
    // Needs the scales that CREATE_DATA_POINTS has set and the graph's viewport.
    PLOT_DATA_POINTS();
    PRINT_LIMITS(x_label);
    PARSE_DATA_POINTS(title, x_label, y_label);
    g_.close_graph();
    p_.screen.ClearScreen();
  }

 private:
  void INITIALIZE_GRAPHICS() {
    int driver = pc::gfx::detect, mode = 0;
    g_.detect_graph(driver, mode);
    // For these adapters a named mode replaces the one detect_graph suggested; others keep the
    // suggestion. For VGA it is the 640 by 350 mode, which matches the initial right_ and bottom_.
    switch (driver) {
      case pc::gfx::cga: mode = pc::gfx::cga_hi; break;
      case pc::gfx::mcga: mode = pc::gfx::mcga_hi; break;
      case pc::gfx::att400: mode = pc::gfx::att400_hi; break;
      case pc::gfx::ega: mode = pc::gfx::ega_hi; break;
      case pc::gfx::ega64: mode = pc::gfx::ega64_hi; break;
      case pc::gfx::vga: mode = pc::gfx::vga_med; break;
      default: break;
    }
    g_.init_graph(driver, mode);
    if (const int err = g_.graph_result(); err != pc::gfx::gr::ok) {
      pc::stdout_printf("Graphics error = %d\n", err);
      p_.m.exit(1);
    }
    g_.set_text_style(pc::gfx::default_font, pc::gfx::horiz_dir, 1);
    g_.set_color(15);
  }

  void Full() { g_.set_viewport(0, 0, right_, bottom_, true); }
  void GraphPort() { g_.set_viewport(1, 1, 450, 290, true); }

  // Fills a small triangle beside the text row at y: 0 points left, 1 right, 2 up, anything else
  // down. The first corner is repeated to close the outline.
  void Arrow(int x, int y, int dir) {
    std::vector<pc::gfx::Point> t;
    switch (dir) {
      case 0: t = {{x - 5, y + 3}, {x + 3, y - 1}, {x + 3, y + 7}, {x - 5, y + 3}}; break;
      case 1: t = {{x + 5, y + 3}, {x - 3, y - 1}, {x - 3, y + 7}, {x + 5, y + 3}}; break;
      case 2: t = {{x, y - 1}, {x - 4, y + 7}, {x + 4, y + 7}, {x, y - 1}}; break;
      default: t = {{x, y + 7}, {x - 4, y - 1}, {x + 4, y - 1}, {x, y + 7}}; break;
    }
    g_.set_fill_style(pc::gfx::solid_fill, 15);
    g_.fill_poly(t);
  }

  void PRINT_INSTRUCTIONS(const char* x_label, const char* y_label) {
    Full();
    g_.out_text_xy((453 + right_) / 2 - g_.text_width("CURSOR") / 2, 120, "CURSOR");
    g_.out_text_xy(right_ - 58, 140, x_label);
    g_.out_text_xy(right_ - 58, 160, y_label);
    g_.out_text_xy(BOX_X2 + 25, 180, "delta =");
    const int ys[] = {259, 274, 292, 310};
    const char* texts[] = {"plot left", "plot right", "raise delta", "lower delta"};
    // The index serves both as row and as Arrow direction, so the order of texts has to follow
    // Arrow's cases.
    for (int i = 0; i < 4; ++i) {
      Arrow(BOX_X2 + 35, ys[i], i);
      g_.out_text_xy(BOX_X2 + 60, ys[i], texts[i]);
    }
    g_.out_text_xy(BOX_X2 + 32, 325, "R");
    g_.out_text_xy(BOX_X2 + 60, 325, "redraw plot");
  }

  // Half the table's width, counted from the left edge of TablePort: (639 - 1 - 454) / 2 = 92 on a
  // screen 640 pixels wide.
  int TableMiddle() const { return (right_ - 1 - 454) / 2; }
  void TablePort() { g_.set_viewport(454, 1, right_ - 1, 116, true); }

  void TABLE(const char* x_label, const char* y_label) {
    TablePort();
    const int mid = TableMiddle();
    g_.line(0, 30, right_ - 1 - 454, 30);
    g_.line(mid, 0, mid, 115);
    g_.out_text_xy(20, 20, x_label);
    g_.out_text_xy(mid + 20, 20, y_label);
  }

  void MAKE_GRAPH(const char* title, const char* x_label, const char* y_label) {
    const int width = BOX_X2 - BOX_X1, height = BOX_Y2 - BOX_Y1;
    g_.line(AXIS_X1, AXIS_Y1, AXIS_X1, AXIS_Y2);
    g_.line(AXIS_X1, AXIS_Y2, AXIS_X2, AXIS_Y2);
    g_.out_text_xy(width * 35 / 100, (BOX_Y1 + AXIS_Y1) / 2, title);
    g_.out_text_xy(width * 45 / 100, (AXIS_Y2 + BOX_Y2) / 2, x_label);
    // Only this label is vertical. The direction must go back to horizontal, since later text uses
    // whatever was set last.
    g_.set_text_style(pc::gfx::default_font, pc::gfx::vert_dir, 1);
    g_.out_text_xy((AXIS_X1 - BOX_X1) * 45 / 100, height * 45 / 100, y_label);
    g_.set_text_style(pc::gfx::default_font, pc::gfx::horiz_dir, 1);
  }

  // Brings the 1e307 extremes of CALC_FREQ down to 1000 dB. A phase stays within 180 degrees, so
  // the bound does not alter it.
  double Response(double f) const {
    const double y = CALC_FREQ(tf_, f, hertz_, magnitude_);
    return std::clamp(y, -kMagnitudeBound, kMagnitudeBound);
  }

  // Samples evenly in log10 of the frequency, leaving index 0 and the last index unused. With a
  // range of 1 to 10000, u_min_ is 0 and u_max_ is 4, so point 200 has u = 4 * 200 / 401, about
  // 1.995, a frequency near 98.9. The extremes gathered on the way set the y scale.
  void CREATE_DATA_POINTS() {
    u_min_ = std::log10(fmin_);
    u_max_ = std::log10(fmax_);
    u_.assign(NUM_POINTS + 1, 0);
    y_.assign(NUM_POINTS + 1, 0);
    y_min_ = 1e38, y_max_ = -1e38;
    for (int i = 1; i <= NUM_POINTS - 1; ++i) {
      u_[i] = u_min_ + (u_max_ - u_min_) * i / NUM_POINTS;
      y_[i] = Response(std::pow(10.0, u_[i]));
      y_min_ = std::min(y_min_, y_[i]);
      y_max_ = std::max(y_max_, y_[i]);
      if (i % 32 == 0) p_.m.keep_alive();
    }
    // A flat curve gets a span of its own, so the axis keeps a scale.
    if (y_max_ - y_min_ < 1e-9 * std::max(1.0, std::fabs(y_max_))) y_min_ -= 1, y_max_ += 1;
    // Units per pixel. X and Y divide by these, so neither may be zero; for u that rests on fmax_
    // being larger than fmin_.
    scale_u_ = std::fabs((u_max_ - u_min_) / (AXIS_X2 - AXIS_X1));
    scale_y_ = std::fabs((y_max_ - y_min_) / (AXIS_Y2 - AXIS_Y1));
  }

  int X(double u) const { return static_cast<int>(AXIS_X1 + (u - u_min_) / scale_u_); }
  // Screen y grows downward, hence the subtraction: y_min_ lands at the bottom of the axis and
  // y_max_ at its top. A flat curve at 20 dB has limits 19 and 21 and is drawn at 266 - 120.5, cut
  // to 145.
  int Y(double y) const { return static_cast<int>(AXIS_Y2 - (y - y_min_) / scale_y_); }

  void PLOT_DATA_POINTS() {
    std::vector<pc::gfx::Point> pts;
    for (int i = 1; i <= NUM_POINTS - 1; ++i) pts.push_back({X(u_[i]), Y(y_[i])});
    g_.draw_poly(pts);
  }

  void PRINT_LIMITS(const char* x_label) {
    // Arrow marks at the axes' ends.
    g_.line(AXIS_X1, AXIS_Y1, AXIS_X1 - 3, AXIS_Y1 + 5);
    g_.line(AXIS_X1, AXIS_Y1, AXIS_X1 + 3, AXIS_Y1 + 5);
    g_.line(AXIS_X2, AXIS_Y2, AXIS_X2 - 5, AXIS_Y2 - 3);
    g_.line(AXIS_X2, AXIS_Y2, AXIS_X2 - 5, AXIS_Y2 + 3);
    g_.set_text_style(pc::gfx::default_font, pc::gfx::vert_dir, 1);
    g_.out_text_xy(BOX_X1 + 20, BOX_Y1 + 24, "T max");
    g_.out_text_xy(BOX_X1 + 20, BOX_Y2 - 75, "T min");
    g_.set_text_style(pc::gfx::default_font, pc::gfx::horiz_dir, 1);
    g_.out_text_xy(BOX_X2 - 50, BOX_Y2 - 20, hertz_ ? "f_max" : "w_max");
    g_.out_text_xy(BOX_X1 + 30, BOX_Y2 - 20, hertz_ ? "f_min" : "w_min");
    (void)x_label;
    TablePort();
    // The middle frequency is the geometric mean, which is the midpoint of a logarithmic axis: 1
    // and 10000 give 100.
    const double fs[] = {fmin_, std::sqrt(static_cast<double>(fmin_) * fmax_), fmax_};
    const int ys[] = {40, 60, 80};
    for (int i = 0; i < 3; ++i) {
      g_.out_text_xy(2, ys[i], Format("%10.3g", fs[i]));
      g_.out_text_xy(TableMiddle() + 2, ys[i], Format("%10.5f", Response(fs[i])));
    }
    GraphPort();
  }

  // Wipes the rectangle first so that a shorter number leaves no old digits behind. The viewport
  // stays on the field, so drawing on the curve afterwards needs GraphPort again.
  void Field(int left, int top, int right, int bottom, const std::string& text) {
    g_.set_viewport(left, top, right, bottom, true);
    g_.clear_viewport();
    g_.out_text_xy(0, 0, text);
  }

  // Computes the response at f itself instead of taking the nearest sample. Earlier crosses remain
  // as a trail until the graph is redrawn.
  void Cross(double f) {
    GraphPort();
    const int x = X(std::log10(f)), y = Y(Response(f));
    g_.line(x - 3, y, x + 3, y);
    g_.line(x, y - 3, x, y + 3);
  }

  void PARSE_DATA_POINTS(const char* title, const char* x_label, const char* y_label) {
    // Steps are added to the frequency, not to its logarithm, so the same delta covers fewer
    // pixels towards the high end.
    double delta = 1;
    double c = std::sqrt(static_cast<double>(fmin_) * fmax_);
    Field(455, 140, right_ - 65, 150, Format("%13.3g", c));
    Field(455, 160, right_ - 65, 170, Format("%10.5f", Response(c)));
    Field(535, 180, right_ - 2, 190, Format("%10.5g", delta));
    for (;;) {
      int k = pc::getch();
      // An extended key arrives as 0 followed by its scan code: 72 is up, 80 down, 75 left and 77
      // right.
      if (k == 0) k = pc::getch();
      if (k == 13) return;
      bool moved = false;
      if (k == 72) {
        delta *= 10;
        Field(535, 180, right_ - 2, 190, Format("%10.5g", delta));
      } else if (k == 80) {
        delta *= 0.1;
        Field(535, 180, right_ - 2, 190, Format("%10.5g", delta));
      } else if (k == 75) {
        // A step that would reach or pass a limit is ignored. With limits 1 and 10000 and the
        // cursor at 100, a delta of 100 cannot go left, since 0 is not above 1, but a delta of 10
        // moves it to 90.
        if (c - delta > fmin_) c -= delta, moved = true;
      } else if (k == 77) {
        if (c + delta < fmax_) c += delta, moved = true;
      } else if (k == 'R' || k == 'r') {
        // The curve comes from the stored points, not from a new calculation. The crosses
        // disappear, while c and delta keep their values.
        GraphPort();
        g_.clear_viewport();
        MAKE_GRAPH(title, x_label, y_label);
        PLOT_DATA_POINTS();
        PRINT_LIMITS(x_label);
      }
      if (moved) {
        Cross(c);
        Field(455, 140, right_ - 65, 150, Format("%14.3f", c));
        Field(455, 160, right_ - 65, 170, Format("%10.5f", Response(c)));
      }
    }
  }

  Program& p_;
  const TRANSFER_FUNCTION_PARAMETERS& tf_;
  pc::gfx::Graphics& g_;
  bool hertz_, magnitude_;
  double fmin_, fmax_;
  int right_ = 639, bottom_ = 349;
  // u_ holds log10 of the frequency and y_ the response in dB or degrees at the same index.
  std::vector<double> u_, y_;
  double u_min_ = 0, u_max_ = 0, y_min_ = 0, y_max_ = 0, scale_u_ = 1, scale_y_ = 1;
};

}  // namespace

// Radians per second are divided by 2 pi, so 628.3 becomes about 100. The SPICE deck is given its
// limits in hertz whichever unit the dialog used.
double FMIN_HZ(const FREQ_RESP& s) { return s.UNITS == 1 ? s.F_MIN : s.F_MIN / 2 / M_PI; }
double FMAX_HZ(const FREQ_RESP& s) { return s.UNITS == 1 ? s.F_MAX : s.F_MAX / 2 / M_PI; }

double CALC_FREQ(const TRANSFER_FUNCTION_PARAMETERS& tf, double f, bool hertz, bool magnitude) {
  double w = hertz ? kTwoPi * f : f;
  if (w < 0) w = -w;
  const std::complex<double> t = TF_VALUE(tf, w);
  if (magnitude) {
    const double a = std::abs(t);
    // The logarithm of zero is minus infinity, so a huge finite number is returned instead, and
    // likewise when the magnitude is not finite. An ordinary magnitude of 0.1 gives -20 dB.
    if (a == 0) return -1e307;
    if (!std::isfinite(a)) return 1e307;
    return 20 * std::log10(a);
  }
  if (t == 0.0) return 0;
  // arg lies between -pi and pi, so the phase wraps: a lag of 190 degrees is reported as +170, and
  // the curve jumps where it crosses 180.
  return std::arg(t) * 180 / M_PI;
}

// Repeats the dialog until the user declines to change anything, so the plot uses exactly the
// specification last shown.
int GRAPH(Program& p, const TRANSFER_FUNCTION_PARAMETERS& tf) {
  while (GET_FREQ_RANGE(p)) {
  }
  Plot(p, tf).Run();
  return 1;
}

}  // namespace zeko
