/*
 * Turns the circuit's device table into SPICE text held in memory. The circuit is modelled first
 * and its branches searched for a capacitor, which settles dc or ac on the source lines and
 * whether a sweep is written. One pass over the devices then adds lines in table order, with
 * element values going through SPICE_F2A for the suffix and Digits for the digits.
 */
#include "circuit/program/spice_deck.h"
#include "circuit/program/format.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "circuit/nullor.h"

namespace zeko {

namespace {

// The fewest digits (3 at least) whose text, scaled back, is the same float.
std::string Digits(float v, double scale, const char* suffix) {
  // Plain digits where they can say it (1000 rather than 1e+03, which would meet a suffix).
  const double x = static_cast<double>(v) / scale;
  std::string best;
  // The first text that reads back as v is kept in case every later one has an exponent too. For
  // 1000, three digits give 1e+03, then four give 1000 and end the loop. Nine digits are accepted
  // unchecked, so best is never left empty.
  for (int p = 3; p <= 9; ++p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", p, x);
    if (static_cast<float>(std::strtod(buf, nullptr) * scale) != v && p < 9) continue;
    if (best.empty()) best = buf;
    if (!std::strchr(buf, 'e')) {
      best = buf;
      break;
    }
  }
  return Format("%10s", (best + suffix).c_str());
}

}  // namespace

// 1000 stays plain because the test is strict, while 1500 becomes 1.5K. Zero and negative values
// fail every test and get no suffix. MEG is spelt out because SPICE reads M as milli.
std::string SPICE_F2A(float v) {
  if (v > 1e15) return Digits(v, 1, "");
  if (v > 1e12) return Digits(v, 1e12, "T");
  if (v > 1e9) return Digits(v, 1e9, "G");
  if (v > 1e6) return Digits(v, 1e6, "MEG");
  if (v > 1e3) return Digits(v, 1e3, "K");
  if (v >= 1) return Digits(v, 1, "");
  if (v >= 1e-3) return Digits(v, 1e-3, "m");
  // The float nearest 1e-6 lies just below it, so it fails here and is written as 1000n.
  if (v >= 1e-6) return Digits(v, 1e-6, "u");
  if (v >= 1e-9) return Digits(v, 1e-9, "n");
  if (v >= 1e-12) return Digits(v, 1e-12, "p");
  if (v >= 1e-15) return Digits(v, 1e-15, "f");
  return Digits(v, 1, "");
}

SpiceDeck MAKE_SPICE_DECK(Circuit& c, double fl, double fh) {
  SpiceDeck d;
  // DC_CIRCUIT: a capacitor branch in the modelled circuit (inductors are gyrators).
  DELETE_MODELED_NETWORK(c);
  MODEL(c);
  d.dc = true;
  for (int b = 1; b < c.NB; ++b)
    if (BTYPE(c, b) == "CAP") d.dc = false;
  DELETE_MODELED_NETWORK(c);
  MODEL(c);
  int nann = MAX_USER_NODE_NUMBER(c) + 1;
  // An unset lower limit replaces both ends, whatever fh held.
  if (fl <= 0) fl = 1, fh = 1000;
  auto add = [&](std::string s) { d.lines.push_back(std::move(s)); };
  auto name = [](const char* prefix, int i) { return std::string(prefix) + std::to_string(i); };
  auto text1 = [&](const char* p, int i, int k1, int k2, float v) {
    add(Format(" %-8s%6d%6d%16s\n", name(p, i).c_str(), k1, k2, SPICE_F2A(v).c_str()));
  };
  auto text5 = [&](const char* p, int i, int k1, int k2, float v) {
    add(Format(" %-8s%6d%6d%6s%10s\n", name(p, i).c_str(), k1, k2, d.dc ? "dc" : "ac", SPICE_F2A(v).c_str()));
  };
  auto text6 = [&](const std::string& t) { add(" " + t + "\n"); };

  text6("Spice deck corresponding to ZEKO circuit " + c.FILE_NAME + ".");
  if (!d.dc) {
    text6(".PROBE");
    text6(Format(".ac dec 20 %8g %8g", fl, fh));
  }
  text6("");
  for (int i = 1; i <= c.ND; ++i) {
    const std::string& t = DTYPE(c, i);
    const int f = UFN(c, i), to = UTN(c, i), o = UON(c, i), p = UPN(c, i);
    const float v = DVAL(c, i);
    // The lines so far come back without .END, so callers must test ok.
    if (t == "NUL" || t == "NOR") {
      d.ok = false;
      return d;
    } else if (t == "VS") {
      // The series resistance needs a node of its own: V runs from f to nann, Rs from nann on.
      // With user nodes up to 2 the first such source takes 3, the next 4.
      if (c.ML.VS == 2 && c.VSOURCE.RES != 0) {
        text5("V", i, f, nann, v);
        text1("Rs", i, nann, to, c.VSOURCE.RES);
        ++nann;
      } else {
        text5("V", i, f, to, v);
      }
    } else if (t == "CS") {
      text5("I", i, f, to, v);
      // This resistance lies across the source, so it needs no extra node.
      if (c.ML.VS == 2 && c.CSOURCE.RES != 0) text1("Rs", i, f, to, c.CSOURCE.RES * 1e6f);
    } else if (t == "RES") {
      text1("R", i, f, to, v);
    } else if (t == "CAP") {
      text1("C", i, f, to, v);
    } else if (t == "IND") {
      text1("L", i, f, to, v);
    } else if (t == "SC") {
      text1("Vs", i, f, to, 0);
    } else if (t == "OC") {
      text6(Format("*open ckt. from Zeko across nodes %d %d\n", f, to));
    } else if (t == "VM") {
      if (c.ML.VS == 2)
        text1("Rm", i, f, to, c.VMETER.RES * 1e6f);
      else
        text6(Format("*ideal voltmeter from Zeko across %d %d\n", f, to));
    } else if (t == "AM") {
      if (c.ML.VS == 1)
        text1("Vs", i, f, to, 0);
      else
        text1("Rm", i, f, to, c.AMETER.RES);
    } else if (t == "VCVS" || t == "VCCS") {
      add(Format(" %-8s%6d%6d%6d%6d%16s\n", name(t == "VCVS" ? "E" : "G", i).c_str(), f, to, o, p,
                 SPICE_F2A(v).c_str()));
    } else if (t == "CCVS" || t == "CCCS") {
      // SPICE's H and F elements take their controlling current from a named voltage source, so a
      // zero-volt one is placed between o and p.
      text1("Vsc", i, o, p, 0);
      // A blank between the to-node and the controlling source's name, or the two run together.
      add(Format(" %-8s%6d%6d %-8s\t%14s\n", name(t == "CCVS" ? "H" : "F", i).c_str(), f, to, name("Vsc", i).c_str(),
                 SPICE_F2A(v).c_str()));
    } else if (IS_OP_AMP(t)) {
      add(Format(" %-8s%6d%6d%6d%16s\n", name("XOA", i).c_str(), f, to, o, t.c_str()));
      d.lib = true;
    } else if (IS_CONVEYOR(t)) {
      add(Format(" %-8s%6d%6d%6d%16s\n", name("XCC", i).c_str(), f, to, o, t.c_str()));
      d.lib = true;
    }
  }
  if (d.lib) text6(".LIB ZEKO.LIB");
  text6(".END");
  return d;
}

}  // namespace zeko
