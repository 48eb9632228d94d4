// The transfer-function files that the symbolic analyser writes, read and analysed by the
// plotter: every netlist of the analyser's tests, in each of its modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "symbolic/analysis.h"
#include "symbolic/fatal_error.h"
#include "symbolic/matrix.h"
#include "tfplot/coefficients.h"
#include "tfplot/compose_plot.h"
#include "tfplot/frequency_plots.h"
#include "tfplot/grf_file.h"
#include "tfplot/roots.h"
#include "tfplot/tests/test_support.h"
#include "tfplot/time_response.h"

namespace tfplot {
namespace {

namespace fs = std::filesystem;

fs::path netlists() { return fs::path(SUITE_SOURCE) / "symbolic" / "tests" / "netlists"; }

// Whether every output of a netlist is driven directly by a voltage source: the one
// case whose transfer-function file holds no numerator.
bool outputs_all_driven(const fs::path& netlist) {
  symbolic::Matrix m(netlist);
  m.Build(netlist);
  return std::all_of(m.outnodi.begin(), m.outnodi.end(), [&](int i) { return m.driving_branch(i) != 0; });
}

// The analyser's file for a netlist copied into `dir`.
fs::path analysed(const test::TempDir& dir, const std::string& netlist, int mode) {
  fs::copy_file(netlists() / netlist, dir / netlist, fs::copy_options::overwrite_existing);
  return symbolic::analyse(dir / netlist, mode, 0.05);
}

TEST(GrfInterop, EveryNetlistReadsAndEveryAnalysisEnds) {
  test::TempDir dir;
  int files = 0, plotted = 0;
  for (const auto& entry : fs::directory_iterator(netlists())) {
    if (entry.path().extension() != ".crc") continue;
    for (int mode : {0, 1, 2}) {
      fs::path grf;
      try {
        grf = analysed(dir, entry.path().filename().string(), mode);
      } catch (const symbolic::FatalError&) {
        continue;  // the analyser's own refusals are its tests' business
      }
      ++files;
      PlotContext pc;
      Outcome r = read_grf(pc, grf);
      if (!r) {
        // Only a circuit whose outputs are all driven by voltage sources has no numerator.
        EXPECT_EQ(r.text, "The file holds no numerator!") << grf;
        EXPECT_TRUE(outputs_all_driven(dir / entry.path().filename())) << grf;
        continue;
      }
      for (auto analysis : {gain_plot, phase_plot, delay_plot, pole_zero_plot}) {
        Outcome a = analysis(pc);
        if (!a) {
          EXPECT_TRUE(a.text == "No poles - No zeros !" || a.text == "The denominator is zero !") << grf << a.text;
          continue;
        }
        Picture picture;
        EXPECT_TRUE(compose_plot(pc, picture)) << grf;
        ++plotted;
      }
      EXPECT_TRUE(time_response(pc, ResponseMode::step) || pc.numerator_degree + pc.denominator_degree == 0) << grf;
    }
  }
  EXPECT_GT(files, 20);
  EXPECT_GT(plotted, 60);
}

// Random circuits of every element kind, with outputs that may be no node at all: every
// file the analyser writes when it succeeds opens in the plotter, except a circuit
// whose outputs are all driven by voltage sources (no numerator, by design).
TEST(GrfInterop, EveryFileOfASuccessfulAnalysisOpens) {
  test::TempDir dir;
  std::mt19937 rng(1919);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int written = 0, refused = 0, driven = 0;
  for (int c = 0; c < 1000; ++c) {
    int nodes = pick(1, 5);
    auto node = [&] { return std::to_string(pick(0, nodes)); };
    std::string text = "File: gen.crc\nI9 1 0 1 1\n";
    // Most nodes have a way to ground, so that most circuits are not singular.
    for (int k = 1; k <= nodes; ++k)
      if (pick(0, 3)) text += "Gg" + std::to_string(k) + " " + std::to_string(k) + " 0 1 " + (pick(0, 1) ? "1" : "0") + "\n";
    int elements = pick(1, 8);
    for (int e = 0; e < elements; ++e) {
      char kind = "GGCCLIVEFHNKOY"[pick(0, 13)];
      std::string name = std::string(1, kind) + std::to_string(e);
      std::string value = " " + std::to_string(pick(1, 9)) + "e-" + std::to_string(pick(0, 6));
      std::string flag = pick(0, 1) ? " 1" : " 0";
      if (kind == 'O')
        text += name + " " + node() + " " + node() + " " + node() + " " + node() + "\n";
      else if (kind == 'K')
        text += name + " " + node() + " " + node() + " " + node() + " " + node() + value + value + value + flag + "\n";
      else if (std::string("EFHNY").find(kind) != std::string::npos)
        text += name + " " + node() + " " + node() + " " + node() + " " + node() + value + flag + "\n";
      else
        text += name + " " + node() + " " + node() + value + flag + "\n";
    }
    // Now and then an output that is no node: the reference or one past the last.
    int out = pick(0, 5) ? pick(1, nodes) : pick(0, 1) * (nodes + 1);
    text += ".OUT " + std::to_string(out);
    if (pick(0, 2) == 0) text += " " + std::to_string(pick(1, nodes));
    text += "\n.END\n";
    fs::path netlist = dir / "gen.crc";
    test::write_text(netlist, text);
    int mode = pick(0, 2);
    fs::path grf;
    try {
      grf = symbolic::analyse(netlist, mode, 0.05);
    } catch (const symbolic::FatalError&) {
      ++refused;
      continue;
    }
    ++written;
    PlotContext pc;
    Outcome r = read_grf(pc, grf);
    if (!r && outputs_all_driven(netlist)) {
      ++driven;
      EXPECT_EQ(r.text, "The file holds no numerator!");
      continue;
    }
    EXPECT_TRUE(r) << r.text << "\nmode " << mode << "\n" << text;
  }
  EXPECT_GT(written, 200);
  EXPECT_GT(refused, 100);
  EXPECT_GT(driven, 0);
}

TEST(GrfInterop, SallenKeyCoefficientsAndTwoOutputLadder) {
  test::TempDir dir;
  PlotContext pc;
  ASSERT_TRUE(read_grf(pc, analysed(dir, "sallen_key.crc", 0)));
  EXPECT_EQ(pc.names, (std::vector<std::string>{"G1", "G2", "C1", "C2"}));
  evaluate_coefficients(pc);
  ASSERT_EQ(pc.denominator_degree, 2);
  ASSERT_EQ(pc.numerator_degree, 0);
  EXPECT_NEAR(pc.denominator_values[0], 1e-8, 1e-20);   // G1 G2
  EXPECT_NEAR(pc.denominator_values[1], 2e-12, 1e-24);  // C2 (G1 + G2)
  EXPECT_NEAR(pc.denominator_values[2], 1e-16, 1e-28);  // C1 C2
  EXPECT_NEAR(pc.numerator_values[0], 1e-8, 1e-20);

  // Outputs at nodes 3 and 5: the plotter shows V(3), and the values after the last
  // separator are the nine symbols' values, not the second numerator.
  ASSERT_TRUE(read_grf(pc, analysed(dir, "ladder5.crc", 0)));
  EXPECT_EQ(pc.name_count(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(pc.values[static_cast<size_t>(i)], 1);
  EXPECT_EQ(pc.numerator_read_degree(), 2);
  EXPECT_EQ(pc.denominator_read_degree(), 4);
  EXPECT_EQ(pc.angular_limits[1], 62.8319);
  evaluate_coefficients(pc);
  EXPECT_EQ(pc.numerator_values[0], 1);  // G4 G3 G2 G1 V1: H(0) = 1
  EXPECT_EQ(pc.denominator_values[0], 1);

  // Saved with a new value, the analyser's file keeps both numerators.
  pc.values[1] = 2;
  ASSERT_TRUE(save_grf(pc));
  PlotContext again;
  ASSERT_TRUE(read_grf(again, pc.file_path));
  EXPECT_EQ(again.values[1], 2);
  std::string text = test::read_text(pc.file_path);
  EXPECT_EQ(std::count(text.begin(), text.end(), '@'), 3 * 30);
}

}  // namespace
}  // namespace tfplot
