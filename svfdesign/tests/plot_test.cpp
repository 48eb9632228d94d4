// svfdesign's F2 on the headless PC: the EGA/VGA graph (curves, cursor and read-out, stored overlay, zero-dB line), the CGA graph, the message without graphics, and the axis rules.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "host/testing/session.h"
#include "platform/pc/display.h"
#include "svfdesign/plot.h"
#include "svfdesign/program.h"

namespace svfdesign {
namespace {

struct Shot : host::testing::Screen {
  Shot() = default;
  explicit Shot(host::testing::Screen s) : Screen(std::move(s)) {}
  bool has(const std::string& t, int row = -1, int col = -1, int colour = -1) const {
    for (const auto& r : texts)
      if (r.text.find(t) != std::string::npos && (row < 0 || r.row == row) && (col < 0 || r.column == col) &&
          (colour < 0 || r.colour == colour))
        return true;
    for (const auto& r : rows)
      if (row < 0 && r.find(t) != std::string::npos) return true;
    return false;
  }
  // Whether a pixel of `colour` lies in column x between y0 and y1.
  bool column_has(int x, int y0, int y1, int colour) const {
    for (int y = y0; y <= y1; ++y)
      if (pixels.at(x, y) == pc::palette16(colour)) return true;
    return false;
  }
};

std::map<std::string, Shot> RunScript(const std::string& script, pc::Config config = {}) {
  std::map<std::string, Shot> shots;
  host::testing::Session s("{Space}{Space}{Space}" + script, std::move(config), pc::Clock(pc::Clock::Kind::Virtual));
  s.run_program([](pc::Machine& m) { return svfdesign(m); });
  for (auto& [name, screen] : s.snaps) shots[name] = Shot(std::move(screen));
  return shots;
}

// The EGA plot area: x from decade 0.9 to 5.1 over pixels 106 .. 526, gain from -90 to
// 30 dB (axis -80 .. 20) over 22 .. 220 for the default design.
int PixelX(double f) { return int(std::lround(106 + (std::log10(f) - 0.9) / 4.2 * 420)); }
int PixelY(double dB) { return int(std::lround(22 + (30 - dB) / 120 * 198)); }

TEST(PlotAxes, RangesDecadesAndLabels) {
  EXPECT_EQ(PlotDecade(1000), 3);
  EXPECT_EQ(PlotDecade(0.05f), -1);
  EXPECT_EQ(PlotDecade(100000), 4);
  auto g = FindRange(-3, 0, -200, 200, 20, 10);
  EXPECT_EQ(g.bottom, -20);
  EXPECT_EQ(g.top, 20);
  EXPECT_EQ(g.perDivision, 4);
  auto p = FindRange(-180, 0, -1800, 900, 90, 4);
  EXPECT_EQ(p.bottom, -180);
  EXPECT_EQ(p.top, 90);
  EXPECT_EQ(p.perDivision, 67.5);
  // A flat response and values beyond the limits still give a finite axis.
  auto flat = FindRange(0, 0, -200, 200, 20, 10);
  EXPECT_LT(flat.bottom, flat.top);
  auto wide = FindRange(-1e30f, 1e30f, -200, 200, 20, 10);
  EXPECT_EQ(wide.bottom, -200);
  EXPECT_EQ(wide.top, 200);
  auto nan = FindRange(NAN, NAN, -200, 200, 20, 10);
  EXPECT_TRUE(std::isfinite(nan.bottom) && std::isfinite(nan.top));
  struct Case { float v; const char* text; };
  for (auto c : {Case{0, "0"}, Case{10, "  10"}, Case{1000, " 1.0k"}, Case{100000, " 100k"}, Case{20000, " 20k"},
                 Case{2.5f, " 2.5"}, Case{0.5f, "0.50"}, Case{0.05f, "50m"}, Case{0.005f, "5.0m"}, Case{1e6f, "  1M"},
                 Case{1e9f, "INPUT OUT OF RANGE..."}, Case{-80, " -80"}})
    EXPECT_EQ(AxisLabel(c.v, false), c.text) << c.v;
  EXPECT_EQ(AxisLabel(1000, true), " 1.0K");
}

TEST(Plot, EgaGraphCursorStoreRecallAndZeroLine) {
  auto s = RunScript("{F2}{snap ega}{Right}{Right}{Up}{snap cursor}{F1}{Z}{snap zero}{Z}{R}{snap overlay}{Space}"
               "{snap form}{Right}{Down}2k{Enter}{F2}{R}{snap overlay2}{Space}");
  const Shot& e = s.at("ega");
  ASSERT_EQ(e.pixels.width, 640);
  ASSERT_EQ(e.pixels.height, 350);
  EXPECT_TRUE(e.has("VX 318", 1, 37, 14));
  EXPECT_TRUE(e.has("Current Design", 18, 1, 12));
  EXPECT_TRUE(e.has("Lowpass", 19, 10, 15));
  EXPECT_TRUE(e.has("Butterw", 20, 10, 15));
  EXPECT_TRUE(e.has("1.000k", 22, 10, 15));
  EXPECT_TRUE(e.has("to move cursor", 18, -1, 13));
  // The gain curve (colour 12): flat at 0 dB at 100 Hz, -40 dB a decade above 10 kHz.
  EXPECT_TRUE(e.column_has(PixelX(100), PixelY(0) - 2, PixelY(0) + 2, 12));
  EXPECT_TRUE(e.column_has(PixelX(10000), PixelY(-40) - 3, PixelY(-40) + 3, 12));
  EXPECT_FALSE(e.column_has(PixelX(100), PixelY(-40) - 3, PixelY(-40) + 3, 12));
  // The read-out at the cursor (index 101, 1000 Hz) and after two steps right and ten up.
  EXPECT_TRUE(e.has("1000.00", 20, 29, 15));
  EXPECT_TRUE(s.at("cursor").has("1737.80", 20, 29, 15));
  EXPECT_TRUE(s.at("cursor").has("-9.914", 20, -1, 15));
  EXPECT_FALSE(s.at("cursor").has("to move cursor"));
  // The cursor mark in colour 13 at the bottom of the plot.
  EXPECT_TRUE(s.at("cursor").column_has(PixelX(1737.8), 205, 219, 13));
  // Saved (legend "ave*") and the zero-dB line in colour 9 across the gain window.
  EXPECT_TRUE(s.at("zero").has("ave*", 23, 16));
  int dashes = 0;
  for (int x = PixelX(20000); x < PixelX(90000); ++x) dashes += s.at("zero").column_has(x, PixelY(0) - 1, PixelY(0) + 1, 9);
  EXPECT_GT(dashes, 20);
  EXPECT_FALSE(s.at("ega").column_has(PixelX(40000), PixelY(0) - 1, PixelY(0) + 1, 9));
  // The stored design over the current one.
  EXPECT_TRUE(s.at("overlay").has("Stored Design", 18, 65, 12));
  EXPECT_TRUE(s.at("overlay").has("1737.80", 21, 29, 15));
  EXPECT_TRUE(s.at("form").has(" VX318 FILTER DESIGN GUIDE"));
  // A 2 kHz design recalls the 1 kHz one in the same decades; its read-out is the stored point.
  EXPECT_TRUE(s.at("overlay2").has("Stored Design"));
  EXPECT_TRUE(s.at("overlay2").has("2.000k", 22, 10, 15));
  EXPECT_TRUE(s.at("overlay2").has("1.000k", 22, 74, 15));
}

TEST(Plot, RecallWithNothingStoredAndOutOfRange) {
  auto s = RunScript("{F2}{R}{snap none}{Space}{F1}{Space}{Right}{Down}.05{Enter}{F2}{R}{snap range}{Space}{Space}");
  EXPECT_TRUE(s.at("none").has("No data in buffer", 22, 33, 13));
  EXPECT_TRUE(s.at("none").has("<Space> to continue", 23, 32, 13));
  EXPECT_TRUE(s.at("range").has("No data in current frequency range..", 22, 24, 13));
}

TEST(Plot, CgaGraphAndNoGraphics) {
  pc::Config cga;
  cga.adapter = pc::Adapter::Cga;
  auto s = RunScript("{F2}{snap cga}{Space}{snap form}", cga);
  const Shot& c = s.at("cga");
  ASSERT_EQ(c.pixels.width, 320);
  EXPECT_TRUE(c.has("VX 318", 1, 17));
  EXPECT_TRUE(c.has("dB/DIV", 10, 1));
  // The gain curve in colour 2 of the palette on the plot area (colour 1).
  int curve = 0;
  for (int x = 60; x < 260; ++x)
    for (int y = 15; y < 150; ++y) curve += c.pixels.at(x, y) == c.pixels.at(61, 5);
  EXPECT_GT(curve, 150);
  EXPECT_TRUE(s.at("form").has(" VX318 FILTER DESIGN GUIDE"));

  pc::Config ega;
  ega.adapter = pc::Adapter::Ega;
  auto e = RunScript("{F2}{snap ega}{Space}", ega);
  ASSERT_EQ(e.at("ega").pixels.width, 640);
  ASSERT_EQ(e.at("ega").pixels.height, 350);
  EXPECT_TRUE(e.at("ega").column_has(PixelX(100), PixelY(0) - 2, PixelY(0) + 2, 12));

  pc::Config mda;
  mda.adapter = pc::Adapter::Mda;
  auto n = RunScript("{F2}{snap msg}{Space}{snap form}", mda);
  EXPECT_TRUE(n.at("msg").has("Using the <Plot> option requires CGA,VGA or EGA graphics."));
  EXPECT_TRUE(n.at("form").has(" Gain =-12.17 dB"));
}

}  // namespace
}  // namespace svfdesign
