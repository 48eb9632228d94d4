// rotavis's rotating-field animation on the headless PC: the field vector stepped key by key against the phase currents, the sequence fields and rotor arrows, the cycle's steps, the field window's labels, the keys of the options window, the speed entry and the graphics start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "conlib/build_config.h"
#include "conlib/strconv.h"
#include "machines/animation.h"
#include "machines/machine_equations.h"
#include "machines/tests/rotavis_fixture.h"

namespace machines {
namespace {

using namespace machines::testing;

constexpr double kPi = 3.141592654;
// The field window's centre on the screen and its radius.
constexpr int kCx = 19 + 170, kCy = 12 + 119, kR = 119;

// The number that follows `label` in a text drawn (the last one drawn that starts so).
double drawn_number(const Snap& s, const std::string& label) {
  for (auto it = s.texts.rbegin(); it != s.texts.rend(); ++it)
    if (it->text.rfind(label, 0) == 0) return std::atof(it->text.c_str() + label.size());
  ADD_FAILURE() << "no text " << label;
  return NAN;
}

// The number after `label` in the first text so starting that was drawn after the last
// `anchor` (the window's title): the first of a window's lines of that form.
double window_number(const Snap& s, const std::string& anchor, const std::string& label) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < s.texts.size(); ++i)
    if (s.texts[i].text == anchor) from = i;
  for (std::size_t i = from; i < s.texts.size(); ++i)
    if (s.texts[i].text.rfind(label, 0) == 0) return std::atof(s.texts[i].text.c_str() + label.size());
  ADD_FAILURE() << "no text " << label << " after " << anchor;
  return NAN;
}
// Theta in degrees as the values window shows it: phase a's angle from its maximum.
double shown_theta(const Snap& s) { return window_number(s, "Instantaneous Field Values", "\xE8 from a Max: "); }

// Angle difference in degrees, brought into (-180, 180].
double turn(double from, double to) {
  double d = std::fmod(to - from, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

frecord current_case(const std::string& d, std::array<double, 6> ma, double ai = 5) {
  frecord r;
  r.description = d;
  r.power_type = 'I';
  r.am = ma[0], r.aa = ma[1], r.bm = ma[2], r.ba = ma[3], r.cm = ma[4], r.ca = ma[5];
  r.ai = ai;
  r.delay = 10;
  r.color = kDefaultColors;
  return r;
}

// From the case list of a current-case file to its animation in Display Options entry
// `entry`; slip questions (entry 4) take `slip`.
std::string to_animation(const std::string& file, int record, int entry, const std::string& slip = "") {
  std::string s = open_file(file) + "{await Page}";
  for (int i = 1; i < record; ++i) s += "{Down}";
  s += "{Enter}{await Display Options}" + std::to_string(entry) + "{await number of poles}{Enter}{Enter}";
  if (entry == 4) s += "{await PER UNIT SLIP}" + slip + "{Enter}";
  return s + "{await one line descriptor}{Enter}{await Options:}";
}
const std::string leave = "{Esc}{await Display Options}{Esc}{await Page}q{await MAIN MENU}q";

TEST(FieldOfTheStator, SequencesTurnBothWaysAndAddUp) {
  // A positive-sequence set turns the field with theta, a negative one against it, at
  // three quarters of the phase peak; a zero-sequence set sets up no field.
  auto set = [](double m, double b, double c) {
    return Phasors{cmplx{m, 0}, cmplx{m, b * kPi / 180}, cmplx{m, c * kPi / 180}};
  };
  for (double deg : {0.0, 5.0, 37.0, 90.0, 200.0, 355.0}) {
    double th = deg * kPi / 180, x, y;
    cal_sc_mmf(set(1, -120, 120), &x, &y, th);
    EXPECT_NEAR(std::hypot(x, y), 0.75, 1e-8);
    EXPECT_NEAR(turn(std::atan2(y, x) * 180 / kPi, deg), 0, 1e-6) << deg;
    cal_sc_mmf(set(1, 120, -120), &x, &y, th);
    EXPECT_NEAR(turn(std::atan2(y, x) * 180 / kPi, -deg), 0, 1e-6) << deg;
    cal_sc_mmf(set(1, 0, 0), &x, &y, th);
    EXPECT_NEAR(std::hypot(x, y), 0, 1e-8);
  }
  // An unbalanced set: the total field is the sum of its sequence fields at every instant.
  conlib::Setup setup(conlib::Build::rotavis);
  Phasors phase = {cmplx{9.8481, -1.7365}, cmplx{-5.6569, -5.6569}, cmplx{-1.0419, 5.9088}};
  Phasors seq = to_sequence(phase);
  auto polar = [](cmplx c) { return cmplx{std::hypot(c.x, c.y), std::atan2(c.y, c.x)}; };
  Phasors pp, pos, neg;
  for (std::size_t i = 0; i < 3; ++i) pp[i] = polar(phase[i]);
  cmplx i1 = polar(seq[1]), i2 = polar(seq[2]);
  const double third = 2.0943951;
  pos = {i1, cmplx{i1.x, i1.y - third}, cmplx{i1.x, i1.y + third}};
  neg = {i2, cmplx{i2.x, i2.y + third}, cmplx{i2.x, i2.y - third}};
  for (int k = 0; k < 72; ++k) {
    double th = k * 5 * kPi / 180, xt, yt, xp, yp, xn, yn;
    cal_sc_mmf(pp, &xt, &yt, th);
    cal_sc_mmf(pos, &xp, &yp, th);
    cal_sc_mmf(neg, &xn, &yn, th);
    EXPECT_NEAR(xt, xp + xn, 1e-6) << k;
    EXPECT_NEAR(yt, yp + yn, 1e-6) << k;
  }
}

TEST(FieldOfTheStator, StepsPerCycle) {
  struct Case {
    double ai;
    int n;
  } cases[] = {{5, 72}, {7, 51}, {1, 360}, {45, 8}, {0.5, 720}, {400, 1}, {0.01, 36000},
               // out of the editor's range, as a file may hold them
               {1e-300, 36000}, {0, 1}, {-5, 1}, {NAN, 1}};
  for (const Case& c : cases) EXPECT_EQ(steps_per_cycle(c.ai), c.n) << c.ai;
}

class Animation : public Rotavis {};

TEST_F(Animation, BalancedFieldTurnsAtConstantSpeed) {
  // Single steps on the 10 A balanced case: theta moves 5 degrees a step (phase a's angle
  // from its maximum), the field's phase turns with it, its magnitude is 3/4 of the peak of
  // two phases (0.75 x 10 x 2 x sqrt 2), and the arrow's tip is where the field is.
  EXPECT_EQ(run(to_animation("CURRENT.DAT", 1, 1) + "{Space}{snap s0}{Right}{snap s1}{Right}{snap s2}{Right}{snap s3}{Left}{snap s4}" + leave), 0);
  const double base = shown_theta(snaps.at("s0"));
  const double steps[] = {0, 5, 10, 15, 10};
  for (int i = 0; i < 5; ++i) {
    const Snap& s = snaps.at("s" + std::to_string(i));
    const double th = base + steps[i];
    EXPECT_NEAR(turn(shown_theta(s), th), 0, 1e-3) << i;
    EXPECT_NEAR(turn(drawn_number(s, "       Phase: "), th), 0, 1e-3) << i;
    EXPECT_NEAR(drawn_number(s, "   Magnitude: "), 0.75 * 10 * 2 * 1.414213562, 1e-4) << i;
    EXPECT_NEAR(window_number(s, "Instantaneous Field Values", " Inst. Value: "), 10 * 1.414213562 * std::cos(th * kPi / 180), 1e-4) << i;
    if (std::fmod(th, 90) != 0) {
      Pt t = arrow_tip(kCx, kCy, th * kPi / 180, kR * 0.75);
      // The vector colour over the black window; back at 10 degrees it lies over the dot
      // that step left (arc colour 7), and XOR shows both.
      EXPECT_EQ(s.colour(t.x, t.y), i == 4 ? 10 ^ 7 : 10) << i;
    }
  }
  // Each old tip keeps a dot of the arc colour: the shape of the field.
  Pt old = arrow_tip(kCx, kCy, (base + 5) * kPi / 180, kR * 0.75);
  EXPECT_EQ(snaps.at("s2").colour(old.x, old.y), 7);
}

TEST_F(Animation, RotorTurnsWithTheStrongerSequence) {
  // Induction rotor arrows (entry 4, slip 0.5) on a positive- and a negative-sequence
  // case: the field and the rotor turn the same way as the stronger sequence; the rotor at
  // (1 - s) of the field's step.
  write("SEQ.DAT", case_file_text({current_case("Positive", {10, 0, 10, -120, 10, 120}),
                                   current_case("Negative", {10, 0, 10, 120, 10, -120})}));
  for (int rec : {1, 2}) {
    SCOPED_TRACE(rec);
    const double dir = rec == 1 ? 1 : -1;
    EXPECT_EQ(run(to_animation("SEQ.DAT", rec, 4, "0.5") + "{Space}{Right}{Right}{Right}{snap s3}" + leave), 0);
    const Snap& s = snaps.at("s3");
    const double th = shown_theta(s);  // phase a stands at 0 in both cases
    EXPECT_NEAR(turn(drawn_number(s, "       Phase: "), dir * th), 0, 1e-3);
    const double rotor = dir * 0.5 * th * kPi / 180;  // from the field's start, at (1 - s) of its speed
    Pt t = arrow_tip(kCx, kCy, rotor, kR / 2.0);
    Pt mirror = arrow_tip(kCx, kCy, -rotor, kR / 2.0);
    EXPECT_EQ(s.colour(t.x, t.y), 5);  // the rotor colour
    EXPECT_NE(s.colour(mirror.x, mirror.y), 5);
    EXPECT_TRUE(s.has_text("Rtr. Pos."));
    EXPECT_TRUE(s.has_text("Induction Machine"));
  }
}

TEST_F(Animation, SequenceSplitOfAnUnbalancedCase) {
  // The double revolving field of 10, 8 and 6 A: the positive and negative arrows stand
  // where the sequence currents put them, and the total is their sum.
  Phasors seq;
  double scale = 10;  // the largest phase or sequence magnitude
  {
    conlib::Setup setup(conlib::Build::rotavis);
    Phasors phase;
    const double mags[3] = {10, 8, 6}, angs[3] = {-10, -135, 100};
    for (std::size_t i = 0; i < 3; ++i) {
      cmplx c{mags[i], angs[i]};
      conlib::conv2rect(&c);
      phase[i] = c;
    }
    seq = to_sequence(phase);
  }
  for (const cmplx& c : seq) scale = std::max(scale, std::hypot(c.x, c.y));
  EXPECT_EQ(run(to_animation("CURRENT.DAT", 2, 2) + "{Space}{Right}{Right}{snap s}" + leave), 0);
  const Snap& s = snaps.at("s");
  const double th = 10 * kPi / 180;
  auto field_tip = [&](double m, double a, double sign) {
    double x = 0.75 * m / scale * std::cos(th + a), y = sign * 0.75 * m / scale * std::sin(th + a);
    return arrow_tip(kCx, kCy, std::atan2(y, x), kR * std::hypot(x, y));
  };
  Pt p = field_tip(std::hypot(seq[1].x, seq[1].y), std::atan2(seq[1].y, seq[1].x), 1);
  Pt n = field_tip(std::hypot(seq[2].x, seq[2].y), std::atan2(seq[2].y, seq[2].x), -1);
  EXPECT_EQ(s.colour(p.x, p.y), 9);
  EXPECT_EQ(s.colour(n.x, n.y), 11);
  EXPECT_TRUE(s.has_text("Pos. Seq."));
  EXPECT_TRUE(s.has_text("Neg. Seq."));
}

TEST_F(Animation, CycleLengthAndRestart) {
  // 72 steps of 5 degrees and 51 of 7 make a cycle; the step after the last starts again
  // at theta 0, and R restarts at 0 from anywhere.
  write("AI.DAT", case_file_text({current_case("Five", {10, 0, 10, -120, 10, 120}, 5),
                                  current_case("Seven", {10, 0, 10, -120, 10, 120}, 7)}));
  struct Case {
    int rec, n;
    double ai;
  } cases[] = {{1, 72, 5}, {2, 51, 7}};
  for (const Case& c : cases) {
    // n steps on from where single steps start (the cycle's first step) come back to it:
    // theta starts at 0 again after the cycle's last step, and a step back from there
    // takes one increment off.
    std::string steps;
    for (int i = 1; i < c.n; ++i) steps += "{Right}";
    EXPECT_EQ(run(to_animation("AI.DAT", c.rec, 1) + "{Space}{snap start}" + steps + "{snap short}{Right}{snap whole}{Left}{snap back}" + leave), 0);
    const double base = shown_theta(snaps.at("start"));
    EXPECT_NEAR(turn(shown_theta(snaps.at("short")), base + (c.n - 1) * c.ai), 0, 1e-3) << c.ai;
    EXPECT_NEAR(turn(shown_theta(snaps.at("whole")), base), 0, 1e-3) << c.ai;
    EXPECT_NEAR(turn(shown_theta(snaps.at("back")), base - c.ai), 0, 1e-3) << c.ai;
  }
  // R then Space shows the same step as Space at the start.
  EXPECT_EQ(run(to_animation("AI.DAT", 1, 1) + "{Space}{snap start}Z{wait 13}R{Space}{snap r}" + leave), 0);
  EXPECT_NEAR(turn(shown_theta(snaps.at("r")), shown_theta(snaps.at("start"))), 0, 1e-3);
}

TEST_F(Animation, FieldWindowLabels) {
  // The machine's block: a synchronous motor (negative torque angle), an induction
  // generator (negative slip) and an induction motor, with the poles.
  struct Case {
    std::string script;
    std::vector<std::string> texts;
  } cases[] = {
      {open_file("SYNC.DAT") + "{await Page}{Enter}{await Display Options}3{await Modify terminal}{Enter}{await Modify machine}{Enter}"
                               "{await number of poles}4{Enter}{Enter}{await internal voltage}{Enter}{await Between}20000{Enter}"
                               "{await one line descriptor}{Enter}{await Options:}",
       {"Synchronous Machine", "Torque Angle", " 4 Poles", "Rtr. Pos.", "Direction and shape of revolving field"}},
      {open_file("INDUCT.DAT") + "{await Page}{Enter}{await Display Options}3{await Modify terminal}{Enter}{await Modify machine}{Enter}"
                                 "{await number of poles}4{Enter}{Enter}{await PER UNIT SLIP}-0.05{Enter}{await one line descriptor}{Enter}{await Options:}",
       {"Induction Machine", "   Slip", "-0.05000 pu", "(Generator)", "Rtr. Pos."}},
      {open_file("INDUCT.DAT") + "{await Page}{Enter}{await Display Options}4{await Modify terminal}{Enter}{await Modify machine}{Enter}"
                                 "{await number of poles}6{Enter}{Enter}{await PER UNIT SLIP}{Enter}{await one line descriptor}{Enter}{await Options:}",
       {"Induction Machine", " 0.04000 pu", "(Motor)", "Rtr. Fld.", "Rtr. Pos.", "Torque Angle", " 6 Poles"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.script + "{snap s}" + leave), 0);
    const Snap& s = snaps.at("s");
    for (const std::string& t : c.texts) EXPECT_TRUE(s.has_text(t)) << t;
    if (s.has_text("Synchronous Machine")) {
      // The angle line follows "Torque Angle"; its sign names the kind.
      double a = NAN;
      for (std::size_t i = 0; i + 1 < s.texts.size(); ++i)
        if (s.texts[i].text == "Torque Angle") a = std::atof(s.texts[i + 1].text.c_str());
      ASSERT_FALSE(std::isnan(a));
      EXPECT_TRUE(s.has_text(a <= 0 ? "(Motor)" : "(Generator)")) << a;
    }
  }
}

TEST_F(Animation, GroundingOnlyForVoltageCases) {
  // G toggles a voltage case's connection (label and field); on a current case the
  // picture stays as it was.
  EXPECT_EQ(run(open_file("BALANCED.DAT") + "{await Page}{Down}{Enter}{await Display Options}{Enter}" + plain_questions +
                "{await Options:}{snap before}G{await Grounded Wye}{snap after}" + leave),
            0);
  EXPECT_TRUE(snaps.at("before").has_text("Ungrounded Wye", 23, 16));
  EXPECT_TRUE(snaps.at("after").has_text("Grounded Wye", 23, 16));
  EXPECT_TRUE(snaps.at("before").has_text("G - toggle grounding"));
  EXPECT_EQ(run(to_animation("CURRENT.DAT", 1, 1) + "{Space}{snap before}ZG{Space}{snap after}Z" + leave), 0);
  EXPECT_FALSE(snaps.at("before").has_text("G - toggle grounding"));
  EXPECT_EQ(snaps.at("before").has_text("Grounded Wye", 23, 16), snaps.at("after").has_text("Grounded Wye", 23, 16));
}

TEST_F(Animation, SpeedEntry) {
  // Three digits at most; Enter keeps them in the case, ESC keeps the old speed.
  EXPECT_EQ(run(to_animation("CURRENT.DAT", 1, 1) + "S{await Enter New Speed:}{snap first}1234{snap typed}{Enter}{await Options:}"
                                                    "S{await Enter New Speed:}{snap second}9{Esc}{await Options:}S{await Enter New Speed:}{snap third}{Esc}" + leave),
            0);
  EXPECT_TRUE(snaps.at("first").has_text("Current Speed is:  10"));
  EXPECT_TRUE(snaps.at("typed").has_text("123"));
  EXPECT_FALSE(snaps.at("typed").has_text("1234"));
  EXPECT_TRUE(snaps.at("second").has_text("Current Speed is: 123"));
  EXPECT_TRUE(snaps.at("third").has_text("Current Speed is: 123"));
  for (const char* t : {"Change Speed", "  0 - Maximum Speed", "999 - Slowest Speed", "ESC - cancel  CR - accept"})
    EXPECT_TRUE(snaps.at("first").has_text(t)) << t;
}

TEST_F(Animation, OptionsAndLeaving) {
  // The options of a current case and of a voltage case; Q goes to the main menu.
  EXPECT_EQ(run(to_animation("CURRENT.DAT", 1, 1) + "{snap c}Q{await MAIN MENU}q"), 0);
  const Snap& c = snaps.at("c");
  for (const char* t : {"Options:", "SPACE BAR - instant. values", "Q - main menu", "ESC - previous menu", "P - phasor diagram",
                        "M - phase mmfs", "X - phase vectors", "C - calculations", "S - adj. graphics speed", "R - restart"})
    EXPECT_TRUE(c.has_text(t)) << t;
  EXPECT_FALSE(c.has_text("V - plot voltage sines"));
  EXPECT_TRUE(c.has_text("Balanced line currents of 10 A", 320 - 4 * 30, 1));
  EXPECT_EQ(run(open_file("BALANCED.DAT") + "{await Page}{Enter}{await Display Options}{Enter}" + plain_questions + "{await Options:}{snap v}" + leave), 0);
  for (const char* t : {"G - toggle grounding", "V - plot voltage sines", "I - plot current sines"}) EXPECT_TRUE(snaps.at("v").has_text(t)) << t;
}

TEST_F(Animation, ZeroCurrentsDrawWithoutFault) {
  // No current at all: the scale is zero, the field stays at the centre and the values read 0.
  write("ZERO.DAT", case_file_text({current_case("Nothing", {0, 0, 0, -120, 0, 120})}));
  EXPECT_EQ(run(to_animation("ZERO.DAT", 1, 1) + "{Space}{Right}{snap s}" + leave), 0);
  EXPECT_EQ(drawn_number(snaps.at("s"), "   Magnitude: "), 0);
  EXPECT_EQ(drawn_number(snaps.at("s"), " Inst. Value: "), 0);
}

TEST_F(Animation, GraphicsStartNeedsEga) {
  // Without an EGA or VGA the program says what it needs and ends at once.
  pc::Config cga;
  cga.adapter = pc::Adapter::Cga;
  EXPECT_EQ(run("{snap msg}{Enter}", {}, cga), 0);
  const Snap& m = snaps.at("msg");
  EXPECT_TRUE(m.has("This program requires either:"));
  const int ega = m.row_of("    EGA - 16 color 640x350");
  ASSERT_GT(ega, 0);
  EXPECT_EQ(m.at(27, ega, 10), std::string(10, ' '));  // the VGA line is a line of its own
  EXPECT_TRUE(m.has("Unable to initialize graphics"));
  EXPECT_FALSE(m.has("MAIN MENU"));
}

}  // namespace
}  // namespace machines
