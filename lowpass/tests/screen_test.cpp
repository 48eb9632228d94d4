// lowsyn2 on the headless PC: start-up, menus and entry rules, the worked designs and
// their tables, hidden commands, the error handler, printout, data file and the graph
// on EGA and Hercules, with an ngspice check of a design read off the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host/testing/session.h"
#include "lowpass/program.h"
#include "lowpass/prototype_poles.h"
#include "lowpass/section_response.h"
#include "platform/pc/basic_number.h"
#include "platform/testing/run_program.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace lowpass {
namespace {

namespace fs = std::filesystem;

// The harness's screen, with the places named as these tests name them: row first.
struct Snap : host::testing::Screen {
  Snap() = default;
  explicit Snap(host::testing::Screen s) : Screen(std::move(s)) {}
  std::string at(int r, int c, std::size_t n) const { return row(r).substr(std::size_t(c - 1), n); }
  std::string textAt(int row, int col) const {
    for (const auto& t : texts)
      if (t.row == row && t.column == col) return t.text;
    return {};
  }
};

// Where the graph puts a point of its window (EGA 640 x 350: x -0.14..3.22, y 11..-72).
std::pair<int, int> graphPixel(const pc::Machine& m, double x, double y) {
  int sx = 0, sy = 0;
  const_cast<pc::Machine&>(m).basic().physical(x, y, sx, sy);
  return {sx, sy};
}

class Lowsyn2Screen : public ::testing::Test {
 protected:
  // Runs the program on the script; `body` may stand in for the program (error tests).
  int run(const std::string& script, pc::Config config = {}, int keyStepMs = 0,
          std::function<int(pc::Machine&, Lowsyn2&)> body = nullptr) {
    config.lpt1 = config.lpt1.empty() ? (dir_ / "printer.txt").string() : config.lpt1;
    host::testing::Session s(script, std::move(config), pc::Clock(pc::Clock::Kind::Virtual));
    s.host().set_key_step_ms(keyStepMs);
    Lowsyn2 program(s.machine());
    int code = s.run_program([&](pc::Machine& m) { return body ? body(m, program) : program.run(); });
    for (auto& [name, screen] : s.snaps) snaps[name] = Snap(std::move(screen));
    last = Snap(s.screen());
    design = program.design();
    beeps = s.host().beeps();
    return code;
  }
  std::string file(const std::string& name) { return temp_.read(name); }
  std::map<std::string, Snap> snaps;
  Snap last;
  FilterDesign design;
  int beeps = 0;
  suite::testing::TempDir temp_;
  const fs::path dir_ = temp_.path();
  suite::testing::ScopedCurrentFolder in_dir_{dir_};
};

std::string rights(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "{Right}";
  return s;
}

// Keys that reach a main-menu row from row 1.
std::string toRow(int row) {
  std::string s;
  for (int r = 1; r < row; ++r) s += "{Down}";
  return s;
}

TEST_F(Lowsyn2Screen, TitleProbeAndFirstScreen) {
  run("{snap title}{Enter}{snap main}");
  const Snap& t = snaps["title"];
  EXPECT_EQ(t.row(1), "                            lowsyn2" + std::string(45, ' '));
  EXPECT_EQ(t.row(2).substr(0, 46), "                LOW-PASS FILTER DESIGN PROGRAM");
  EXPECT_EQ(t.at(24, 50, 23), "PRESS ENTER TO CONTINUE");
  const Snap& s = snaps["main"];
  EXPECT_EQ(s.at(1, 45, 17), "Circuit..........");
  EXPECT_EQ(s.at(1, 43, 1), "\x10");
  EXPECT_EQ(s.at(1, 63, 4), " MFB");
  EXPECT_EQ(s.at(1, 73, 7), "<enter>");
  EXPECT_EQ(s.at(1, 1, 7), "WELCOME");
  EXPECT_EQ(s.at(25, 5, 38), "<F1> Quit     <F2> Plot     <F3> Print");
  EXPECT_EQ(s.row(15).find(" MFB, 3-Pole Low-Pass Butterworth,  1.000 kHz Cutoff "), 13u);
  EXPECT_EQ(s.at(15, 1, 13), std::string(13, '\xDB'));
  EXPECT_EQ(s.row(14), std::string(80, '\xDC'));
  EXPECT_EQ(s.attr(1, 19), 0x0E);  // the results in yellow
  EXPECT_EQ(s.at(17, 1, 7), "Section");
  EXPECT_EQ(s.at(19, 1, 4), "Real");  // an odd order lists the real pole first
  EXPECT_EQ(s.at(20, 2, 1), "A");
}

// The worked designs, shown with five digits (KJ5).
TEST_F(Lowsyn2Screen, WorkedDesignsOnScreen) {
  struct Case {
    std::string keys;
    std::vector<std::pair<int, std::vector<std::string>>> rows;  // row: R1 R2 R3 R4 C1 C2
  } cases[] = {
      {"", {{19, {" 7.2343 k", "", "", "", " 22.000 nF", ""}},
            {20, {" 9.3594 k", " 9.3594 k", " 12.252 k", "", " 4.7000 nF", " 47.000 nF"}}}},
      {toRow(6) + "2{Enter}", {{19, {" 9.6116 k", " 9.6116 k", " 11.744 k", "", " 6.8000 nF", " 33.000 nF"}}}},
      {"{Enter}{Down}{Enter}{Down}{Down}{Down}" + toRow(6) + "2{Enter}",
       {{19, {" 2.7242 k", " 19.784 k", "", "", " 10.000 nF", " 47.000 nF"}}}},
  };
  for (const auto& c : cases) {
    run("{Enter}KJ5{Enter}" + c.keys + "{snap s}");
    const Snap& s = snaps["s"];
    for (const auto& [row, cols] : c.rows) {
      const int at[6] = {9, 21, 33, 45, 57, 69};
      for (int j = 0; j < 6; ++j) {
        std::string shown = s.row(row).substr(std::size_t(at[j] - 1), 12);
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        EXPECT_EQ(shown, cols[std::size_t(j)]) << c.keys << " row " << row << " col " << at[j];
      }
    }
  }
}

TEST_F(Lowsyn2Screen, SensitivityTables) {
  // MFB: fn does not depend on R1 (and R4 is no part); 1% more of R2, R3, C1 or C2
  // lowers fn by 0.5%.  The real pole's fn falls by 1% for R1 and C1.
  run("{Enter}" + toRow(13) + "{Enter}{Down}{Down}{Enter}{snap mfb}{Down}{Down}{Down}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}"
      "{Enter}{Down}{Enter}Y{Down}{Down}{Down}{snap sk}");
  const Snap& m = snaps["mfb"];
  EXPECT_EQ(m.at(19, 6, 12), "    -1.0; --");
  EXPECT_EQ(m.at(19, 54, 12), "    -1.0; --");  // C1
  std::string a = m.row(20).substr(5, 72);
  EXPECT_EQ(a.substr(0, 7), "   0.0;");
  EXPECT_EQ(a.substr(12, 7), "  -0.5;");
  EXPECT_EQ(a.substr(24, 7), "  -0.5;");
  EXPECT_EQ(a.substr(36, 12), "   0.0;  0.0");
  EXPECT_EQ(a.substr(48, 7), "  -0.5;");
  EXPECT_EQ(a.substr(60, 7), "  -0.5;");
  const Snap& k = snaps["sk"];
  EXPECT_NE(k.row(15).find("Sallen-Key"), std::string::npos);
  std::string b = k.row(20).substr(5, 72);
  EXPECT_EQ(b.substr(0, 7), "  -0.5;");
  EXPECT_EQ(b.substr(24, 12), "   0.0;  0.0");  // gain 1: no R3, R4
  EXPECT_EQ(b.substr(36, 12), "   0.0;  0.0");
}

TEST_F(Lowsyn2Screen, ResponseTableAtFcAndAtZero) {
  run("{Enter}" + toRow(6) + "2{Enter}{Down}{Down}1k{Enter}{Down}{Down}{Down}{Down}{Down}{Enter}{Down}{Enter}{snap fc}"
      "{Down}{Down}{Down}{Down}" + toRow(9) + "0{Enter}{snap zero}");
  const Snap& s = snaps["fc"];
  EXPECT_NE(s.row(17).find("@  1.000 kHz"), std::string::npos);
  EXPECT_EQ(s.at(19, 55, 23), "   -3.01 dB      -90.0\xF8");
  EXPECT_EQ(s.at(21, 48, 6), "Total:");
  EXPECT_EQ(s.at(21, 55, 22), "   -3.01 dB     -90.0\xF8");
  EXPECT_EQ(s.at(19, 13, 12), " 1.000 V/V  ");
  EXPECT_EQ(s.at(19, 40, 8), " 707.1 m");
  const Snap& z = snaps["zero"];
  EXPECT_NE(z.row(17).find("@  0 Hz"), std::string::npos);
  EXPECT_EQ(z.at(19, 55, 23), "    0.00 dB        0.0\xF8");  // no "-0.0"
}

TEST_F(Lowsyn2Screen, EntryRules) {
  struct Case {
    std::string keys;
    std::function<void(const FilterDesign&)> check;
    int bells;
  } cases[] = {
      {toRow(6) + "5{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.n, 5); }, 0},
      {toRow(6) + "12{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.n, 8); }, 1},
      {"DQ10{Enter}" + toRow(6) + "10{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.n, 10); }, 0},
      {toRow(7) + "1k{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.fc, 1000); }, 0},
      {toRow(7) + "-6283.2{Enter}", [](const FilterDesign& d) { EXPECT_NEAR(d.fc, 1000, 0.01); }, 1},
      {toRow(3) + "2.5{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.r, 2.5f); }, 0},
      {toRow(3) + "6{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.n, 6); EXPECT_EQ(d.r, 1); }, 0},
      {toRow(3) + "9{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.n, 9); }, 0},
      {toRow(3) + "10{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.n, 3); EXPECT_EQ(d.r, 1); }, 0},
      {toRow(3) + "7.5{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.n, 3); EXPECT_EQ(d.r, 1); }, 0},
      {toRow(4) + "5{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.r, 4); }, 1},
      {toRow(8) + "-500{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.fx, 500); }, 0},
      {toRow(9) + "4.7k{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.Rs, 4700); }, 0},
      {toRow(12) + "{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.resistorMode, ResistorMode::Standard1Percent); }, 0},
      {toRow(5) + "4{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.r, kBessel); EXPECT_EQ(d.n, 4); }, 0},
      {"KX5{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.r, -5); EXPECT_EQ(d.n, 2); }, 0},
      {"QX2{Enter}" + toRow(4) + "3{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.r, 2); }, 1},
      {"KJ99{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.significantDigits, 7); }, 1},
      {"KJ5{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.significantDigits, 5); }, 0},
      // The gain menu: the first row is the last section.
      {toRow(10) + "{Enter}2{Enter}", [](const FilterDesign& d) { EXPECT_EQ(d.G[2], 2); }, 0},
  };
  for (const auto& c : cases) {
    run("{Enter}" + c.keys);
    SCOPED_TRACE(c.keys);
    c.check(design);
    EXPECT_EQ(beeps, c.bells);
  }
  // A 13th character is not taken; Backspace takes one back.
  run("{Enter}" + toRow(7) + "1234567890123{snap e}{Bksp}{snap b}");
  EXPECT_EQ(snaps["e"].at(7, 63, 12), "123456789012");
  EXPECT_EQ(snaps["b"].at(7, 63, 12), "12345678901 ");
  run("{Enter}" + toRow(7) + "1234567890123{Enter}");
  EXPECT_FLOAT_EQ(design.fc, 123456789012.0f);
}

TEST_F(Lowsyn2Screen, ArrowKeysGreyAndKeypad) {
  // Num Lock is on at start: the keypad types digits; off, its 8 and 2 are arrows.
  run("{Enter}{Kp2}{snap digit}{Bksp}{Down}{Down}{Up}{snap grey}{NumLock}{Kp2}{Kp2}{Kp8}{snap keypad}");
  EXPECT_EQ(snaps["digit"].at(1, 63, 2), "2 ");
  EXPECT_EQ(snaps["grey"].at(2, 43, 1), "\x10");
  EXPECT_EQ(snaps["keypad"].at(3, 43, 1), "\x10");
  EXPECT_EQ(snaps["keypad"].at(1, 1, 35), "  Press <enter> to select Chebyshev");
}

TEST_F(Lowsyn2Screen, SubMenusAndTheirReturnRows) {
  run("{Enter}{Enter}{snap circuit}{Down}{Down}{Down}{Enter}{snap back}" + toRow(11) +
      "{Enter}{snap caps}{Down}{snap c2}{Up}1n{Enter}{snap entered}{Down}{Down}{Down}{Down}{Down}{Down}{snap out}"
      "{Up}{Up}{Up}{Up}{Up}{Up}{Enter}{snap question}{Enter}{snap kept}{Enter}Y{snap erased}");
  EXPECT_EQ(snaps["circuit"].at(3, 45, 15), "MFB............");
  EXPECT_EQ(snaps["circuit"].at(3, 63, 2), " *");
  EXPECT_EQ(snaps["circuit"].at(6, 45, 21), "<Return to Main Menu>");
  EXPECT_EQ(snaps["back"].at(1, 45, 7), "Circuit");  // Enter on the return row returns
  const Snap& c = snaps["caps"];
  EXPECT_EQ(c.at(1, 47, 29), "Section   C#    Current Value");
  EXPECT_EQ(c.at(3, 48, 4), "Real");
  EXPECT_EQ(c.at(3, 57, 3), "C1:");
  EXPECT_EQ(c.at(3, 64, 9), " 22.00 nF");
  EXPECT_EQ(c.at(4, 57, 17), "----- No C2 -----");
  EXPECT_EQ(c.at(5, 49, 1), "A");
  EXPECT_EQ(c.at(1, 1, 35), "The current value of this capacitor");
  EXPECT_EQ(snaps["c2"].at(1, 1, 38), "There is no C2 in a real pole section.");
  EXPECT_EQ(snaps["entered"].at(3, 64, 9), " 1.000 nF");
  EXPECT_EQ(snaps["out"].at(11, 45, 17), " Capacitor menu..");
  EXPECT_EQ(snaps["question"].at(8, 1, 35), "This change will cause your entered");
  EXPECT_EQ(snaps["question"].at(12, 1, 36), "  <enter> to return without changes.");
  EXPECT_NE(snaps["kept"].row(15).find("Butterworth"), std::string::npos);
  EXPECT_NE(snaps["erased"].row(15).find("Bessel"), std::string::npos);
  EXPECT_NE(std::fabs(design.capacitors.C1[2]), 1e-9f);  // chosen again after the erase
  EXPECT_FALSE(design.capacitorsEntered);
}

TEST_F(Lowsyn2Screen, QuitQuickExitAndBreak) {
  EXPECT_EQ(run("{Enter}" + toRow(7) + "zd{Enter}"), 0);
  EXPECT_EQ(last.at(8, 15, 18), "Quick exit to DOS.");
  EXPECT_EQ(run("{Enter}{CtrlBreak}"), 0);
  EXPECT_EQ(last.at(8, 15, 18), "Quick exit to DOS.");
  EXPECT_EQ(run("{Enter}{F1}{snap q}{Enter}{snap back}{F1}q"), 0);
  EXPECT_EQ(snaps["q"].at(8, 15, 19), "'Q' to Quit program");
  EXPECT_EQ(snaps["q"].at(10, 15, 35), "<enter> to re-enter filter program ");
  EXPECT_EQ(snaps["back"].at(1, 45, 7), "Circuit");
  EXPECT_TRUE(last.shows("Thank you for considering Caldrin."));
}

TEST_F(Lowsyn2Screen, ErrorHandlerMessagesAndResume) {
  // Every code the handler knows: the calculation's with the recovery prompt the first
  // time, the printer's with its own message.
  for (int code : {5, 6, 9, 11}) {
    run("{snap first}{Enter}{snap second}", {}, 0, [&](pc::Machine&, Lowsyn2& p) {
      p.reportError(code);
      p.reportError(code);
      return 7;
    });
    const Snap& s = snaps["first"];
    EXPECT_EQ(s.at(4, 1, 36), "Error detected during calculations--");
    EXPECT_EQ(s.at(5, 1, 47), " Report the conditions that created this error.");
    EXPECT_EQ(s.at(7, 1, 19), (" Error code is = " + std::to_string(code) + "  ").substr(0, 19));
    EXPECT_EQ(s.at(8, 1, 37), " Press <enter> to attempt recovery...");
  }
  for (int code : {24, 25, 27}) {
    run("{snap p}{Enter}", {}, 0, [&](pc::Machine&, Lowsyn2& p) {
      p.reportError(code);
      return 7;
    });
    EXPECT_EQ(snaps["p"].at(4, 1, 49), "Printer Problems?    Press <enter> to continue...") << code;
  }
  // A cutoff of 1e-35 Hz fails in every point of the sweep: the quit question comes at
  // the 300th error, and Q ends the program.
  EXPECT_EQ(run("{Enter}" + toRow(7) + "1e-35{Enter}{snap err}{Enter}{F2}{Enter}{snap q}q"), 0);
  EXPECT_EQ(snaps["err"].at(7, 1, 19), " Error code is = 11");
  EXPECT_NE(snaps["err"].row(19).find("Real"), std::string::npos);  // the rest was shown
  EXPECT_EQ(snaps["q"].at(8, 15, 19), "'Q' to Quit program");
  EXPECT_TRUE(last.shows("Thank you for considering Caldrin."));
  // With the handler off (VZ) an error ends the program with the run time's message.
  EXPECT_EQ(run("{Enter}VZ{Enter}" + toRow(7) + "1e35{Enter}{snap vz}{Enter}"), 6);
  EXPECT_TRUE(snaps["vz"].shows("Overflow"));
  EXPECT_TRUE(snaps["vz"].shows("Hit any key to return to system"));
}

TEST_F(Lowsyn2Screen, PrintoutToThePrinterFile) {
  run("{Enter}{F3}{snap ask}p");
  EXPECT_EQ(snaps["ask"].at(10, 1, 18), "Press 'p' to print");
  const std::string out = file("printer.txt");
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.size() - (l.empty() ? 0 : 1)));
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[1], "             Caldrin  lowsyn2 Low-Pass Filter Design Program");
  EXPECT_EQ(lines[3], " MFB, 3-Pole Low-Pass Butterworth,  1.000 kHz Cutoff");
  EXPECT_EQ(lines[7].substr(0, 10), "Section   ");
  EXPECT_EQ(lines[8], std::string(79, '-'));
  EXPECT_EQ(lines[9], "Real     7.234 k                                         22.00 nF");
  EXPECT_EQ(lines[10].substr(0, 28), " A       9.359 k     9.359 k");
  EXPECT_EQ(lines[11], "      Resistors are exact values [ohms]");
  EXPECT_NE(out.find("             -------------- Sensitivities of fn; Q  [%/%] --------------"), std::string::npos);
  EXPECT_NE(out.find("      See Caldrin Application Bulletin TN-611 for circuits."), std::string::npos);
  // The response at fx = 2 kHz of the 3-pole Butterworth: -18.13 dB in all
  // (10 log10 5 for the real pole, 10 log10 13 for the section with Q = 1).
  EXPECT_NE(out.find("Real                      1.000 kHz                      -6.99 dB      -63.4 deg"), std::string::npos);
  EXPECT_NE(out.find(" A           1.000 V/V    1.000 kHz     1000. m         -11.14 dB     -146.3 deg"), std::string::npos);
  EXPECT_NE(out.find("Total:   -18.13 dB     -209.7 deg"), std::string::npos) << out;
  EXPECT_EQ(out.find('\f'), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 8), "\r\n\r\n\r\n\r\n");
  // P ejects the page.
  fs::remove(dir_ / "printer.txt");
  run("{Enter}{F3}P");
  EXPECT_EQ(file("printer.txt").back(), '\f');
  // An off-line printer: the message, and the design as it was.
  pc::Config off;
  off.lpt1_fails = true;
  run("{Enter}" + toRow(6) + "5{Enter}{F3}p{snap fail}{Enter}{snap after}", off);
  EXPECT_EQ(snaps["fail"].at(4, 1, 49), "Printer Problems?    Press <enter> to continue...");
  EXPECT_EQ(design.n, 5);
  EXPECT_EQ(design.printMode, PrintMode::None);
  EXPECT_EQ(snaps["after"].at(17, 13, 2), "R1");
  EXPECT_NE(snaps["after"].row(15).find("5-Pole"), std::string::npos);
}

TEST_F(Lowsyn2Screen, ResponseDataFile) {
  run("{Enter}XQ{Enter}{F2}E{F2}E" + toRow(1) + "XQ{Enter}");
  const std::string text = file("lowsyn2.dat");
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 2u * kSweepPoints + 1);
  EXPECT_EQ(lines.back(), "");
  // Each line: frequency, total gain and total phase as the core computes them.
  RecordingErrorHandler errors;
  SectionCoefficients k;
  FilterDesign d;
  computePrototypePoles(d.n, d.r, k, errors);
  scaleToCutoff(d.fc, k, errors);
  SectionCapacitors caps;
  for (int i = 2; i >= 1; --i) {
    SectionComponents parts;
    synthesizeAndAnalyzeSection(d.circuit, i, d.Rs, d.G[std::size_t(i)], d.resistorMode, k, caps, parts, errors);
  }
  float f = 10;
  for (int p = 1; p <= kSweepPoints; ++p) {
    f = f * 1.012193f;
    float g = 0, ph = 0;
    for (int i = 2; i >= 1; --i) {
      auto r = sectionResponse(k.b[std::size_t(i)], k.a[std::size_t(i)], f, errors);
      g += r.gainDb;
      ph += r.phaseDeg;
    }
    if (p == 1 || p == 380 || p == 570) {
      EXPECT_EQ(lines[std::size_t(p - 1)],
                pc::basic::str(f) + " " + pc::basic::str(g) + " " + pc::basic::str(ph) + " ");
    }
  }
  EXPECT_EQ(lines[0].substr(0, 10), " 10.12193 ");
  EXPECT_NEAR(std::stod(lines[379].substr(lines[379].find(' ', 1))), -3.01, 0.02);  // fc = 1 kHz
  EXPECT_TRUE(errors.codes.empty());
  // A data file that cannot be written: the message, and the graph still drawn.
  fs::remove(dir_ / "lowsyn2.dat");
  fs::create_directory(dir_ / "lowsyn2.dat");
  run("{Enter}XQ{Enter}{snap msg}{Enter}{F2}{snap graph}E");
  EXPECT_EQ(snaps["msg"].at(4, 1, 25), "Cannot write lowsyn2.dat.");
  EXPECT_TRUE(snaps["graph"].shows("<P>revious"));
}

TEST_F(Lowsyn2Screen, GraphOnEga) {
  pc::Config ega;
  ega.adapter = pc::Adapter::Ega;
  std::map<std::string, std::pair<int, int>> probe;
  // A 2-pole Butterworth at 1 kHz: -3.01 dB at x = 2 (point 380).
  const std::string keys = "{Enter}" + toRow(6) + "2{Enter}{F2}{snap first}PR{snap nodata}"
                           "{Right}{snap r1}{time 500}{Right}{Right}{snap held}SE"
                           "{Down}10k{Enter}{F2}P{snap prev}" + rights(12) + "{snap nodata2}R{snap recall}E";
  run(keys, ega, 50);
  const Snap& s = snaps["first"];
  EXPECT_EQ(s.pixels.width, 640);
  EXPECT_EQ(s.textAt(19, 10), "@ 233.6Hz  ");
  EXPECT_EQ(s.textAt(20, 6), "Current");
  EXPECT_EQ(s.textAt(24, 3), "1E+01");
  EXPECT_EQ(s.textAt(24, 73), "1E+04");
  EXPECT_EQ(s.textAt(2, 58), "<P>revious");
  EXPECT_EQ(snaps["nodata"].textAt(2, 58), "No data.  ");
  EXPECT_EQ(snaps["nodata"].textAt(3, 66), "No data.  ");
  EXPECT_EQ(snaps["r1"].textAt(19, 10), "@ 236.5Hz  ");  // one point on
  EXPECT_EQ(snaps["held"].textAt(19, 10), "@ 273.5Hz  ");  // 1 point after a pause, then 11 held
  // The gain curve at fc: -3.01 dB, drawn in light green; the phase at -90 degrees.
  pc::Machine m(ega);
  m.basic().screen(9);
  m.basic().window(-0.14, -72, 3.22, 11);
  auto [gx, gy] = graphPixel(m, 2.0, -3.0103);
  EXPECT_EQ(s.pixels.at(gx, gy), pc::palette16(10));
  auto [px, py] = graphPixel(m, 2.0, -10.0);
  EXPECT_EQ(s.pixels.at(px, py), pc::palette16(12));
  // Previous: the 1 kHz curve a decade to the left of the 10 kHz one, in dark green.
  const Snap& p = snaps["prev"];
  EXPECT_EQ(p.textAt(20, 17), "Previous");
  EXPECT_EQ(p.textAt(24, 73), "1E+05");
  auto [qx, qy] = graphPixel(m, 1.0, -3.0103);
  EXPECT_EQ(p.pixels.at(qx, qy), pc::palette16(2));
  auto [cx, cy] = graphPixel(m, 2.0, -3.0103);
  EXPECT_EQ(p.pixels.at(cx, cy), pc::palette16(10));
  // The cursor (kept from the last graph) at 2.735 kHz: the old curve's point there.
  EXPECT_EQ(p.textAt(19, 10), "@ 2.735 kHz  ");
  // Held on to point 395 (12.00 kHz): the 1 kHz design's sweep ended at 10 kHz.
  EXPECT_EQ(snaps["nodata2"].textAt(19, 10), "@ 12.00 kHz  ");
  EXPECT_EQ(snaps["nodata2"].textAt(21, 15), "  No Data ");
  EXPECT_EQ(snaps["recall"].textAt(20, 17), "Recalled");
}

TEST_F(Lowsyn2Screen, GraphOnHerculesAndWithoutGraphics) {
  pc::Config herc;
  herc.adapter = pc::Adapter::Hercules;
  run("{Enter}" + toRow(6) + "2{Enter}{F2}{snap g}E", herc);
  const Snap& g = snaps["g"];
  EXPECT_EQ(g.pixels.width, 720);
  EXPECT_EQ(g.textAt(20, 6), "Current");
  pc::Machine m(herc);
  m.basic().screen(3);
  m.basic().window(-0.14, -72, 3.22, 11);
  auto [gx, gy] = graphPixel(m, 2.0, -3.0103);
  EXPECT_NE(g.pixels.at(gx, gy), g.pixels.at(5, 200));  // drawn, on a dark ground
  pc::Config mda;
  mda.adapter = pc::Adapter::Mda;
  run("{Enter}{snap probe}{Enter}{F2}{snap sorry}{Enter}", mda);
  EXPECT_EQ(snaps["probe"].row(1).substr(0, 78),
            "You cannot view response graphs.  Requires EGA, VGA or Hercules mono graphics.");
  EXPECT_EQ(snaps["probe"].row(2).substr(0, 52), "You must first load MSHERC to run Hercules graphics.");
  EXPECT_EQ(snaps["sorry"].at(10, 1, 49), "Sorry... EGA, VGA, or Hercules graphics required.");
  EXPECT_EQ(snaps["sorry"].at(12, 1, 53), "If you have Hercules mono graphics, run MSHERC first.");
  EXPECT_EQ(snaps["sorry"].at(14, 1, 20), "    Press any key...");
  EXPECT_EQ(last.at(17, 13, 2), "R1");  // back to the tables
}

// A design read off the screen, built in ngspice with ideal op amps: -3.01 dB at fc.
TEST_F(Lowsyn2Screen, DesignOffTheScreenInNgspice) {
  run("{Enter}KJ7{Enter}" + toRow(6) + "2{Enter}{snap s}");
  const Snap& s = snaps["s"];
  auto value = [&](int col) {
    std::string t = s.row(19).substr(std::size_t(col - 1), 12);
    double v = pc::basic::val(t);
    for (char c : t) {
      if (c == 'k') v *= 1e3;
      if (c == 'n') v *= 1e-9;
    }
    return v;
  };
  std::ostringstream o;
  o.precision(9);
  o << "mfb\nVIN in 0 dc 0 ac 1\n"
    << "R1 in x " << value(9) << "\nC2 x 0 " << value(69) << "\nR2 x out " << value(21) << "\nR3 x m "
    << value(33) << "\nC1 m out " << value(57) << "\nE1 out 0 0 m 1e9\n"
    << ".control\nac lin 1 1000 1000\nlet g = db(v(out))\necho \"RESULT $&g\"\nquit\n.endc\n.end\n";
  std::ofstream(dir_ / "f.cir") << o.str();
  auto r = suite::testing::run({.argv = {"ngspice", "-b", (dir_ / "f.cir").string()}, .merge_output = true});
  ASSERT_EQ(r.status, 0) << r.out;
  auto at = r.out.find("RESULT ");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NEAR(std::stod(r.out.substr(at + 7)), -3.0103, 0.01);
}

}  // namespace
}  // namespace lowpass
