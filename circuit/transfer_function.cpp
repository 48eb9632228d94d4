/*
 * Computes a circuit's transfer function as two polynomials in s. GET_TF models and checks the
 * circuit, finds the input branch and the meter, and hands over to CALC_TF_COEF and TF_RE.
 * MAKE_RE_MNA then rewrites the circuit and fills the matrix G, FORM_STATE_EQN_RE decomposes G
 * once and solves it for one excitation after another to get A, B, C and D, and LEVERIER turns
 * these into NUM and DEN. JS is shared by the solving steps: right-hand side before a solve,
 * unknowns after it. The order must be counted first, since the rewriting leaves no CAP branch to
 * count.
 */
#include "circuit/transfer_function.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "circuit/allocate.h"
#include "circuit/dc_analysis.h"
#include "circuit/linear_solver.h"
#include "circuit/nullor.h"

namespace zeko {

namespace {

constexpr const char* kReturnLine = "\nHit <ENTER> to return to the main menu.\n";
constexpr const char* kEditLine = "Use the Zeko Editor modify the circuit.\n";

std::size_t Square(int n) { return static_cast<std::size_t>(n) * static_cast<std::size_t>(n); }

// A node number outside the map reads as 0, the number that has no equation, so callers need no
// bounds check.
int RowOf(const RE_MNA_PARAMETERS& re, int m) {
  return m >= 0 && m < static_cast<int>(re.ROW.size()) ? re.ROW[m] : 0;
}

int ColOf(const RE_MNA_PARAMETERS& re, int m) {
  return m >= 0 && m < static_cast<int>(re.COL.size()) ? re.COL[m] : 0;
}

// Column 0 stands for the reference node, which has no entry in JS, so it reads as 0.
float Unknown(const RE_MNA_PARAMETERS& re, int column) {
  return column >= 1 && column < static_cast<int>(re.JS.size()) ? re.JS[column] : 0.0f;
}

float NodeVoltage(const RE_MNA_PARAMETERS& re, int m) { return Unknown(re, ColOf(re, m)); }

// The current of the i-th capacitor of the present solution.
float CapacitorCurrent(const RE_MNA_PARAMETERS& re, int i) { return Unknown(re, re.NNV + i); }

// A unit current in a current-source branch (from-node to to-node) as the right-hand side.
void Excite(const Circuit& c, RE_MNA_PARAMETERS& re, int branch, float amount) {
  // JS still holds the previous solution. Clearing it also switches off the other sources, as
  // superposition needs.
  std::fill(re.JS.begin(), re.JS.end(), 0.0f);
  // The equations sum the currents leaving a node. A unit source from node 1 to node 2, in rows 1
  // and 2, therefore gives JS[1] = -1 and JS[2] = +1. An end in row 0 has no equation and is
  // skipped.
  const int rf = RowOf(re, BFN(c, branch)), rt = RowOf(re, BTN(c, branch));
  if (rf >= 1 && rf <= re.NR) re.JS[rf] -= amount;
  if (rt >= 1 && rt <= re.NR) re.JS[rt] += amount;
}

// The capacitor's state is its voltage; its current over C is the voltage's rate.
float CapacitorValue(const Circuit& c, const RE_MNA_PARAMETERS& re, int i) { return BVAL(c, re.CSBN[i]); }

double Dot(const std::vector<float>& c, const std::vector<float>& b) {
  double s = 0;
  for (std::size_t i = 0; i < c.size(); ++i) s += double(c[i]) * double(b[i]);
  return s;
}

// C * F * b in double precision.
double CFB(const std::vector<float>& c, const float* f, const std::vector<float>& b, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) {
    double row = 0;
    for (int j = 0; j < n; ++j) row += double(f[i * n + j]) * double(b[j]);
    s += double(c[i]) * row;
  }
  return s;
}

}  // namespace

int CKT_ORDER(const Circuit& c) {
  int n = 0;
  for (int i = 1; i < c.NB; ++i)
    if (BTYPE(c, i) == "CAP") ++n;
  return n;
}

TRANSFER_FUNCTION_PARAMETERS MALLOC_TRANSFER_FUNCTION(int order) {
  TRANSFER_FUNCTION_PARAMETERS tf;
  tf.N = static_cast<int16_t>(std::max(order, 0));
  // A polynomial of degree N has N + 1 coefficients. An order of 0 or less leaves both vectors
  // empty, which TF_VALUE detects by their size.
  if (order > 0) {
    tf.NUM = Allocate<double>(order + 1, "failure allocating tf->num.");
    tf.DEN = Allocate<double>(order + 1, "failure allocating tf->den.");
  }
  return tf;
}

STATE_EQUATION_PARAMETERS MALLOC_STATE_EQUATION(int order) {
  STATE_EQUATION_PARAMETERS st;
  st.N = order;
  st.A = Allocate<float>(Square(order), "failure allocating st_eqn->a.");
  st.B = Allocate<float>(order, "failure allocating st_eqn->b.");
  st.C = Allocate<float>(order, "failure allocating st_eqn->c.");
  return st;
}

int CAPACITOR_NUMBER(const Circuit& c, int branch) {
  // The count follows branch order, as the current columns and CSBN do, so the result can be
  // passed straight to CapacitorCurrent.
  int k = 0;
  for (int i = 1; i <= branch && i < c.NB; ++i)
    if (BTYPE(c, i) == "NORC") ++k;
  return k;
}

int MAKE_RE_MNA(Circuit& c, ZekoScreen& screen, RE_MNA_PARAMETERS& re, const TRANSFER_FUNCTION_PARAMETERS& tf) {
  // Each capacitor becomes a voltage source: its NORC branch carries the capacitor
  // current, and a unit current in the appended source branch sets its voltage to 1.
  re.N = CKT_ORDER(c);
  re.CSBN = Allocate<int>(re.N + 1, "failure allocating remna->csbn");
  // The loop stops at the old branch count, because the branches appended below raise c.NB and
  // must not be visited.
  const int nb = c.NB;
  int k = 0;
  for (int i = 1; i < nb; ++i) {
    if (BTYPE(c, i) != "CAP") continue;
    const float value = BVAL(c, i);
    const int f = BFN(c, i), t = BTN(c, i), m = c.NN + 1;
    // With f = 1, t = 0 and new node m, 1 A driven from t to m returns through the 1 ohm resistor
    // and puts m 1 V above t. The nullator holds f at the voltage of m, so the capacitor voltage
    // is 1 V.
    SB(c, i, "NORC", f, t, value);
    re.CSBN[++k] = c.NB;
    // The value stored here is the capacitance, which CapacitorValue reads back through CSBN; the
    // source's current is set by Excite alone.
    SB(c, c.NB++, "CS", t, m, value);
    SB(c, c.NB++, "RES", m, t, 1);
    SB(c, c.NB++, "NUL", m, f, 0);
    c.NN += 1;
  }
  if (!SOLVABLE(c)) {
    screen.ClearScreen();
    screen.ShowWindow({12, 3, 68, 21}, kUnableTitle,
                      std::string("\n") + "Zeko cannot analyze certain types of circuit. For \n" + "example\n\n" +
                          "Zeko can only analyze connected circuits.\n\n" +
                          "Zeko cannot analyze circuits that contain a loop that" +
                          "\nconsists entirely of capacitors, ideal voltage " +
                          "sources,\nideal ammeters and short circuits.\n\n" +
                          "Zeko cannot analyze circuits that contain a cutset " +
                          "that\nconsists entirely of inductors, ideal current " +
                          "sources,\nideal voltmeters and open circuits.\n\n" +
                          "Hit <ENTER> to return to the main menu.\n" + kEditLine,
                      true);
    screen.ClearScreen();
    return 0;
  }
  re.ROW = Allocate<int16_t>(c.NN + 1, "failure allocating remna->row");
  re.COL = Allocate<int16_t>(c.NN + 1, "failure allocating remna->col");
  // Every node starts with its own equation and its own voltage. A nullator makes its two node
  // voltages equal, so their columns merge. A norator's current is unconstrained, and adding its
  // two node equations cancels it, so their rows merge.
  for (int m = 0; m <= c.NN; ++m) re.ROW[m] = re.COL[m] = static_cast<int16_t>(m);
  // A metered norator is left unmerged: its current is the wanted output and must stay among the
  // unknowns.
  const bool currentOutput = tf.ODT == 2;
  auto isOutputNorator = [&](int i) { return currentOutput && i == tf.ODN && BTYPE(c, i) == "NOR"; };
  for (int i = 1; i < c.NB; ++i) {
    const std::string& type = BTYPE(c, i);
    if (type == "NUL") MERGE_NUMBERS(re.COL, BFN(c, i), BTN(c, i));
    if (type == "NOR" && !isOutputNorator(i)) MERGE_NUMBERS(re.ROW, BFN(c, i), BTN(c, i));
  }
  // The largest row number is the size of the square system. Its unknowns are NNV voltages, then
  // one current for each capacitor, then the metered norator's current, if there is one, in the
  // last column.
  re.NR = *std::max_element(re.ROW.begin(), re.ROW.end());
  re.NNV = *std::max_element(re.COL.begin(), re.COL.end());
  if (re.NR < 1) return 0;
  re.G = Allocate<float>(Square(re.NR), "failure allocating remna->g");
  re.JS = Allocate<float>(re.NR + 1, "failure allocating remna->js");
  const int nr = re.NR;
  // Stamps that fall on row or column 0 belong to the reference node and are dropped.
  auto add = [&](int r, int col, float v) {
    if (r >= 1 && r <= nr && col >= 1 && col <= nr) re.G[(r - 1) * nr + (col - 1)] += v;
  };
  int extra = re.NNV;
  for (int i = 1; i < c.NB; ++i) {
    const std::string& type = BTYPE(c, i);
    const int f = BFN(c, i), t = BTN(c, i);
    const int rf = RowOf(re, f), rt = RowOf(re, t), cf = ColOf(re, f), ct = ColOf(re, t);
    if (type == "RES") {
      const float r = BVAL(c, i);
      // The stamp needs 1 / r, which has no finite value for a zero resistance.
      if (r == 0) {
        screen.ShowWindow({19, 20, 62, 22}, "Error", kZeroResistance, true);
        return 0;
      }
      const float g = 1 / r;
      add(rf, cf, g);
      add(rt, ct, g);
      add(rf, ct, -g);
      add(rt, cf, -g);
    } else if (type == "NORC") {
      // A current column is handed out for each NORC branch in turn: with NNV = 4, the first two
      // capacitors get columns 5 and 6. The +1 and -1 count the current as flowing from f to t.
      const int col = ++extra;
      add(rf, col, 1);
      add(rt, col, -1);
    } else if (isOutputNorator(i)) {
      add(rf, nr, 1);
      add(rt, nr, -1);
    }
  }
  return 1;
}

float OUTPUT(const Circuit& c, const RE_MNA_PARAMETERS& re, const TRANSFER_FUNCTION_PARAMETERS& tf) {
  const int d = tf.ODN;
  // For a current, ODN is used as a branch number. A resistor's current follows from its voltage,
  // a capacitor's is already an unknown, and what remains is the norator whose current MAKE_RE_MNA
  // put in the last column.
  if (tf.ODT == 2) {
    const std::string& type = BTYPE(c, d);
    if (type == "RES") {
      const float r = BVAL(c, d);
      return r != 0 ? (NodeVoltage(re, BFN(c, d)) - NodeVoltage(re, BTN(c, d))) / r : 0.0f;
    }
    if (type == "NORC") return CapacitorCurrent(re, CAPACITOR_NUMBER(c, d));
    return Unknown(re, re.NR);
  }
  const std::string& type = DTYPE(c, d);
  // For these types the output is the voltage of the device's output node against the reference;
  // for the others it is the difference across the branch.
  if ((IS_OP_AMP(type) || type.compare(0, 2, "CC") == 0) && type != "CCCS") return NodeVoltage(re, DON(c, d));
  return NodeVoltage(re, BFN(c, d)) - NodeVoltage(re, BTN(c, d));
}

int FORM_STATE_EQN_RE(const Circuit& c, RE_MNA_PARAMETERS& re, STATE_EQUATION_PARAMETERS& st,
                      const TRANSFER_FUNCTION_PARAMETERS& tf) {
  const int n = st.N;
  re.INDEX = Allocate<int>(re.NR + 1, "failure allocating index in form_state_eqn_re()");
  float sign = 1;
  // The decomposition replaces G, so the equations can't be read from it afterwards; the n + 1
  // solves below reuse its factors.
  if (!LUDCMP(re.G.data(), re.NR, re.INDEX.data(), &sign)) return 0;
  auto solve = [&] { LUBKSB(re.G.data(), re.NR, re.INDEX.data(), re.JS.data()); };
  for (int j = 1; j <= n; ++j) {
    // One capacitor voltage is 1 while the others and the input are 0, so the solution gives
    // column j of A and entry j of C. For 1e-6 F across 1000 ohms, the capacitor current is -0.001
    // and the entry of A is -0.001 / 1e-6 = -1000.
    Excite(c, re, re.CSBN[j], 1);
    solve();
    for (int i = 1; i <= n; ++i)
      st.A[(i - 1) * n + (j - 1)] = CapacitorCurrent(re, i) / CapacitorValue(c, re, i);
    st.C[j - 1] = OUTPUT(c, re, tf);
  }
  // Now all capacitor voltages are 0 and only the input acts, which gives B and the direct term D.
  // In the same example, a 1 A input into the capacitor's node gives B = 1 / 1e-6 = 1e6.
  Excite(c, re, tf.IBN, tf.INPUT_SCALE);
  solve();
  for (int i = 1; i <= n; ++i) st.B[i - 1] = CapacitorCurrent(re, i) / CapacitorValue(c, re, i);
  st.D = OUTPUT(c, re, tf);
  return 1;
}

double TRACE(const float* a, int n) {
  double t = 0;
  for (int i = 0; i < n; ++i) t += a[i * n + i];
  return t;
}

void COPY_SQUARE_MATRIX(const float* from, float* to, int n) { std::copy(from, from + Square(n), to); }

void ZERO_SQUARE_MATRIX(float* a, int n) { std::fill(a, a + Square(n), 0.0f); }

// The product is written while a and b are still being read, so it must not overlap either.
void MULT_SQUARE_MATRIX(const float* a, const float* b, float* product, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      float s = 0;
      for (int k = 0; k < n; ++k) s += a[i * n + k] * b[k * n + j];
      product[i * n + j] = s;
    }
}

// Calls must run with k = 1, 2, 3 and so on, with M first set to the matrix p. For p = diag(-1,
// -2, -3), k = 1 gives -6, F = diag(5, 4, 3) and M = diag(-5, -8, -9); k = 2 then gives -22 / 2 =
// -11.
double NEXT_COEF(const float* p, float* f, float* m, int n, int k) {
  COPY_SQUARE_MATRIX(m, f, n);
  const double coef = TRACE(f, n) / k;
  for (int i = 0; i < n; ++i) f[i * n + i] -= static_cast<float>(coef);
  MULT_SQUARE_MATRIX(p, f, m, n);
  return coef;
}

void LEVERIER(const STATE_EQUATION_PARAMETERS& st, TRANSFER_FUNCTION_PARAMETERS& tf) {
  const int n = st.N;
  auto a = [&](int i, int j) { return double(st.A[(i - 1) * n + (j - 1)]); };
  auto b = [&](int i) { return double(st.B[i - 1]); };
  auto cc = [&](int i) { return double(st.C[i - 1]); };
  const double D = st.D;
  std::vector<double>& NUM = tf.NUM;
  std::vector<double>& DEN = tf.DEN;
  NUM[0] = 0;
  DEN[0] = 1;
  // With A = -1000, B = 1e6, C = 1 and D = 0 this gives 1e6 / (s + 1000), which is 1000 at s = 0.
  if (n == 1) {
    DEN[1] = -a(1, 1);
    NUM[0] = D;
    NUM[1] = cc(1) * b(1) - a(1, 1) * D;
    return;
  }
  if (n == 2) {
    // For order 2, the denominator is s^2 minus the trace times s plus the determinant, so no
    // recurrence is needed.
    DEN[1] = -(a(1, 1) + a(2, 2));
    DEN[2] = a(1, 1) * a(2, 2) - a(2, 1) * a(1, 2);
    NUM[0] = D;
    NUM[1] = cc(1) * b(1) + cc(2) * b(2) + DEN[1] * D;
    NUM[2] = cc(1) * (a(1, 2) * b(2) - a(2, 2) * b(1)) + cc(2) * (a(2, 1) * b(1) - a(1, 1) * b(2)) + DEN[2] * D;
    return;
  }
  const std::size_t size = Square(n);
  std::vector<float> F = Allocate<float>(size, "failure allocating r in leverier()");
  std::vector<float> S = Allocate<float>(size, "failure allocating save_a in leverier()");
  std::vector<float> M = Allocate<float>(size, "failure allocating ai in leverier()");
  const float* A = st.A.data();
  COPY_SQUARE_MATRIX(A, S.data(), n);
  COPY_SQUARE_MATRIX(A, M.data(), n);
  NUM[1] = Dot(st.C, st.B);
  // Forwards from A for the upper half of the coefficients ...
  const int h = (n + 1) / 2;
  // After step k, F is the matrix factor of s^(n-1-k) in the adjugate of sI - A, so C F B is the
  // numerator coefficient k + 1. DEN holds the coefficients with reversed sign until the end of
  // the method.
  for (int k = 1; k <= h; ++k) {
    DEN[k] = NEXT_COEF(A, F.data(), M.data(), n, k);
    NUM[k + 1] = CFB(st.C, F.data(), st.B, n);
  }
  std::vector<float> P = Allocate<float>(size, "failure allocating ai in leverier()");
  // A zero DEN[h] could not fix the scale, and a singular A has no inverse; both cases carry on
  // forwards from the M left by step h. The inversion is given the copy S, so A stays intact for
  // that.
  if (DEN[h] == 0 || !INVERT_SQUARE_MATRIX(S.data(), n, P.data())) {
    for (int k = h + 1; k <= n - 1; ++k) {
      DEN[k] = NEXT_COEF(A, F.data(), M.data(), n, k);
      NUM[k + 1] = CFB(st.C, F.data(), st.B, n);
    }
    DEN[n] = NEXT_COEF(A, F.data(), M.data(), n, n);
  } else {
    // ... and backwards from A^-1 for the lower half, whose recurrence gives the
    // coefficients of the reversed polynomial; DEN[h], known both ways, fixes the scale.
    COPY_SQUARE_MATRIX(P.data(), M.data(), n);
    ZERO_SQUARE_MATRIX(F.data(), n);
    std::vector<float> PB(n);
    for (int i = 0; i < n; ++i) {
      double s = 0;
      for (int j = 0; j < n; ++j) s += double(P[i * n + j]) * double(st.B[j]);
      PB[i] = static_cast<float>(s);
    }
    // The last numerator coefficient is C A^-1 B times DEN[n], still unscaled here. The loop below
    // works down to entry h + 1 and overwrites the forward value of NUM[h + 1].
    NUM[n] = Dot(st.C, PB);
    for (int j = 1; j <= n - h - 1; ++j) {
      DEN[n - j] = NEXT_COEF(P.data(), F.data(), M.data(), n, j);
      NUM[n - j] = CFB(st.C, F.data(), PB, n);
    }
    // For A = diag(-1, -2, -3), n = 3 and h = 2: DEN[2] is -11 and d is the trace of A^-1, -11/6.
    // So sigma = 11 / (-11/6) = -6, and the sign change below makes DEN[3] = 6, as in s^3 + 6s^2 +
    // 11s + 6.
    const double d = NEXT_COEF(P.data(), F.data(), M.data(), n, n - h);
    const double sigma = -DEN[h] / d;
    DEN[n] = sigma;
    for (int k = h + 1; k <= n - 1; ++k) DEN[k] = -sigma * DEN[k];
    for (int k = h + 1; k <= n; ++k) NUM[k] = sigma * NUM[k];
  }
  // The signs must be turned before D is added, because D multiplies the finished denominator.
  // DEN[0] is already 1 and is left out.
  for (int k = 1; k <= n; ++k) DEN[k] = -DEN[k];
  if (D != 0)
    for (int k = 0; k <= n; ++k) NUM[k] += DEN[k] * D;
}

int CHECK_TF_COEF(int order, std::vector<double>& num, std::vector<double>& den) {
  int ok = 1;
  for (int k = 0; k <= order; ++k) {
    for (auto* poly : {&num, &den}) {
      double& x = (*poly)[k];
      // Written as a negated comparison so that a NaN, which compares false with everything, is
      // refused along with infinities and large values.
      if (!(std::fabs(x) <= FLT_MAX)) ok = 0;
      else if (std::fabs(x) < FLT_MIN) x = 0;
    }
  }
  return ok;
}

int TF_RE(Circuit& c, ZekoScreen& screen, TRANSFER_FUNCTION_PARAMETERS& tf) {
  if (tf.N == 0) {
    DC_ANALYSIS(c, screen);
    return 0;
  }
  RE_MNA_PARAMETERS re;
  // This rewrites c in place, so a second run on the same circuit would find no CAP branches. tf.N
  // must equal the CAP count from before the call, since it sizes the state equations.
  if (!MAKE_RE_MNA(c, screen, re, tf)) return 0;
  STATE_EQUATION_PARAMETERS st = MALLOC_STATE_EQUATION(tf.N);
  if (!FORM_STATE_EQN_RE(c, re, st, tf)) {
    screen.ClearScreen();
    screen.ShowWindow({12, 8, 68, 15}, kUnableTitle,
                      "Zeko has encountered a singular or ill conditioned \nmatrix.\n\n"
                      "Hit <ENTER> to return to the main menu.\n",
                      true);
    screen.ClearScreen();
    return 0;
  }
  LEVERIER(st, tf);
  screen.ClearScreen();
  return 1;
}

int CALC_TF_COEF(Circuit& c, ZekoScreen& screen, TRANSFER_FUNCTION_PARAMETERS& tf, int odn, int odt, int ibn) {
  tf.ODN = static_cast<int16_t>(odn);
  tf.ODT = static_cast<int16_t>(odt);
  tf.IBN = ibn;
  return TF_RE(c, screen, tf);
}

int GET_TF(Circuit& c, ZekoScreen& screen) {
  if (c.ND <= 0) {
    screen.ClearScreen();
    screen.ShowWindow({14, 10, 66, 15}, kUnableTitle,
                      std::string("There are no devices in the circuit.\n") + kReturnLine, true);
    return 0;
  }
  DELETE_MODELED_NETWORK(c);
  MODEL(c, screen);
  // Counted after MODEL, so capacitors brought in by device models count too.
  const int order = CKT_ORDER(c);
  if (order == 0) {
    screen.ShowWindow({14, 7, 66, 15}, kUnableTitle,
                      std::string("A circuit must have at least one reactive device\n") +
                          "if a transfer function is be calculated.\n\n" + "This circuit has no reactive device.\n" +
                          kReturnLine + kEditLine,
                      true);
    return 0;
  }
  int outputs = 0, inputs = 0, ibn = 0;
  for (int i = 1; i <= c.ND; ++i) {
    const std::string& type = DTYPE(c, i);
    if (type == "VM" || type == "AM") {
      c.ODT = type == "VM" ? 1 : 2;
      c.ODN = static_cast<int16_t>(i);
      ++outputs;
    }
  }
  // Sources are counted among branches, before MAKE_RE_MNA appends CS branches of its own. ibn
  // keeps the last one found, which is the input only if the count is 1.
  for (int i = 1; i < c.NB; ++i)
    if (BTYPE(c, i) == "CS") {
      ibn = i;
      ++inputs;
    }
  if (inputs != 1 || outputs != 1) {
    std::string text = std::string("A circuit must have one input (independent source)\n") +
                       "and one output (meter) if a transfer function is\n" + "be calculated.\n\n";
    if (inputs == 0) text += "This circuit has no input source.\n";
    if (inputs > 1) text += "This circuit has more than one input source.\n";
    if (outputs == 0) text += "This circuit has no output meter.\n";
    if (outputs > 1) text += "This circuit has more than one output meter.\n";
    screen.ShowWindow({14, 6, 66, 16}, kUnableTitle, text + kReturnLine + kEditLine, true);
    return 0;
  }
  TRANSFER_FUNCTION_PARAMETERS tf = MALLOC_TRANSFER_FUNCTION(order);
  // A voltage source with an output resistance R enters as its Norton branch of V/R:
  // excite that branch with 1/R so that T(s) is referred to 1 V.
  if (c.ML.VS == 2 && c.VSOURCE.RES != 0)
    for (int i = 1; i <= c.ND; ++i)
      if (DTYPE(c, i) == "VS" && DVAL(c, i) != 0 && c.FIRST_EXTRA[i] != 0 && ibn == c.FIRST_EXTRA[i] + 2)
        tf.INPUT_SCALE = 1 / c.VSOURCE.RES;
  if (!CALC_TF_COEF(c, screen, tf, c.ODN, c.ODT, ibn)) return 0;
  if (!CHECK_TF_COEF(tf.N, tf.NUM, tf.DEN)) {
    screen.ShowBox(20, 46, "Error", "Overflow in transfer funcution coefficients.");
    return 0;
  }
  screen.TransferFunctionMenu(c, tf);
  return 1;
}

std::complex<double> TF_VALUE(const TRANSFER_FUNCTION_PARAMETERS& tf, double omega) {
  const int n = tf.N;
  if (n <= 0 || tf.NUM.size() < static_cast<std::size_t>(n + 1) || tf.DEN.size() < static_cast<std::size_t>(n + 1))
    return {0, 0};
  const std::complex<double> s(0, omega);
  std::complex<double> num = 0, den = 0;
  // Zero frequency takes this path, so 1 / s below never divides by zero.
  if (std::fabs(omega) <= 1) {
    for (int k = 0; k <= n; ++k) {
      num = num * s + tf.NUM[k];
      den = den * s + tf.DEN[k];
    }
  } else {
    // Both sums are divided by s^n, which leaves the quotient unchanged. For 1e6 / (s + 1000) at
    // omega = 1000, num is -1000j and den is 1 - j, giving 500 - 500j.
    const std::complex<double> z = 1.0 / s;
    for (int k = n; k >= 0; --k) {
      num = num * z + tf.NUM[k];
      den = den * z + tf.DEN[k];
    }
  }
  return num / den;
}

}  // namespace zeko
