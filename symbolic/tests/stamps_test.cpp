// Stamping the elements into the matrices and the symbol table.
#include <map>
#include <utility>

#include "symbolic/matrix.h"
#include "symbolic/tests/test_support.h"

namespace {

namespace fs = std::filesystem;

using symbolic::Cell;
using symbolic::Matrix;

// The non-empty cells of a matrix as {(row, column): terms}; column 0 is the right-hand side.
using Cells = std::map<std::pair<int, int>, Cell>;

class Stamping : public symtest::TempDirTest {
 protected:
  Cells stamp(const std::vector<std::string>& lines) {
    std::vector<std::string> all = lines;
    all.push_back(".OUT 1");
    all.push_back(".END");
    fs::path p = netlist("s.crc", all);
    mat = std::make_unique<Matrix>(p);
    mat->Build(p);
    Cells out;
    for (int r = 1; r <= mat->Dim; ++r) {
      for (int c = 1; c <= mat->Dim; ++c)
        if (!mat->cell(r, c).empty()) out[{r, c}] = mat->cell(r, c);
      if (!mat->rhs(r).empty()) out[{r, 0}] = mat->rhs(r);
    }
    return out;
  }
  std::unique_ptr<Matrix> mat;
};

TEST_F(Stamping, EveryElementKind) {
  // Codes: the first symbol is 2, the next 3 ...; node 3 and up are branch rows where
  // the circuit has two nodes.
  struct Case {
    std::vector<std::string> lines;
    Cells cells;
  } cases[] = {
      {{"G1 1 2 1 0"}, {{{1, 1}, {2}}, {{2, 2}, {2}}, {{1, 2}, {-2}}, {{2, 1}, {-2}}}},
      {{"C1 2 1 1 0"}, {{{2, 2}, {2}}, {{1, 1}, {2}}, {{2, 1}, {-2}}, {{1, 2}, {-2}}}},
      {{"G1 1 0 1 0", "I1 1 2 1 0", "G2 2 0 1 0"}, {{{1, 1}, {2}}, {{2, 2}, {4}}, {{1, 0}, {3}}, {{2, 0}, {-3}}}},
      {{"V1 1 2 1 0"}, {{{1, 3}, {-1}}, {{2, 3}, {1}}, {{3, 1}, {1}}, {{3, 2}, {-1}}, {{3, 0}, {2}}}},
      {{"L1 1 2 1 0"}, {{{1, 3}, {1}}, {{2, 3}, {-1}}, {{3, 1}, {1}}, {{3, 2}, {-1}}, {{3, 3}, {-2}}}},
      // Output 1-0, controlled by 2-0 on a circuit of two nodes: branch 3.
      {{"E1 1 0 2 0 5 0"}, {{{3, 2}, {-2}}, {{1, 3}, {-1}}, {{3, 1}, {1}}}},
      {{"F1 1 0 2 0 5 0"}, {{{1, 3}, {2}}, {{2, 3}, {1}}, {{3, 2}, {1}}}},
      {{"H1 1 2 2 1 5 0"}, {{{1, 2}, {2}}, {{1, 1}, {-2}}, {{2, 2}, {-2}}, {{2, 1}, {2}}}},
      // Primary 1-0, secondary 2-0.
      {{"N1 1 0 2 0 3 0"}, {{{2, 3}, {-2}}, {{3, 2}, {-2}}, {{1, 3}, {1}}, {{3, 1}, {1}}}},
      // Output 1-0, inputs 2 (+) and 0 (-); numbers after the four nodes have no effect.
      {{"O1 1 0 2 0 7 7"}, {{{1, 3}, {-1}}, {{3, 2}, {-1}}}},
      // CCVS with its output to ground: branches 3 (controlling, 2-0) and 4.
      {{"Y1 1 0 2 0 9 0"}, {{{2, 3}, {1}}, {{3, 2}, {1}}, {{1, 4}, {-1}}, {{4, 1}, {-1}}, {{4, 3}, {2}}}},
      {{"Y1 1 2 2 0 9 0"},
       {{{2, 3}, {1}}, {{3, 2}, {1}}, {{1, 4}, {-1}}, {{4, 1}, {-1}}, {{2, 4}, {1}}, {{4, 2}, {1}}, {{4, 3}, {2}}}},
      // Coupled inductors: entries K1 (2), LpK1 (3), LsK1 (4); branches 3 and 4.
      {{"K1 1 0 2 0 0.5 1 2 0"},
       {{{3, 4}, {-2}}, {{4, 3}, {-2}}, {{1, 3}, {1}}, {{3, 1}, {1}}, {{3, 3}, {-3}}, {{2, 4}, {1}},
        {{4, 2}, {1}}, {{4, 4}, {-4}}}},
      // VCVS whose output node is also its controlling node keeps the output entries.
      {{"G1 2 0 1 0", "E1 1 0 1 2 5 0"}, {{{2, 2}, {2}}, {{3, 1}, {-3, 1}}, {{3, 2}, {3}}, {{1, 3}, {-1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    EXPECT_EQ(stamp(c.lines), c.cells);
  }
}

TEST_F(Stamping, InductorToGroundOnTwoNodes) {
  Cells cells = stamp({"G1 2 0 1 0", "L1 1 0 1 0"});
  EXPECT_EQ(mat->Dim, 3);
  EXPECT_EQ(cells.at({1, 3}), Cell{1});
  EXPECT_EQ(cells.at({3, 1}), Cell{1});
  EXPECT_EQ(cells.at({3, 3}), Cell{-3});
}

TEST_F(Stamping, ParallelConductancesKeepStampingOrder) {
  Cells cells = stamp({"G1 1 2 1 0", "G2 1 2 1 0"});
  EXPECT_EQ(cells.at({1, 1}), (Cell{2, 3}));
  EXPECT_EQ(cells.at({1, 2}), (Cell{-2, -3}));
  EXPECT_EQ(cells.at({2, 1}), (Cell{-2, -3}));
  EXPECT_EQ(cells.at({2, 2}), (Cell{2, 3}));
}

TEST_F(Stamping, SymbolTableEntries) {
  stamp({"G1 1 0 0.5 0", "G1 2 0 7 1", "V1 2 0 3 1", "V1 1 0 4 0", "C1 1 2 1e-06 0", "K1 1 0 2 0 0.5 1 2 1",
         "O1 1 0 2 0"});
  ASSERT_EQ(mat->crt.size(), 8u);
  struct Entry {
    const char* name;
    int sym_app, npiu, nmeno, pot;
    double val;
  } want[] = {{"G1", 1, 1, 0, 0, 0.5}, {"G1", 0, 2, 0, 0, 7},     {"V1", 0, 2, 0, 0, 3},
              {"V1", 1, 1, 0, 0, 4},   {"C1", 1, 1, 2, 1, 1e-06}, {"K1", 0, 1, 0, 1, 0.5},
              {"LpK1", 0, 1, 0, 1, 1}, {"LsK1", 0, 2, 0, 1, 2}};
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(want[i].name);
    const symbolic::Crc_Tab& e = mat->crt[i];
    EXPECT_EQ(e.ndev, want[i].name);
    EXPECT_EQ(e.sym_app, want[i].sym_app);
    EXPECT_EQ(e.nd.npiu, want[i].npiu);
    EXPECT_EQ(e.nd.nmeno, want[i].nmeno);
    EXPECT_EQ(e.pot, want[i].pot);
    EXPECT_DOUBLE_EQ(e.val, want[i].val);
  }
  EXPECT_EQ(mat->NAO, 1);
  EXPECT_EQ(mat->Naum, 5);
  // The second G1 stamps the first one's code; the two voltage sources keep their own.
  EXPECT_EQ(mat->cell(2, 2), (Cell{2, 6}));
  EXPECT_EQ(mat->rhs(3), Cell{4});
  EXPECT_EQ(mat->rhs(4), Cell{5});
}

TEST_F(Stamping, OutputListKeepsEveryNode) {
  fs::path p = netlist("o.crc", {"G1 1 0 1 0", "G2 2 0 1 0", "G3 3 0 1 0", ".OUT 2", ".out 1 2", " .OUT 3",
                                 ".OUTPUT 1", ".END"});
  Matrix m(p);
  m.Build(p);
  EXPECT_EQ(m.outnodi, (std::vector<int>{2, 1, 2, 3}));
  EXPECT_EQ(m.nout, 4);
  EXPECT_EQ(m.invalid_output, "");
}

}  // namespace
