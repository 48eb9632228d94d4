// The SPICE deck: value texts, element lines of every device type, header and trailer,
// and Debian's ngspice running the saved decks with the dc and ac results of the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "circuit/dc_analysis.h"
#include "circuit/program/spice_deck.h"
#include "circuit/tests/fixture.h"
#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"

namespace zeko {
namespace {

using testing::Dev;
using testing::MakeCircuit;
using testing::RecordingScreen;

// Each line in the deck already ends in its own newline, so plain joining gives the exact file
// text.
std::string Text(const SpiceDeck& d) {
  std::string t;
  for (const auto& l : d.lines) t += l;
  return t;
}

TEST(SpiceDeck, ValueTexts) {
  // The texts are right-aligned in ten columns. A scale letter starts only above its power of ten:
  // 1000 stays "1000" while 1234 becomes "1.234K", and 1e6 is "1000K" while 47e6 is "47MEG". At
  // 2e16 the letters give way to an exponent.
  const std::vector<std::pair<float, std::string>> cases = {
      {1500, "      1.5K"},  {2.2e-9f, "      2.2n"}, {0, "         0"},    {-5, "        -5"},
      {1234, "    1.234K"},  {1, "         1"},     {47e6f, "     47MEG"}, {3.3e-12f, "      3.3p"},
      {1e-3f, "        1m"}, {4.7e-6f, "      4.7u"}, {2e13f, "       20T"}, {5e9f, "        5G"},
      {1e-15f, "        1f"}, {123456.7f, " 123.4567K"}, {1000, "      1000"}, {1e6f, "     1000K"}, {2e16f, "     2e+16"}};
  for (const auto& [v, text] : cases) {
    EXPECT_EQ(SPICE_F2A(v), text) << v;
    // Every text reads back as the same single-precision number.
    const std::string t = SPICE_F2A(v);
    char* rest = nullptr;
    // strtod skips the leading blanks and stops at the scale letters, so "      1.5K" gives 1.5
    // and leaves rest at "K".
    const double number = std::strtod(t.c_str(), &rest);
    const std::map<std::string, double> scales = {{"", 1},     {"T", 1e12},  {"G", 1e9},   {"MEG", 1e6}, {"K", 1e3},
                                                  {"m", 1e-3}, {"u", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15}};
    ASSERT_TRUE(scales.count(rest)) << t;
    // The product is rounded to float before comparing, because 2.2 * 1e-9 in double need not
    // equal the widened 2.2e-9f.
    EXPECT_EQ(static_cast<float>(number * scales.at(rest)), v) << t;
  }
}

TEST(SpiceDeck, LinesOfEachDeviceType) {
  // A row holds the type, two nodes, two further nodes with -1 where unused, and the value. The
  // position in the list becomes the number in the element name, so the second row is R2.
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 1},        {"RES", 1, 2, -1, -1, 1500}, {"CAP", 2, 0, -1, -1, 2.2e-9f},
                           {"OA741", 2, 0, 3},             {"CCCS", 0, 3, 2, 0, 5},     {"CCVS", 4, 0, 3, 0, 2000},
                           {"VCVS", 5, 0, 4, 0, 2},        {"VCCS", 0, 6, 5, 0, 1e-3f}, {"IND", 6, 0, -1, -1, 0.01f},
                           {"SC", 6, 7, -1, -1},           {"OC", 7, 0, -1, -1},        {"VM", 7, 0, -1, -1},
                           {"AM", 7, 8, -1, -1},           {"CC", 8, 0, 9},             {"CS", 0, 9, -1, -1, 1e-3f}});
  c.FILE_NAME = "ALL";
  // Zero for both frequency bounds makes the deck fall back to 1 and 1000 in its .ac line.
  const SpiceDeck d = MAKE_SPICE_DECK(c, 0, 0);
  ASSERT_TRUE(d.ok);
  EXPECT_FALSE(d.dc);
  EXPECT_TRUE(d.lib);
  // A controlled current needs a branch to measure, so the fifth device becomes two lines: the
  // zero-volt source Vsc5 across its control nodes 2 and 0, and F5, which refers to it. The short
  // circuit and the ammeter are zero-volt sources too, while the open circuit and the ideal
  // voltmeter leave only a remark.
  EXPECT_EQ(Text(d),
            " Spice deck corresponding to ZEKO circuit ALL.\n"
            " .PROBE\n"
            " .ac dec 20        1     1000\n"
            " \n"
            " V1           1     0    ac         1\n"
            " R2           1     2            1.5K\n"
            " C3           2     0            2.2n\n"
            " XOA4         2     0     3           OA741\n"
            " Vsc5         2     0               0\n"
            " F5           0     3 Vsc5    \t             5\n"
            " Vsc6         3     0               0\n"
            " H6           4     0 Vsc6    \t            2K\n"
            " E7           5     0     4     0               2\n"
            " G8           0     6     5     0              1m\n"
            " L9           6     0             10m\n"
            " Vs10         6     7               0\n"
            " *open ckt. from Zeko across nodes 7 0\n\n"
            " *ideal voltmeter from Zeko across 7 0\n\n"
            " Vs13         7     8               0\n"
            " XCC14        8     0     9              CC\n"
            " I15          0     9    ac        1m\n"
            " .LIB ZEKO.LIB\n"
            " .END\n");
}

TEST(SpiceDeck, DcCircuitsSourceResistancesAndNullors) {
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 10}, {"RES", 1, 2, -1, -1, 1000}, {"RES", 2, 0, -1, -1, 1500},
                           {"VM", 2, 0, -1, -1}, {"AM", 2, 3, -1, -1}, {"CS", 0, 3, -1, -1, 2}});
  c.ML.VS = 2;
  c.VSOURCE.RES = 50;
  // The units differ by device: 3 here is written as 3MEG and the voltmeter's 1 as 1000K, so both
  // are in megohms, while the voltage source's 50 and the ammeter's 5 are plain ohms.
  c.CSOURCE.RES = 3;
  c.VMETER.RES = 1;
  c.AMETER.RES = 5;
  // The frequency range is passed but must leave no trace: a dc deck has neither a .PROBE nor an
  // .ac line.
  const SpiceDeck d = MAKE_SPICE_DECK(c, 10, 1e5);
  EXPECT_TRUE(d.dc);
  EXPECT_FALSE(d.lib);
  EXPECT_EQ(Text(d),
            " Spice deck corresponding to ZEKO circuit NONAME.\n"
            " \n"
            " V1           1     4    dc        10\n"  // a node above the largest (3)
            " Rs1          4     0              50\n"
            " R2           1     2            1000\n"
            " R3           2     0            1.5K\n"
            " Rm4          2     0           1000K\n"
            " Rm5          2     3               5\n"
            " I6           0     3    dc         2\n"
            " Rs6          0     3            3MEG\n"
            " .END\n");
  Circuit n = MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"NUL", 1, 0, -1, -1}});
  // A circuit with a NUL device yields no usable deck, so callers must look at ok before using the
  // lines.
  EXPECT_FALSE(MAKE_SPICE_DECK(n, 0, 0).ok);
  // A frequency range that was set goes into the .ac line.
  Circuit r = MakeCircuit({{"VS", 1, 0, -1, -1, 1}, {"CAP", 1, 0, -1, -1, 1e-6f}});
  EXPECT_EQ(MAKE_SPICE_DECK(r, 10, 1e5).lines[2], " .ac dec 20       10   100000\n");
}

// --- ngspice ------------------------------------------------------------------------------

// The subcircuits the decks call, per model level, pins in the deck's order.
const char* kLibrary =
    ".subckt OA 1 2 3\nE1 3 0 2 1 1e9\n.ends\n"
    ".subckt OA741 1 2 3\nRin 2 1 2meg\nE1 e 0 2 1 200000\nRout e 3 75\n.ends\n"
    ".subckt CC 1 2 3\nEx xi 0 2 0 1\nVsx 1 xi 0\nFz 3 0 Vsx 1\n.ends\n";

// One circuit to be solved by both programs. Devices are numbered from 1 in list order, and meter
// and the names in output, such as vs6, use that number.
struct SpiceCase {
  std::string name;
  std::vector<Dev> devices;
  // May be left empty; otherwise it adjusts the circuit after the devices are placed and before
  // the deck is made.
  std::function<void(Circuit&)> setup;
  int meter;           // the meter device whose dc voltage or current is compared
  std::string output;  // its ngspice expression
  double input;        // the input source's value (the ac magnitude the deck gives it)
};

// The values are in hertz, from 10 Hz to 100 kHz, the same range that is given to the deck.
const double kHz[] = {10, 100, 1000, 10000, 100000};

// Builds the circuit, runs its deck through ngspice, then solves the same circuit with the engine
// and compares. A failed ASSERT returns from this function only, so the cases after it still run.
void Check(const SpiceCase& k) {
  SCOPED_TRACE(k.name);
  Circuit c;
  int i = 0;
  for (const Dev& d : k.devices) SD(c, ++i, d.type, d.fn, d.tn, d.on, d.pn, d.val);
  c.ND = static_cast<int16_t>(i);
  c.FILE_NAME = "CHECK";
  if (k.setup) k.setup(c);
  const SpiceDeck deck = MAKE_SPICE_DECK(c, 10, 100000);
  ASSERT_TRUE(deck.ok);
  // ngspice reads a library with .include; the deck ends where the commands begin.
  std::string text;
  for (const std::string& l : deck.lines) {
    if (l == " .LIB ZEKO.LIB\n") text += ".include ZEKO.LIB\n";
    else if (l != " .END\n") text += l;
  }
  text += ".control\nset numdgt=10\nop\nlet q = " + k.output + "\nprint q\n";
  // Each frequency gets its own single-point ac run, whose result is kept as ar0 and ai0, ar1 and
  // ai1 and so on, so that the output can be matched by name.
  if (!deck.dc)
    for (std::size_t j = 0; j < std::size(kHz); ++j)
      text += "ac lin 1 " + std::to_string(kHz[j]) + " " + std::to_string(kHz[j]) + "\nlet ar" + std::to_string(j) +
              " = real(" + k.output + ")\nlet ai" + std::to_string(j) + " = imag(" + k.output + ")\nprint ar" +
              std::to_string(j) + " ai" + std::to_string(j) + "\n";
  text += "quit\n.endc\n.end\n";
  suite::testing::TempDir dir;
  dir.write("CHECK.CIR", text);
  // The name must match the .include line, and ngspice runs in this folder so that the relative
  // name is found.
  dir.write("ZEKO.LIB", kLibrary);
  const auto run = suite::testing::run({.argv = {"ngspice", "-b", (dir / "CHECK.CIR").string()},
                                        .folder = dir.path(),
                                        .merge_output = true});
  ASSERT_EQ(run.status, 0) << text << run.out;
  std::map<std::string, double> values;
  std::istringstream in(run.out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string name, eq, value;
    // Only lines of the form "name = number" count; the rest of ngspice's chatter is passed over.
    if (w >> name >> eq >> value && eq == "=") values[name] = std::stod(value);
  }
  // Without this check a missing q would be created as 0 by the map lookup below and compared as
  // if ngspice had printed it.
  ASSERT_TRUE(values.count("q")) << run.out;

  if (deck.dc) {
    Circuit d = c;
    RecordingScreen s;
    ASSERT_EQ(DC_ANALYSIS(d, s), 1);
    const bool voltmeter = DTYPE(c, k.meter) == "VM";
    // The screen records a pair for a meter, voltage first and current second.
    const double ours = voltmeter ? s.dc[k.meter].first : s.dc[k.meter].second;
    // The small absolute part keeps the tolerance above zero when the expected value is zero.
    EXPECT_NEAR(ours, values["q"], 2e-4 * std::fabs(values["q"]) + 1e-9);
    return;
  }
  Circuit t = c;
  RecordingScreen s;
  ASSERT_EQ(GET_TF(t, s), 1) << s.AllText();
  for (std::size_t j = 0; j < std::size(kHz); ++j) {
    const std::complex<double> theirs(values["ar" + std::to_string(j)], values["ai" + std::to_string(j)]);
    // The transfer function is per unit of input and takes the angular frequency, whereas the deck
    // drives the circuit with the source's own value; hence both factors.
    const std::complex<double> ours = TF_VALUE(s.tf, 2 * M_PI * kHz[j]) * k.input;
    // The distance between the complex numbers is tested, so an error in phase fails as well as
    // one in magnitude.
    EXPECT_LT(std::abs(ours - theirs), 1e-3 * std::abs(theirs) + 1e-9) << kHz[j] << " Hz: ours " << ours << " ngspice " << theirs;
  }
}

TEST(SpiceDeck, NgspiceAgreesWithTheEngine) {
  Check({"RLC with a VCVS",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CAP", 2, 0, -1, -1, 1e-7f}, {"IND", 2, 3, -1, -1, 0.01f},
          {"RES", 3, 0, -1, -1, 500}, {"VCVS", 4, 0, 3, 0, 2}, {"VM", 4, 0, -1, -1}},
         {}, 7, "v(4)", 1});
  Check({"controlled currents, short and open circuit",
         {{"VS", 1, 0, -1, -1, 2}, {"RES", 1, 2, -1, -1, 1234}, {"CCCS", 0, 3, 2, 0, 5}, {"RES", 3, 0, -1, -1, 1000},
          {"CAP", 3, 0, -1, -1, 1e-6f}, {"RES", 3, 4, -1, -1, 100}, {"CCVS", 5, 0, 4, 0, 2000}, {"RES", 5, 0, -1, -1, 1000},
          {"SC", 5, 6, -1, -1}, {"OC", 6, 0, -1, -1}, {"VCCS", 0, 7, 6, 0, 1e-3f}, {"RES", 7, 0, -1, -1, 330},
          {"VM", 7, 0, -1, -1}},
         {}, 13, "v(7)", 2});
  // The ammeter is device 6 and reaches the deck as the zero-volt source Vs6, so its reading is
  // that source's branch current.
  Check({"current source, op-amp follower and ammeter",
         {{"CS", 0, 1, -1, -1, 1e-3f}, {"RES", 1, 0, -1, -1, 1000}, {"CAP", 1, 0, -1, -1, 1e-6f}, {"OA", 3, 1, 3},
          {"RES", 3, 4, -1, -1, 1000}, {"AM", 4, 0, -1, -1}},
         {}, 6, "i(vs6)", 1e-3});
  // The feedback divider sets a gain of about 1 + 90000 / 10000 = 10 at low frequencies.
  Check({"OA741 at level 3",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 10000}, {"CAP", 2, 0, -1, -1, 10e-9f}, {"OA741", 3, 2, 4},
          {"RES", 4, 3, -1, -1, 90000}, {"RES", 3, 0, -1, -1, 10000}, {"VM", 4, 0, -1, -1}},
         [](Circuit& c) { c.ML.OA = 3; }, 7, "v(4)", 1});
  // At low frequencies 1 V over 1000 ohms sends 1 mA into the first pin; the library's Fz draws
  // the same current out of node 3, giving about -2 V across 2000 ohms.
  Check({"ideal CCII+",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CC", 2, 0, 3}, {"RES", 3, 0, -1, -1, 2000},
          {"CAP", 3, 0, -1, -1, 10e-9f}, {"VM", 3, 0, -1, -1}},
         {}, 6, "v(3)", 1});
  Check({"resistive divider with source and meter resistances",
         {{"VS", 1, 0, -1, -1, 10}, {"RES", 1, 2, -1, -1, 1000}, {"RES", 2, 0, -1, -1, 1500}, {"VM", 2, 0, -1, -1}},
         [](Circuit& c) {
           c.ML.VS = 2;
           c.VSOURCE.RES = 50;
           // This is 10000 ohms, which beside 1500 makes 1304.35; with 1050 ohms in series, the 10
           // V source gives about 5.540 V at node 2.
           c.VMETER.RES = 0.01f;
         },
         4, "v(2)", 10});
}

}  // namespace
}  // namespace zeko
