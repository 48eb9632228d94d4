// The transfer-function files that the symbolic analyser writes, read and analysed by the
// plotter: every netlist of the analyser's tests, in each of its modes.
#include <gtest/gtest.h>

#include <algorithm>

#include "symbolic/analysis.h"
#include "symbolic/fatal_error.h"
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
