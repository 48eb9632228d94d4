/*
 * Plots the swept gain and phase against the logarithm of frequency and, on the EGA screen, lets
 * the user walk along the curve. Graph fixes both vertical ranges when it is built, then sets the
 * gain or the phase window before it draws, since the two curves share one viewport. EgaPlot runs
 * a key loop over that graph and keeps a stored sweep in the caller's PlotMemory; CgaPlot draws
 * one picture and waits for Space. Both return false before drawing when their mode is refused,
 * and both go back to text mode on the way out.
 */
#include "svfdesign/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/pc/basic_number.h"
#include "svfilter/eng_numbers.h"

namespace svfdesign {

namespace {

using pc::gfx::BasicScreen;

// The last cursor position. Points run from 1 to 201 over the four decades of the axis, which
// makes 50 steps a decade and puts point 101 in the middle.
constexpr int kPoints = 201;

// PRINT USING with `width` positions of which `decimals` follow the point.
std::string Using(double v, int width, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  return buf;
}

// str() leaves a blank for the sign of a positive number; it is dropped so that the text can
// follow a label or a slash directly.
std::string Trimmed(float v) {
  std::string s = pc::basic::str(v);
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

void At(BasicScreen& b, int row, int col, const std::string& text, int colour) {
  b.color(colour);
  b.locate(row, col);
  b.print(text, false);
}

// The extremes of the finite points; a sweep with none gives 0 both ways.
void Extremes(const svf::ResponseArray& a, int n, float& lo, float& hi) {
  lo = hi = 0;
  bool any = false;
  // Index 0 of the response arrays is unused, so the scan starts at 1. The first finite point sets
  // both extremes; without the flag a sweep from -80 to -20 would report a maximum of 0.
  for (int i = 1; i <= n; ++i) {
    if (!std::isfinite(a[i])) continue;
    if (!any || a[i] < lo) lo = a[i];
    if (!any || a[i] > hi) hi = a[i];
    any = true;
  }
}

// The horizontal unit of the window is the decade, so 1000 Hz lies at 3. A frequency that is not
// positive maps far off to the left, where log10 would give minus infinity or NaN.
float X(float f) { return f > 0 ? std::log10(f) : -1e30f; }

}  // namespace

// The thresholds fall from large to small and the first match wins, which sets the decimals and
// the suffix: 2500 gives " 2.5k", 50000 gives " 50k" and 0.05 gives "50m".
std::string AxisLabel(float v, bool cga) {
  const float a = std::fabs(v);
  const char* k = cga ? "K" : "k";
  if (v == 0) return "0";
  if (!std::isfinite(v) || a >= 1e8f) return "INPUT OUT OF RANGE...";
  if (a >= 1e6f) return Using(v / 1e6, 3, 0) + "M";
  if (a >= 1e5f) return Using(v / 1000, 4, 0) + k;
  if (a >= 1e4f) return Using(v / 1000, 3, 0) + k;
  if (a >= 1000) return Using(v / 1000, 4, 1) + k;
  if (a >= 10) return Using(v, 4, 0);
  if (a >= 1) return Using(v, 4, 1);
  if (a >= 0.1f) return Using(v, 4, 2);
  if (a >= 0.01f) return Using(v * 1000, 2, 0) + "m";
  if (a >= 0.001f) return Using(v * 1000, 3, 1) + "m";
  return Using(v * 1000, 3, 2) + "m";
}

// The limits snap to multiples of step counted from lo. For a gain of -87.3 to 3.2 with lo -200
// and step 20, the bottom is -200 + 5 * 20 = -100, the top is -200 + 11 * 20 = 20, and ten
// divisions make 12 dB each.
AxisRange FindRange(float minimum, float maximum, float lo, float hi, float step, int divisions) {
  AxisRange r;
  // Written as a negated comparison so that a NaN also falls back to the limit.
  if (!(minimum >= lo)) r.bottom = lo;
  else r.bottom = lo + std::floor((minimum - lo) / step) * step;
  if (!(maximum <= hi)) r.top = hi;
  else r.top = lo + (std::floor((maximum - lo) / step) + 1) * step;
  // A maximum lying on a step moves up one whole step, so a maximum equal to hi would overshoot it
  // without this cut.
  r.top = std::min(r.top, hi);
  if (r.top <= r.bottom) r.top = r.bottom + step;  // a flat response still has an axis
  r.perDivision = (r.top - r.bottom) / float(divisions);
  return r;
}

// A frequency exactly on a decade stays there: 1000 Hz gives 3 and an axis of 10 Hz to 100 kHz,
// while 1500 Hz gives 4. The clamp holds extreme frequencies to the decades -1 to 4.
int PlotDecade(float fc) {
  int e = -2;
  while (e < 5 && fc > std::pow(10.0f, float(e))) ++e;
  return std::clamp(e, -1, 4);
}

namespace {

// Holds the axes of one plot and converts data to window coordinates. The ranges are public
// because the zero-dB line of EgaPlot raises the gain axis and restores it later.
class Graph {
 public:
  Graph(pc::Machine& m, svf::DesignRecord& d, bool cga) : m_(m), b_(m.basic()), d_(d), cga_(cga) {
    n_ = std::clamp(int(d.sweepPoints), 0, svf::kMaxPoints);
    e_ = PlotDecade(d.fc);
    float glo, ghi, plo, phi;
    Extremes(d.gainArr, n_, glo, ghi);
    Extremes(d.phaseArr, n_, plo, phi);
    // Deep nulls are cut off before the range is chosen, or they would squeeze the useful part of
    // the curve. On EGA a minimum of -240 dB counts as -120 dB, which becomes the bottom of the
    // axis.
    const float floorMax = cga ? -90.0f : -100.0f, floorMin = cga ? -100.0f : -120.0f;
    ghi = std::max(ghi, floorMax);
    glo = std::max(glo, floorMin);
    gain_ = FindRange(glo, ghi, -200, 200, 20, 10);
    phase_ = FindRange(plo, phi, -1800, 900, 90, 4);
  }

  AxisRange gain_, phase_;
  int e_ = 0, n_ = 0;

  void GainWindow() { Window(gain_); }
  void PhaseWindow() { Window(phase_); }
  float Left() const { return float(e_ - 2); }
  float Right() const { return float(e_ + 2); }

  // Draws the segments i to i + 1 for i below `to`, so v[to] is read and has to exist. With
  // skipBelow a segment is dropped when its starting point is under the axis; atOrBelow also drops
  // one that starts exactly on the bottom.
  void Curve(const std::vector<float>& f, const std::vector<float>& v, int from, int to, const AxisRange& axis,
             int colour, bool skipBelow, bool atOrBelow) {
    Window(axis);
    // An overlay may pass a start below 1 when the stored sweep begins at a higher decade.
    for (int i = std::max(from, 1); i < to; ++i) {
      if (skipBelow && (atOrBelow ? v[i] <= axis.bottom : v[i] < axis.bottom)) continue;
      // A point that is not finite, or has no positive frequency, leaves a gap in the curve and
      // the drawing resumes after it.
      if (!std::isfinite(v[i]) || !std::isfinite(v[i + 1]) || !(f[i] > 0) || !(f[i + 1] > 0)) continue;
      b_.line(X(f[i]), v[i], X(f[i + 1]), v[i + 1], colour);
    }
  }

  // Ticks are drawn in the margin of a tenth of a decade at each side, eleven for gain on the left
  // and five for phase on the right. Each group needs its own window, as the two axes scale
  // differently.
  void Axes(int tickColour) {
    Window(gain_);
    for (int i = 0; i <= 10; ++i) {
      const float y = gain_.bottom + float(i) * gain_.perDivision;
      b_.line(Left() - 0.1, y, Left() - 0.09, y, tickColour);
    }
    Window(phase_);
    for (int i = 0; i <= 4; ++i) {
      const float y = phase_.bottom + float(i) * phase_.perDivision;
      b_.line(Right() + 0.09, y, Right() + 0.1, y, tickColour);
    }
    Decades(tickColour);
  }
  void Decades(int colour) {
    Window(gain_);
    const float span = gain_.top - gain_.bottom;
    for (int e = e_ - 2; e <= e_ + 2; ++e)
      b_.line(e, gain_.bottom - 0.1 * span, e, gain_.top + 0.1 * span, colour, BasicScreen::Box::none, 0xCCCC);
  }

 private:
  // Adds a tenth of the span above and below, and a tenth of a decade at each side. A gain axis of
  // -100 to 20 gets a window of -112 to 32.
  void Window(const AxisRange& a) {
    const float span = a.top - a.bottom;
    b_.window(Left() - 0.1, a.bottom - 0.1 * span, Right() + 0.1, a.top + 0.1 * span);
  }
  pc::Machine& m_;
  BasicScreen& b_;
  svf::DesignRecord& d_;
  bool cga_;
};

// Copies the whole array with its unused element 0, so current and stored curves share the 1-based
// index and the same Curve method.
std::vector<float> Vec(const svf::ResponseArray& a) { return std::vector<float>(a.begin(), a.end()); }

// Fewer decimals are printed as the number grows, which keeps the text in a seven-character field:
// 12345.6 and " 100.00" both fit before the gain column.
std::string FreqUsing(float f) {
  if (!std::isfinite(f)) return pc::basic::str(f);
  if (f >= 100000) return Using(f, 7, 0);
  if (f >= 10000) return Using(f, 7, 1);
  if (f >= 1) return Using(f, 7, 2);
  return Using(f, 7, 5);
}
std::string GainUsing(float g) {
  if (!std::isfinite(g)) return pc::basic::str(g);
  return std::fabs(g) >= 100 ? Using(g, 7, 2) : Using(g, 7, 3);
}
std::string PhaseUsing(float p) {
  if (!std::isfinite(p)) return pc::basic::str(p);
  if (std::fabs(p) >= 1000) return Using(p, 7, 1);
  if (std::fabs(p) >= 100) return Using(p, 7, 2);
  return Using(p, 6, 2);
}

// The design's block of the EGA graph at `col` (the current one at 1, the stored at 65).
void DesignBlock(BasicScreen& b, int col, const char* title, const std::string& response, const std::string& type,
                 float order, float ripple, float amin, float fc, bool stored) {
  At(b, 18, col, title, 12);
  At(b, 19, col, "Response:", 11);
  // The stored block starts its values at column 74, so seven characters reach the right edge at
  // column 80 and "Highpass" is shown as "Highpas".
  At(b, 19, col + 9, stored ? response.substr(0, 7) : response, 15);
  At(b, 20, col, "Type    :", 11);
  At(b, 20, col + 9, type.substr(0, type == "Chebyschev" ? 6 : 7), 15);
  if (type == "Chebyschev") {
    At(b, 21, col, "n/ripple:", 11);
    At(b, 21, col + 9, Trimmed(order) + "/" + Trimmed(ripple) + "dB", 15);
  } else if (type == "InvChebyschev") {
    At(b, 21, col, "n/Amin  :", 11);
    At(b, 21, col + 9, Trimmed(order) + "/" + Trimmed(amin) + "dB", 15);
  } else {
    At(b, 21, col, "Order n :", 11);
    At(b, 21, col + 9, Trimmed(order), 15);
  }
  // The response decides the label first; the filter type matters only for the lowpass and
  // highpass responses.
  const char* label = response == "Bandpass" ? "fcenter :" : response == "Notch" ? "fnotch  :"
                      : type == "InvChebyschev" ? "fstopbnd:" : type == "Chebyschev" ? "fcutoff :" : "f-3dB   :";
  At(b, 22, col, label, 11);
  std::string f = svf::EngText(fc, 4, "");
  if (!f.empty() && f[0] == ' ') f.erase(0, 1);
  At(b, 22, col + 9, f, 15);
}

}  // namespace

// Owns the screen until Space or E is pressed. The sweep has to be in the design's arrays already;
// of the design itself only plotStored is changed.
bool EgaPlot(pc::Machine& m, svf::DesignRecord& d, PlotMemory& mem) {
  BasicScreen& b = m.basic();
  // A refused mode is reported before anything is drawn, so the caller can go on to try CgaPlot.
  if (b.screen(9) != 0) return false;
  b.color(11, 24);
  const auto freq = Vec(d.freqArr), gain = Vec(d.gainArr), phase = Vec(d.phaseArr);
  Graph g(m, d, false);
  bool zeroLine = false;
  float savedTop = 0;
  bool topChanged = false;
  int cursor = 101;
  bool help = true;
  int offset = 0;

  auto legend = [&] {
    b.color(11);
    b.locate(23, 1);
    b.print(std::string(79, ' '), false);
    At(b, 23, 10, "<F1> ", 14);
    At(b, 23, 15, "S", 12);
    At(b, 23, 16, d.plotStored == 1 ? "ave*" : "ave", 14);
    At(b, 23, 23, "<Space> ", 14);
    At(b, 23, 31, "E", 12);
    At(b, 23, 32, "xit", 14);
    At(b, 23, 39, "<F2> ", 14);
    At(b, 23, 44, "R", 12);
    At(b, 23, 45, "ecall", 14);
    At(b, 23, 54, "<F3> ", 14);
    At(b, 23, 59, "Z", 12);
    At(b, 23, 60, "ero dB line", 14);
  };
  auto clearMessages = [&] {
    At(b, 22, 17, std::string(46, ' '), 11);
    At(b, 23, 1, std::string(79, ' '), 11);
  };
  // The mark is two strokes 0.01 decade apart in the lower half of the bottom margin. Drawing it
  // again in colour 0 erases it.
  auto drawCursor = [&](int index, int colour) {
    g.GainWindow();
    const float span = g.gain_.top - g.gain_.bottom;
    const float y0 = g.gain_.bottom - 0.1f * span, y1 = y0 + 0.05f * span;
    const float x = X(freq[std::size_t(index)]);
    b.line(x, y0, x, y1, colour);
    b.line(x + 0.01, y0, x + 0.01, y1, colour);
  };
  auto readOut = [&] {
    At(b, 20, 28, std::string(25, ' '), 15);
    At(b, 20, 29, FreqUsing(freq[std::size_t(cursor)]), 15);
    At(b, 20, 37, GainUsing(gain[std::size_t(cursor)]), 15);
    At(b, 20, 46, PhaseUsing(phase[std::size_t(cursor)]), 15);
    if (!mem.overlay) return;
    // The offset turns a current index into the stored index of the same frequency. An index
    // outside the stored sweep shows "No Data..." in place of figures.
    const int j = cursor + offset;
    At(b, 21, 28, std::string(25, ' '), 15);
    if (j <= 0 || j > g.n_ || j >= int(mem.freq.size())) {
      At(b, 21, 37, "No Data...", 15);
      return;
    }
    At(b, 21, 29, FreqUsing(mem.freq[std::size_t(j)]), 15);
    At(b, 21, 37, GainUsing(mem.gain[std::size_t(j)]), 15);
    At(b, 21, 46, PhaseUsing(mem.phase[std::size_t(j)]), 15);
  };
  auto overlay = [&] {
    DesignBlock(b, 65, "Stored Design", mem.responseType, mem.filterType, mem.order, mem.rippleDb, mem.aminDb,
                mem.fc, true);
    At(b, 20, 19, "-------" + std::string(1, char(16)), 11);
    At(b, 21, 55, std::string(1, char(17)) + "-------", 11);
    // Stored points are drawn in the present window at their own frequencies, so they land in the
    // right place even when the two sweeps cover different decades.
    g.Curve(mem.freq, mem.gain, 1 + offset, g.n_, g.gain_, 4, true, true);
    g.Curve(mem.freq, mem.phase, 1 + offset, g.n_, g.phase_, 2, true, true);
    // The stored points are indexed from the current ones.
    readOut();
  };
  // Repaints everything except the overlay, which callers add afterwards if it is on. It is needed
  // whenever the gain axis changes, because labels, ticks and curves all depend on it.
  auto drawAll = [&] {
    b.cls();
    b.view(106, 22, 526, 220, 0, 11, true);
    At(b, 1, 7, std::string(1, char(219)), 12);
    At(b, 1, 8, " Gain (dB)", 11);
    At(b, 1, 37, "VX 318", 14);
    At(b, 1, 65, "Phase (deg) ", 11);
    At(b, 1, 77, std::string(1, char(219)), 2);
    At(b, 5, 1, "(Referenced ", 11);
    At(b, 6, 1, " to input)", 11);
    At(b, 3, 8, AxisLabel(g.gain_.top, false), 11);
    At(b, 8, 8, AxisLabel(g.gain_.perDivision, false), 11);
    At(b, 9, 9, "/DIV", 11);
    At(b, 16, 8, AxisLabel(g.gain_.bottom, false), 11);
    At(b, 3, 68, AxisLabel(g.phase_.top, false), 11);
    At(b, 8, 68, AxisLabel(g.phase_.perDivision, false), 11);
    At(b, 9, 68, " /DIV", 11);
    At(b, 16, 68, AxisLabel(g.phase_.bottom, false), 11);
    for (int i = 0; i < 5; ++i) At(b, 17, 14 + 12 * i, AxisLabel(std::pow(10.0f, float(g.e_ - 2 + i)), false), 11);
    DesignBlock(b, 1, "Current Design", d.responseType, d.filterType, d.order, d.rippleDb, d.aminDb, d.fc, false);
    At(b, 19, 31, "Freq", 12);
    At(b, 19, 37, "Gain(dB)", 12);
    At(b, 19, 47, "Phase", 12);
    if (help)
      At(b, 18, 23, std::string("Use <") + char(27) + ">,<" + char(26) + ">,<" + char(24) + ">,<" + char(25) +
                        "> to move cursor", 13);
    legend();
    g.Axes(3);
    g.Curve(freq, gain, 1, g.n_, g.gain_, 12, true, false);
    g.Curve(freq, phase, 1, g.n_, g.phase_, 10, false, false);
    if (zeroLine) {
      g.GainWindow();
      b.line(g.Left() - 0.1, 0, g.Right() + 0.1, 0, 9, BasicScreen::Box::none, 0xCCCC);
    }
    drawCursor(cursor, 13);
    readOut();
  };

  drawAll();
  for (;;) {
    // An extended key arrives as 0 followed by its scan code; adding 256 keeps it apart from
    // ordinary characters.
    int key = m.getch();
    if (key == 0) key = 256 + m.getch();
    const int old = cursor;
    int step = 0;
    if (key == 256 + 0x4B) step = -1;
    else if (key == 256 + 0x4D) step = 1;
    else if (key == 256 + 0x48) step = 10;
    else if (key == 256 + 0x50) step = -10;
    if (step != 0) {
      cursor = std::clamp(cursor + step, 1, std::max(1, std::min(kPoints, g.n_)));
      if (help) {
        help = false;
        At(b, 18, 23, std::string(34, ' '), 13);
      }
      drawCursor(old, 0);
      // Erasing the mark also damages a dashed decade line under it. Those lines stand at points
      // 1, 51, 101, 151 and 201, so they are redrawn when a single step has just left one, and
      // after each step of ten.
      if (std::abs(step) == 10 || cursor == 2 || cursor == 50 || cursor == 52 || cursor == 100 || cursor == 102 ||
          cursor == 150 || cursor == 152 || cursor == 200)
        g.Decades(3);
      drawCursor(cursor, 13);
      readOut();
    } else if (key == 256 + 0x3B || key == 's' || key == 'S') {
      // Replaces any sweep stored earlier. The decade is kept along with the data because a later
      // recall needs it to line up the two frequency axes.
      mem.decade = g.e_ - 2;
      mem.responseType = d.responseType;
      mem.fc = d.fc;
      mem.filterType = d.filterType;
      mem.order = d.order;
      mem.rippleDb = d.rippleDb;
      mem.aminDb = d.aminDb;
      mem.freq = freq;
      mem.gain = gain;
      mem.phase = phase;
      d.plotStored = 1;
      legend();
      At(b, 22, 35, "Data stored...", 13);
      m.delay(500);
      At(b, 22, 35, std::string(14, ' '), 13);
    } else if (key == 256 + 0x3C || key == 'r' || key == 'R') {
      if (d.plotStored != 1) {
        clearMessages();
        At(b, 22, 33, "No data in buffer", 13);
        At(b, 23, 32, "<Space> to continue", 13);
        while (m.getch() != ' ') {}
        clearMessages();
        legend();
      } else if (mem.overlay) {
        mem.overlay = false;
        zeroLine = false;
        // If the zero line had raised the axis, its old top returns here, since the line is
        // switched off along with the overlay.
        if (topChanged) g.gain_.top = savedTop, g.gain_.perDivision = (g.gain_.top - g.gain_.bottom) / 10, topChanged = false;
        drawAll();
      } else {
        mem.overlay = true;
        // With 50 points to a decade, a current axis starting at 2 and a stored one starting at 1
        // give an offset of 50, so current point 1 pairs with stored point 51. Four or more
        // decades apart, the axes have at most an end point in common.
        offset = ((g.e_ - 2) - mem.decade) * 50;
        if (std::abs((g.e_ - 2) - mem.decade) >= 4) {
          clearMessages();
          At(b, 22, 24, "No data in current frequency range..", 13);
          At(b, 23, 30, "<Space> to continue", 13);
          while (m.getch() != ' ') {}
          clearMessages();
          legend();
          mem.overlay = false;
        } else {
          overlay();
        }
      }
    } else if (key == 256 + 0x3D || key == 'z' || key == 'Z') {
      if (!zeroLine) {
        // With the top below 0 dB the line would lie off the axis, so the top is raised to 20 and
        // the old one kept. The curves then need a full redraw.
        if (g.gain_.top < 0) {
          savedTop = g.gain_.top;
          topChanged = true;
          g.gain_.top = 20;
          g.gain_.perDivision = (g.gain_.top - g.gain_.bottom) / 10;
        }
        zeroLine = true;
        drawAll();
        if (mem.overlay) overlay();
      } else {
        zeroLine = false;
        if (topChanged) {
          g.gain_.top = savedTop;
          g.gain_.perDivision = (g.gain_.top - g.gain_.bottom) / 10;
          topChanged = false;
        }
        drawAll();
        if (mem.overlay) overlay();
      }
    } else if (key == ' ' || key == 'e' || key == 'E') {
      break;
    }
  }
  // The stored sweep stays in mem for the next call, but that call starts with the overlay off.
  mem.overlay = false;
  b.view_off();
  b.window_off();
  b.cls();
  b.screen(0);
  m.set_video_mode(3);
  b.color(0, 11);
  return true;
}

// Draws one still picture with no cursor, storage or overlay, and leaves it up until Space is
// pressed.
bool CgaPlot(pc::Machine& m, svf::DesignRecord& d) {
  BasicScreen& b = m.basic();
  if (b.screen(1) != 0) return false;
  b.color(0);
  const auto freq = Vec(d.freqArr), gain = Vec(d.gainArr), phase = Vec(d.phaseArr);
  Graph g(m, d, true);
  b.cls();
  b.line(54, 13, 264, 154, 1, BasicScreen::Box::filled);
  b.line(54, 13, 264, 154, 3, BasicScreen::Box::outline);
  b.line(60, 4, 63, 7, 2, BasicScreen::Box::filled);
  b.line(258, 4, 260, 7, 3, BasicScreen::Box::filled);
  b.draw_text(1, 0, "gain(dB)", 1);
  b.draw_text(271, 0, std::string(1, char(237)) + "(deg)", 1);
  b.draw_text(100, 190, "<SPACE> TO EXIT", 1);
  b.draw_text(149, 173, "Freq", 3);
  At(b, 10, 1, "dB/DIV", 3);
  At(b, 1, 17, "VX 318", 3);
  static constexpr int cols[5] = {6, 13, 19, 25, 31};
  for (int i = 0; i < 5; ++i) At(b, 21, cols[i], AxisLabel(std::pow(10.0f, float(g.e_ - 2 + i)), true), 3);
  At(b, 3, 3, AxisLabel(g.gain_.top, true), 3);
  At(b, 9, 1, AxisLabel(g.gain_.perDivision, true), 3);
  At(b, 19, 3, AxisLabel(g.gain_.bottom, true), 3);
  At(b, 3, 35, AxisLabel(g.phase_.top, true), 3);
  At(b, 19, 35, AxisLabel(g.phase_.bottom, true), 3);
  At(b, 10, 35, AxisLabel(g.phase_.perDivision, true), 3);
  At(b, 11, 35, " /DIV", 3);
  // The viewport has the same corners as the filled box drawn above, so the curves are clipped to
  // that box.
  b.view(54, 13, 264, 154, -1, -1, true);
  g.Axes(0);
  g.Curve(freq, gain, 1, g.n_, g.gain_, 2, false, false);
  g.Curve(freq, phase, 1, g.n_, g.phase_, 3, false, false);
  while (m.getch() != ' ') {}
  b.view_off();
  b.window_off();
  b.cls();
  b.screen(0);
  m.set_video_mode(3);
  b.color(0, 11);
  return true;
}

}  // namespace svfdesign
