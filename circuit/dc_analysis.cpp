/*
 * Solves the modelled network at dc and derives the voltage and current of each user device from
 * the solution. Nullators merge columns (equal voltages) and the extra norators merge rows (summed
 * node equations), while a device's own norator adds its current as an unknown. The topology is
 * tested first, then the equations are stamped and solved in place, so JS turns from source
 * currents into node voltages followed by norator currents. The device functions read JS and the
 * column map, so they are valid only between the solution and the end of the analysis.
 */
#include "circuit/dc_analysis.h"

#include <algorithm>

#include "circuit/allocate.h"
#include "circuit/linear_solver.h"
#include "circuit/nullor.h"

namespace zeko {

namespace {

// Comparing only the first three letters takes in both NOR and NORC.
bool IsNorator(const std::string& type) { return type.compare(0, 3, "NOR") == 0; }

// V(m) of a modelled node from the solved dc equations.
float V(const Circuit& c, int m) {
  // The node number is mapped to its column first, so nodes joined by a nullator read the same
  // entry. A node outside the map gives 0.
  const DC_EQUATIONS& eq = c.EQ;
  if (m < 0 || m >= static_cast<int>(eq.COL.size())) return 0;
  const int col = eq.COL[m];
  return col >= 0 && col < static_cast<int>(eq.JS.size()) ? eq.JS[col] : 0;
}

float BranchVoltage(const Circuit& c, int b) { return V(c, BFN(c, b)) - V(c, BTN(c, b)); }

}  // namespace

int FIRST_CHECK(const Circuit& c) {
  int nul = 0, nor = 0;
  // NB is one past the last branch, so this and the other branch loops stop below it.
  for (int i = 1; i < c.NB; ++i) {
    const std::string& type = BTYPE(c, i);
    if (type == "NUL") ++nul;
    if (IsNorator(type)) ++nor;
  }
  return nul == nor ? nul : -1;
}

void SWAP_ROWS(INCIDENCE_MATRIX& m, int r1, int r2) {
  for (int k = 1; k <= m.cols; ++k) std::swap(m.at(r1, k), m.at(r2, k));
}

// When the two rows hold -1 and 1 in a column, the sum is 0 there: the two nodes have become one
// and the branch between them disappears.
void ADD_ROWS(INCIDENCE_MATRIX& m, int from, int to) {
  for (int k = 1; k <= m.cols; ++k) m.at(to, k) = static_cast<int16_t>(m.at(to, k) + m.at(from, k));
}

// The nullator or norator columns go first, because CONTAINS_TREE takes the leading columns as the
// ones that must be in the tree. Node 0 has no row, so a grounded branch leaves one entry in its
// column.
void FORM_INCIDENCE_MATRIX(const Circuit& c, INCIDENCE_MATRIX& m, std::string_view kind) {
  std::fill(m.a.begin(), m.a.end(), int16_t{0});
  int col = 0;
  auto put = [&](int b) {
    ++col;
    if (col > m.cols) return;
    const int f = BFN(c, b), t = BTN(c, b);
    if (f >= 1 && f <= m.rows) m.at(f, col) = -1;
    if (t >= 1 && t <= m.rows) m.at(t, col) = 1;
  };
  for (int b = 1; b < c.NB; ++b) {
    const std::string& type = BTYPE(c, b);
    if (kind == "NUL" ? type == "NUL" : IsNorator(type)) put(b);
  }
  for (int b = 1; b < c.NB; ++b) {
    const std::string& type = BTYPE(c, b);
    if (type == "RES" || type == "CAP") put(b);
  }
}

// Eliminates column by column and returns 1 when each row gets a pivot, which means the chosen
// branches span all nodes. The matrix is destroyed on the way.
int CONTAINS_TREE(INCIDENCE_MATRIX& m, int nullors) {
  int i = 1;
  for (int col = 1; col <= m.cols && i <= m.rows; ++col) {
    int r = i;
    while (r <= m.rows && m.at(r, col) == 0) ++r;
    if (r > m.rows) {
      // No pivot means this branch closes a loop with those already chosen. That is harmless for a
      // resistor or capacitor, but a nullator or norator must be in the tree, so the test fails.
      if (col <= nullors) return 0;
      continue;
    }
    SWAP_ROWS(m, r, i);
    for (int j = i + 1; j <= m.rows; ++j)
      if (m.at(j, col) != 0) {
        // One addition is enough: a column of an incidence matrix has at most two entries, of
        // opposite sign, and adding rows keeps it so.
        ADD_ROWS(m, i, j);
        break;
      }
    ++i;
  }
  return i > m.rows ? 1 : 0;
}

int SOLVABLE(const Circuit& c) {
  const int a = FIRST_CHECK(c);
  if (a < 0 || a > c.NN) return 0;
  int cols = 0;
  for (int b = 1; b < c.NB; ++b) {
    const std::string& type = BTYPE(c, b);
    // Counting nullators serves both passes, since FIRST_CHECK has shown that there are as many
    // norators.
    if (type == "RES" || type == "CAP" || type == "NUL") ++cols;
  }
  INCIDENCE_MATRIX m;
  m.rows = c.NN;
  m.cols = cols;
  m.a = Allocate<int16_t>(static_cast<std::size_t>(m.rows) * m.cols, "failure allocating a in solvable()");
  FORM_INCIDENCE_MATRIX(c, m, "NUL");
  if (!CONTAINS_TREE(m, a)) return 0;
  // The first pass has overwritten the matrix, so it is filled again for the norators.
  FORM_INCIDENCE_MATRIX(c, m, "NOR");
  return CONTAINS_TREE(m, a);
}

// With numbers 0 1 2 3, merging entries 1 and 2 gives 0 1 1 2. If either node already has number
// 0, the other becomes part of the reference.
void MERGE_NUMBERS(std::vector<int16_t>& numbers, int x, int y) {
  const int n = static_cast<int>(numbers.size());
  if (x < 0 || y < 0 || x >= n || y >= n) return;
  const int h = std::max(numbers[x], numbers[y]), l = std::min(numbers[x], numbers[y]);
  if (h == l) return;
  for (auto& e : numbers) {
    if (e == h)
      e = static_cast<int16_t>(l);
    else if (e > h)
      --e;
  }
}

void MAKE_ROW_COL(Circuit& c) {
  DC_EQUATIONS& eq = c.EQ;
  eq.ROW = Allocate<int16_t>(c.NN + 1, "failure allocating row in dc_analysis()");
  eq.COL = Allocate<int16_t>(c.NN + 1, "failure allocating col dc_analysis()");
  // Each node starts with its own row and column, and node 0 keeps number 0, since a merge always
  // keeps the smaller number.
  for (int m = 0; m <= c.NN; ++m) eq.ROW[m] = eq.COL[m] = static_cast<int16_t>(m);
  for (int i = 1; i < c.NB; ++i) {
    const std::string& type = BTYPE(c, i);
    if (type == "NUL") MERGE_NUMBERS(eq.COL, BFN(c, i), BTN(c, i));
    // A device's own norator keeps its current as an unknown instead.
    if (type == "NOR" && i > c.ND) MERGE_NUMBERS(eq.ROW, BFN(c, i), BTN(c, i));
  }
}

// The numbers are contiguous from 0, so the highest one is also the count of equations or of
// voltage unknowns without the reference.
void FIND_NR_NNV(Circuit& c) {
  DC_EQUATIONS& eq = c.EQ;
  eq.NR = eq.ROW.empty() ? 0 : *std::max_element(eq.ROW.begin(), eq.ROW.end());
  eq.NNV = eq.COL.empty() ? 0 : *std::max_element(eq.COL.begin(), eq.COL.end());
}

int MAKE_NODE_EQN(Circuit& c) {
  DC_EQUATIONS& eq = c.EQ;
  const int nr = eq.NR;
  std::fill(eq.G.begin(), eq.G.end(), 0.0f);
  std::fill(eq.JS.begin(), eq.JS.end(), 0.0f);
  auto node = [&](int m, const std::vector<int16_t>& map) {
    return m >= 0 && m < static_cast<int>(map.size()) ? int(map[m]) : 0;
  };
  // Row or column 0 is the reference (dropped); anything beyond the matrix is skipped.
  auto add = [&](int r, int col, float v) {
    // G is stored from 0 while rows and columns count from 1, hence the two subtractions.
    if (r >= 1 && r <= nr && col >= 1 && col <= nr) eq.G[(r - 1) * nr + (col - 1)] += v;
  };
  auto set = [&](int r, int col, float v) {
    if (r >= 1 && r <= nr && col >= 1 && col <= nr) eq.G[(r - 1) * nr + (col - 1)] = v;
  };
  // Norator currents take the columns after the node voltages, in branch order. NORATOR_CURRENT
  // counts in the same order, so the two must change together.
  int extra = eq.NNV;
  for (int i = 1; i < c.NB; ++i) {
    const std::string& type = BTYPE(c, i);
    const int f = BFN(c, i), t = BTN(c, i);
    const int rf = node(f, eq.ROW), rt = node(t, eq.ROW), cf = node(f, eq.COL), ct = node(t, eq.COL);
    if (type == "RES") {
      const float r = BVAL(c, i);
      if (r == 0) return 1;
      // A 2 ohm resistor between rows and columns 1 and 2 adds 0.5 to G(1,1) and G(2,2) and -0.5
      // to G(1,2) and G(2,1). With one end at the reference only the diagonal term of the other
      // end remains.
      const float g = 1 / r;
      add(rf, cf, g);
      add(rt, ct, g);
      add(rf, ct, -g);
      add(rt, cf, -g);
    } else if (type == "NOR" && i <= c.ND) {
      const int k = ++extra;
      if (k <= nr) {
        set(rf, k, 1);
        set(rt, k, -1);
      }
    } else if (type == "CS") {
      const float v = BVAL(c, i);
      // The source carries its current from the from-node to the to-node, so it is taken from the
      // first equation and added to the second.
      if (rf >= 1 && rf <= nr) eq.JS[rf] -= v;
      if (rt >= 1 && rt <= nr) eq.JS[rt] += v;
    }
  }
  return 0;
}

int DC_ANALYSIS(Circuit& c, ZekoScreen& screen) {
  if (c.ND <= 0) return 1;
  DELETE_MODELED_NETWORK(c);
  MODEL(c, screen);
  // The equations live for this analysis only.
  struct Release {
    Circuit& c;
    // Runs on each return below and also when a FatalError from Allocate unwinds through here, so
    // no stale solution remains.
    ~Release() { c.EQ = DC_EQUATIONS{}; }
  } release{c};
  MAKE_ROW_COL(c);
  FIND_NR_NNV(c);
  DC_EQUATIONS& eq = c.EQ;
  if (eq.NR <= 0) return 1;
  eq.G = Allocate<float>(static_cast<std::size_t>(eq.NR) * eq.NR, "failure allocating g in dc_analysis()");
  eq.JS = Allocate<float>(eq.NR + 1, "failure allocating js in dc_analysis()");
  const WindowPlace box{19, 20, 62, 22};
  // This test looks at connections only; LUDCMP can still find the matrix singular for the actual
  // values, which gives the third error window.
  if (!SOLVABLE(c)) {
    screen.ShowWindow(box, "Error", kTopologicallyUnsolvable, true);
    return 2;
  }
  if (MAKE_NODE_EQN(c) != 0) {
    screen.ShowWindow(box, "Error", kZeroResistance, true);
    return 2;
  }
  if (!SOLVE_LINEAR_EQUATION(eq.G.data(), eq.JS.data(), eq.NR)) {
    screen.ShowWindow(box, "Error", kAlgebraicallyUnsolvable, true);
    return 2;
  }
  // Column 0 is the reference, and the solver does not touch entry 0, so V reads 0 volts there.
  eq.JS[0] = 0;
  screen.ClearScreen();
  // Must come before the function returns, as the result pages need the equations that Release
  // clears.
  screen.ShowAnswer(c);
  screen.ClearScreen();
  return 1;
}

// With NNV = 4 and norators in branches 1 and 3, device 3 is the second one and its current is
// JS[6]. Branch `device` must itself be a NOR, otherwise the count stands for an earlier device's
// norator.
float NORATOR_CURRENT(const Circuit& c, int device) {
  if (device < 1 || device > c.ND) return 0;
  int k = 0;
  for (int i = 1; i <= device; ++i)
    if (BTYPE(c, i) == "NOR") ++k;
  if (k == 0) return 0;
  const int col = c.EQ.NNV + k;
  return col < static_cast<int>(c.EQ.JS.size()) ? c.EQ.JS[col] : 0;
}

float DEVICE_VOLTAGE(const Circuit& c, int device) {
  const std::string& type = DTYPE(c, device);
  if (type == "VS") return DVAL(c, device);
  if (type == "CCVS" || type == "CCCS") return V(c, DFN(c, device)) - V(c, DTN(c, device));
  // For these the voltage is that of the output node against the reference, not the difference
  // between the inputs.
  if (IS_OP_AMP(type) || IS_CONVEYOR(type)) return V(c, DON(c, device));
  if (type == "NUL" || type == "IND" || type == "SC") return 0;
  return V(c, DFN(c, device)) - V(c, DTN(c, device));
}

float DEVICE_CURRENT(const Circuit& c, int device) {
  const std::string& type = DTYPE(c, device);
  const int d = device;
  auto through = [&](int b) {  // the current of a resistive branch from its from-node
    const float r = BVAL(c, b);
    return r != 0 ? BranchVoltage(c, b) / r : 0.0f;
  };
  if (type == "RES") {
    // DVAL is the device's own value, BVAL that of its modelled branch. A resistor entered as 0
    // has its current taken from a norator, as Ohm's law cannot give it.
    if (DVAL(c, d) == 0) return NORATOR_CURRENT(c, d);
    const float r = BVAL(c, d);
    return r != 0 ? DEVICE_VOLTAGE(c, d) / r : 0.0f;
  }
  if (type == "CS") return DVAL(c, d);
  if (type == "VS" || type == "VCVS" || type == "CCVS" || type == "NOR" || type == "SC")
    return NORATOR_CURRENT(c, d);
  if (type == "VCCS" || type == "CCCS") return DVAL(c, d) == 0 ? 0.0f : through(d);
  if (type == "IND") return through(d);
  if (type == "NUL" || type == "CAP" || type == "OC") return 0;
  if (type == "VM" || type == "AM") {
    // At this level the meter is a real resistance, so its current follows from its voltage.
    // Otherwise an ammeter's current is a norator unknown and a voltmeter draws none.
    if (c.ML.VS == 2) {
      const float r = BVAL(c, d);
      return r != 0 ? DEVICE_VOLTAGE(c, d) / r : 0.0f;
    }
    return type == "AM" ? NORATOR_CURRENT(c, d) : 0.0f;
  }
  if (IS_OP_AMP(type)) {
    if (c.ML.OA <= 2) return NORATOR_CURRENT(c, d);
    if (BTYPE(c, d) == "NOR") return NORATOR_CURRENT(c, d);  // Rout = 0: the short's norator
    const int o = DON(c, d);
    // The branch may be stored in either direction, so the end that is not the output node is
    // looked up. The current is then positive when it leaves the output node.
    const int other = BFN(c, d) == o ? BTN(c, d) : BFN(c, d);
    const float r = BVAL(c, d);
    return r != 0 ? (V(c, o) - V(c, other)) / r : 0.0f;
  }
  if (IS_CONVEYOR(type)) {
    if (c.ML.CC <= 2) return NORATOR_CURRENT(c, d);
    // Levels 3 and 4 have no norator of their own: the current into z is the mirrored
    // current through Rx plus the current of Rz (Cz is open at dc).
    const int first = c.FIRST_EXTRA[d];
    if (first == 0) return 0;
    // These offsets rely on the order in which the conveyor model adds its branches: with a first
    // extra branch of 12, Rz is branch 14 and Rx is branch 17.
    const int rzBranch = first + 2, rxBranch = first + 5;
    const float sign = (type == "CCII-" || type == "CCI-") ? -1.0f : 1.0f;
    return sign * through(rxBranch) + through(rzBranch);
  }
  return 0;
}

}  // namespace zeko
