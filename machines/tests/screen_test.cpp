// rotavis on the headless PC: command line, title, menus, case file loading, the paged case list, the Display Options questions, the case editor and the calculation screens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "host/testing/session.h"
#include "machines/tests/rotavis_fixture.h"
#include "machines/case_file.h"
#include "machines/curves.h"
#include "conlib/strconv.h"
#include "machines/program.h"
#include "machines/result_screens.h"
#include "conlib/build_config.h"
#include "platform/pc/conio.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace machines {
namespace {

using namespace machines::testing;

// Plays keystroke scripts through the whole program and compares the screens, the count of beeps
// and the files it writes. A script waits for a prompt, sends keys and takes named snaps; run
// stores them in the fixture and the next run clears them, so a test reads its snaps before it
// runs again. Shared strings cover the common ways in and out, and a test joins them to its own
// keys in the order the program asks. The curve tests also solve the same record directly and
// expect the same numbers.
TEST_F(Rotavis, CommandLine) {
  // The script holds no key, so an illegal option has to end the program by itself. The message is
  // read from final_rows because no snap was taken.
  EXPECT_EQ(run("", {"-x"}), 0);
  std::string all;
  for (auto& r : final_rows) all += r + "\n";
  EXPECT_NE(all.find("Illegal command line option:"), std::string::npos);
  EXPECT_NE(all.find("  -x"), std::string::npos);
  EXPECT_NE(all.find("  -M    Force color choices for monochrome monitor"), std::string::npos);
  EXPECT_NE(all.find("  -S    Disable sine wave scrolling (animation faster)"), std::string::npos);
  EXPECT_FALSE(ran_out);

  // -s -m: monochrome tables.
  EXPECT_EQ(run("{await Press Any Key}x{await MAIN MENU}{snap menu}q", {"-s", "/m"}), 0);
  // Options are taken with a dash or a slash and in lower case, though the help text shows -M and
  // -S.
  const Snap& s = snaps.at("menu");
  // An attribute is background times 16 plus foreground: 15 is bright white on black, and 112 is 7
  // * 16 + 0, black on light grey.
  EXPECT_EQ(s.attr(35, 3), 15);
  EXPECT_EQ(s.attr(40, 23), 112);  // info bar
  EXPECT_EQ(s.attr(30, 7), 112);   // highlight bar
}

TEST_F(Rotavis, TitleAndMainMenu) {
  EXPECT_EQ(run("{await Press Any Key}{snap title}{F1}{await MAIN MENU}{snap menu}{Down}{snap down}{Esc}"), 0);
  const Snap& t = snaps.at("title");
  EXPECT_EQ(t.at(1, 25, 28), "Press Any Key To Begin . . .");
  EXPECT_EQ(t.at(34, 5, 13), "W E L C O M E");
  EXPECT_EQ(t.at(38, 7, 6), "To the");
  EXPECT_EQ(t.at(37, 8, 7), "ROTAVIS");
  EXPECT_EQ(t.rows[0][0], char(196));
  const Snap& m = snaps.at("menu");
  EXPECT_EQ(m.at(35, 3, 9), "MAIN MENU");
  EXPECT_EQ(m.at(31, 7, 17), "Instructions/Help");
  EXPECT_EQ(m.at(35, 9, 10), "Run a case");
  EXPECT_EQ(m.at(28, 11, 23), "Edit/Create a data file");
  EXPECT_EQ(m.at(30, 13, 20), "Modify configuration");
  EXPECT_EQ(m.at(38, 15, 4), "Quit");
  // Column 26 lies left of the entry's text, which starts at 31, so the bar is wider than the
  // words. 116 is 7 * 16 + 4, red on light grey.
  EXPECT_EQ(m.attr(26, 7), 116);   // the bar over entry 1
  EXPECT_EQ(m.attr(2, 23), 49);    // info bar
  EXPECT_TRUE(m.has("Gives explanation of how to use this program"));
  EXPECT_EQ(m.attr(35, 9), 11);    // hot letter R
  EXPECT_EQ(m.at(17, 24, 3), "Use");
  EXPECT_TRUE(snaps.at("down").has("Run a user defined or built in rotor current case"));
  EXPECT_FALSE(ran_out);
}

TEST_F(Rotavis, ConfigurationAndInstructions) {
  // The first m switches to monochrome; the second asks the opposite question and is declined.
  EXPECT_EQ(run("{await Press Any Key}xm{await change to MONOCHROME}{snap ask}y{await MAIN MENU}{snap mono}m{await change to COLOR}n"
                "{await MAIN MENU}i{await ROTAVIS INSTRUCTIONS}{snap help}{Esc}{await MAIN MENU}q"),
            0);
  EXPECT_EQ(snaps.at("ask").at(1, 6, 54), "Current mode is COLOR, change to MONOCHROME (y or n)? ");
  EXPECT_EQ(snaps.at("mono").attr(2, 23), 112);
  EXPECT_TRUE(snaps.at("help").has("Calculation screens") || snaps.at("help").has("Moving around"));
}

TEST_F(Rotavis, LoadingMessages) {
  // A missing file keeps the prompt; a damaged second record keeps the first.
  frecord a = balanced("First case");
  std::string text = case_file_text({a}) + "V 1 1\r\n";
  write("DAMAGED.DAT", text);
  write("EMPTY.DAT", "");
  // The prompt comes back with the last name still in it, so the script first rubs it out: ten
  // backspaces for NOFILE.DAT, nine for EMPTY.DAT.
  EXPECT_EQ(run(open_file("NOFILE.DAT") + "{await Unable to access file}{snap nofile}{Esc}{await Input Data File Name}"
                                          "{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}EMPTY.DAT{Enter}{await No valid data}{snap empty}{Esc}"
                                          "{await Input Data File Name}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}DAMAGED.DAT{Enter}"
                                          "{await Z0, Z1, Z2, Zn missing}{snap damaged}{Esc}{await Page}{snap list}q{await MAIN MENU}q"),
            0);
  EXPECT_EQ(snaps.at("nofile").row_of("Unable to access file"), 6);
  EXPECT_TRUE(snaps.at("empty").has("No valid data in file: Improper format or empty"));
  EXPECT_TRUE(snaps.at("damaged").has("Rec. #2 - Z0, Z1, Z2, Zn missing"));
  const Snap& l = snaps.at("list");
  // The message about record 2 does not stop the load: the list opens with the record read before
  // it.
  EXPECT_TRUE(l.has(" First case (v)"));
  EXPECT_EQ(l.at(65, 19, 13), "Page  1 of  1");
  EXPECT_EQ(l.at(3, 19, 22), "Data File: DAMAGED.DAT");
}

TEST_F(Rotavis, PagedCaseList) {
  std::vector<frecord> recs;
  // Fourteen records fill one page of 13, on rows 5 to 17, and leave one for the second page. The
  // last magnitude is 0.5 + i, so the numbers below the list tell which case is selected: 1.5 for
  // the first, 14.5 for the last.
  for (int i = 1; i <= 14; ++i) recs.push_back(balanced("Case " + std::to_string(i), 0.5 + i));
  recs[13].power_type = 'I';
  write("MANY.DAT", case_file_text(recs));
  EXPECT_EQ(run(open_file("MANY.DAT") + "{await Page}{snap p1}{End}{snap end}{Home}{snap home}{PgDn}{snap pgdn}{PgUp}{snap pgup}q{await MAIN MENU}q"), 0);
  const Snap& p1 = snaps.at("p1");
  EXPECT_EQ(p1.at(65, 19, 13), "Page  1 of  2");
  EXPECT_EQ(p1.row_of(" Case 1 (v)"), 5);
  EXPECT_EQ(p1.row_of(" Case 13 (v)"), 17);
  EXPECT_EQ(p1.at(26, 20, 28), " Line to Neutral RMS Values ");
  EXPECT_EQ(p1.at(10, 21, 7), "Phase a");
  EXPECT_TRUE(p1.has("   1.0000V     0.000\xF8        1.0000V  -120.000\xF8        1.5000V   120.000\xF8"));
  EXPECT_EQ(p1.attr(10, 23), 14);
  const Snap& e = snaps.at("end");
  EXPECT_EQ(e.at(65, 19, 13), "Page  2 of  2");
  EXPECT_EQ(e.row_of(" Case 14 (i)"), 5);
  EXPECT_TRUE(e.has("  14.5000A   120.000\xF8"));
  EXPECT_EQ(snaps.at("home").at(65, 19, 13), "Page  1 of  2");
  EXPECT_EQ(snaps.at("pgdn").at(65, 19, 13), "Page  2 of  2");
  EXPECT_EQ(snaps.at("pgup").at(65, 19, 13), "Page  1 of  2");
}

TEST_F(Rotavis, DisplayOptionsEntries) {
  // Two menus in one run: the synchronous file has four entries, so 5 does nothing there, while
  // the induction file has six and 6 returns to the main menu. Eight backspaces clear SYNC.DAT
  // from the file prompt.
  EXPECT_EQ(run(open_file("SYNC.DAT") + "{await Page}{Enter}{await Display Options}{snap syn}5{snap five}{Esc}{await Page}"
                                        "{Down}{Esc}{await Input Data File Name}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}"
                                        "INDUCT.DAT{Enter}{await Page}{Enter}{await Display Options}{snap ind}6{await MAIN MENU}q"),
            0);
  const Snap& s = snaps.at("syn");
  EXPECT_EQ(s.at(22, 7, 33), "1 - Demonstrate Stator Field Only");
  EXPECT_EQ(s.at(22, 11, 37), "3 - Show Synchronous Machine Behavior");
  EXPECT_EQ(s.at(22, 13, 23), "4 - Return to Main Menu");
  EXPECT_EQ(s.attr(20, 7), 116);
  EXPECT_EQ(s.attr(62, 7), 116);
  EXPECT_EQ(s.attr(22, 9), 11);
  EXPECT_TRUE(s.has("Show total revolving field of the stator"));
  EXPECT_EQ(s.at(31, 3, 20), "Display Options Menu");
  EXPECT_EQ(snaps.at("five").rows, s.rows);
  const Snap& i = snaps.at("ind");
  EXPECT_EQ(i.at(22, 11, 41), "3 - Show Induction Machine Rotor Behavior");
  EXPECT_EQ(i.at(22, 17, 23), "6 - Return to Main Menu");
}

TEST_F(Rotavis, QuestionsRangesAndBeeps) {
  // Poles 3 beep, 100 is out of range, then 4; frequency 50; ESC at the descriptor goes back.
  EXPECT_EQ(run(open_file("BALANCED.DAT") + "{await Page}{Enter}{await Display Options}{Enter}{await Modify terminal}x{snap yn}{Enter}"
                                            "{await Modify machine}{Enter}{await number of poles}{snap poles}3{Enter}100{Enter}4{Enter}50{Enter}"
                                            "{await one line descriptor}{snap desc}{Esc}{await Display Options}{snap back}{Esc}{await Page}q{await MAIN MENU}q"),
            0);
  // One for x at the yes or no question, one for the odd 3 and one for 100, which is above 98.
  EXPECT_EQ(beeps, 3);
  EXPECT_EQ(snaps.at("yn").after("Modify terminal voltages? ", 1), "N");
  EXPECT_TRUE(snaps.at("poles").has("(2 to 98 even)"));
  EXPECT_TRUE(snaps.at("desc").has("Balanced 120 V load"));
  EXPECT_EQ(snaps.at("desc").row_of("Enter one line descriptor:"), 17);
  // Esc at the last question goes back to the menu rather than to the question before it.
  EXPECT_EQ(snaps.at("back").row_of("Display Options Menu"), 3);
}

TEST_F(Rotavis, LineToLineVoltages) {
  // Per-unit magnitudes 1, 1, 1 give phase voltages 1 at -30, -150 and 90 degrees.
  write("ONE.DAT", case_file_text({balanced("Unit case")}));
  // Answering y to the voltage question adds the line-to-line steps: three magnitudes, then
  // whether they are per unit. The rest is the usual path to the calculation screens.
  EXPECT_EQ(run(open_file("ONE.DAT") + "{await Page}{Enter}{await Display Options}{Enter}{await Modify terminal}y{await Choice}{Enter}"
                                       "{await Enter line-to-line}1{Enter}1{Enter}1{Enter}{await per-unit}y"
                                       "{await Modify machine}{Enter}{await number of poles}{Enter}{Enter}{await one line descriptor}{Enter}" +
                                       calculations + "{await SUMMARY}{snap s}{snap s2}L{await LINE-TO-LINE}{snap l}G{snap g}" + quit_calculations),
            0);
  const Snap& s = snaps.at("s");
  // In volts, equal sides of 1 would give 1 / sqrt(3) = 0.57735 per phase. Per unit the two bases
  // differ by that same factor, so the phase value is 1 again and just the 30 degree shift
  // remains.
  EXPECT_EQ(s.after("Va = ", 28), "   1.0000,  -30.0000\xF8 V(rms)");
  EXPECT_EQ(s.after("Vb = ", 28), "   1.0000, -150.0000\xF8 V(rms)");
  EXPECT_EQ(s.after("Vc = ", 28), "   1.0000,   90.0000\xF8 V(rms)");
  EXPECT_TRUE(s.has("L-summary (l-l)"));
  const Snap& l = snaps.at("l");
  EXPECT_TRUE(l.has("Phase To Phase Voltages (Vab = Reference)"));
  EXPECT_EQ(l.at(9, 5, 20), "   1.0000,    0.0000");
  // G does nothing on a case typed as line-to-line magnitudes.
  EXPECT_EQ(snaps.at("g").rows, l.rows);
}

TEST_F(Rotavis, ResultScreensBalancedAndNema) {
  std::vector<frecord> recs = {balanced("Balanced"), balanced("Nema", 0.9)};
  write("TWO.DAT", case_file_text(recs));
  // One run visits both cases: the first must be left as far as the case list before Down can
  // select the second.
  EXPECT_EQ(run(open_file("TWO.DAT") + "{await Page}{Enter}{await Display Options}{Enter}" + plain_questions +
                calculations + "{await SUMMARY}{snap bal}{Esc}{await Options:}{Esc}{await Display Options}{Esc}{await Page}{Down}{Enter}{await Display Options}{Enter}" +
                plain_questions + calculations + "{await SUMMARY}{snap nema}G{snap ground}R{snap rect}V{snap v}C{snap c}I{snap i}B{snap b}O{snap o}" + quit_calculations),
            0);
  const Snap& b = snaps.at("bal");
  for (const char* f : {"I2/I1 = ", "I0/I1 = ", "V2/V1 = ", "NEMA (l-l) = ", "NEMA (l-n) = "}) EXPECT_EQ(b.after(f, 6), "0.0000") << f;
  EXPECT_EQ(b.at(33, 3, 16), "(Ungrounded-Wye)");
  const Snap& n = snaps.at("nema");
  // The magnitudes are 1, 1 and 0.9: their mean is 0.9667 and the largest deviation from it
  // 0.0667, and 0.0667 / 0.9667 gives 0.0690.
  EXPECT_EQ(n.after("NEMA (l-n) = ", 6), "0.0690");
  const Snap& g = snaps.at("ground");
  EXPECT_EQ(g.at(33, 3, 16), " (Grounded-Wye) ");
  // Grounding gives the zero-sequence current a path. The unbalance leaves V0 = 0.1 / 3, about
  // 0.033, so Ia0 moves away from 0.
  EXPECT_NE(g.after("Ia0 = ", 9), n.after("Ia0 = ", 9));
  EXPECT_EQ(n.after("Ia0 = ", 9), "   0.0000");
  EXPECT_TRUE(snaps.at("rect").after("Va = ", 28).find(" +j ") != std::string::npos);
  EXPECT_TRUE(snaps.at("v").has("SEQUENCE VOLTAGES"));
  EXPECT_TRUE(snaps.at("c").has("SEQUENCE CURRENTS"));
  EXPECT_TRUE(snaps.at("i").has("PHASE CURRENTS"));
  EXPECT_TRUE(snaps.at("b").has("BUS AND MACHINE COMPLEX POWER"));
  EXPECT_FALSE(snaps.at("b").has("Pout = "));
  EXPECT_EQ(snaps.at("o").rows, snaps.at("b").rows);  // O only for induction machines
}

TEST_F(Rotavis, CurrentCaseScreen) {
  // A current case has no terminal voltages or machine to modify, so the questions start with the
  // poles, and the calculation screens open on the sequence currents instead of the summary.
  EXPECT_EQ(run(open_file("CURRENT.DAT") + "{await Page}{Enter}{await Display Options}{Enter}{await number of poles}{Enter}{Enter}"
                                           "{await one line descriptor}{Enter}" + calculations + "{await SEQUENCE CURRENTS}{snap c}Q{await MAIN MENU}q"),
            0);
  const Snap& c = snaps.at("c");
  EXPECT_EQ(c.after("I2/I1 = ", 6), "0.0000");
  EXPECT_FALSE(c.has("V2/V1"));
  EXPECT_TRUE(c.has(" R-rect. P-polar ESC-grphc scr. Q-main menu "));
  EXPECT_EQ(c.after("Ia1 = ", 28), "  10.0000,    0.0000\xF8 A(rms)");
}

TEST_F(Rotavis, InductionPowerScreen) {
  // Enter at the slip question takes the offered value, which the screen then shows as 0.04000. O
  // opens a screen of its own here, where for a case without an induction machine it does nothing.
  EXPECT_EQ(run(open_file("INDUCT.DAT") + "{await Page}{Enter}{await Display Options}{Enter}{await Modify terminal}{Enter}{await Modify machine}{Enter}"
                                          "{await number of poles}4{Enter}{Enter}{await PER UNIT SLIP}{Enter}{await one line descriptor}{Enter}" +
                                          calculations + "{await SUMMARY}B{snap b}O{snap o}" + quit_calculations),
            0);
  const Snap& b = snaps.at("b");
  EXPECT_TRUE(b.has(" BUS AND INDUCTION MACHINE COMPLEX POWER"));
  EXPECT_TRUE(b.has("PU Slip =  0.04000"));
  EXPECT_TRUE(b.has("Pout = "));
  EXPECT_TRUE(b.has("for 4 poles at 60.0 Hz"));
  EXPECT_TRUE(snaps.at("o").has("INDUCTION MACHINE STATOR/ROTOR INTERNAL CURRENTS AND VOLTAGES"));
  EXPECT_TRUE(snaps.at("o").has("Magnetizing Current ="));
}

// From the case list of INDUCT.DAT through the curve questions: starting slip 1, ending
// slip 0, `points` points, 4 poles at 60 Hz.
std::string to_curves(const std::string& points) {
  // Entry 5 of the induction menu leads to the curves. The two Enters after the starting slip
  // prompt accept both offered slips, and the number of points is typed last.
  return open_file("INDUCT.DAT") + "{await Page}{Enter}{await Display Options}5{await Modify terminal}{Enter}{await Modify machine}{Enter}"
                                   "{await number of poles}4{Enter}{Enter}{await Starting PER UNIT SLIP}{Enter}{Enter}" + points + "{Enter}";
}
// Starts from the curve menu, so a test must have left the plot before adding it.
const std::string quit_curves = "{Esc}{await Display Options}{Esc}{await Page}q{await MAIN MENU}q";

// The example's first record solved at slip s as the curves solve it, with the console
// library in the program's own build (its degree constants are the exact ones).
ind_mach_vals expected_at(double s) {
  // This local lives until the function returns, so both calls below run with that build.
  conlib::Setup setup(conlib::Build::rotavis);
  std::ifstream in(kExamples / "INDUCT.DAT", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  frecord r = read_case_file(text).records.at(0);
  Solution sol;
  // A current case gets connection type 0 and a voltage case type 1, the ungrounded one.
  sol.connection_type = r.power_type == 'I' ? 0 : 1;
  sol.field_plot_type.numpoles = 4;
  sol.field_plot_type.frequency = 60;
  calc_seqvals(sol, r);
  return induction_at(sol, r, s);
}

TEST_F(Rotavis, CurveMenu) {
  // First visit: 2 switches a curve off and takes the marker along, Home goes to the plot line and
  // Up wraps round to curve 7. Second visit: Enter alone accepts the earlier poles and points,
  // then 134567 switches off the six curves still on, which leaves P nothing to plot.
  EXPECT_EQ(run(to_curves("5") + "{await CHOOSE CURVES MENU}{snap all}2{snap two}{Home}{Up}{snap up}{Esc}"
                                 "{await Display Options}5{await Modify terminal}{Enter}{await Modify machine}{Enter}"
                                 "{await number of poles}{Enter}{Enter}{await Starting PER UNIT SLIP}{Enter}{Enter}{Enter}"
                                 "{await CHOOSE CURVES MENU}{snap back}134567P{await One Curve}{snap none}{Esc}" + quit_curves),
            0);
  const Snap& a = snaps.at("all");
  EXPECT_EQ(a.at(31, 3, 18), "CHOOSE CURVES MENU");
  EXPECT_EQ(a.at(1, 23, 80), "               Highlighted selections will be plotted versus slip               ");
  EXPECT_EQ(a.at(25, 5, 2), "P)");
  EXPECT_EQ(a.at(31, 5, 20), "Plot Selected Curves");
  EXPECT_EQ(a.at(25, 7, 21), "1)    \xB3Input Current\xB3");
  EXPECT_EQ(a.at(25, 19, 29), "7)    Developed Output Torque");
  EXPECT_EQ(a.at(28, 5, 3), "\xCD\xCD\x10");  // the marker starts on the plot line
  const Snap& t = snaps.at("two");
  // Curve k stands on row 5 + 2k, so curve 2 is on row 9 and curve 7 on row 19.
  EXPECT_EQ(t.at(28, 9, 3), "\xCD\xCD\x10");
  EXPECT_NE(t.attr(31, 9), a.attr(31, 9));  // toggled off
  EXPECT_EQ(t.attr(56, 7), a.attr(56, 7));
  EXPECT_EQ(snaps.at("up").at(28, 19, 3), "\xCD\xCD\x10");  // Home, then Up wraps to the last curve
  // The choice and the line are kept on the next visit; all off asks for a curve.
  const Snap& b = snaps.at("back");
  EXPECT_EQ(b.attr(31, 9), t.attr(31, 9));
  EXPECT_EQ(b.at(28, 19, 3), "\xCD\xCD\x10");
  EXPECT_TRUE(snaps.at("none").shows("You Must Select at Least One Curve to Plot"));
}

TEST_F(Rotavis, CurvesAgainstTheEquations) {
  // Five points: s = 0, 0.25, 0.5, 0.75, 1 from right to left; the cursor starts at s = 1.
  EXPECT_EQ(run(to_curves("5") + "{await CHOOSE CURVES MENU}P{await Press ESC to return}{snap g}{Left}{snap l}{Right}{Right}{snap r}"
                                 "{Esc}{await CHOOSE CURVES MENU}" + quit_curves),
            0);
  const Snap& g = snaps.at("g");
  ASSERT_TRUE(g.graphics);
  EXPECT_TRUE(g.has_text("Induction Motor Curves Versus Slip", 184, 0));
  EXPECT_TRUE(g.has_text("Slip", 50, 15));
  EXPECT_TRUE(g.shows("Mechanical Speed"));
  EXPECT_TRUE(g.shows("Developed"));
  EXPECT_TRUE(g.shows("Press ESC to return to previous menu"));
  EXPECT_TRUE(g.shows("Use PgUp, PgDn, \x1B \x1A arrow keys, Home, and End to move cursor"));
  // Finds a number in the left-hand column: the text drawn at height y that spans x = 66. The
  // search runs from the last text drawn to the first, so a value redrawn after a cursor move wins
  // over the older one. No match gives an empty string, which fails the comparison.
  auto readout = [](const Snap& s, int y) {
    for (auto it = s.texts.rbegin(); it != s.texts.rend(); ++it)
      if (it->y == y && it->x < 66 && it->x + it->width > 66) return it->text;
    return std::string();
  };
  EXPECT_EQ(readout(g, 28), conlib::mkstr(1.0, 14, 4));
  EXPECT_EQ(readout(g, 55), conlib::mkstr(0.0, 14, 4));
  // Left wraps from the left edge to s = 0; two Rights from there give s = 0.75.
  const Snap& l = snaps.at("l");
  EXPECT_EQ(readout(l, 28), conlib::mkstr(0.0, 14, 4));
  // At slip 0 the rotor turns at synchronous speed, 4 * pi * 60 / 4, about 188.5 rad/s; at slip 1
  // it stands still.
  EXPECT_EQ(readout(l, 55), conlib::mkstr(12.566370616 * 60 / 4, 14, 4));
  EXPECT_EQ(readout(snaps.at("r"), 28), conlib::mkstr(0.75, 14, 4));
  // Each chosen curve's value in its block, against the equations at the same slip.
  ind_mach_vals e1 = expected_at(1.0), e0 = expected_at(0.0);
  // The order must follow the curve numbers of the menu, since the index also gives the height of
  // the value: 98 for the first curve and 278 for the seventh.
  const double at1[7] = {e1.cur_in.x, e1.pow_fctr, e1.pow_in.x, e1.pow_out, e1.pow_loss.x, e1.eff, e1.torq_out};
  const double at0[7] = {e0.cur_in.x, e0.pow_fctr, e0.pow_in.x, e0.pow_out, e0.pow_loss.x, e0.eff, e0.torq_out};
  conlib::Setup setup(conlib::Build::rotavis);  // the numbers in the program's own form
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(readout(g, 80 + 30 * k + 18), conlib::mkstr(at1[k], 14, 4)) << k;
    EXPECT_EQ(readout(l, 80 + 30 * k + 18), conlib::mkstr(at0[k], 14, 4)) << k;
  }
  // The cursor: a line over the plot height at the left edge, then at the right edge.
  const uint32_t white = 0xFFFFFFFF;  // the cursor XORed over the black plot
  // The plot runs from x = 135 to 638, the 503 steps that curve_x spans; the left edge is slip 1
  // and the right edge slip 0.
  EXPECT_EQ(g.pixels.at(135, 5 + 10), white);
  EXPECT_NE(g.pixels.at(638, 15), white);
  EXPECT_EQ(l.pixels.at(638, 15), white);
  EXPECT_NE(l.pixels.at(135, 15), white);
}

TEST_F(Rotavis, CurvePixelsAndScales) {
  // Curves and scales straight from the series: the powers share one range, and every
  // point's pixel lies in the plot in the curve's colour.
  std::ifstream in(kExamples / "INDUCT.DAT", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  RunContext ctx;
  ctx.records = read_case_file(text).records;
  ctx.sol.connection_type = ctx.record().power_type == 'I' ? 0 : 1;
  // No frequency is set here although expected_at sets 60, so the agreement checked below depends
  // on 60 being the starting value.
  ctx.sol.field_plot_type.numpoles = 4;
  // With 21 points from 0 to 1 the step is 0.05, so index i stands for slip i * 0.05.
  ctx.sol.field_plot_type.begin_slip = 0;
  ctx.sol.field_plot_type.end_slip = 1;
  SlipCurves c;
  c.numpts = 21;
  for (auto& v : c.values) v.assign(21, 0.0);
  {
    // The inner block ends this setup before expected_at makes its own in the loop below.
    conlib::Setup setup(conlib::Build::rotavis);
    calc_seqvals(ctx.sol, ctx.record());
    ASSERT_TRUE(calc_and_scale(ctx, c, {}));
  }
  for (int i = 0; i < 21; ++i) {
    ind_mach_vals e = expected_at(i * 0.05);
    EXPECT_NEAR(c.values[torq_out_curve][std::size_t(i)], e.torq_out, 1e-9 * (1 + std::fabs(e.torq_out))) << i;
    EXPECT_NEAR(c.values[cur_in_curve][std::size_t(i)], e.cur_in.x, 1e-9 * (1 + e.cur_in.x)) << i;
  }
  EXPECT_EQ(c.scalmax[pow_loss_curve], c.scalmax[pow_in_curve]);
  EXPECT_EQ(c.scalmin[pow_out_curve], c.scalmin[pow_in_curve]);
  for (int k = 0; k < 7; ++k) {
    // Zero has to lie within the range of each of the seven curves, so that a common zero line can
    // fall inside the plot.
    EXPECT_LE(c.scalmin[std::size_t(k)], 0);
    EXPECT_GE(c.scalmax[std::size_t(k)], 0);
  }
  // Needs the ranges that calc_and_scale has set, and has to be stored before curve_y places a
  // point.
  c.origin_scale = find_origin(c, 127);
  EXPECT_GT(c.origin_scale, 0);
  EXPECT_LE(c.origin_scale, 1);
  // Real input power reaches the top or bottom of the plot; the losses lie within.
  int top = 314, bottom = 0, ltop = 314, lbottom = 0;
  // Heights count from 0 at the top to 314 at the bottom. The extremes start at the opposite
  // edges, so that the first point can replace them.
  for (int i = 0; i < 21; ++i) {
    int y = curve_y(c, pow_in_curve, i), yl = curve_y(c, pow_loss_curve, i);
    top = std::min(top, y), bottom = std::max(bottom, y);
    ltop = std::min(ltop, yl), lbottom = std::max(lbottom, yl);
  }
  EXPECT_TRUE(top == 0 || bottom == 314) << top << " " << bottom;
  EXPECT_GE(ltop, 0);
  EXPECT_LE(lbottom, 314);
  EXPECT_EQ(curve_x(c, 20), 0);
  EXPECT_EQ(curve_x(c, 0), 503);
  // Index 10 lies half way: 10 * 503 / 20 = 251.5, cut to 251 and measured from the right edge.
  EXPECT_EQ(curve_x(c, 10), 503 - 251);

  // A flat curve (all zero) lies on the zero line; flat curves alone put it mid-plot.
  SlipCurves z;
  z.numpts = 5;
  for (auto& v : z.values) v.assign(5, 0.0);
  z.scalmin.fill(0);
  z.scalmax.fill(0);
  z.origin_scale = find_origin(z, 127);
  // The ranges are all 0 wide here, so there is nothing to place zero by and the middle is taken;
  // 314 * 0.5 gives the height 157 checked next.
  EXPECT_EQ(z.origin_scale, 0.5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(curve_y(z, torq_out_curve, i), 157);
}

// Decimals are dropped until the number fits with a column kept for a sign: 1385.6 with four
// decimals would fill all nine columns, so it gets three, the same as its negative.
TEST(FitNumber, KeepsTheWidthWithFewerDecimals) {
  // A 2400 V machine's phase voltage and its negative keep their digits in 9 columns.
  struct Case {
    double v;
    const char* text;
  } cases[] = {{1385.6, "1385.600"}, {-1385.6, "-1385.600"}, {9999.9999, "10000.00"}, {-12345.6, "-12345.60"}, {0.5, "0.5000"}};
  conlib::Setup setup(conlib::Build::rotavis);
  // 9999.9999 shows that the width counts after rounding: three decimals would round it up to
  // 10000.000, nine characters with no column for a sign, so it gets two.
  for (const Case& c : cases) EXPECT_EQ(fit_number(c.v, 9, 4), c.text) << c.v;
}

TEST_F(Rotavis, SynchronousOperatingPoint) {
  // E = |V1|: the power limits lie symmetric about -k E^2 cos(thetaz) / |Z1|; a power
  // outside them rings the bell.
  EXPECT_EQ(run(open_file("SYNC.DAT") + "{await Page}{Enter}{await Display Options}3{await Modify terminal}{Enter}{await Modify machine}{Enter}"
                                        "{await number of poles}4{Enter}{Enter}{await internal voltage}{Enter}{await Between}{snap lim}"
                                        "1e9{Enter}-20000{Enter}{await one line descriptor}{Enter}" + calculations + "{await SUMMARY}B{snap b}" + quit_calculations),
            0);
  EXPECT_EQ(beeps, 1);
  const Snap& l = snaps.at("lim");
  // The text holds two numbers joined by a word. atof stops at the first character that is no part
  // of a number, and the 5 steps over the joining word with its blanks.
  std::string between = l.after("(Between ", 60);
  double pmin = std::atof(between.c_str());
  double pmax = std::atof(between.substr(between.find(" and ") + 5).c_str());
  // With these values the middle is about -3199 and half the distance between the limits is 230400
  // / 1.2002, about 191970, so they lie near -195200 and 188800, with the accepted -20000 between
  // them.
  double e = 277.1281, k = 3, z = std::hypot(0.02, 1.2), cz = 0.02 / z;
  EXPECT_NEAR((pmin + pmax) / 2, -k * e * e * cz / z, 1.0);  // the limits show 3 digits after the point of an engineering mantissa
  EXPECT_NEAR(pmax - pmin, 2 * k * e * e / z, 2.0);
  EXPECT_NE(between.find(" W, KW, or MW as applicable)"), std::string::npos);
  const Snap& b = snaps.at("b");
  EXPECT_TRUE(b.has("BUS AND SYNCHRONOUS MACHINE COMPLEX POWER"));
  EXPECT_TRUE(b.has("Torque Angle = "));
  EXPECT_NE(b.after("Pout = ", 16).find("-20.0000E+003"), std::string::npos) << b.after("Pout = ", 16);
}

// ---- the editor ----

const std::string to_editor = "{await Press Any Key}x{await MAIN MENU}e{await EDIT DATA MENU}";

TEST_F(Rotavis, EditorMenu) {
  EXPECT_EQ(run(to_editor + "{snap menu}r{await MAIN MENU}q"), 0);
  const Snap& m = snaps.at("menu");
  EXPECT_EQ(m.at(33, 3, 14), "EDIT DATA MENU");
  EXPECT_EQ(m.at(30, 7, 20), "Create new data file");
  EXPECT_EQ(m.at(31, 15, 19), "Return to Main Menu");
  // Entry 2 is selected when the menu opens, so Enter alone starts an edit, as the EditRecord test
  // does.
  EXPECT_EQ(m.attr(28, 9), 116);  // selection 2
  EXPECT_TRUE(m.has("Edit data in previously created data file"));
}

// The nine fields of a new record: description, three magnitudes and angles, step, speed.
std::string record_fields(const std::string& d, const std::string& c_mag = "1") {
  // Esc in place of Enter after the last field accepts the whole form.
  return d + "{Enter}1{Enter}0{Enter}1{Enter}-120{Enter}" + c_mag + "{Enter}120{Enter}5{Enter}10{Esc}";
}

// Esc with an empty description must leave the form open. In the impedance form the typed pairs
// make Z1 zero; after the refusal three Downs wrap from the last of the eight fields to the third,
// where Z1 begins, and the 1 typed there makes it valid.
TEST_F(Rotavis, CreateAddAndSave) {
  // A current case: no impedance form.  Then a voltage case with Z1 = 0 refused first.
  EXPECT_EQ(run(to_editor + "c{await Enter filename}NEW.DAT{Enter}{await Will you be entering}{snap choice}{Enter}"
                            "{await Description:}{snap form}{Esc}{snap esc_early}" + record_fields("Currents") +
                            "{await Change graphics colors}{Enter}{await ReEdit current}{Enter}"
                            "{await Will you be entering}v{await Z0 =}1{Enter}1{Enter}0{Enter}0{Enter}1{Enter}1{Enter}0{Enter}0{Esc}"
                            "{await Sequence Impedances can't be zero}{Esc}{Down}{Down}{Down}1{Esc}" +
                            record_fields("Volts", "0.9") + "{await Change graphics colors}{Enter}{await Modify Impedances}{Enter}"
                            "{await ReEdit current}{Enter}{await Will you be entering}q{await additions}{snap save}s{await EDIT DATA MENU}r{await MAIN MENU}q"),
            0);
  EXPECT_TRUE(snaps.at("choice").has("          (q) - Quit Adding Cases"));
  EXPECT_TRUE(snaps.at("form").has("ESC - accept data values    Ctrl_Q - quit making additions"));
  EXPECT_EQ(snaps.at("form").at(32, 3, 13), "ADD - NEW.DAT");
  EXPECT_TRUE(snaps.at("esc_early").has("Description:"));
  EXPECT_TRUE(snaps.at("save").has("Save data file with   2 additions"));
  CaseRead r = read_case_file(file("NEW.DAT"));
  ASSERT_EQ(r.records.size(), 2u) << r.message;
  EXPECT_EQ(r.records[0].power_type, 'I');
  EXPECT_EQ(r.records[0].description, "Currents");
  EXPECT_EQ(r.records[1].power_type, 'V');
  EXPECT_DOUBLE_EQ(r.records[1].cm, 0.9);
  EXPECT_DOUBLE_EQ(r.records[1].z1.x, 1);
  EXPECT_DOUBLE_EQ(r.records[1].delay, 10);
  EXPECT_FALSE(fs::exists(dir_ / "TEMP.$$$"));
}

TEST_F(Rotavis, SaveAndAddMoreTwice) {
  // Adds one current case and stops at the save menu, so the key that follows chooses what to do:
  // r saves and goes on adding, s saves and leaves.
  auto one = [](const std::string& d) { return "{await Will you be entering}i{await Description:}" + record_fields(d) +
                                                "{await Change graphics}{Enter}{await ReEdit}{Enter}{await Will you be entering}q{await additions}"; };
  EXPECT_EQ(run(to_editor + "c{await Enter filename}ADD.DAT{Enter}" + one("First") + "r" + one("Second") + "r" + one("Third") +
                "{snap menu}s{await EDIT DATA MENU}r{await MAIN MENU}q"),
            0);
  // The count covers the additions since the last save, not those of the session: the third round
  // shows 1 while the file ends with three records.
  EXPECT_TRUE(snaps.at("menu").has("Save data file with   1 additions"));
  CaseRead r = read_case_file(file("ADD.DAT"));
  ASSERT_EQ(r.records.size(), 3u) << r.message;
  EXPECT_EQ(r.records[0].description, "First");
  EXPECT_EQ(r.records[2].description, "Third");
}

TEST_F(Rotavis, FieldRangesRingTheBell) {
  // 0.001 and 100 as the angle step ring the bell; a quote in the description too.
  EXPECT_EQ(run(to_editor + "c{await Enter filename}N.DAT{Enter}{await Will you be entering}i{await Description:}"
                            "A\"B{Enter}{Bksp}{Bksp}{Bksp}AB{Enter}1{Enter}0{Enter}1{Enter}0{Enter}1{Enter}0{Enter}0.001{Enter}100{Enter}"
                            "{snap ranges}{Bksp}{Bksp}{Bksp}2{Enter}0{Esc}{await Change graphics}{Enter}{await ReEdit}{Enter}"
                            "{await Will you be entering}q{await additions}a{await EDIT DATA MENU}r{await MAIN MENU}q"),
            0);
  // The quote, 0.001 and 100 ring once each; the 0 typed for the last field is accepted.
  EXPECT_EQ(beeps, 3);
  EXPECT_TRUE(snaps.at("ranges").has("(99.00 to 0.01)"));
  // The a at the save menu gives up the additions, so no file may appear.
  EXPECT_FALSE(fs::exists(dir_ / "N.DAT"));
}

TEST_F(Rotavis, EditRecord) {
  write("ONE.DAT", case_file_text({balanced("Old title")}));
  // Enter picks Edit, the entry selected at the start. The field still holds the old text, so nine
  // backspaces clear it before the new title is typed; n declines a second edit and q leaves the
  // record list for the save question.
  EXPECT_EQ(run(to_editor + "{Enter}{await Input Data File Name}ONE.DAT{Enter}{await would like to edit}{Enter}"
                            "{await EDIT}{snap form}" + std::string(9, ' ').replace(0, 9, "") +
                            "{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}New title{Esc}{await Change graphics}{Enter}"
                            "{await Modify Impedances}{Enter}{await ReEdit}n{await would like to edit}q{await Save changes}{snap ask}{Enter}"
                            "{await EDIT DATA MENU}r{await MAIN MENU}q"),
            0);
  EXPECT_TRUE(snaps.at("form").has("Ctrl_Q - abort current changes"));
  EXPECT_EQ(snaps.at("ask").at(33, 19, 14), "Save changes? ");
  CaseRead r = read_case_file(file("ONE.DAT"));
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0].description, "New title");
}

TEST_F(Rotavis, DeleteAllAndReadOnly) {
  write("TWO.DAT", case_file_text({balanced("One"), balanced("Two")}));
  // The raw bytes are kept, since after all three runs the file must be exactly what it was.
  std::string before = file("TWO.DAT");
  // Deleting both and aborting keeps the file.
  EXPECT_EQ(run(to_editor + "d{await Input Data File Name}TWO.DAT{Enter}{await would like to delete}{Enter}{await would like to delete}{Enter}"
                            "{await Save changes}{Enter}{await All records deleted}{snap all}a{await File Not Removed}{Enter}"
                            "{await EDIT DATA MENU}r{await MAIN MENU}q"),
            0);
  EXPECT_TRUE(snaps.at("all").has("All records deleted: (R)emove file, or (A)bort?"));
  EXPECT_EQ(file("TWO.DAT"), before);
  // Deleting one of a read-only file: the new-name prompt; ESC leaves the file alone.
  fs::permissions(dir_ / "TWO.DAT", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Taking out one record means writing the file again, which its read-only state prevents. Esc at
  // the new name gives up the save and leaves the original alone.
  EXPECT_EQ(run(to_editor + "d{await Input Data File Name}TWO.DAT{Enter}{await would like to delete}{Enter}q{await Save changes}{Enter}"
                            "{await it's read only}{snap ro}{Enter}{await Enter filename for saving}{Esc}{await Unable to save data}{Enter}"
                            "{await EDIT DATA MENU}r{await MAIN MENU}q"),
            0);
  EXPECT_TRUE(snaps.at("ro").has("Can't overwrite file, it's read only"));
  EXPECT_EQ(file("TWO.DAT"), before);
  // Removing the read-only file is refused.
  EXPECT_EQ(run(to_editor + "d{await Input Data File Name}TWO.DAT{Enter}{await would like to delete}{Enter}{Enter}"
                            "{await Save changes}{Enter}{await All records deleted}r{await READ ONLY}{Enter}"
                            "{await EDIT DATA MENU}r{await MAIN MENU}q"),
            0);
  EXPECT_EQ(file("TWO.DAT"), before);
}

}  // namespace
}  // namespace machines
