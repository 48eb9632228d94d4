// rotavis's pictures beside the field window on the headless PC: the sine window with its scrolling trace or fixed cursor, the instantaneous values window, the small phasor and MMF window and the RMS phasor diagram.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "conlib/build_config.h"
#include "conlib/cmplx.h"
#include "conlib/strconv.h"
#include "machines/case_file.h"
#include "machines/machine_equations.h"
#include "machines/tests/rotavis_fixture.h"
#include "platform/pc/gfx/video_card.h"

namespace machines {
namespace {

using namespace machines::testing;
using cd = std::complex<double>;

// Screen origins of the windows.
constexpr int kSineX = 127, kSineY = 250;  // sine window
constexpr int kBoxX = 365, kBoxY = 25;     // options, values and phasor window
constexpr int kFieldX = 19, kFieldY = 12;  // field window
constexpr int kStrip = 336;                // plot columns of the sine window
constexpr int kRows = 97;                  // plot rows (screen 251 to 347)
constexpr int kMarker = 295;               // screen column of the scrolling marker
constexpr double kRad = 0.01745329252;
// The case colours of kDefaultColors: sines, sine axis.
constexpr int kSin[3] = {2, 7, 14};
constexpr int kAxis = 4;

// A number as the program writes it: mkstr, right-aligned in its width.
std::string num(double v, int width, int decimals) {
  std::string t = conlib::mkstr(v, width, decimals);
  return t.size() < std::size_t(width) ? std::string(std::size_t(width) - t.size(), ' ') + t : t;
}

frecord current_case(const std::string& d, std::array<double, 6> v) {
  frecord r = balanced(d);
  r.power_type = 'I';
  r.am = v[0], r.aa = v[1], r.bm = v[2], r.ba = v[3], r.cm = v[4], r.ca = v[5];
  return r;
}
frecord reread(const frecord& r) { return read_case_file(case_file_text({r})).records.at(0); }

// Case list to the animation's first step of the file's first record.
std::string to_animation(const std::string& file, char kind = 'I') {
  std::string s = open_file(file) + "{await Page}{Enter}{await Display Options}{Enter}";
  if (kind == 'I') s += "{await number of poles}{Enter}{Enter}{await one line descriptor}{Enter}";
  if (kind == 'V') s += plain_questions;
  if (kind == 'L')
    s += "{await Modify terminal}y{await Choice}{Enter}{await Enter line-to-line}1{Enter}1{Enter}1{Enter}{await per-unit}y"
         "{await Modify machine}{Enter}{await number of poles}{Enter}{Enter}{await one line descriptor}{Enter}";
  return s + "{await Options:}";
}

// The case solved as the animation solves it (ungrounded for a voltage case), in the
// program's own number build.
Solution solved(const frecord& r, int connection) {
  conlib::Setup setup(conlib::Build::rotavis);
  Solution sol;
  sol.connection_type = connection;
  calc_seqvals(sol, r);
  return sol;
}
cd rect(cmplx c) { return {c.x, c.y}; }
cd polar(double m, double deg) { return std::polar(m, deg * kRad); }

// The symmetrical components of three phasors, by the textbook transform.
std::array<cd, 3> sequences(const std::array<cd, 3>& p) {
  const cd a = std::polar(1.0, 120 * kRad);
  return {(p[0] + p[1] + p[2]) / 3.0, (p[0] + a * p[1] + a * a * p[2]) / 3.0, (p[0] + a * a * p[1] + a * p[2]) / 3.0};
}

// ---- the sine window's plot strip as a picture of colour numbers ----

using Strip = std::vector<std::array<int, kStrip>>;  // kRows rows from screen row 251

// The strip right after drawing: the axis, the fixed-cursor guide line, the samples.
Strip sine_strip(const Phasors& values, double ai, bool scrolling) {
  Strip s(kRows);
  for (auto& r : s) r.fill(0);
  const int W = kStrip, m = 49, A = 48;
  std::array<double, 3> mag{}, ang{};
  double big = 0;
  {
    conlib::Setup setup(conlib::Build::rotavis);
    for (std::size_t i = 0; i < 3; ++i) {
      cmplx c = values[i];
      conlib::conv2polar(&c);
      mag[i] = c.x;
      ang[i] = c.y * kRad;
      big = std::max(big, c.x);
    }
  }
  for (double& v : mag) v = big > 0 ? v / big : 0;
  for (int c = 1; c <= W; ++c) s[m - 1][c - 1] = kAxis;
  if (!scrolling)
    for (int r = 1; r <= kRows; ++r) s[r - 1][W / 2] = kAxis;  // column W / 2 + 1
  const int n = int(360 / ai + 0.5);
  const float step = float(W) / float(n);
  const int start = scrolling ? W / 2 - 1 : 0;
  for (int k = 0; k < n; ++k) {
    const int x = (int(double(float(k) * step) + 0.5) + start) % W + 1;
    const double th = k * (ai * kRad);
    for (std::size_t p = 0; p < 3; ++p) {
      int y = int(std::cos(th + ang[p]) * A * mag[p]);
      s[std::size_t(m - y - 1)][std::size_t(x - 1)] = kSin[p];
    }
  }
  return s;
}

// The strip turned `left` columns to the left as a ring, with a full-height XOR line in
// colour 15 at plot column `line` (1 to 336).
Strip shown(const Strip& base, int left, int line) {
  Strip s = base;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kStrip; ++c) s[std::size_t(r)][std::size_t(c)] = base[std::size_t(r)][std::size_t(((c + left) % kStrip + kStrip) % kStrip)];
  for (int r = 0; r < kRows; ++r) s[std::size_t(r)][std::size_t(line - 1)] ^= 15;
  return s;
}

// The pixels of the strip that differ from `want`, with the first few named.
std::string strip_faults(const Snap& snap, const Strip& want) {
  int bad = 0;
  std::string first;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kStrip; ++c) {
      int got = snap.colour(kSineX + 1 + c, kSineY + 1 + r), w = want[std::size_t(r)][std::size_t(c)];
      if (got == w) continue;
      if (++bad <= 5)
        first += " (" + std::to_string(kSineX + 1 + c) + "," + std::to_string(kSineY + 1 + r) + ") " + std::to_string(got) + " not " + std::to_string(w);
    }
  return bad == 0 ? "" : std::to_string(bad) + " pixels differ:" + first;
}

// The plot column of step i (from 1): the scrolling trace's column, or the cursor's.
int step_column(int i, bool scrolling) {
  const float step = float(kStrip) / 72.0f;  // ai 5: 72 steps a cycle
  return (int(double(float(i - 1) * step) + 0.5) + (scrolling ? 167 : 0)) % kStrip + 1;
}

void expect_frame_and_legend(const Snap& s, const char* names[3]) {
  // Frame and separator in the border colour, the legend in the sine window's text colour.
  for (int y : {260, 300, 340}) {
    EXPECT_EQ(s.colour(kSineX, y), 15) << y;
    EXPECT_EQ(s.colour(kSineX + 397, y), 15) << y;
    EXPECT_EQ(s.colour(kSineX + 337, y), 15) << y;
  }
  // The top edge is shared with the field window's bottom one (the phasor diagram frames
  // that in its own colour): only its part beyond the field window.
  for (int x : {140, 300, 470, 520}) {
    if (x > 359) { EXPECT_EQ(s.colour(x, kSineY), 15) << x; }
    EXPECT_EQ(s.colour(x, kSineY + 98), 15) << x;
  }
  EXPECT_TRUE(s.has_text("Legend", kSineX + 342, kSineY + 7, 3));
  const int ys[3] = {29, 51, 73};  // 15 + g, then g + 8 apart, g = (98 - 39) / 4
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(s.has_text(names[k], kSineX + 371, kSineY + ys[k], 3)) << names[k];
    for (int x = 347; x <= 366; ++x) EXPECT_EQ(s.colour(kSineX + x, kSineY + ys[k] + 4), kSin[k]) << names[k] << " " << x;
  }
}

const char* kCurrentNames[3] = {"Ia", "Ib", "Ic"};
const char* kVoltageNames[3] = {"Va", "Vb", "Vc"};

TEST(WindowSteps, PixelStepAndColumns) {
  // ai 5 over the 336 plot columns: 72 steps of 336 / 72 pixels in single precision.
  EXPECT_EQ(int(360 / 5.0 + 0.5), 72);
  EXPECT_EQ(float(kStrip) / 72.0f, 4.6666665f);
  const int scrolled[] = {168, 173, 177, 182, 187, 191};
  const int fixed[] = {1, 6, 10, 15, 20, 24};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(step_column(i, true), scrolled[i - 1]) << i;
    EXPECT_EQ(step_column(i, false), fixed[i - 1]) << i;
  }
  EXPECT_EQ(kSineX + step_column(1, true), kMarker);  // step 1 under the marker
  EXPECT_EQ(step_column(73, true), 168);              // the cycle closes round the strip
}

struct SineCase {
  const char* name;
  std::array<double, 6> currents;  // Ia, angle, Ib, angle, Ic, angle
  bool scrolling;
};

TEST_F(Rotavis, SineWindowAtTheFirstStep) {
  // The strip as drawn, pixel for pixel, with the marker (scrolling) or the cursor on
  // step 1; a zero phase lies on the axis, all three zero give flat traces.
  const SineCase cases[] = {
      {"balanced", {10, 0, 10, -120, 10, 120}, true},
      {"unbalanced", {10, 30, 5, -90, 8, 150}, true},
      {"phase b zero", {10, 0, 0, 0, 5, 120}, true},
      {"all zero", {0, 0, 0, 0, 0, 0}, true},
      {"fixed cursor", {10, 30, 5, -90, 8, 150}, false},
  };
  for (const SineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const frecord r = reread(current_case(c.name, c.currents));
    write("S.DAT", case_file_text({r}));
    std::vector<std::string> args;
    if (!c.scrolling) args.push_back("-S");
    run(to_animation("S.DAT") + "{snap s}", args);
    ASSERT_EQ(snaps.count("s"), 1u);
    const Snap& s = snaps.at("s");
    ASSERT_TRUE(s.graphics);
    expect_frame_and_legend(s, kCurrentNames);
    const Strip base = sine_strip(solved(r, 0).phascurs, r.ai, c.scrolling);
    EXPECT_EQ(strip_faults(s, shown(base, 0, c.scrolling ? 168 : 1)), "");
    if (!c.scrolling) {
      // The cursor runs over the frame too: white XOR white.
      EXPECT_EQ(s.colour(kSineX + 1, kSineY), 0);
      EXPECT_EQ(s.colour(kSineX + 1, kSineY + 98), 0);
      EXPECT_EQ(s.colour(kSineX + 169, 260), kAxis);  // the guide line at W / 2 + 1
    } else {
      EXPECT_EQ(s.colour(kMarker, kSineY), 15);  // the marker stops short of the frame
    }
  }
}

TEST_F(Rotavis, SineTraceFollowsSingleSteps) {
  // Space, then Right, Right, Left: the trace turns left by the steps' columns and back,
  // the current step's samples standing under the marker; without scrolling the cursor
  // moves instead.
  const frecord r = reread(current_case("steps", {10, 30, 5, -90, 8, 150}));
  write("S.DAT", case_file_text({r}));
  const Phasors values = solved(r, 0).phascurs;
  const std::string script = to_animation("S.DAT") + "{Space}{await Instantaneous Field Values}{snap 1}{Right}{wait 1}{snap 2}"
                                                     "{Right}{wait 1}{snap 3}{Left}{wait 1}{snap back}";
  const std::pair<const char*, int> at[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"back", 2}};
  for (bool scrolling : {true, false}) {
    SCOPED_TRACE(scrolling ? "scrolling" : "fixed cursor");
    run(script, scrolling ? std::vector<std::string>{} : std::vector<std::string>{"-S"});
    const Strip base = sine_strip(values, r.ai, scrolling);
    for (auto [name, step] : at) {
      SCOPED_TRACE(name);
      ASSERT_EQ(snaps.count(name), 1u);
      const Snap& s = snaps.at(name);
      const int col = step_column(step, scrolling);
      if (scrolling) {
        EXPECT_EQ(strip_faults(s, shown(base, col - 168, 168)), "");
        // Phase a's sample of this step, under the marker.
        double a = std::atan2(values[0].y, values[0].x);
        int y = int(std::cos((step - 1) * 5 * kRad + a) * 48);
        EXPECT_EQ(s.colour(kMarker, kSineY + 49 - y), kSin[0] ^ 15) << y;
      } else {
        EXPECT_EQ(strip_faults(s, shown(base, 0, col)), "");
        EXPECT_EQ(s.colour(kSineX + col, kSineY), 0);
      }
    }
  }
}

TEST_F(Rotavis, SineWindowRunningAndRestart) {
  // Ten steps running on, then R: the trace or the cursor back at step 1, the saved
  // picture of the sine window put back when it scrolls.
  const frecord r = reread(current_case("restart", {10, 30, 5, -90, 8, 150}));
  write("S.DAT", case_file_text({r}));
  const Phasors values = solved(r, 0).phascurs;
  for (bool scrolling : {true, false}) {
    SCOPED_TRACE(scrolling ? "scrolling" : "fixed cursor");
    run(to_animation("S.DAT") + "{wait 10}{snap run}R{snap restart}", scrolling ? std::vector<std::string>{} : std::vector<std::string>{"-S"});
    ASSERT_EQ(snaps.count("restart"), 1u);
    const Strip base = sine_strip(values, r.ai, scrolling);
    const int col = step_column(11, scrolling);
    EXPECT_EQ(strip_faults(snaps.at("run"), scrolling ? shown(base, col - 168, 168) : shown(base, 0, col)), "");
    EXPECT_EQ(strip_faults(snaps.at("restart"), shown(base, 0, scrolling ? 168 : 1)), "");
  }
}

struct ValuesCase {
  const char* name;
  std::array<double, 6> currents;
  int rights;  // single steps on from the first
};

TEST_F(Rotavis, InstantaneousFieldValues) {
  // The values window of single-step state against cos(theta + angle) x magnitude x sqrt 2
  // and the field of the three windings, at the window's own positions.
  const ValuesCase cases[] = {
      {"balanced at 10 degrees", {10, 0, 10, -120, 10, 120}, 2},
      {"unbalanced at 5 degrees", {10, 30, 5, -90, 8, 150}, 1},
      {"unbalanced at 0", {10, 30, 5, -90, 8, 150}, 0},
  };
  for (const ValuesCase& c : cases) {
    SCOPED_TRACE(c.name);
    write("S.DAT", case_file_text({current_case(c.name, c.currents)}));
    std::string script = to_animation("S.DAT") + "{Space}{await Instantaneous Field Values}";
    for (int i = 0; i < c.rights; ++i) script += "{Right}{wait 1}";
    run(script + "{snap v}");
    const Snap& v = snaps.at("v");
    const int X = kBoxX, Y = kBoxY, g = 13;  // c = 129, g = (207 - 112) / 7
    EXPECT_TRUE(v.has_text("Instantaneous Field Values", X + 25, Y + g, 15));
    const double theta = c.rights * 5 * kRad;
    conlib::Setup setup(conlib::Build::rotavis);
    std::array<double, 3> inst{};
    for (int p = 0; p < 3; ++p) {
      const double mag = c.currents[std::size_t(2 * p)], ang = c.currents[std::size_t(2 * p + 1)] * kRad;
      inst[std::size_t(p)] = std::cos(theta + ang) * mag * std::sqrt(2.0);
      double deg = (ang + theta) / kRad;
      if (deg < 0) deg += 360;
      const int y = 2 * g + 8 + p * (g + 24);
      const char letter = char('a' + p);
      EXPECT_TRUE(v.has_text(std::string("Phase ") + letter, X + 97, Y + y, 15)) << letter;
      EXPECT_TRUE(v.has_text(" Inst. Value: " + num(inst[std::size_t(p)], 9, 4) + " Amps", X + 17, Y + y + 8, 15))
          << v.text_at(X + 17, Y + y + 8);
      EXPECT_TRUE(v.has_text(std::string("\xE8 from ") + letter + " Max: " + num(deg, 8, 3) + "\xF8", X + 17, Y + y + 16, 15))
          << v.text_at(X + 17, Y + y + 16);
    }
    // The winding field: the three axes 120 degrees apart, in peak amperes.
    const double fx = inst[0] - 0.5 * (inst[1] + inst[2]), fy = std::sqrt(3.0) / 2 * (inst[1] - inst[2]);
    double phase = std::atan2(fy, fx) / kRad;
    if (phase < 0) phase += 360;
    const int y = 2 * g + 8 + 3 * (g + 24);
    EXPECT_TRUE(v.has_text("Total Field", X + 89, Y + y, 14));
    EXPECT_TRUE(v.has_text("   Magnitude: " + num(std::hypot(fx, fy), 13, 4), X + 9, Y + y + 8, 14)) << v.text_at(X + 9, Y + y + 8);
    EXPECT_TRUE(v.has_text("       Phase: " + num(phase, 13, 4) + "\xF8", X + 9, Y + y + 16, 14)) << v.text_at(X + 9, Y + y + 16);
    EXPECT_TRUE(v.has_text("Single Step:  \x1A Forw  \x1B Back", X + 17, Y + y + g + 24, 3));
    EXPECT_TRUE(v.has_text("Press any key to resume . .", X + 21, Y + y + g + 32, 3));
  }
  // Balanced: the field is 1.5 times the peak phase current along theta.
  EXPECT_EQ(num(1.5 * 10 * std::sqrt(2.0), 13, 4), num(21.2132, 13, 4));
}

// ---- the small phasor window ----

// The colour an arrow's tip shows when drawn in XOR over the window's axes.
int xor_over_axes(int colour, Pt t, int cx, int cy, int top, int bottom, int half) {
  bool on_axis = (t.x == cx && t.y >= top && t.y <= bottom) || (t.y == cy && t.x >= cx - half && t.x <= cx + half);
  return on_axis ? colour ^ kAxis : colour;
}

std::string value_line(const std::string& label, double m, double deg, int units, char unit) {
  cmplx c{m, deg};
  if (units == 0) conlib::conv2rect(&c);
  std::string first, second;
  conlib::cmplx_mkstr(c, &first, &second, 7, 2, units);
  char buf[100];
  if (units == 0) std::snprintf(buf, sizeof buf, "%8s = %7s +j %7s%c", label.c_str(), first.c_str(), second.c_str(), unit);
  else std::snprintf(buf, sizeof buf, "%8s = %7s%c %7s\xF8", label.c_str(), first.c_str(), unit, second.c_str());
  return buf;
}

struct PhasorWindowCase {
  const char* name;
  char kind;                  // 'I' currents typed, 'V' voltages typed and shown in the sines
  std::array<double, 6> set;  // the set the window shows: magnitude, degrees for a, b, c
  char key;                   // X vectors, M MMFs
};

TEST_F(Rotavis, PhasorWindowVectorsAndMmfs) {
  // X and M: the window's titles, the three arrows at the instant, their values in single
  // step (vectors positive with the angle turned, MMFs signed along 0, 120 and 240
  // degrees), and the arrows moved on by a step; with voltage sines, X shows voltages.
  const std::array<double, 6> cur = {10, 30, 5, -90, 8, 150}, volt = {1, 0, 1, -120, 0.9, 120};
  const PhasorWindowCase cases[] = {
      {"current vectors", 'I', cur, 'X'}, {"current MMFs", 'I', cur, 'M'}, {"voltage vectors", 'V', volt, 'X'}};
  const int vx = 129, vy = 103, R = 103, cx = kBoxX + vx, cy = kBoxY + vy + 10;
  const int half = int(kEgaAspect * (R - 15));
  for (const PhasorWindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool mmfs = c.key == 'M', volts = c.kind == 'V';
    frecord r = c.kind == 'I' ? current_case(c.name, c.set) : balanced(c.name, 0.9);
    write("S.DAT", case_file_text({r}));
    // The scale from the set's own sequences; the direction sign from the currents'.
    std::array<cd, 3> ph{};
    for (int p = 0; p < 3; ++p) ph[std::size_t(p)] = polar(c.set[std::size_t(2 * p)], c.set[std::size_t(2 * p + 1)]);
    const auto seq = sequences(ph);
    double scale = 0;
    for (int p = 0; p < 3; ++p) scale = std::max({scale, std::abs(ph[std::size_t(p)]), std::abs(seq[std::size_t(p)])});
    const Solution sol = solved(reread(r), volts ? 1 : 0);
    const bool positive = std::hypot(sol.seqcurs[1].x, sol.seqcurs[1].y) >= std::hypot(sol.seqcurs[2].x, sol.seqcurs[2].y);
    ASSERT_TRUE(positive);

    const std::string title = mmfs ? "Inst. Field Values MMFS" : "Inst. Phase Vectors";
    std::string script = to_animation("S.DAT", c.kind);
    if (volts) script += "V{await Sta. Fld.}";  // the voltage sines, and the animation from its start
    run(script + c.key + "{await " + title + "}{snap w}{Space}{await Forw}{snap s}{Right}{wait 1}{snap r}");
    ASSERT_EQ(snaps.count("r"), 1u);
    // The window opens at step 2 (5 degrees); Space holds it there; Right moves to 10.
    const std::pair<const char*, double> at[] = {{"w", 5}, {"s", 5}, {"r", 10}};
    for (auto [name, deg] : at) {
      SCOPED_TRACE(name);
      const Snap& s = snaps.at(name);
      const bool single = std::string(name) != "w";
      if (mmfs) {
        EXPECT_TRUE(s.has_text("Inst. Field Values MMFS", kBoxX + vx - 92, kBoxY + 4, 14));
        if (!single) { EXPECT_TRUE(s.has_text("Balanced Wound Stator", kBoxX + vx - 86, kBoxY + 14, 14)); }
      } else {
        EXPECT_TRUE(s.has_text("Inst. Phase Vectors", kBoxX + vx - 76, kBoxY + 4, 14));
        if (!single) { EXPECT_TRUE(s.has_text(volts ? "Voltages" : "Currents", kBoxX + vx - 32, kBoxY + 14, 14)); }
      }
      // The single-step key line takes the place of the window's own.
      EXPECT_EQ(s.has_text("Space-single step  Other-quit", kBoxX + vx - 116, kBoxY + 207 - 10, 3), !single);
      // The pairs: value at the instant, angle of the phasor (b and c exchanged for a
      // positive-sequence case) or of the winding.
      std::array<double, 3> value{}, angle{};
      for (int p = 0; p < 3; ++p) {
        value[std::size_t(p)] = c.set[std::size_t(2 * p)] / scale * std::cos(deg * kRad + c.set[std::size_t(2 * p + 1)] * kRad);
        angle[std::size_t(p)] = mmfs ? p * 2.0943951 : c.set[std::size_t(2 * p + 1)] * kRad;
      }
      if (!mmfs && positive) std::swap(angle[1], angle[2]);
      for (int p = 0; p < 3; ++p) {
        Pt t = arrow_tip(cx, cy, angle[std::size_t(p)], int(value[std::size_t(p)] * (R - 25)));
        EXPECT_EQ(s.colour(t.x, t.y), xor_over_axes(kSin[p], t, cx, cy, kBoxY + vy - R + 25, kBoxY + vy + R - 5, half))
            << "phase " << p << " tip " << t.x << "," << t.y;
      }
      if (!single) continue;
      // Plain figures: at 5 degrees phase c of the current case (8 A at 150) is negative,
      // shown turned round as a vector (at b's angle, -90) and signed as an MMF.
      if (c.kind == 'I' && std::string(name) == "s") {
        EXPECT_TRUE(s.shows(mmfs ? " MMF \xE8" "c  =   -7.25A  240.00\xF8" : "Phase Ic =    7.25A   90.00\xF8"));
      }
      // The single-step lines.
      EXPECT_TRUE(s.has_text(std::string("\x1A Forw  \x1B Back  ") + c.key + "-continue", kBoxX + vx - 104, kBoxY + 197, 3));
      conlib::Setup setup(conlib::Build::rotavis);
      const char* labels[3] = {"Phase Ia", "Phase Ib", "Phase Ic"};
      if (volts) labels[0] = "Phase Va", labels[1] = "Phase Vb", labels[2] = "Phase Vc";
      if (mmfs) labels[0] = " MMF \xE8" "a ", labels[1] = " MMF \xE8" "b ", labels[2] = " MMF \xE8" "c ";
      for (int p = 0; p < 3; ++p) {
        double m = scale * value[std::size_t(p)], a = angle[std::size_t(p)] * 57.29577951;
        if (!mmfs && m < 0) {
          m = -m;
          a += 180;
          if (a > 360) a -= 360;
        }
        EXPECT_TRUE(s.has_text(value_line(labels[p], m, a, 1, volts ? 'V' : 'A'), kBoxX + vx - 120, kBoxY + 16 + 8 * p, kSin[p]))
            << s.text_at(kBoxX + vx - 120, kBoxY + 16 + 8 * p);
      }
    }
  }

}

TEST_F(Rotavis, PhasorWindowAcrossACycleEnd) {
  // The arrows come off at the end of a cycle: at the same step of the next cycle the
  // phasor window is as it was, with no arrow of the cycle's last step left behind, and
  // the sine window too.  (The field window keeps its arc's dots of the cycle.)
  write("S.DAT", case_file_text({current_case("cycles", {10, 30, 5, -90, 8, 150})}));
  for (char key : {'X', 'M'}) {
    SCOPED_TRACE(std::string(1, key));
    run(to_animation("S.DAT") + key + "{wait 12}{snap first}{wait 72}{snap second}");
    ASSERT_EQ(snaps.count("second"), 1u);
    const Snap &a = snaps.at("first"), &b = snaps.at("second");
    auto differ = [&](int x0, int y0, int x1, int y1) {
      int n = 0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += a.pixels.at(x, y) != b.pixels.at(x, y);
      return n;
    };
    EXPECT_EQ(differ(kBoxX, kBoxY, kBoxX + 259, kBoxY + 207), 0);
    EXPECT_EQ(differ(kSineX, kSineY, kSineX + 397, kSineY + 98), 0);
  }
}

// ---- the RMS phasor diagram ----

const char* kSeqCur[3] = {"Zero Ia0", " Pos Ia1", " Neg Ia2"};
const char* kSeqVolt[3] = {"Zero Va0", " Pos Va1", " Neg Va2"};
const char* kPhaseCur[3] = {"Phase Ia", "Phase Ib", "Phase Ic"};
const char* kPhaseVolt[3] = {"Phase Va", "Phase Vb", "Phase Vc"};

// The three value lines of a set (rectangular phasors) at (x, y), 8 apart, in the sine colours.
void expect_lines(const Snap& s, const char* const labels[3], const Phasors& values, int x, int y, int units, char unit) {
  conlib::Setup setup(conlib::Build::rotavis);
  for (int p = 0; p < 3; ++p) {
    cmplx c = values[std::size_t(p)];
    if (std::fabs(c.x) <= 1e-30 && std::fabs(c.y) <= 1e-30) c = {0, 0};
    else conlib::conv2polar(&c);
    EXPECT_TRUE(s.has_text(value_line(labels[p], c.x, c.y, units, unit), x, y + 8 * p, kSin[p]))
        << labels[p] << ": " << s.text_at(x, y + 8 * p) << " | " << value_line(labels[p], c.x, c.y, units, unit);
  }
}

// The arrows of a set drawn from (cx, cy) with unit 78 over the set's scale: each tip in
// its sine colour.
void expect_tips(const Snap& s, const Phasors& values, double scale, int cx, int cy) {
  conlib::Setup setup(conlib::Build::rotavis);
  for (int p = 0; p < 3; ++p) {
    cmplx c = values[std::size_t(p)];
    conlib::conv2polar(&c);  // the angle in degrees as the program keeps it
    const int len = int(c.x / scale * 78);
    if (len == 0) continue;
    Pt t = arrow_tip(cx, cy, c.y * kRad, len);
    EXPECT_EQ(s.colour(t.x, t.y), kSin[p]) << "arrow " << p << " at " << t.x << "," << t.y;
  }
}

double scale_of(const Phasors& a, const Phasors& b) {
  double m = 0;
  for (const Phasors* set : {&a, &b})
    for (const cmplx& c : *set) m = std::max(m, std::hypot(c.x, c.y));
  return m;
}

struct DiagramCase {
  const char* name;
  char kind;  // 'I' currents typed, 'V' voltages, 'L' line-to-line magnitudes
};

TEST_F(Rotavis, PhasorDiagram) {
  // P, then R, P: the sequence set in the options window and the phase set in the field
  // window, their values polar, rectangular, polar again; the key lines by the case;
  // V and I switch the set and the sine window's kind; G toggles the grounding of a
  // voltage case and leaves a line-to-line case as it was; ESC leaves, and the animation
  // screen is drawn again.
  const frecord cur = reread(current_case("currents", {10, 30, 5, -90, 8, 150}));
  const frecord volt = reread(balanced("voltages", 0.9));
  const DiagramCase cases[] = {{"current case", 'I'}, {"voltage case", 'V'}, {"line-to-line case", 'L'}};
  const int ox = kBoxX + 129, oy = kBoxY + 103 + 10;  // the options window's arrow origin
  const int fx = kFieldX + 170, fy = kFieldY + 119 + 12;
  for (const DiagramCase& c : cases) {
    SCOPED_TRACE(c.name);
    const frecord& r = c.kind == 'I' ? cur : volt;
    write("S.DAT", case_file_text({r}));
    std::string script = to_animation("S.DAT", c.kind) + "P{await Phase Vectors (RMS)}{snap p}R{snap r}P{snap p2}";
    if (c.kind == 'V')
      script += "V{await I - Current Phasors}{snap v}I{await V - Voltage Phasors}{snap i}G{await  (Grounded Wye) }{snap g}"
                "G{await (Ungrounded Wye)}{snap g2}";
    if (c.kind == 'L') script += "G{snap g}V{await I - Current Phasors}{snap v}";
    run(script + "{Esc}{await Sta. Fld.}{snap out}");
    ASSERT_EQ(snaps.count("out"), 1u);

    // The solution the diagram shows: the typed connection of a current case, else ungrounded.
    Solution sol;
    if (c.kind == 'L') {
      // Per-unit line-to-line magnitudes 1, 1, 1 as the questions turn them: phase
      // voltages 1 at -30, -150, 90.
      frecord l = r;
      l.perunit = 1;
      {
        conlib::Setup setup(conlib::Build::rotavis);
        ASSERT_TRUE(line_to_line(sol, l, 1, 1, 1));
      }
      l.l2lmags = 1;
      EXPECT_NEAR(l.aa, -30, 1e-6);
      EXPECT_NEAR(l.ca, 90, 1e-6);
      sol = solved(l, 1);
    } else {
      sol = solved(r, c.kind == 'I' ? 0 : 1);
    }
    double cscale = scale_of(sol.phascurs, sol.seqcurs);
    if (c.kind == 'V') cscale = std::max(cscale, scale_of(solved(r, 0).phascurs, solved(r, 0).seqcurs));
    const double vscale = scale_of(sol.phasvolts, sol.seqvolts);
    if (c.kind == 'I') {
      // The library's sequences against the textbook transform.
      std::array<cd, 3> ph{};
      for (int p = 0; p < 3; ++p) ph[std::size_t(p)] = rect(sol.phascurs[std::size_t(p)]);
      const auto seq = sequences(ph);
      for (int p = 0; p < 3; ++p) EXPECT_NEAR(std::abs(seq[std::size_t(p)] - rect(sol.seqcurs[std::size_t(p)])), 0, 1e-9);
    }

    const std::string connection = c.kind == 'I' ? " (Grounded Wye) " : "(Ungrounded Wye)";
    for (const char* name : {"p", "r", "p2"}) {
      SCOPED_TRACE(name);
      const Snap& s = snaps.at(name);
      const int units = std::string(name) == "r" ? 0 : 1;
      EXPECT_TRUE(s.has_text("Sequence Vectors (RMS)", kBoxX + 41, kBoxY + 10, 14));
      EXPECT_TRUE(s.has_text("Phase Vectors (RMS)", kFieldX + 94, kFieldY + 10, 14));
      EXPECT_TRUE(s.has_text(connection, kBoxX + 65, kBoxY + 197, 3));
      expect_lines(s, kSeqCur, sol.seqcurs, kBoxX + 9, kBoxY + 28, units, 'A');
      expect_lines(s, kPhaseCur, sol.phascurs, kFieldX + 50, kFieldY + 28, units, 'A');
      // The axes in the sine axis colour: the sequence window's, the phase window's
      // (2 pixels lower, as its arrows).
      for (auto [x, y] : {std::pair{ox, kBoxY + 30}, {ox, kBoxY + 190}, {ox - 119, oy}, {ox + 119, oy}, {fx, kFieldY + 50},
                          {fx, kFieldY + 210}, {fx - 119, fy}, {fx + 119, fy}})
        EXPECT_EQ(s.colour(x, y), kAxis) << x << "," << y;
      expect_tips(s, sol.seqcurs, cscale, ox, oy);
      expect_tips(s, sol.phascurs, cscale, fx, fy);
      if (c.kind == 'I') {
        EXPECT_TRUE(s.has_text("R - Rect.   P - Polar    Other - Exit", kFieldX + 22, kFieldY + 227, 3));
      } else {
        EXPECT_TRUE(s.has_text("V - Voltage Phasors   Other - Exit", kFieldX + 34, kFieldY + 227, 3));
        EXPECT_EQ(s.has_text("G - Gnd Toggle   R - Rect.   P - Polar", kFieldX + 22, kFieldY + 219, 3), c.kind == 'V');
        EXPECT_EQ(s.has_text("R - Rectangular   P - Polar", kFieldX + 62, kFieldY + 219, 3), c.kind == 'L');
      }
    }
    if (c.kind != 'I') {
      // V: the voltage set, and the sine window redrawn with the voltages.
      const Snap& v = snaps.at("v");
      expect_lines(v, kSeqVolt, sol.seqvolts, kBoxX + 9, kBoxY + 28, 1, 'V');
      expect_lines(v, kPhaseVolt, sol.phasvolts, kFieldX + 50, kFieldY + 28, 1, 'V');
      expect_tips(v, sol.phasvolts, vscale, fx, fy);
      EXPECT_TRUE(v.has_text("I - Current Phasors   Other - Exit", kFieldX + 34, kFieldY + 227, 3));
      expect_frame_and_legend(v, kVoltageNames);
      EXPECT_EQ(strip_faults(v, shown(sine_strip(sol.phasvolts, r.ai, true), 0, 168)), "");
    }
    if (c.kind == 'V') {
      // I: back to the currents in both.
      const Snap& i = snaps.at("i");
      expect_lines(i, kPhaseCur, sol.phascurs, kFieldX + 50, kFieldY + 28, 1, 'A');
      expect_frame_and_legend(i, kCurrentNames);
      EXPECT_EQ(strip_faults(i, shown(sine_strip(sol.phascurs, r.ai, true), 0, 168)), "");
      // G: grounded, with its zero-sequence current; G again: ungrounded.
      const Solution grounded = solved(r, 0);
      ASSERT_GT(std::hypot(grounded.seqcurs[0].x, grounded.seqcurs[0].y), 0.01);
      const Snap& g = snaps.at("g");
      EXPECT_TRUE(g.has_text(" (Grounded Wye) ", kBoxX + 65, kBoxY + 197, 3));
      expect_lines(g, kSeqCur, grounded.seqcurs, kBoxX + 9, kBoxY + 28, 1, 'A');
      expect_lines(g, kPhaseCur, grounded.phascurs, kFieldX + 50, kFieldY + 28, 1, 'A');
      expect_frame_and_legend(g, kCurrentNames);
      const Snap& g2 = snaps.at("g2");
      EXPECT_TRUE(g2.has_text("(Ungrounded Wye)", kBoxX + 65, kBoxY + 197, 3));
      expect_lines(g2, kSeqCur, sol.seqcurs, kBoxX + 9, kBoxY + 28, 1, 'A');
    }
    if (c.kind == 'L') {
      // G changes nothing on line-to-line magnitudes.
      const Snap& g = snaps.at("g");
      ASSERT_EQ(g.texts.size(), snaps.at("p2").texts.size());
      for (std::size_t k = 0; k < g.texts.size(); ++k) EXPECT_EQ(g.texts[k].text, snaps.at("p2").texts[k].text);
      EXPECT_TRUE(g.pixels.pixels == snaps.at("p2").pixels.pixels);
    }
    // Leaving: the animation screen again.
    const Snap& out = snaps.at("out");
    EXPECT_FALSE(out.shows("Phase Vectors (RMS)"));
    EXPECT_FALSE(out.shows("Sequence Vectors (RMS)"));
    EXPECT_TRUE(out.shows("Options:"));
  }
}

TEST_F(Rotavis, PhasorDiagramOfACurrentCaseLeavesOnVAndG) {
  // V and G mean nothing for typed currents: they leave like any other key.
  write("S.DAT", case_file_text({current_case("currents", {10, 30, 5, -90, 8, 150})}));
  run(to_animation("S.DAT") + "P{await Phase Vectors (RMS)}V{await Sta. Fld.}{snap v}P{await Phase Vectors (RMS)}G{await Sta. Fld.}{snap g}");
  for (const char* name : {"v", "g"}) {
    SCOPED_TRACE(name);
    const Snap& s = snaps.at(name);
    EXPECT_FALSE(s.shows("Phase Vectors (RMS)"));
    EXPECT_TRUE(s.shows("Options:"));
    expect_frame_and_legend(s, kCurrentNames);
  }
}

TEST_F(Rotavis, ZeroCurrentCaseWindows) {
  // No current at all: the scales are zero, and every window shows zeros and its axes.
  write("S.DAT", case_file_text({current_case("nothing", {0, 0, 0, 0, 0, 0})}));
  run(to_animation("S.DAT") + "{Space}{await Instantaneous Field Values}{snap v}zX{await Inst. Phase Vectors}{Space}{await Forw}{snap x}"
                              "zP{await Phase Vectors (RMS)}{snap p}");
  ASSERT_EQ(snaps.count("p"), 1u);
  conlib::Setup setup(conlib::Build::rotavis);
  const Snap& v = snaps.at("v");
  for (int p = 0; p < 3; ++p) EXPECT_TRUE(v.has_text(" Inst. Value: " + num(0, 9, 4) + " Amps", kBoxX + 17, kBoxY + 42 + 37 * p, 15)) << p;
  EXPECT_TRUE(v.has_text("   Magnitude: " + num(0, 13, 4), kBoxX + 9, kBoxY + 153, 14));
  EXPECT_TRUE(v.has_text("       Phase: " + num(0, 13, 4) + "\xF8", kBoxX + 9, kBoxY + 161, 14));
  const Snap& x = snaps.at("x");
  for (int p = 0; p < 3; ++p) EXPECT_TRUE(x.has_text(value_line(kPhaseCur[p], 0, 0, 1, 'A'), kBoxX + 9, kBoxY + 16 + 8 * p, kSin[p])) << p;
  const Snap& d = snaps.at("p");
  for (int p = 0; p < 3; ++p) {
    EXPECT_TRUE(d.has_text(value_line(kSeqCur[p], 0, 0, 1, 'A'), kBoxX + 9, kBoxY + 28 + 8 * p, kSin[p])) << p;
    EXPECT_TRUE(d.has_text(value_line(kPhaseCur[p], 0, 0, 1, 'A'), kFieldX + 50, kFieldY + 28 + 8 * p, kSin[p])) << p;
  }
  EXPECT_EQ(d.colour(kFieldX + 170 + 60, kFieldY + 131), kAxis);
  EXPECT_EQ(d.colour(kBoxX + 129 + 60, kBoxY + 113), kAxis);
}

}  // namespace
}  // namespace machines
