// DOS-style programs that draw in graphics modes, run on the headless host: the test
// reads the pixels, the PNG and the log of texts back, as the plotting programs' tests do.
#include <gtest/gtest.h>

#include <map>

#include "host/headless_host.h"
#include "platform/pc/conio.h"
#include "platform/pc/gfx/graphics.h"
#include "platform/testing/python.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace {

using namespace pc;
using host::HeadlessHost;

// Switches to graphics through the graphics library, draws a line and a read-out, waits
// for a key, goes back to text and waits again.
int plotter(Machine& m) {
  gfx::Graphics g(m.card());
  int driver = gfx::detect, mode = 0;
  g.init_graph(driver, mode);
  if (g.graph_result() != gfx::gr::ok) {
    cputs("no graphics");
    getch();
    return 1;
  }
  g.set_color(14);
  g.line(10, 20, 200, 20);
  g.set_color(11);
  g.out_text_xy(100, 100, "Gain 12.5 dB");
  getch();
  g.close_graph();
  cputs("done");
  getch();
  return 0;
}

struct Seen {
  VideoState state{};
  Frame pixels;
  std::vector<gfx::TextRecord> texts;
  std::string dump;
};

TEST(HeadlessGraphics, ProgramDrawsAndTheTestReadsPixelsAndTextsBack) {
  Machine m;
  HeadlessHost h("{snap plot}x{snap back}");
  std::map<std::string, Seen> seen;
  h.on_snap = [&](Machine& mm, const std::string& name) {
    seen[name] = Seen{mm.video_state(), host::screen_pixels(mm), host::graphics_texts(mm), host::dump_screen(mm)};
  };
  m.set_host(&h);
  EXPECT_EQ(run(m, [&] { return plotter(m); }), 0);

  const Seen& plot = seen.at("plot");
  EXPECT_EQ(plot.state.mode, 0x12);  // the video BIOS sees the library's mode set
  ASSERT_EQ(plot.pixels.width, 640);
  ASSERT_EQ(plot.pixels.height, 480);
  for (int x : {10, 105, 200}) EXPECT_EQ(plot.pixels.at(x, 20), palette16(14)) << x;
  EXPECT_EQ(plot.pixels.at(9, 20), palette16(0));
  EXPECT_EQ(plot.pixels.at(201, 20), palette16(0));
  EXPECT_EQ(plot.pixels.at(10, 21), palette16(0));
  // The read-out is there as text and as pixels of its colour inside its box.
  ASSERT_EQ(plot.texts.size(), 1u);
  EXPECT_EQ(plot.texts[0].text, "Gain 12.5 dB");
  EXPECT_EQ(plot.texts[0].x, 100);
  EXPECT_EQ(plot.texts[0].y, 100);
  EXPECT_EQ(plot.texts[0].colour, 11);
  int lit = 0;
  for (int y = 100; y < 108; ++y)
    for (int x = 100; x < 100 + 12 * 8; ++x) lit += plot.pixels.at(x, y) == palette16(11);
  EXPECT_GT(lit, 12 * 8);
  EXPECT_EQ(plot.dump, "graphics 640x480\n100,100 11 Gain 12.5 dB\n");

  // Back in text mode: the text screen, cleared, with what the program wrote after.
  const Seen& back = seen.at("back");
  EXPECT_EQ(back.state.mode, 3);
  EXPECT_TRUE(back.texts.empty());
  EXPECT_EQ(back.pixels.width, 720);
  EXPECT_EQ(back.pixels.height, 400);
  EXPECT_EQ(host::text_rows(m)[0].substr(0, 5), "done ");
}

// The PNG of a graphics screen, read by an independent decoder; the BIOS mode set of
// the machine (EGA 640 x 350) and direct plane writes through the ports.
TEST(HeadlessGraphics, PngOfAGraphicsScreen) {
  Machine m;
  ASSERT_TRUE(m.set_video_mode(0x10));
  gfx::Graphics g(m.card());
  int driver = gfx::ega, mode = gfx::ega_hi;
  g.init_graph(driver, mode);
  ASSERT_EQ(g.graph_result(), gfx::gr::ok);
  g.set_color(12);
  g.line(0, 349, 639, 349);
  m.outportb(0x3C4, 2);
  m.outportb(0x3C5, 0x01);  // plane 0 only: blue
  m.card().write_byte(80 * 10 + 1, 0xFF);  // pixels 8..15 of row 10
  suite::testing::TempDir dir;
  std::string file = (dir / "graphics.png").string();
  ASSERT_TRUE(host::write_screen_png(m, file));
  auto r = suite::testing::run_python({std::string(SUITE_SOURCE) + "/host/tests/png_pixels.py", file, "0,349", "639,349",
                                       "8,10", "15,10", "16,10"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "640 350\nFF5555\nFF5555\n0000AA\n0000AA\n000000\n");
}

// A mode the adapter lacks fails, for the BIOS and the library alike, and the program
// falls back; the adapter is the one setting SUITE_PC_ADAPTER.
TEST(HeadlessGraphics, ModeSetsFailPerAdapterSetting) {
  Config cga = [] {
    suite::testing::ScopedEnv adapter("SUITE_PC_ADAPTER", "cga");
    return Config::from_environment();
  }();
  Machine m(cga);
  EXPECT_EQ(m.card().adapter(), Adapter::Cga);
  EXPECT_FALSE(m.set_video_mode(0x10));
  EXPECT_FALSE(m.in_graphics_mode());
  gfx::Graphics g(m.card());
  int driver = gfx::ega, mode = gfx::ega_hi;
  g.init_graph(driver, mode);
  EXPECT_EQ(g.graph_result(), gfx::gr::not_detected);
  EXPECT_FALSE(m.in_graphics_mode());
  driver = gfx::detect;
  g.init_graph(driver, mode);
  EXPECT_EQ(g.graph_result(), gfx::gr::ok);
  EXPECT_EQ(driver, gfx::cga);
  m.sync_display();
  EXPECT_EQ(m.video_state().mode, 6);
  EXPECT_EQ(host::screen_pixels(m).height, 200);
  // Back to text through the BIOS.
  ASSERT_TRUE(m.set_video_mode(3));
  EXPECT_FALSE(m.card().in_graphics());
  EXPECT_EQ(host::screen_pixels(m).width, 640);  // CGA text: 8-dot cells
}

}  // namespace
