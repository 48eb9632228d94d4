// Sums of products: conversion of cells, arithmetic, reduction and approximation.
#include "symbolic/sop.h"

#include "symbolic/progress.h"
#include "symbolic/tests/test_support.h"

namespace {

using symbolic::PROD;
using symbolic::SOP;

// A product from its power, symbol codes (decreasing) and coefficient.
PROD P(int power, std::vector<int> codes, double coef) {
  PROD p;
  p.pr.push_back(static_cast<char>(power));
  for (int c : codes) p.pr.push_back(static_cast<char>(c));
  p.coef = coef;
  return p;
}

SOP S(std::vector<PROD> prods) {
  SOP s;
  s.prod = std::move(prods);
  return s;
}

void expect_prods(const SOP& s, const std::vector<PROD>& want) {
  ASSERT_EQ(s.num(), static_cast<int>(want.size()));
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.prod[i].pr, want[i].pr);
    EXPECT_DOUBLE_EQ(s.prod[i].coef, want[i].coef);
  }
}

std::vector<symbolic::Crc_Tab> table() {
  // Codes 2 (R1, numeric, 0.5), 3 (C2, symbolic, power 1, 1e-6), 4 (G3, symbolic, 2).
  return {{"R1", 0, {1, 0}, 0.5, 0}, {"C2", 1, {1, 0}, 1e-6, 1}, {"G3", 1, {1, 0}, 2, 0}};
}

TEST(CellConversion, CompleteModeFoldsNumericElements) {
  SOP s(symbolic::Cell{2, -3, 1, -4, -1}, table(), 0);
  expect_prods(s, {P(0, {}, 0.5), P(1, {3}, -1), P(0, {}, 1), P(0, {4}, -1), P(0, {}, -1)});
}

TEST(CellConversion, ApproximateModesKeepEverySymbolWithItsValue) {
  SOP s(symbolic::Cell{2, -3, 1}, table(), 1);
  expect_prods(s, {P(0, {2}, 0.5), P(1, {3}, -1e-6), P(0, {}, 1)});
}

TEST(Sop, SubtractingAnEqualPolynomialLeavesNothing) {
  SOP a = S({P(0, {4, 2}, 3), P(1, {3}, 1)});
  SOP b = a;
  a -= b;
  EXPECT_TRUE(a.empty());
}

TEST(Sop, ProductKeepsOuterOrderAndSortsSymbolsDecreasing) {
  // (R1 + C2 s) * R1 gives R1 R1 and C2 R1 s.
  SOP a = S({P(0, {2}, 1), P(1, {3}, 1)});
  a *= S({P(0, {2}, 1)});
  expect_prods(a, {P(0, {2, 2}, 1), P(1, {3, 2}, 1)});
  SOP b = S({P(0, {2}, 1), P(0, {5}, 2)});
  b *= S({P(0, {4}, 3), P(1, {}, -1)});
  expect_prods(b, {P(0, {4, 2}, 3), P(1, {2}, -1), P(0, {5, 4}, 6), P(1, {5}, -2)});
}

TEST(Sop, SumAppendsTheOtherAndSignChangeNegates) {
  SOP a = S({P(0, {2}, 1)});
  a += S({P(1, {3}, 2), P(0, {2}, 4)});
  expect_prods(a, {P(0, {2}, 5), P(1, {3}, 2)});
  a *= symbolic::MENO;
  expect_prods(a, {P(0, {2}, -5), P(1, {3}, -2)});
  a *= symbolic::PIU;
  expect_prods(a, {P(0, {2}, -5), P(1, {3}, -2)});
  SOP e;
  a *= e;
  EXPECT_TRUE(a.empty());
}

TEST(Reduce, EqualProductsPairOffInOnePass) {
  // Three equal products: the first absorbs the second, the third stays until the next pass.
  SOP a = S({P(0, {2}, 1), P(1, {3}, 1), P(0, {2}, 2), P(0, {2}, 4), P(0, {2}, 8), P(0, {2}, 16)});
  a.reduce();
  expect_prods(a, {P(0, {2}, 3), P(1, {3}, 1), P(0, {2}, 12), P(0, {2}, 16)});
  a.reduce();
  expect_prods(a, {P(0, {2}, 15), P(1, {3}, 1), P(0, {2}, 16)});
}

TEST(Reduce, RemovesWhatCancelsNotWhatIsSmall) {
  // Eight 10 pF capacitors and four 10 uS conductances make a genuine 1e-108.
  double small = 1e-88 * 1e-20;
  SOP a = S({P(8, {}, small), P(0, {2}, 0.1 + 0.2), P(0, {2}, -0.3), P(1, {3}, 0)});
  a.reduce();
  expect_prods(a, {P(8, {}, small)});
  // A product of small values survives the multiplication as well.
  SOP c = S({P(1, {}, 1e-11)});
  SOP d = c;
  for (int i = 0; i < 9; ++i) d *= c;
  ASSERT_EQ(d.num(), 1);
  EXPECT_EQ(d.prod[0].power(), 10);
  EXPECT_NEAR(d.prod[0].coef, 1e-110, 1e-122);
}

TEST(Approssima, PrunesEachPowerGroupAgainstItsMean) {
  SOP a = S({P(1, {3}, 10), P(0, {2}, 7), P(1, {4}, 1), P(1, {5}, 0.05), P(2, {6}, 1e-9)});
  a.err = 0.1;  // group of power 1: S = 11.05, n = 3, limit 0.368
  a.approssima();
  expect_prods(a, {P(0, {2}, 7), P(1, {3}, 10), P(1, {4}, 1), P(2, {6}, 1e-9)});
  EXPECT_EQ(a.cont, 3);
  EXPECT_DOUBLE_EQ(a.potenza, 11.05);
}

TEST(Approssima, GroupOfOneSurvivesAndZeroErrorKeepsAll) {
  SOP a = S({P(0, {2}, 1e-30), P(1, {3}, 10), P(1, {4}, 1e-20)});
  a.err = 0;
  a.approssima();
  expect_prods(a, {P(0, {2}, 1e-30), P(1, {3}, 10), P(1, {4}, 1e-20)});
  a.err = 5;
  a.approssima();
  expect_prods(a, {P(0, {2}, 1e-30)});
}

TEST(Approssima, RunsAfterSumsAndProductsInModeOne) {
  SOP acc;
  acc.app = 1;
  acc.err = 0.1;
  // A sum of two non-empty operands is pruned.
  acc = S({P(0, {2}, 100)});
  acc += S({P(0, {3}, 1)});
  expect_prods(acc, {P(0, {2}, 100)});
  // A product of ten products is not pruned without nullors, of two it is with them.
  std::vector<PROD> ten;
  for (int i = 0; i < 9; ++i) ten.push_back(P(0, {10 + i}, 100));
  ten.push_back(P(0, {30}, 1));
  acc = S(ten);
  acc *= S({P(0, {}, 1)});
  EXPECT_EQ(acc.num(), 10);
  acc.cv = 1;
  acc = S({P(0, {2}, 100), P(0, {3}, 1)});
  acc *= S({P(0, {}, 1)});
  expect_prods(acc, {P(0, {2}, 100)});
}

TEST(Sop, CopiesCarryProductsNotSettings) {
  SOP a = S({P(0, {2}, 1)});
  a.app = 2;
  a.err = 0.5;
  SOP b(a);
  EXPECT_EQ(b.app, 0);
  EXPECT_EQ(b.num(), 1);
  SOP c;
  c.app = 1;
  c = a;
  EXPECT_EQ(c.app, 1);
  EXPECT_EQ(c.err, 0);
}

TEST(Sop, OperationsStepTheProgress) {
  symbolic::Progress prog;
  int steps = 0;
  prog.hook = [&](const symbolic::Progress&, bool) { ++steps; };
  SOP acc;
  acc.progress = &prog;
  SOP empty, one = S({P(0, {2}, 1)});
  acc += empty;  // both empty: no step
  acc *= one;    // an empty operand: no step
  acc *= symbolic::MENO;
  EXPECT_EQ(steps, 0);
  acc += one;
  acc *= one;
  acc *= symbolic::MENO;
  acc -= one;
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(prog.ora, 4);
}

TEST(Sop, ProductBlockHoldsAtMost5461Products) {
  std::vector<PROD> many;
  for (int i = 0; i < 5461; ++i) many.push_back(P(i % 100, {2 + i / 100}, 1));
  SOP a = S(many);
  a *= S({P(0, {}, 1)});
  EXPECT_EQ(a.num(), 5461);
  symbolic::FatalError e = symtest::fatal_of([&] { a += S({P(0, {120}, 1)}); });
  EXPECT_EQ(e.text(), "Too Big Coefficient!");
  SOP b = S(many);
  e = symtest::fatal_of([&] { b *= S({P(0, {}, 1), P(1, {}, 1)}); });
  EXPECT_EQ(e.text(), "Too Big Coefficient!");
}

TEST(Sop, Comparators) {
  EXPECT_EQ(symbolic::sort_f(3, 3), 0);
  EXPECT_EQ(symbolic::sort_f(2, 3), 1);
  EXPECT_EQ(symbolic::sort_f(4, 3), -1);
  EXPECT_EQ(symbolic::sort_g(P(2, {}, 1), P(1, {}, 1)), 1);
  EXPECT_EQ(symbolic::sort_g(P(1, {}, 1), P(1, {4}, 1)), 0);
  EXPECT_EQ(symbolic::sort_g(P(0, {}, 1), P(1, {}, 1)), -1);
}

}  // namespace
