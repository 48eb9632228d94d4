/*
 * Turns the device table into one flat table of nullators, norators, resistors, capacitors and
 * current sources. MODEL numbers the nodes, keeps branch slots 1 to ND for the devices themselves,
 * then hands one device after another to its model function. A model normally writes slot d
 * through SB and appends the rest through Add, which draws slots from c.NB; new internal nodes
 * follow on from c.NN. A nullator forces equal voltages at zero current, and a norator allows
 * whatever voltage and current the rest demands, so the two together express ideal sources, shorts
 * and amplifiers.
 */
#include "circuit/nullor.h"

#include "circuit/models.h"

namespace zeko {

namespace {

const BRANCH& Br(const Circuit& c, int index) {
  static const BRANCH kEmpty{};
  return index >= 0 && index < static_cast<int>(c.BR.size()) ? c.BR[index] : kEmpty;
}

// The next free branch: the "+" entries of the models.
int Next(Circuit& c) { return c.NB++; }

void Add(Circuit& c, std::string_view type, int f, int t, float v = 0) { SB(c, Next(c), type, f, t, v); }

// A voltage-source branch V(f) - V(t) = v in the nullor form of an ideal source
// (norator across the branch, a unit resistor fed by v and a nullator back to f), so
// that the equations of every analysis hold it.
void AddVoltageBranch(Circuit& c, int f, int t, float v) {
  // Takes its node from NN at once, so a caller that numbers its own nodes ahead must have raised
  // NN first.
  const int m = ++c.NN;
  Add(c, "NOR", f, t);
  Add(c, "CS", t, m, v);
  Add(c, "RES", m, t, 1);
  Add(c, "NUL", m, f);
}

}  // namespace

// Grows the table up to index when needed. NB and NN stay as they are, so keeping them in step is
// the caller's part.
void SB(Circuit& c, int index, std::string_view type, int fn, int tn, float value) {
  if (index < 0) return;
  if (index >= static_cast<int>(c.BR.size())) c.BR.resize(index + 1);
  c.BR[index] = {std::string(type), static_cast<int16_t>(fn), static_cast<int16_t>(tn), value};
}

void ZERO_BRANCH(Circuit& c, int index) { SB(c, index, "", 0, 0, 0); }
int BFN(const Circuit& c, int index) { return Br(c, index).FN; }
int BTN(const Circuit& c, int index) { return Br(c, index).TN; }
float BVAL(const Circuit& c, int index) { return Br(c, index).VAL; }
const std::string& BTYPE(const Circuit& c, int index) { return Br(c, index).TYPE; }

void DELETE_MODELED_NETWORK(Circuit& c) {
  c.BR.assign(1, BRANCH{});
  c.NB = 0;
  c.FIRST_EXTRA.fill(0);
}

float RND(Circuit& c) { return (static_cast<float>(c.RAND()) / 32767.0f - 0.5f) * 2.0f; }

void MODEL_NUL(Circuit& c, int d, int f, int t) { SB(c, d, "NUL", f, t, 0); }
void MODEL_NOR(Circuit& c, int d, int f, int t) { SB(c, d, "NOR", f, t, 0); }

// The nullator makes the voltages equal and carries nothing, so the whole current runs in the
// norator. As that is slot d, a short or ideal ammeter has its current on its own branch.
void MODEL_SC(Circuit& c, int d, int f, int t) {
  SB(c, d, "NOR", f, t, 0);
  Add(c, "NUL", f, t);
}

// The nullator in series stops the current and keeps m1 at the voltage of t, so the norator in
// slot d has the full voltage from f to t across it.
void MODEL_OC(Circuit& c, int d, int f, int t) {
  const int m1 = c.NN + 1;
  SB(c, d, "NOR", f, m1, 0);
  Add(c, "NUL", t, m1);
  c.NN += 1;
}

// Zero ohms has no finite conductance and becomes a short. Level 2 draws a new random factor per
// call: 1000 ohms with a TOLERANCE of 0.05 lands between 950 and 1050.
void MODEL_RES(Circuit& c, int d, int f, int t, float v) {
  if (v == 0) {
    MODEL_SC(c, d, f, t);
  } else if (c.ML.RES == 1) {
    SB(c, d, "RES", f, t, v);
  } else if (c.ML.RES == 2) {
    SB(c, d, "RES", f, t, v * (1 + RND(c) * c.RES.TOLERANCE));
  }
}

void MODEL_CAP(Circuit& c, int d, int f, int t, float v) { SB(c, d, "CAP", f, t, v); }

// A gyrator loaded by a capacitor, so that capacitors are the only reactive branches.
void MODEL_IND(Circuit& c, int d, int f, int t, float v) {
  // With u = V(f) - V(t), the 1 ohm resistor makes u the capacitor current, so the capacitor
  // voltage is the integral of u over v. That voltage also drives the -1 ohm branch, whose current
  // is then the inductor current. Henries carry over as farads: 0.001 H becomes 0.001 F.
  const int m1 = c.NN + 1, m2 = c.NN + 2;
  SB(c, d, "RES", f, m1, -1);
  Add(c, "NUL", f, m2);
  Add(c, "NOR", t, m1);
  Add(c, "RES", t, m2, 1);
  Add(c, "CAP", m1, m2, v);
  c.NN += 2;
}

void MODEL_VM(Circuit& c, int d, int f, int t) {
  if (c.ML.VS == 2)
    SB(c, d, "RES", f, t, c.VMETER.RES * 1e6f);
  else
    MODEL_OC(c, d, f, t);
}

void MODEL_AM(Circuit& c, int d, int f, int t) {
  if (c.ML.VS == 2)
    SB(c, d, "RES", f, t, c.AMETER.RES);
  else
    MODEL_SC(c, d, f, t);
}

void MODEL_VS(Circuit& c, int d, int f, int t, float v) {
  const float r = c.VSOURCE.RES;
  const int m1 = c.NN + 1;
  if (v == 0) {
    MODEL_SC(c, d, f, t);
  } else if (c.ML.VS == 1 || (c.ML.VS == 2 && r == 0)) {
    SB(c, d, "NOR", f, t, 0);
    Add(c, "CS", t, m1, v);
    Add(c, "RES", m1, t, 1);
    Add(c, "NUL", m1, f);
    c.NN += 1;
  } else if (c.ML.VS == 2) {
    // Norton form: v / r into r gives v at no load, so 10 V and 50 ohms make 0.2 A. The norator
    // and nullator are a short that puts the full source current in slot d. A zero r was taken
    // above, before the division.
    SB(c, d, "NOR", f, m1, 0);
    Add(c, "NUL", f, m1);
    Add(c, "RES", m1, t, r);
    Add(c, "CS", t, m1, v / r);
    c.NN += 1;
  }
}

void MODEL_CS(Circuit& c, int d, int f, int t, float v) {
  const float r = c.CSOURCE.RES * 1e6f;
  const int m1 = c.NN + 1;
  if (c.ML.VS == 1 || (c.ML.VS == 2 && r == 0)) {
    SB(c, d, "CS", f, t, v);
  } else if (c.ML.VS == 2) {
    SB(c, d, "NOR", f, m1, 0);
    Add(c, "NUL", f, m1);
    Add(c, "RES", m1, t, r);
    Add(c, "CS", m1, t, v);
    c.NN += 1;
  }
}

void MODEL_VCVS(Circuit& c, int d, int f, int t, int o, int p, float k) {
  if (k == 0) {
    MODEL_SC(c, d, f, t);
    return;
  }
  // The unit resistor turns V(o) - V(p) into a current without loading p, and the norator passes
  // it on to k ohms between copies of f and t: 3 V with k = 2 gives 3 A and then 6 V. The norator
  // from o to m3 returns the current, so o supplies none in total.
  const int m1 = c.NN + 1, m2 = c.NN + 2, m3 = c.NN + 3;
  SB(c, d, "NOR", f, t, 0);
  Add(c, "NUL", p, m1);
  Add(c, "RES", m1, o, 1);
  Add(c, "NOR", m1, m2);
  Add(c, "NUL", m2, f);
  if (t != o) {
    Add(c, "NOR", o, m3);
    Add(c, "NUL", m3, t);
    Add(c, "RES", m2, m3, k);
    c.NN += 3;
  } else {
    Add(c, "RES", m2, t, k);
    c.NN += 2;
  }
}

void MODEL_CCVS(Circuit& c, int d, int f, int t, int o, int p, float k) {
  if (k == 0) {
    MODEL_SC(c, d, f, t);
    MODEL_SC(c, Next(c), o, p);
    return;
  }
  // The control current i leaves o, crosses k ohms from a to b and returns to p. As a and b follow
  // f and t, V(f) - V(t) = k * i. A shared node needs no copy.
  const int a = f == o ? f : ++c.NN;
  const int b = t == p ? t : ++c.NN;
  SB(c, d, "NOR", f, t, 0);
  Add(c, "NUL", o, p);
  if (f != o) {
    Add(c, "NOR", o, a);
    Add(c, "NUL", a, f);
  }
  if (t != p) {
    Add(c, "NOR", p, b);
    Add(c, "NUL", b, t);
  }
  Add(c, "RES", a, b, k);
}

void MODEL_VCCS(Circuit& c, int d, int f, int t, int o, int p, float k) {
  if (k == 0) {
    MODEL_OC(c, d, f, t);
    return;
  }
  const int a = f == o ? f : ++c.NN;
  if (f != o) {
    Add(c, "NOR", f, a);
    Add(c, "NUL", a, o);
  }
  const int b = t == p ? t : ++c.NN;
  // The resistor stands between the voltages of o and p, but its current comes from f and returns
  // to t: k = 0.01 gives 100 ohms, and 2 V of control makes 0.02 A.
  SB(c, d, "RES", a, b, 1 / k);
  if (t != p) {
    Add(c, "NOR", t, b);
    Add(c, "NUL", b, p);
  }
}

void MODEL_CCCS(Circuit& c, int d, int f, int t, int o, int p, float k) {
  if (k == 0) {
    MODEL_OC(c, d, f, t);
    MODEL_SC(c, Next(c), o, p);
    return;
  }
  // The control current through k ohms sets m1 above t, and the nullator repeats that voltage on
  // m2 over 1 ohm. With k = 10, 2 mA makes 20 mV and so 20 mA from f to t.
  const int m1 = c.NN + 1, m2 = c.NN + 2, m3 = c.NN + 3;
  SB(c, d, "RES", m2, t, 1);
  Add(c, "NUL", o, p);
  Add(c, "NOR", o, m1);
  Add(c, "NUL", m1, m2);
  Add(c, "NOR", f, m2);
  if (t != p) {
    Add(c, "NOR", p, m3);
    Add(c, "NUL", m3, t);
    Add(c, "RES", m1, m3, k);
    c.NN += 3;
  } else {
    Add(c, "RES", m1, p, k);
    c.NN += 2;
  }
}

// f is the inverting input, t the non-inverting one, o the output.
void MODEL_OA(Circuit& c, int d, std::string_view type, int f, int t, int o) {
  SELECT_OP_AMP(c, type);
  const OP_AMP_PARAMETERS& p = c.OAXXX;
  const float ibPlus = (p.IB + p.IOS / 2) * 1e-6f, ibMinus = (p.IB - p.IOS / 2) * 1e-6f;
  const float e = p.EOS * 1e-3f;
  // New nodes are counted from this base, and NN moves at the end of a case. MODEL_SC, called in
  // between, takes no nodes.
  const int base = c.NN;
  auto m = [base](int k) { return base + k; };
  switch (c.ML.OA) {
    case 1:
      SB(c, d, "NOR", o, 0, 0);
      Add(c, "NUL", f, t);
      break;
    case 2:
      SB(c, d, "NOR", o, 0, 0);
      if (f != 0) Add(c, "CS", f, 0, ibPlus);
      if (t != 0) Add(c, "CS", t, 0, ibMinus);
      // Current e in the unit resistor holds m(1) e below f, so the nullator makes V(f) - V(t) =
      // e.
      Add(c, "RES", f, m(1), 1);
      Add(c, "CS", m(1), f, e);
      Add(c, "NUL", t, m(1));
      c.NN = base + 1;
      break;
    case 3:
    case 5:
      if (p.ROUT != 0)
        SB(c, d, "RES", m(3), o, p.ROUT);
      else
        MODEL_SC(c, d, o, m(3));
      if (p.RIN != 0)
        Add(c, "RES", f, t, p.RIN * 1e6f);
      else
        MODEL_SC(c, Next(c), f, t);
      // m(1) and m(4) copy the inputs, so the unit resistor carries V(f) - V(t), drawn through A0
      // ohms from ground. That puts m(2) at A0 * (V(t) - V(f)): 10 microvolts and an A0 of 200000
      // make 2 V.
      Add(c, "NUL", f, m(1));
      Add(c, "NOR", m(1), m(2));
      if (p.A0 != 0)
        Add(c, "RES", m(2), 0, p.A0);
      else
        MODEL_SC(c, Next(c), m(2), 0);
      // The capacitor across A0 puts the open-loop pole at BW/A0.
      if (c.ML.OA == 5 && p.BW != 0) Add(c, "CAP", m(2), 0, 1 / (p.BW * 1e6f));
      Add(c, "NUL", m(2), m(3));
      Add(c, "NOR", m(3), 0);
      if (t != 0) {
        Add(c, "NUL", t, m(4));
        Add(c, "RES", m(1), m(4), 1);
        Add(c, "NOR", m(4), 0);
        c.NN = base + 4;
      } else {
        Add(c, "RES", m(1), 0, 1);
        c.NN = base + 3;
      }
      break;
    case 4:
      if (p.ROUT != 0)
        SB(c, d, "RES", o, m(4), p.ROUT);
      else
        MODEL_SC(c, d, o, m(4));
      if (p.RIN != 0)
        Add(c, "RES", f, t, p.RIN * 1e6f);
      else
        MODEL_SC(c, Next(c), f, t);
      if (f != 0) Add(c, "CS", f, 0, ibPlus);
      if (t != 0) Add(c, "CS", t, 0, ibMinus);
      // The gain stage of level 3, one node further on, because m(1) now holds f less the offset.
      // Before ROUT the output is A0 * (V(t) - V(f) + e).
      Add(c, "CS", m(1), f, e);
      Add(c, "RES", f, m(1), 1);
      Add(c, "NUL", m(1), m(2));
      Add(c, "NOR", m(2), m(3));
      if (p.A0 != 0)
        Add(c, "RES", m(3), 0, p.A0);
      else
        MODEL_SC(c, Next(c), m(3), 0);
      Add(c, "NUL", m(3), m(4));
      Add(c, "NOR", m(4), 0);
      if (t != 0) {
        Add(c, "NUL", t, m(5));
        Add(c, "RES", m(2), m(5), 1);
        Add(c, "NOR", m(5), 0);
        c.NN = base + 5;
      } else {
        Add(c, "RES", m(2), 0, 1);
        c.NN = base + 4;
      }
      break;
    default:
      break;
  }
}

void MODEL_IDEAL_CC(Circuit& c, int e, std::string_view type, int x, int y, int z) {
  const int m1 = c.NN + 1, m2 = c.NN + 2, m3 = c.NN + 3;
  if (type == "CCI+" || type == "CCI-") {
    // The unit resistors at m1 and m2 hold equal voltages, so y draws the same current as x. m3
    // repeats that voltage over +1 or -1 ohm, which sets the sign of the z current.
    SB(c, e, "NOR", z, m3, 0);
    Add(c, "NUL", y, x);
    Add(c, "NOR", x, m2);
    Add(c, "NOR", y, m1);
    Add(c, "RES", m1, 0, 1);
    Add(c, "NUL", m1, m2);
    Add(c, "RES", m2, 0, 1);
    Add(c, "NUL", m3, m2);
    Add(c, "RES", m3, 0, type == "CCI-" ? -1.0f : 1.0f);
    c.NN += 3;
  } else if (type == "CCII-") {
    SB(c, e, "NOR", z, x, 0);
    Add(c, "NUL", y, x);
  } else {
    // Types not matched above, the named parts included, come here. x and m2 are held equal, so
    // the equal resistors to m1 carry equal currents and z takes in as much as x; the norator
    // sinks the sum.
    SB(c, e, "NOR", z, m2, 0);
    Add(c, "NUL", y, x);
    Add(c, "NUL", x, m2);
    Add(c, "RES", x, m1, 1);
    Add(c, "RES", m1, m2, 1);
    Add(c, "NOR", m1, 0);
    c.NN += 2;
  }
}

// x, y, z are the conveyor's terminals.  At the levels with offsets the offset voltage
// stands between the x terminal and the conveyor's own x node, which draws the x bias
// current.
void MODEL_CC(Circuit& c, int d, std::string_view type, int x, int y, int z) {
  SELECT_CC(c, type);
  const CC_PARAMETERS& k = c.CCXXX;
  const int p = c.NN + 1, q = c.NN + 2, r = c.NN + 3;
  switch (c.ML.CC) {
    case 1:
      MODEL_IDEAL_CC(c, d, type, x, y, z);
      break;
    case 2:
      // NN goes up first because MODEL_IDEAL_CC and AddVoltageBranch take nodes from it; otherwise
      // p would be handed out twice.
      c.NN += 1;
      MODEL_IDEAL_CC(c, d, type, p, y, z);
      AddVoltageBranch(c, x, p, k.EOS * 1e-6f);
      Add(c, "CS", p, 0, k.IBX * 1e-9f);
      Add(c, "CS", y, 0, k.IBY * 1e-9f);
      break;
    case 3:
      c.NN += 2;
      // This pair joins z to q, where RZ and CZ load the output.
      Add(c, "NOR", z, q);
      Add(c, "NUL", z, q);
      Add(c, "RES", q, 0, k.RZ * 1e6f);
      Add(c, "CAP", q, 0, k.CZ * 1e-12f);
      Add(c, "RES", y, 0, k.RY * 1e6f);
      Add(c, "RES", x, p, k.RX);
      MODEL_IDEAL_CC(c, Next(c), type, p, y, q);
      break;
    case 4:
      c.NN += 3;
      Add(c, "NOR", z, r);
      Add(c, "NUL", z, r);
      Add(c, "RES", r, 0, k.RZ * 1e6f);
      Add(c, "CAP", r, 0, k.CZ * 1e-12f);
      Add(c, "RES", y, 0, k.RY * 1e6f);
      Add(c, "RES", p, q, k.RX);
      AddVoltageBranch(c, x, p, k.EOS * 1e-6f);
      Add(c, "CS", p, 0, k.IBX * 1e-9f);
      Add(c, "CS", y, 0, k.IBY * 1e-9f);
      MODEL_IDEAL_CC(c, Next(c), type, q, y, r);
      break;
    default:
      break;
  }
}

void MODEL(Circuit& c) {
  ZekoScreen none;
  MODEL(c, none);
}

void MODEL(Circuit& c, ZekoScreen& screen) {
  c.NN = MAKE_NODE_MAPS(c);
  c.NB = c.ND + 1;
  if (static_cast<int>(c.BR.size()) < c.NB) c.BR.resize(c.NB);
  for (int i = 1; i <= c.ND; ++i) {
    const std::string& type = DTYPE(c, i);
    const int f = DFN(c, i), t = DTN(c, i), o = DON(c, i), p = DPN(c, i);
    const float v = DVAL(c, i);
    const int before = c.NB;
    // A device whose used nodes do not all map (only a damaged table has one) would
    // put node -1 into the equations.
    const int used = NODES_USED(type);
    if (used != 0 && (f < 0 || t < 0 || (used >= 3 && o < 0) || (used == 4 && p < 0))) {
      screen.Print("oops\n");
      continue;
    }
    if (type == "VS") MODEL_VS(c, i, f, t, v);
    else if (type == "CS") MODEL_CS(c, i, f, t, v);
    else if (type == "RES") MODEL_RES(c, i, f, t, v);
    else if (type == "CAP") MODEL_CAP(c, i, f, t, v);
    else if (type == "IND") MODEL_IND(c, i, f, t, v);
    else if (type == "VCVS") MODEL_VCVS(c, i, f, t, o, p, v);
    else if (type == "VCCS") MODEL_VCCS(c, i, f, t, o, p, v);
    else if (type == "CCVS") MODEL_CCVS(c, i, f, t, o, p, v);
    else if (type == "CCCS") MODEL_CCCS(c, i, f, t, o, p, v);
    else if (type == "VM") MODEL_VM(c, i, f, t);
    else if (type == "AM") MODEL_AM(c, i, f, t);
    else if (type == "NUL") MODEL_NUL(c, i, f, t);
    else if (type == "NOR") MODEL_NOR(c, i, f, t);
    else if (type == "OC") MODEL_OC(c, i, f, t);
    else if (type == "SC") MODEL_SC(c, i, f, t);
    else if (IS_OP_AMP(type)) MODEL_OA(c, i, type, f, t, o);
    else if (IS_CONVEYOR(type)) MODEL_CC(c, i, type, f, t, o);
    else screen.Print("oops\n");
    // 0 when no branch was appended. An ideal nonzero VS as device 1 of 3 appends 4, 5 and 6, so
    // it records 4 and the next device appends from 7.
    c.FIRST_EXTRA[i] = c.NB > before ? before : 0;
  }
}

int PRINT_MODELED_NETWORK(Circuit& c, ZekoScreen& screen) {
  screen.ShowModelledNetwork(c);
  return 1;
}

}  // namespace zeko
