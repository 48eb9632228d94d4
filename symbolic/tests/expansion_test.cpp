// The determinant expansion: the line it expands along, signs, progress, singular matrices, stopping.
#include <algorithm>

#include "symbolic/analysis.h"
#include "symbolic/matrix.h"
#include "symbolic/tests/test_support.h"

namespace {

namespace fs = std::filesystem;

using symbolic::Matrix;

// The choice needs only the entry counts of the rows and columns, so it is tested without a
// matrix. Indices count from 0.
TEST(ChoiceOfLine, SparsestRowOrColumn) {
  struct Case {
    std::vector<int16_t> rows, cols;
    bool row;
    int index;
  } cases[] = {
      {{2, 1, 3}, {1, 2, 3}, true, 1},   // row and column tie: the row
      {{2, 2, 3}, {3, 3, 1}, false, 2},  // a sparser column
      {{3, 2, 2}, {2, 3, 2}, true, 1},   // equal rows: the lower index
      {{3, 3, 3}, {3, 2, 2}, false, 1},  // equal columns: the lower index
      {{0, 1}, {1, 0}, true, 0},         // an empty row
  };
  for (const Case& c : cases) {
    Matrix::Line l = Matrix::choose_line(c.rows.data(), c.cols.data(), static_cast<int>(c.rows.size()));
    EXPECT_EQ(l.row, c.row);
    EXPECT_EQ(l.index, c.index);
  }
}

// The sign follows the parity of row plus column: 1 + 2 is odd and gives minus, 3 + 1 is even and
// gives plus.
TEST(ChoiceOfLine, SignOfACofactor) {
  EXPECT_EQ(Matrix::Sign(1, 1), symbolic::PIU);
  EXPECT_EQ(Matrix::Sign(1, 2), symbolic::MENO);
  EXPECT_EQ(Matrix::Sign(3, 1), symbolic::PIU);
}

// The values agree with 100 ln(ncalc + 1) / ln(nctot + 1): one step of 1000 gives 0.693 / 6.909,
// about 10 percent. A count past the total stays at 100, and a total of 0 gives 100 once anything
// was counted.
TEST(Percentage, LogarithmicAndCapped) {
  struct Case {
    int32_t ncalc, nctot;
    int p;
  } cases[] = {{0, 1000, 0}, {1, 1000, 10}, {999, 999, 100}, {5000, 999, 100}, {5, 0, 100}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(symbolic::Progress::percentage(c.ncalc, c.nctot), c.p) << c.ncalc;
}

// The hook runs at every call. The hand has eight positions, so the eighth call brings it back to
// 0 and the tenth to 2. The bar flag is set only at the tenth call, where the percentage jumps
// from 0 to 100; the eleventh finds it unchanged.
TEST(Percentage, HandTurnsAndBarOnlyOnChange) {
  symbolic::Progress prog;
  std::vector<std::pair<int, bool>> seen;
  prog.hook = [&](const symbolic::Progress& p, bool bar) { seen.push_back({p.ora, bar}); };
  prog.nctot = 100;
  for (int i = 0; i < 9; ++i) prog.perc();
  prog.ncalc = 100;
  prog.perc();
  prog.perc();
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen[0], (std::pair<int, bool>{1, false}));
  EXPECT_EQ(seen[7].first, 0);
  EXPECT_EQ(seen[9], (std::pair<int, bool>{2, true}));
  EXPECT_EQ(seen[10].second, false);
  EXPECT_EQ(prog.ppv, 100);
}

class Expansion : public symtest::TempDirTest {};

TEST_F(Expansion, OneByOneMatrix) {
  fs::path p = netlist("one.crc", {"I1 1 0 1 1", "G1 1 0 1 0", ".OUT 1", ".END"});
  Matrix m(p);
  m.Build(p);
  m.Calculate(0);
  ASSERT_EQ(m.StrDet[0].num(), 1);
  // Power 0, then code 3: G1 is the second element, table index 1, plus 2. The explicit length is
  // needed because the leading zero byte would end a C string.
  EXPECT_EQ(m.StrDet[0].prod[0].pr, std::string("\0\3", 2));
  EXPECT_EQ(m.prog.ncalc, 0);
}

TEST_F(Expansion, EmptyRowIsASingularMatrix) {
  // Node 2 only controls the source: its row is empty.
  fs::path p = netlist("sing.crc", {"G1 1 0 1 0", "H1 1 0 2 0 1 0", ".OUT 1", ".END"});
  symbolic::FatalError e = symtest::fatal_of([&] { symbolic::analyse(p, 0, 0); });
  EXPECT_EQ(e.text(), "ERROR! Singular matrix.");
  EXPECT_FALSE(fs::exists(dir / "sing.out"));
  EXPECT_FALSE(fs::exists(dir / "sing.grf"));
}

TEST_F(Expansion, NumeratorReplacesItsColumn) {
  // I1 into G1 || C1: V(1) = I1 / (G1 + C1 s).
  fs::path p = netlist("n.crc", {"I1 1 0 1 0", "G1 1 0 1 0", "C1 1 0 1 0", ".OUT 1", ".END"});
  Matrix m(p);
  m.Build(p);
  // Argument 1 asks for the numerator of V(1), where 0 above gave the denominator. The source
  // takes the place of the only column, so G1 and C1 vanish and I1 remains, code 2 at power 0.
  m.Calculate(1);
  ASSERT_EQ(m.StrDet[0].num(), 1);
  EXPECT_EQ(m.StrDet[0].prod[0].pr, std::string("\0\2", 2));
}

TEST_F(Expansion, ProgressRestartsAtEveryOutputIndex) {
  fs::path p = netlist("l.crc", {"V1 1 0 1 0", "G1 1 2 1 0", "C1 2 0 1 0", "G2 2 3 1 0", "C2 3 0 1 0", ".OUT 3",
                                 ".END"});
  std::vector<int32_t> seen;
  int32_t nctot = 0;
  symbolic::analyse(p, 0, 0, [&](const symbolic::Progress& pr, bool) {
    seen.push_back(pr.ncalc);
    nctot = pr.nctot;
  });
  // Dim 4: index i starts at i * 16 steps, also for the indices not expanded.
  EXPECT_EQ(nctot, 3 * 16);
  EXPECT_EQ(seen.front(), 0);
  // Each search starts at the previous hit, so 16, 32 and 48 must appear in that order; a missing
  // one leaves the later searches at the end and fails the check below.
  auto at16 = std::find(seen.begin(), seen.end(), 16);
  auto at32 = std::find(at16, seen.end(), 32);
  auto at48 = std::find(at32, seen.end(), 48);
  EXPECT_NE(at48, seen.end());
  // Within the last index the count only grows.
  EXPECT_TRUE(std::is_sorted(at48, seen.end()));
}

TEST_F(Expansion, AHookThatThrowsStopsTheAnalysisCleanly) {
  fs::path p = netlist("stop.crc", {"V1 1 0 1 0", "G1 1 2 1 0", "C1 2 0 1 0", ".OUT 2", ".END"});
  struct Stop {};
  int calls = 0;
  EXPECT_THROW(symbolic::analyse(p, 0, 0,
                                 [&](const symbolic::Progress&, bool) {
                                   // Throwing at the third call breaks off an expansion already
                                   // under way. The exception must come out of `analyse` with its
                                   // own type, and the run fails too if the hook is called fewer
                                   // than three times.
                                   if (++calls == 3) throw Stop{};
                                 }),
               Stop);
  EXPECT_FALSE(fs::exists(dir / "stop.out"));
  EXPECT_FALSE(fs::exists(dir / "stop.grf"));
}

}  // namespace
