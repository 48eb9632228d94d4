// Analyses that must fail whole or finish: no unknowns, outputs that are no node, a
// failed run beside an earlier good one, and the kept minors of the expansion.
#include <algorithm>
#include <random>

#include "symbolic/analysis.h"
#include "symbolic/matrix.h"
#include "symbolic/tests/test_support.h"

namespace {

namespace fs = std::filesystem;

using symbolic::Matrix;
using symtest::fatal_of;

class AnalysisFaults : public symtest::TempDirTest {
 protected:
  // The report without its last line, the execution time.
  static std::string without_time(std::string out) { return out.substr(0, out.rfind("execution time: ")); }
};

TEST_F(AnalysisFaults, NothingOffTheReferenceNodeIsASingularMatrix) {
  // The first is what the schematic editor writes for a drawing with only an output
  // marker; none of them has an unknown.
  const std::vector<std::vector<std::string>> cases = {
      {".OUT 1", ".END"}, {"G1 0 0 1 0", ".OUT 1", ".END"}, {"I1 0 0 1 0", "C1 0 0 1 1", ".OUT 0", ".END"}};
  for (const auto& lines : cases) {
    SCOPED_TRACE(lines.front());
    fs::path p = netlist("x.crc", lines);
    symbolic::FatalError e = fatal_of([&] { symbolic::analyse(p, 0, 0); });
    EXPECT_EQ(e.text(), "ERROR! Singular matrix.");
    EXPECT_FALSE(fs::exists(dir / "x.out"));
    EXPECT_FALSE(fs::exists(dir / "x.grf"));
  }
}

TEST_F(AnalysisFaults, AnOutputThatIsNoNodeOfTheCircuit) {
  struct Case {
    const char* out;
  } cases[] = {{".OUT 7"}, {".OUT 3"}, {".OUT 0"}, {".OUT -1"}, {".OUT 2 x"}, {".out 1 300"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    fs::path p = netlist("o.crc", {"I1 1 0 1 1", "G1 1 2 1 0", "C1 2 0 1 0", c.out, ".END"});
    symbolic::FatalError e = fatal_of([&] { symbolic::analyse(p, 0, 0); });
    EXPECT_EQ(e.message(), "Not valid node in input file");
    EXPECT_EQ(e.detail(), c.out);
    EXPECT_FALSE(fs::exists(dir / "o.grf"));
  }
}

TEST_F(AnalysisFaults, AZeroNumeratorIsTheLineHoldingZero) {
  // Node 3 is reached by no source: its voltage is 0.
  fs::path p = netlist("z.crc", {"I1 1 0 1 1", "G1 1 0 1 0", "G2 2 3 1 0", "C1 3 0 1 0", ".OUT 3", ".END"});
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    symbolic::analyse(p, mode, 0.05);
    std::string grf = slurp(dir / "z.grf");
    std::string sep(30, '@');
    auto first = grf.find(sep + "\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(grf.substr(first + 31, 2 + 31), "0\n" + sep + "\n");
  }
}

TEST_F(AnalysisFaults, AFailedAnalysisLeavesTheEarlierFilesWhole) {
  fs::path good = netlist("rc.crc", {"V1 1 0 1 1", "G1 1 2 1 0", "C1 2 0 1 0", ".OUT 2", ".END"});
  symbolic::analyse(good, 0, 0);
  // What the plotter saved into the file stays too.
  std::ofstream(dir / "rc.grf", std::ios::app) << "1000\n";
  std::string out = slurp(dir / "rc.out"), grf = slurp(dir / "rc.grf");
  const std::vector<std::vector<std::string>> failing = {
      {"G1 1 0 1 0", "H1 1 0 2 0 1 0", ".OUT 1", ".END"},  // singular
      {".OUT 1", ".END"},                                   // no unknowns
      {"G1 1 0 1 0", ".OUT 2", ".END"},                     // an output that is no node
  };
  for (const auto& lines : failing) {
    SCOPED_TRACE(lines.front());
    netlist("rc.crc", lines);
    fatal_of([&] { symbolic::analyse(good, 0, 0); });
    EXPECT_EQ(slurp(dir / "rc.out"), out);
    EXPECT_EQ(slurp(dir / "rc.grf"), grf);
  }
  // A stopped analysis writes nothing either.
  netlist("rc.crc", {"V1 1 0 1 1", "G1 1 2 1 0", "C1 2 0 1 1", ".OUT 2", ".END"});
  struct Stop {};
  EXPECT_THROW(symbolic::analyse(good, 0, 0, [](const symbolic::Progress&, bool) { throw Stop{}; }), Stop);
  EXPECT_EQ(slurp(dir / "rc.grf"), grf);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// Netlists whose expansion meets the same minors many times, and some that meet few.
std::vector<std::vector<std::string>> expansion_cases() {
  std::vector<std::vector<std::string>> cases;
  auto ladder = [](int sections, bool symbolic) {
    std::vector<std::string> l = {"V1 1 0 1 1"};
    for (int k = 1; k <= sections; ++k) {
      std::string f = symbolic ? " 0" : " 1";
      l.push_back("G" + std::to_string(2 * k - 1) + " " + std::to_string(k) + " " + std::to_string(k + 1) + " " +
                  std::to_string(k) + "e-3" + f);
      l.push_back("C" + std::to_string(k) + " " + std::to_string(k + 1) + " 0 " + std::to_string(k + 2) + "e-9" + f);
    }
    l.push_back(".OUT " + std::to_string(sections + 1) + " " + std::to_string(sections / 2 + 1));
    l.push_back(".END");
    return l;
  };
  cases.push_back(ladder(14, false));
  cases.push_back(ladder(6, true));
  // Random small circuits of every two-node kind and op amps, numeric and symbolic.
  std::mt19937 rng(19);
  for (int c = 0; c < 12; ++c) {
    int nodes = 3 + c % 4;
    std::vector<std::string> l = {"I1 1 0 1 1"};
    auto node = [&] { return std::to_string(std::uniform_int_distribution<int>(0, nodes)(rng)); };
    for (int k = 1; k <= nodes; ++k) l.push_back("G" + std::to_string(k) + " " + std::to_string(k) + " 0 1 1");
    for (int e = 0; e < 2 * nodes; ++e) {
      std::string kind = std::string(1, "GCLH"[e % 4]) + std::to_string(10 + e);
      std::string flag = (e % 3 == 0) ? " 1" : " 0";
      std::string value = " " + std::to_string(1 + e % 5) + ".5";
      if (kind[0] == 'H')
        l.push_back(kind + " " + node() + " " + node() + " " + node() + " " + node() + value + flag);
      else
        l.push_back(kind + " " + node() + " " + node() + value + flag);
    }
    if (c % 3 == 0) l.push_back("O1 " + std::to_string(nodes) + " 0 1 2");
    l.push_back(".OUT " + std::to_string(nodes));
    l.push_back(".END");
    cases.push_back(l);
  }
  return cases;
}

TEST_F(AnalysisFaults, KeptMinorsGiveTheFilesOfAFullExpansion) {
  int compared = 0;
  std::size_t reused = 0;
  for (const auto& lines : expansion_cases()) {
    for (int mode : {0, 1, 2}) {
      SCOPED_TRACE(lines[1] + " mode " + std::to_string(mode));
      fs::path p = netlist("e.crc", lines);
      std::string files[2][2];
      bool failed[2] = {false, false};
      for (int keep = 0; keep < 2; ++keep) {
        try {
          Matrix m(p);
          m.Build(p);
          if (!keep) m.minor_memory_bound = 0;
          m.FDT(dir / "e.out", dir / "e.grf", mode, 0.05);
          if (keep) reused += m.minors_reused();
          files[keep][0] = without_time(slurp(dir / "e.out"));
          files[keep][1] = slurp(dir / "e.grf");
        } catch (const symbolic::FatalError& e) {
          failed[keep] = true;
          files[keep][0] = e.text();
        }
      }
      EXPECT_EQ(failed[0], failed[1]);
      EXPECT_EQ(files[0][0], files[1][0]);
      EXPECT_EQ(files[0][1], files[1][1]);
      if (!failed[0]) ++compared;
    }
  }
  EXPECT_GT(compared, 20);
  EXPECT_GT(reused, 100u);
}

TEST_F(AnalysisFaults, ABandedNetworkKeepsPolynomiallyManyMinors) {
  // A numeric conductance ladder of 40 sections: every product merges by power, so no
  // limit of the products ever stops a full expansion of its minors.
  std::vector<std::string> l = {"I1 1 0 1 1"};
  for (int k = 1; k <= 40; ++k) {
    l.push_back("G" + std::to_string(2 * k - 1) + " " + std::to_string(k) + " " + std::to_string(k + 1) + " 2 1");
    l.push_back("G" + std::to_string(2 * k) + " " + std::to_string(k + 1) + " 0 3 1");
  }
  l.push_back(".OUT 41");
  l.push_back(".END");
  fs::path p = netlist("lad40.crc", l);
  Matrix m(p);
  m.Build(p);
  m.Calculate(0);
  EXPECT_LT(m.minors_kept(), 41u * 41u);
  ASSERT_EQ(m.StrDet[0].num(), 1);
  // The tridiagonal determinant by its recurrence: D_k = (a_k) D_{k-1} - 4 D_{k-2}.
  double d0 = 1, d1 = 2;  // node 1: G1 only
  for (int k = 2; k <= 41; ++k) {
    double a = k == 41 ? 2 + 3 : 2 + 2 + 3;
    double d = a * d1 - 4 * d0;
    d0 = d1;
    d1 = d;
  }
  EXPECT_NEAR(m.StrDet[0].prod[0].coef / d1, 1, 1e-9);
}

}  // namespace
