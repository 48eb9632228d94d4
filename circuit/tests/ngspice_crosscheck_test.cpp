// Circuits of every device type and model level against Debian's ngspice on decks
// written independently here: the dc page against .op, T(0) against .tf, poles and
// zeros against .pz, and T(j omega) against .ac.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "circuit/tests/fixture.h"
#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"

namespace zeko {
namespace {

using testing::Dev;
using testing::MakeCircuit;
using testing::RecordingScreen;

// Currents count from the first node through the device to the second, the same sense as SPICE's
// i() of a voltage source, so a source that delivers power reads negative on both sides. device is
// the row number in Case::devices, from 1.
struct DcCheck {
  char what;  // 'V' device voltage, 'I' device current
  int device;
  std::string spice;  // the same quantity as an ngspice expression
};

// One circuit described twice, as a device table and as an ngspice deck. The two must be edited
// together, because the checks refer to devices by row number and to deck elements by name. Where
// output is given, the devices include one meter at the place the expression names.
struct Case {
  std::string name;
  std::vector<Dev> devices;
  std::function<void(Circuit&)> setup;
  std::string deck;  // elements only
  std::vector<DcCheck> dc;
  std::string output;  // ac output expression ("" for a dc-only circuit)
  std::string input;   // the input source's name
  std::string pzNodes;  // "in+ in- out+ out-" for .pz ("" to skip)
  bool zeros = true;   // compare zeros as well as poles
  // Relative tolerance of the dc values and T(0).  The nullor models route the
  // controlled sources' currents through unit resistors: in a circuit of kilohms the
  // single-precision equations then cancel amperes against milliamperes.
  double tol = 2e-4;
};

// setup runs last so that it can change levels and part parameters on a finished circuit; a null
// setup leaves the defaults. Check calls this once per analysis, so that neither sees what the
// other left behind.
Circuit Build(const Case& k) {
  Circuit c;
  int i = 0;
  for (const Dev& d : k.devices) {
    ++i;
    SD(c, i, d.type, d.fn, d.tn, d.on, d.pn, d.val);
  }
  c.ND = static_cast<int16_t>(i);
  if (k.setup) k.setup(c);
  return c;
}

const std::vector<double> kFrequencies = {10, 300, 2000, 15000, 300000};  // Hz

struct Spice {
  std::map<std::string, std::string> values;
  std::vector<std::complex<double>> poles, zeros;
};

// ngspice prints a complex number as "re,im" without a space, so it arrives as one token; a value
// without a comma is real.
std::complex<double> ParseComplex(const std::string& v) {
  const auto comma = v.find(',');
  if (comma == std::string::npos) return {std::stod(v), 0};
  return {std::stod(v.substr(0, comma)), std::stod(v.substr(comma + 1))};
}

// The deck and its control script are written to one file, ngspice runs it in batch mode, and the
// printed "name = value" lines are read back.
Spice RunSpice(const Case& k, const std::filesystem::path& dir) {
  std::ostringstream d;
  // SPICE takes the first line as the title, so the name must come first or the first element
  // would be lost.
  d << k.name << "\n" << k.deck << ".control\nset numdgt=10\nop\n";
  // The dc expressions have to be evaluated right after op: each later analysis makes its own plot
  // current, and v(1) would then refer to that one.
  for (std::size_t j = 0; j < k.dc.size(); ++j) d << "let q" << j << " = " << k.dc[j].spice << "\nprint q" << j << "\n";
  if (!k.output.empty()) {
    d << "tf " << k.output << " " << k.input << "\nprint transfer_function\n";
    // One single-point sweep per frequency keeps each result a scalar. ngspice prints scalars as
    // "ar0 = ..." but longer vectors as a table, which the reader below would skip.
    for (std::size_t j = 0; j < kFrequencies.size(); ++j) {
      d << "ac lin 1 " << kFrequencies[j] << " " << kFrequencies[j] << "\n";
      d << "let ar" << j << " = real(" << k.output << ")\nlet ai" << j << " = imag(" << k.output << ")\n";
      d << "print ar" << j << " ai" << j << "\n";
    }
  }
  if (!k.pzNodes.empty()) {
    // The echoed SECTION line tells the reader which kind of root follows, since a result can be
    // printed under the name "all", which does not say.
    d << "echo SECTION poles\npz " << k.pzNodes << " vol pol\nprint all\n";
    if (k.zeros) d << "echo SECTION zeros\npz " << k.pzNodes << " vol zer\nprint all\n";
  }
  d << "quit\n.endc\n.end\n";
  const auto cir = dir / "deck.cir";
  // The temporary stream is closed at the end of this statement, so the deck is completely written
  // before ngspice opens it.
  std::ofstream(cir) << d.str();
  auto run = suite::testing::run({.argv = {"ngspice", "-b", cir.string()}, .merge_output = true});
  // A fatal ASSERT needs a void function, so a failed run is only recorded here and the missing
  // values are reported later by Value.
  EXPECT_EQ(run.status, 0) << k.name << "\n" << run.out;
  Spice s;
  std::istringstream in(run.out);
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.rfind("SECTION ", 0) == 0) {
      section = line.substr(8);
      continue;
    }
    std::istringstream w(line);
    std::string name, eq, value;
    // Banners, warnings and other lines without a separate "=" as their second word are passed
    // over.
    if (!(w >> name >> eq >> value) || eq != "=") continue;
    if (name == "all" || name.rfind("pole(", 0) == 0 || name.rfind("zero(", 0) == 0) {
      (section == "zeros" ? s.zeros : s.poles).push_back(ParseComplex(value));
    } else {
      s.values[name] = value;
    }
  }
  return s;
}

// A missing value fails the test here and yields NAN. Comparisons with NAN are false, so the check
// that uses it fails too instead of passing by chance.
double Value(const Spice& s, const std::string& name, const std::string& caseName) {
  auto it = s.values.find(name);
  EXPECT_NE(it, s.values.end()) << caseName << ": ngspice gave no " << name;
  return it == s.values.end() ? NAN : std::stod(it->second);
}

// Each root of `ours` matched to a distinct nearest root of `theirs`.
void ExpectSameRoots(std::vector<std::complex<double>> theirs, const std::vector<FCOMPLEX>& ours, double scale,
                     const std::string& what) {
  // Equal counts guarantee that theirs still has an entry on each pass, since each pass removes
  // one.
  ASSERT_EQ(ours.size(), theirs.size()) << what;
  for (const FCOMPLEX& z : ours) {
    const std::complex<double> q(z.R, z.I);
    std::size_t best = 0;
    for (std::size_t j = 1; j < theirs.size(); ++j)
      if (std::abs(theirs[j] - q) < std::abs(theirs[best] - q)) best = j;
    // The limit is 0.1 % of the root plus a millionth of the largest pole, which leaves room for a
    // root at or near 0. For a single pole at -10000 that is 10 + 0.01.
    EXPECT_LT(std::abs(theirs[best] - q), 1e-3 * std::abs(theirs[best]) + 1e-6 * scale)
        << what << ": ours " << q << " ngspice " << theirs[best];
    // Removing the match stops two of our roots from claiming the same ngspice root, which matters
    // for double or close roots. theirs is a copy, so the caller's list is not changed.
    theirs.erase(theirs.begin() + static_cast<long>(best));
  }
}

// Runs ngspice once, then compares the dc page and, if the case names an output, T(0), the
// frequency response and the roots. A failed ASSERT leaves only this function, so the following
// cases of the same test still run.
void Check(const Case& k) {
  SCOPED_TRACE(k.name);
  suite::testing::TempDir dir;
  const Spice spice = RunSpice(k, dir.path());

  Circuit c = Build(k);
  RecordingScreen dc;
  ASSERT_EQ(DC_ANALYSIS(c, dc), 1) << dc.AllText();
  ASSERT_EQ(dc.dc.size(), static_cast<std::size_t>(c.ND + 1));
  for (std::size_t j = 0; j < k.dc.size(); ++j) {
    const DcCheck& q = k.dc[j];
    const double want = Value(spice, "q" + std::to_string(j), k.name);
    const double got = q.what == 'V' ? dc.dc[q.device].first : dc.dc[q.device].second;
    // The absolute part decides when the expected value is 0, as for the source of the CCVS case,
    // whose load is blocked by a capacitor at dc. For 10 V the total allowance is 10 x 2e-4 +
    // 1e-6, about 2 mV.
    const double floor = q.what == 'V' ? 1e-6 : 1e-9;
    EXPECT_NEAR(got, want, k.tol * std::fabs(want) + floor) << q.what << " of device " << q.device << " (" << q.spice << ")";
  }

  if (!k.output.empty()) {
    Circuit t = Build(k);
    RecordingScreen s;
    ASSERT_EQ(GET_TF(t, s), 1) << s.AllText();
    const TRANSFER_FUNCTION_PARAMETERS& tf = s.tf;
    const double t0 = Value(spice, "transfer_function", k.name);
    // Index N holds the constant terms of both polynomials, so their ratio is the value at s = 0.
    EXPECT_NEAR(tf.NUM[tf.N] / tf.DEN[tf.N], t0, k.tol * std::fabs(t0) + 1e-9) << "T(0)";
    double largest = 0;
    std::vector<std::complex<double>> theirs;
    // All reference values are collected before any is compared, because the limit below depends
    // on the largest.
    for (std::size_t j = 0; j < kFrequencies.size(); ++j) {
      const std::complex<double> v(Value(spice, "ar" + std::to_string(j), k.name),
                                   Value(spice, "ai" + std::to_string(j), k.name));
      theirs.push_back(v);
      largest = std::max(largest, std::abs(v));
    }
    for (std::size_t j = 0; j < kFrequencies.size(); ++j) {
      // The table is in Hz, TF_VALUE takes radians per second.
      const std::complex<double> ours = TF_VALUE(tf, 2 * M_PI * kFrequencies[j]);
      // With the default tol this allows 5e-4 of the value, plus a millionth of the largest
      // response for points deep in a stopband.
      EXPECT_LT(std::abs(ours - theirs[j]), 2.5 * k.tol * std::abs(theirs[j]) + 1e-6 * largest)
          << "at " << kFrequencies[j] << " Hz: ours " << ours << " ngspice " << theirs[j];
    }
    if (!k.pzNodes.empty()) {
      // The zeros are judged on the scale of the poles too, so zeros at the origin still get a
      // usable limit.
      double scale = 0;
      for (const auto& z : spice.poles) scale = std::max(scale, std::abs(z));
      RecordingScreen p, z;
      POLES(p, tf);
      ExpectSameRoots(spice.poles, p.roots, scale, "poles");
      if (k.zeros) {
        ZEROS(z, tf);
        ExpectSameRoots(spice.zeros, z.roots, scale, "zeros");
      }
    }
  }
}

// The returned function captures its arguments by value, as it is called long after Levels has
// returned. The last level also sets current sources and both meters, not just voltage sources.
auto Levels(int oa, int cc, int vs) {
  return [=](Circuit& c) {
    c.ML.OA = static_cast<int16_t>(oa);
    c.ML.CC = static_cast<int16_t>(cc);
    c.ML.VS = static_cast<int16_t>(vs);
  };
}

TEST(NgspiceCrossCheck, PassiveCircuits) {
  Check({"resistor ladder",
         {{"VS", 1, 0, -1, -1, 10}, {"RES", 1, 2, -1, -1, 1000}, {"RES", 2, 0, -1, -1, 2000},
          {"RES", 2, 3, -1, -1, 1000}, {"RES", 3, 0, -1, -1, 3000}, {"RES", 3, 4, -1, -1, 500},
          {"RES", 4, 0, -1, -1, 4700}},
         nullptr,
         "Vin 1 0 dc 10\nR1 1 2 1k\nR2 2 0 2k\nR3 2 3 1k\nR4 3 0 3k\nR5 3 4 500\nR6 4 0 4.7k\n",
         {{'I', 1, "i(vin)"}, {'V', 2, "v(1)-v(2)"}, {'I', 2, "(v(1)-v(2))/1000"}, {'V', 6, "v(3)-v(4)"},
          {'I', 7, "v(4)/4700"}},
         "", "", ""});
  // 1 k and 100 nF put the pole at -10000 rad/s, about 1.6 kHz, inside the range of test
  // frequencies.
  Check({"RC low-pass",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CAP", 2, 0, -1, -1, 100e-9f}, {"VM", 2, 0}},
         nullptr, "Vin 1 0 dc 1 ac 1\nR1 1 2 1k\nC1 2 0 100n\n",
         {{'V', 4, "v(2)"}, {'I', 1, "i(vin)"}}, "v(2)", "vin", "1 0 2 0"});
  // Two capacitors and an inductor give three poles; at dc the ladder is a divider, 1 k / (1 k + 1
  // k) = 0.5.
  Check({"third-order LC ladder",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CAP", 2, 0, -1, -1, 1e-6f},
          {"IND", 2, 3, -1, -1, 2}, {"CAP", 3, 0, -1, -1, 1e-6f}, {"RES", 3, 0, -1, -1, 1000}, {"VM", 3, 0}},
         nullptr, "Vin 1 0 dc 1 ac 1\nR1 1 2 1k\nC1 2 0 1u\nL2 2 3 2\nC3 3 0 1u\nR4 3 0 1k\n",
         {{'V', 7, "v(3)"}, {'I', 4, "i(l2)"}}, "v(3)", "vin", "1 0 3 0", false});
  // The output is a current, while .pz looks at the voltage of node 2. Both have the pole -100 /
  // 10 mH = -10000, but that voltage also has a zero at 0 which the current lacks, so zeros are
  // not compared.
  Check({"RL with an ammeter",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 100}, {"IND", 2, 3, -1, -1, 10e-3f}, {"AM", 3, 0}},
         nullptr, "Vin 1 0 dc 1 ac 1\nR1 1 2 100\nL1 2 3 10m\nVam 3 0 0\n",
         {{'I', 4, "i(vam)"}, {'I', 3, "i(l1)"}}, "i(vam)", "vin", "1 0 2 0", false});
}

TEST(NgspiceCrossCheck, ControlledSources) {
  // With equal resistors and capacitors Q is 1 / (3 - 1.5) = 0.67, above 0.5, so the poles are a
  // complex pair and both parts of each root are checked.
  Check({"VCVS Sallen-Key",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 10000}, {"RES", 2, 3, -1, -1, 10000},
          {"CAP", 3, 0, -1, -1, 10e-9f}, {"CAP", 2, 4, -1, -1, 10e-9f}, {"VCVS", 4, 0, 3, 0, 1.5f}, {"VM", 4, 0}},
         nullptr, "Vin 1 0 dc 1 ac 1\nR1 1 2 10k\nR2 2 3 10k\nC1 3 0 10n\nC2 2 4 10n\nE1 4 0 3 0 1.5\n",
         {{'V', 6, "v(4)"}, {'I', 6, "i(e1)"}}, "v(4)", "vin", "1 0 4 0", true, 3e-3});
  // The source runs from node 0 to node 2, so 1 mA enters node 2 and gives +10 V across 10 k;
  // listing the nodes the other way round would turn the sign.
  Check({"VCCS into RC",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 0, -1, -1, 1000}, {"VCCS", 0, 2, 1, 0, 1e-3f},
          {"RES", 2, 0, -1, -1, 10000}, {"CAP", 2, 0, -1, -1, 10e-9f}, {"VM", 2, 0}},
         nullptr, "Vin 1 0 dc 1 ac 1\nR1 1 0 1k\nG1 0 2 1 0 1m\nR2 2 0 10k\nC1 2 0 10n\n",
         {{'V', 6, "v(2)"}, {'I', 3, "v(2)/10000"}}, "v(2)", "vin", "1 0 2 0"});
  // The controlling branch is a short from node 2 to ground, which the deck has to write as a 0 V
  // source, since SPICE senses current only through one. 1 mA x 2000 gives 2 V.
  Check({"CCVS",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CCVS", 3, 0, 2, 0, 2000},
          {"RES", 3, 4, -1, -1, 1000}, {"CAP", 4, 0, -1, -1, 100e-9f}, {"VM", 4, 0}},
         nullptr, "Vin 1 0 dc 1 ac 1\nR1 1 2 1k\nVsense 2 0 0\nH1 3 0 Vsense 2k\nR2 3 4 1k\nC1 4 0 100n\n",
         {{'V', 3, "v(3)"}, {'I', 3, "i(h1)"}}, "v(4)", "vin", "1 0 4 0"});
  // 5 x 1 mA through 1 k puts node 3 at 5 V. The device is listed from node 0 to node 3, so its
  // own voltage is -5 V.
  Check({"CCCS",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CCCS", 0, 3, 2, 0, 5},
          {"RES", 3, 0, -1, -1, 1000}, {"CAP", 3, 0, -1, -1, 1e-6f}, {"VM", 3, 0}},
         nullptr, "Vin 1 0 dc 1 ac 1\nR1 1 2 1k\nVsense 2 0 0\nF1 0 3 Vsense 5\nR2 3 0 1k\nC1 3 0 1u\n",
         {{'V', 6, "v(3)"}, {'I', 3, "5*i(vsense)"}, {'V', 3, "-v(3)"}}, "v(3)", "vin", "1 0 3 0"});
  // The nullator and norator together act as an ideal op amp with gain -3; the deck's gain of 1e9
  // is far closer to that than the tolerance. The resistor at node 5 is needed because the open
  // circuit alone would leave that node floating.
  Check({"nullator, norator, short and open",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"RES", 2, 3, -1, -1, 3000},
          {"CAP", 2, 3, -1, -1, 100e-9f}, {"NUL", 2, 0}, {"NOR", 3, 0}, {"SC", 3, 4}, {"RES", 4, 0, -1, -1, 1000},
          {"OC", 4, 5}, {"RES", 5, 0, -1, -1, 1000}, {"VM", 4, 0}},
         nullptr,
         "Vin 1 0 dc 1 ac 1\nR1 1 2 1k\nR2 2 3 3k\nC1 2 3 100n\nE1 3 0 0 2 1e9\nVsc 3 4 0\nR3 4 0 1k\nR4 5 0 1k\n",
         {{'V', 11, "v(4)"}, {'I', 7, "i(vsc)"}, {'V', 9, "v(4)-v(5)"}, {'I', 6, "i(e1)"}}, "v(4)", "vin", ""});
}

TEST(NgspiceCrossCheck, OpAmpsAtEachLevel) {
  // The dc gain is -20 k / 10 k = -2 and the feedback pole lies at 1 / (20 k x 10 nF) = 5000
  // rad/s.
  Check({"level 1 inverting low-pass",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 10000}, {"RES", 2, 3, -1, -1, 20000},
          {"CAP", 2, 3, -1, -1, 10e-9f}, {"OA", 2, 0, 3}, {"VM", 3, 0}},
         Levels(1, 1, 1), "Vin 1 0 dc 1 ac 1\nR1 1 2 10k\nR2 2 3 20k\nC1 2 3 10n\nE1 3 0 0 2 1e9\n",
         {{'V', 5, "v(3)"}, {'I', 5, "i(e1)"}}, "v(3)", "vin", ""});
  // An ideal amplifier would give -10 V. The 1.75 uA at node 2 adds 0.175 V through 100 k; node 4
  // sits at -11.4 mV, and with the 5 mV offset node 2 is at -6.4 mV, which counts 11 times. The
  // result is about -9.895 V.
  Check({"level 2 offsets",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 10000}, {"RES", 2, 3, -1, -1, 100000}, {"OA", 2, 4, 3},
          {"RES", 4, 0, -1, -1, 9100}},
         Levels(2, 1, 1),
         "Vin 1 0 dc 1\nR1 1 2 10k\nR2 2 3 100k\nR3 4 0 9.1k\nIb1 2 0 1.75u\nIb2 4 0 1.25u\nVos 4b 4 5m\n"
         "E1 3 0 4b 2 1e9\n",
         {{'V', 4, "v(3)"}, {'I', 5, "v(4)/9100"}, {'I', 4, "i(e1)"}}, "", "", ""});
  Check({"OA741 at level 3, non-inverting with RC",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 10000}, {"CAP", 2, 0, -1, -1, 10e-9f}, {"OA741", 3, 2, 4},
          {"RES", 4, 3, -1, -1, 90000}, {"RES", 3, 0, -1, -1, 10000}, {"VM", 4, 0}},
         [](Circuit& c) {
           // The level is set by hand because this case needs a second call, which Levels does not
           // make.
           c.ML.OA = 3;
           WRITE_OP_AMP(c, 1, 1, 1, 1, 1, 10, 1);  // the part's own set must be used
         },
         "Vin 1 0 dc 1 ac 1\nR1 1 2 10k\nC1 2 0 10n\nRin 3 2 2meg\nE1 e 0 2 3 200000\nRout e 4 75\nR2 4 3 90k\n"
         "R3 3 0 10k\n",
         {{'V', 4, "v(4)"}, {'I', 4, "(v(4)-v(e))/75"}, {'V', 6, "v(3)"}}, "v(4)", "vin", "1 0 4 0"});
  // The second input is grounded, so its bias current flows straight into ground and the deck
  // leaves it out. The offset lifts node 2 to about 5 mV, which moves the output to roughly -9.77
  // V.
  Check({"level 4 offsets with finite gain",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 10000}, {"RES", 2, 3, -1, -1, 100000}, {"OA", 2, 0, 3}},
         Levels(4, 1, 1),
         "Vin 1 0 dc 1\nR1 1 2 10k\nR2 2 3 100k\nRin 2 0 2meg\nIb1 2 0 1.75u\nVos ax 2 -5m\nE1 e 0 0 ax 200000\n"
         "Rout e 3 75\n",
         {{'V', 4, "v(3)"}, {'I', 4, "(v(3)-v(e))/75"}, {'I', 3, "(v(2)-v(3))/100000"}}, "", "", ""});
  // In the deck 1 A/V into 200000 ohms gives the dc gain, and Cp makes it fall to 1 at 1 / Cp =
  // 6.28e6 rad/s, about 1 MHz. The feedback pole at 1e6 rad/s is close enough for the amplifier's
  // own roll-off to show.
  Check({"level 5 inverting low-pass near the GBP",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"RES", 2, 3, -1, -1, 1000},
          {"CAP", 2, 3, -1, -1, 1e-9f}, {"OA", 2, 0, 3}, {"VM", 3, 0}},
         Levels(5, 1, 1),
         "Vin 1 0 dc 1 ac 1\nR1 1 2 1k\nR2 2 3 1k\nC1 2 3 1n\nRin 2 0 2meg\nG1 0 n 0 2 1\nRp n 0 200000\n"
         "Cp n 0 1.592356688e-7\nE2 e 0 n 0 1\nRout e 3 75\n",
         {{'V', 5, "v(3)"}, {'I', 5, "(v(3)-v(e))/75"}}, "v(3)", "vin", "1 0 3 0"});
}

TEST(NgspiceCrossCheck, CurrentConveyors) {
  // The decks build a conveyor from a follower that holds x at the voltage of y, a 0 V source that
  // senses the x current, and a source that repeats it at z. Here 1 mA enters x and 1 mA is drawn
  // at z, so 2 k gives -2 V.
  Check({"ideal CCII+",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CC", 2, 0, 3}, {"RES", 3, 0, -1, -1, 2000},
          {"CAP", 3, 0, -1, -1, 10e-9f}, {"VM", 3, 0}},
         Levels(1, 1, 1), "Vin 1 0 dc 1 ac 1\nR1 1 2 1k\nEx 2i 0 0 0 1\nVsx 2 2i 0\nFz 3 0 Vsx 1\nR2 3 0 2k\nC1 3 0 10n\n",
         {{'V', 3, "v(3)"}, {'I', 3, "i(vsx)"}}, "v(3)", "vin", "1 0 3 0", false});
  // The mirrored current has the opposite sign, so the output is +10 V across 10 k.
  Check({"ideal CCII- integrator",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CCII-", 2, 0, 3}, {"CAP", 3, 0, -1, -1, 100e-9f},
          {"RES", 3, 0, -1, -1, 10000}, {"VM", 3, 0}},
         Levels(1, 1, 1),
         "Vin 1 0 dc 1 ac 1\nR1 1 2 1k\nEx 2i 0 0 0 1\nVsx 2 2i 0\nFz 3 0 Vsx -1\nC1 3 0 100n\nR2 3 0 10k\n",
         {{'V', 3, "v(3)"}, {'I', 3, "-i(vsx)"}}, "v(3)", "vin", "1 0 3 0", false});
  // y draws the same current as x. Node 4 therefore settles at 0 V, where 1 mA arrives through its
  // upper resistor and 1 mA leaves into y, and the output is 1 mA x 2 k = 2 V.
  Check({"ideal CCI-",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"RES", 1, 4, -1, -1, 1000},
          {"RES", 4, 0, -1, -1, 1000}, {"CCI-", 2, 4, 3}, {"RES", 3, 0, -1, -1, 2000}, {"CAP", 3, 0, -1, -1, 10e-9f},
          {"VM", 3, 0}},
         Levels(1, 1, 1),
         "Vin 1 0 dc 1 ac 1\nR1 1 2 1k\nR4 1 4 1k\nR5 4 0 1k\nEx 2i 0 4 0 1\nVsx 2 2i 0\nFy 4 0 Vsx 1\n"
         "Fz 3 0 Vsx -1\nR2 3 0 2k\nC1 3 0 10n\n",
         {{'V', 5, "v(3)"}, {'V', 3, "v(1)-v(4)"}, {'I', 5, "-i(vsx)"}}, "v(3)", "vin", "1 0 3 0", false});
  // At levels 3 and 4 the conveyor's own Cz sits at z: a capacitor there would close a
  // loop of capacitors, so the circuit's capacitor bridges the input resistor.
  const std::vector<Dev> divider = {{"VS", 1, 0, -1, -1, 1},        {"RES", 1, 2, -1, -1, 1000},
                                    {"RES", 1, 4, -1, -1, 1000},    {"RES", 4, 0, -1, -1, 1000},
                                    {"CC844", 2, 4, 3},             {"RES", 3, 0, -1, -1, 2000},
                                    {"CAP", 1, 2, -1, -1, 10e-9f},  {"VM", 3, 0}};
  // The device current at z includes the share of the 3 M output resistance, hence the second
  // term. With node 4 at 0.5 V, 0.5 V / 1050 ohms enters x and the output is about -0.95 V.
  Check({"CC844 at level 3", divider, Levels(1, 3, 1),
         "Vin 1 0 dc 1 ac 1\nR1 1 2 1k\nR2 1 4 1k\nR3 4 0 1k\nRy 4 0 10g\nRx 2 p 50\nEx pi 0 4 0 1\nVsx p pi 0\n"
         "Fz 3 0 Vsx 1\nRz 3 0 3meg\nCz 3 0 4.5p\nR4 3 0 2k\nC1 1 2 10n\n",
         {{'V', 5, "v(3)"}, {'I', 5, "i(vsx)+v(3)/3e6"}, {'V', 3, "v(1)-v(4)"}}, "v(3)", "vin", "1 0 3 0"});
  // The 50 uV offset and the 200 nA bias reduce the mirrored current by 250 nA, or 0.5 mV at the
  // output. The tolerance is 0.4 mV at 2 V, so a model that dropped them would fail.
  Check({"CCII+ at level 2 with offsets",
         {{"VS", 1, 0, -1, -1, 1}, {"RES", 1, 2, -1, -1, 1000}, {"CC", 2, 0, 3}, {"RES", 3, 0, -1, -1, 2000}},
         Levels(1, 2, 1), "Vin 1 0 dc 1\nR1 1 2 1k\nVos 2 p 50u\nIbx p 0 200n\nEx pi 0 0 0 1\nVsx p pi 0\nFz 3 0 Vsx 1\n"
                          "R2 3 0 2k\n",
         {{'V', 3, "v(3)"}, {'I', 3, "i(vsx)"}, {'I', 2, "(v(1)-v(2))/1000"}}, "", "", ""});
  // Drops the bridging capacitor and the voltmeter, which a dc-only case does not need. They are
  // the last two rows, so the other device numbers stay valid.
  std::vector<Dev> divider4(divider.begin(), divider.end() - 2);
  Check({"CC844 at level 4 with offsets", divider4, Levels(1, 4, 1),
         "Vin 1 0 dc 1\nR1 1 2 1k\nR2 1 4 1k\nR3 4 0 1k\nVos 2 p 50u\nIbx p 0 200n\nRx p q 50\nEx qi 0 4 0 1\n"
         "Vsx q qi 0\nFz 3 0 Vsx 1\nIby 4 0 100n\nRy 4 0 10g\nRz 3 0 3meg\nCz 3 0 4.5p\nR4 3 0 2k\n",
         {{'V', 5, "v(3)"}, {'I', 2, "(v(1)-v(2))/1000"}, {'V', 4, "v(4)"}}, "", "", ""});
}

TEST(NgspiceCrossCheck, SourcesAndMetersWithInternalResistances) {
  // The source's 10 ohms sit between s and ground in the deck, so .pz takes its input across 1 and
  // s, the source alone. Both the meter's 10 M and the 1 M load node 2, giving about 4.9945 V
  // instead of 5.
  Check({"voltage source and voltmeter at level 2",
         {{"VS", 1, 0, -1, -1, 5}, {"RES", 1, 2, -1, -1, 1000}, {"CAP", 2, 0, -1, -1, 1e-6f}, {"VM", 2, 0},
          {"RES", 2, 0, -1, -1, 1e6f}},
         Levels(1, 1, 2), "Vin 1 s dc 5 ac 1\nRs s 0 10\nR1 1 2 1k\nC1 2 0 1u\nRvm 2 0 10meg\nR2 2 0 1meg\n",
         {{'I', 1, "i(vin)"}, {'V', 4, "v(2)"}, {'I', 4, "v(2)/10e6"}}, "v(2)", "vin", "1 s 2 0"});
  // Level 2 puts 10 M across the current source and 10 ohms in the ammeter, so the meter shows
  // about 10 mV at 1 mA. The source is listed from 0 to 1, so its voltage is -v(1).
  Check({"current source and ammeter at level 2",
         {{"CS", 0, 1, -1, -1, 1e-3f}, {"RES", 1, 2, -1, -1, 1000}, {"AM", 2, 0}, {"CAP", 1, 0, -1, -1, 1e-6f}},
         Levels(1, 1, 2), "Iin 0 1 dc 1m ac 1\nRcs 0 1 10meg\nR1 1 2 1k\nRam 2 2a 10\nVam 2a 0 0\nC1 1 0 1u\n",
         {{'I', 3, "i(vam)"}, {'V', 3, "v(2)"}, {'V', 1, "-v(1)"}}, "i(vam)", "iin", ""});
}

}  // namespace
}  // namespace zeko
