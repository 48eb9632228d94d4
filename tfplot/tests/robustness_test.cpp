// Damaged transfer-function files: whatever a file holds, reading it either refuses it
// with a message or gives a function on which every analysis and every picture runs to
// its end (the sanitizer build checks that nothing on the way is undefined).
#include <gtest/gtest.h>

#include <random>

#include "tfplot/compose_plot.h"
#include "tfplot/frequency_plots.h"
#include "tfplot/grf_file.h"
#include "tfplot/roots.h"
#include "tfplot/tests/test_support.h"
#include "tfplot/time_response.h"

namespace tfplot {
namespace {

// Undamaged starting texts, taken in turn, so 600 rounds give 200 to each. Between them they cover
// two numerators in one file, products, a cube (G1^3), bare 0 coefficients and a comma decimal
// (-1,0).
const std::vector<std::string> seeds = {
    test::grf_text("R1 C1 ", {" +1", " +1.0 R1 C1"}, {{" +1"}, {" +1.0 R1", " +2"}},
                   "1000\n1e-06\n0.628319\n62.8319\n0.1\n1\n"),
    test::grf_text("R1 R2 C1 C2 ", {" +1", " +1.0 R1 C1 +1.0 R2 C2", " +1.0 R1 R2 C1 C2"},
                   {{" +1"}}, "1000\n2200\n1e-06\n4.7e-07\n6.28319\n62831.9\n0.01\n0\n"),
    test::grf_text("G1 ", {" +1.0 G1", "0", " +1.0 G1^3  + 2.5 "}, {{"0", " -1,0 G1"}},
                   "0.001\n1\n10\n5\n1\n"),
};

// Applies one to four random edits in sequence, each at a position in the text as the earlier
// edits left it. The result can equal the input, for instance when a character is replaced by
// itself.
std::string mutate(std::string text, std::mt19937& rng) {
  static const std::string alphabet = "@ +-0123456789.,eE^RCGQ\r\n\t";
  static const std::vector<std::string> pieces = {
      "0", "1e308", "-1e308", "1e-320", " +1.0 R1^999", " +1e300 R1 C1", "@@@", "", "nan", "-0", " +"};
  std::uniform_int_distribution<int> kind(0, 5);
  int edits = 1 + static_cast<int>(rng() % 4);
  // An empty text ends the edits early, because rng() % text.size() would divide by zero.
  for (int e = 0; e < edits && !text.empty(); ++e) {
    size_t at = rng() % text.size();
    switch (kind(rng)) {
      case 0: text.erase(at, 1 + rng() % 20); break;
      case 1: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
      case 2: text[at] = alphabet[rng() % alphabet.size()]; break;
      case 3: text.resize(at); break;
      case 4: text.insert(at, pieces[rng() % pieces.size()] + "\n"); break;
      case 5: {  // a whole line replaced
        size_t start = text.rfind('\n', at);
        start = start == std::string::npos ? 0 : start + 1;
        size_t end = text.find('\n', at);
        text.replace(start, (end == std::string::npos ? text.size() : end) - start, pieces[rng() % pieces.size()]);
        break;
      }
    }
  }
  return text;
}

TEST(Robustness, DamagedFilesAreRefusedOrAnalysedSafely) {
  // The fixed seed repeats the same damage on every run with a given standard library; the
  // distribution's algorithm may differ between libraries.
  std::mt19937 rng(20261221);
  int read = 0, refused = 0;
  for (int round = 0; round < 600; ++round) {
    std::string text = mutate(seeds[static_cast<size_t>(round) % seeds.size()], rng);
    PlotContext pc;
    Outcome r = parse_grf(pc, text, "damaged.grf");
    if (!r) {
      EXPECT_FALSE(r.text.empty());
      ++refused;
      continue;
    }
    ++read;
    using Analysis = Outcome (*)(PlotContext&);
    // Captureless lambdas fix the mode, so both responses fit the one-argument function pointer.
    const Analysis analyses[] = {
        gain_plot, phase_plot, delay_plot, pole_zero_plot,
        [](PlotContext& p) { return time_response(p, ResponseMode::step); },
        [](PlotContext& p) { return time_response(p, ResponseMode::impulse); }};
    // The six analyses share one context, so each also has to cope with the state the previous one
    // left, even after a refusal.
    for (Analysis analysis : analyses) {
      pc.overlay = false;
      Outcome a = analysis(pc);
      if (!a) {
        EXPECT_FALSE(a.text.empty());
        continue;
      }
      Picture picture;
      compose_plot(pc, picture);
      add_overlay(pc);
      compose_plot(pc, picture);
      // Strokes are checked after the second composition, the one that follows add_overlay; x is
      // not tested.
      for (const DrawOp& op : picture)
        if (const auto* s = std::get_if<StrokeOp>(&op))
          for (Point p : s->points) {
            EXPECT_GE(p.y, plot_top);
            EXPECT_LE(p.y, plot_bottom);
          }
    }
  }
  // The mutations reach both sides.
  EXPECT_GT(read, 50);
  // read and refused add up to 600, so neither side can shrink to a token share unnoticed.
  EXPECT_GT(refused, 50);
}

}  // namespace
}  // namespace tfplot
