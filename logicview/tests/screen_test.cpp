// waveform on the headless PC: start-up messages, the screen's layout, traces, markers,
// keys, help, split screen, mouse and the F9 dump, checked in pixels and drawn texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "host/testing/session.h"
#include "logicview/program.h"
#include "logicview/tests/trace_fixture.h"
#include "platform/pc/display.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace logicview {
namespace {

namespace fs = std::filesystem;
using logicview_test::gra;

using Snap = host::testing::Screen;

class WaveformScreen : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& bytes) { temp_.write(name, bytes); }
  // The three files of a run of two signals: CLK toggling every 100 nS, DATA going
  // high at 250 and into state 2 from 400 to 500.
  void adder_files() {
    std::vector<logicview_test::Record> recs;
    for (uint32_t t = 0; t <= 1000; t += 50) {
      uint8_t clk = (t / 100) % 2;
      uint8_t data = t < 250 ? 0 : (t >= 400 && t < 500) ? 2 : 1;
      recs.push_back({t, {clk, data}});
    }
    write("adder.gra", gra(1000, 10, 2, recs));
    write("ADDER.NAM", "CLOCK_IN\nDATA\n");
    write("Adder.rlt", " first line\nsecond line\n");
  }
  int run(const std::vector<std::string>& args, const std::string& script, pc::Config config = {}) {
    host::testing::Session s(script, std::move(config), pc::Clock(pc::Clock::Kind::Virtual));
    int code = s.run_program([&](pc::Machine& m) { return waveform(m, args); });
    for (auto& [name, screen] : s.snaps) snaps[name] = std::move(screen);
    last = s.screen();
    return code;
  }
  std::map<std::string, Snap> snaps;
  Snap last;
  suite::testing::TempDir temp_;
  const fs::path dir_ = temp_.path();
  suite::testing::ScopedCurrentFolder in_dir_{dir_};
};

uint32_t colour(int i) { return pc::palette16(i); }

TEST_F(WaveformScreen, StartUpFailuresEndWithTheirMessages) {
  EXPECT_EQ(run({}, ""), 1);
  EXPECT_EQ(last.rows[0].substr(0, 20), "Must supply filename");
  EXPECT_EQ(run({"adder"}, ""), 1);
  EXPECT_EQ(last.rows[2].substr(0, 39), "Unable to load simulation graphics data");
  write("ADDER.GRA", "");  // an empty trace file is no trace
  EXPECT_EQ(run({"adder"}, ""), 1);
  EXPECT_EQ(last.rows[2].substr(0, 39), "Unable to load simulation graphics data");
  write("ADDER.GRA", gra(100, 1, 1, {{0, {1}}}));
  EXPECT_EQ(run({"adder"}, ""), 1);
  EXPECT_EQ(last.rows[2].substr(0, 35), "Unable to load Trace Variable names");
  write("ADDER.NAM", "A\n");
  EXPECT_EQ(run({"adder"}, ""), 1);
  EXPECT_EQ(last.rows[2].substr(0, 38), "Unable to load simulation text results");
  // A trace larger than the PC's free memory cannot be held.
  write("ADDER.RLT", "");
  pc::Config small;
  small.free_memory = 4;
  EXPECT_EQ(run({"adder"}, "", small), 1);
  EXPECT_EQ(last.rows[2].substr(0, 39), "Unable to load simulation graphics data");
}

TEST_F(WaveformScreen, LayoutNamesAndReadoutAtStart) {
  adder_files();
  EXPECT_EQ(run({"adder.out"}, "{snap start}{Esc}"), 0);
  const Snap& s = snaps.at("start");
  ASSERT_EQ(s.pixels.width, 640);
  ASSERT_EQ(s.pixels.height, 480);
  // Frames in white: bars, names column, plot, axis strip, the whole area.
  for (auto [x, y] : {std::pair{449, 10}, {450, 10}, {0, 100}, {70, 100}, {639, 100}, {300, 462}, {300, 479},
                      {300, 0}, {300, 19}})
    EXPECT_EQ(s.at(x, y), colour(15)) << x << "," << y;
  EXPECT_TRUE(s.has_text("DIGVERA 4", 6, 6, 11));
  EXPECT_TRUE(s.has_text("ADDER.GRA", -1, 6, 10));
  EXPECT_TRUE(s.has_text("Clock_in        ", 5, 25, 7));
  EXPECT_TRUE(s.has_text("Data            ", 5, 40, 7));
  // The read-out, written piece by piece without gaps.
  std::string readout;
  for (const auto& r : s.texts)
    if (r.y == 6 && r.x >= 455) readout += r.text;
  EXPECT_EQ(readout, "217-150=67 nS");
  EXPECT_TRUE(s.has_text("nS ....", 5, 467, 7));
  // A 10 nS step doubled to 80 nS, the first interval of at least 50 pixels.
  EXPECT_TRUE(s.has_text("80", 71 + 80 - 10, 467, 7));
  EXPECT_TRUE(s.has_text("160", 71 + 160 - 10, 467, 7));
}

TEST_F(WaveformScreen, TheTitleShowsTheFileNameWithoutItsFolders) {
  fs::create_directories(dir_ / "runs");
  for (const char* f : {"adder.gra", "ADDER.NAM", "Adder.rlt"}) {
    adder_files();
    fs::rename(dir_ / f, dir_ / "runs" / f);
  }
  EXPECT_EQ(run({"runs/adder"}, "{snap start}{Esc}"), 0);
  EXPECT_TRUE(snaps.at("start").has_text("ADDER.GRA", -1, 6, 10));
}

TEST_F(WaveformScreen, TracesLevelsEdgesAndBoxes) {
  adder_files();
  run({"adder"}, "{snap start}{Esc}");
  const Snap& s = snaps.at("start");
  auto px = [&](int x, int y) { return s.at(71 + x, 20 + y); };
  // CLOCK_IN, row 0: low (y 15) up to 100, edge at 100, high (y 5) to 200.
  EXPECT_EQ(px(50, 15), colour(15));
  EXPECT_EQ(px(50, 5), colour(0));
  EXPECT_EQ(px(100, 10), colour(15));
  EXPECT_EQ(px(130, 5), colour(15));
  EXPECT_EQ(px(130, 15), colour(0));
  // DATA, row 1: high from 250; from 400 to 500 a box outlined in colour 4 with a
  // cross-hatch of colour 4 inside; high again after it.
  EXPECT_EQ(px(300, 20), colour(15));
  EXPECT_EQ(px(450, 20), colour(4));
  EXPECT_EQ(px(450, 30), colour(4));
  EXPECT_EQ(px(400, 25), colour(4));
  int lit = 0, dark = 0;
  for (int x = 402; x < 498; ++x)
    for (int y = 21; y < 30; ++y) (px(x, y) == colour(4) ? lit : dark) += (px(x, y) == colour(4) || px(x, y) == colour(0));
  EXPECT_GT(lit, 50);
  EXPECT_GT(dark, 50);
  EXPECT_EQ(px(530, 20), colour(15));
  // The markers: XOR lines in yellow (marker-1 at 217) and magenta (marker-2 at 150).
  EXPECT_EQ(px(217, 60), colour(14));
  EXPECT_EQ(px(150, 60), colour(13));
  EXPECT_EQ(px(217, 7), colour(0));  // from y 8 only
}

TEST_F(WaveformScreen, MarkerKeysMoveTheLinesAndTheReadout) {
  adder_files();
  run({"adder"}, "{Right}{Right}{snap a}{Alt+Q}{Space}{snap b}{Esc}");
  const Snap& a = snaps.at("a");
  std::string ra, rb;
  for (const auto& r : a.texts)
    if (r.y == 6 && r.x >= 455) ra += r.text;
  EXPECT_EQ(ra.substr(ra.size() - 13), "219-150=69 nS");
  EXPECT_EQ(a.at(71 + 219, 80), colour(14));
  EXPECT_EQ(a.at(71 + 217, 80), colour(0));  // the old line was taken away
  const Snap& b = snaps.at("b");
  for (const auto& r : b.texts)
    if (r.y == 6 && r.x >= 455) rb += r.text;
  EXPECT_EQ(rb.substr(rb.size() - 12), "219-219=0 nS");
  // Both markers on one column: the XOR of yellow and magenta.
  EXPECT_EQ(b.at(71 + 219, 80), colour(14 ^ 13));
}

TEST_F(WaveformScreen, ScrollingRedrawsWithoutGhostMarkers) {
  adder_files();
  run({"adder"}, "{PgUp}{snap scrolled}{Esc}");
  const Snap& s = snaps.at("scrolled");
  // Start 280: both markers were before it and went home, 150 pixels into the view.
  std::string r;
  for (const auto& t : s.texts)
    if (t.y == 6 && t.x >= 455) r += t.text;
  EXPECT_EQ(r.substr(r.size() - 12), "430-430=0 nS");
  // One line where both stand (their colours XORed), none left where they were.
  int marker_columns = 0;
  for (int x = 71; x < 639; ++x)
    if (s.at(x, 80) != colour(0)) ++marker_columns;
  EXPECT_EQ(marker_columns, 1);
  EXPECT_EQ(s.at(71 + 150, 80), colour(14 ^ 13));
  EXPECT_TRUE(s.has_text("360", 71 + 80 - 10, 467));
}

TEST_F(WaveformScreen, HelpWindowAndItsRestore) {
  adder_files();
  run({"adder"}, "{snap before}{F1}{snap help}{Enter}{snap after}{Esc}");
  const Snap& h = snaps.at("help");
  EXPECT_TRUE(h.has_text("WAVEFORM Version 3.0                      Help Screen", 107, 57, 15));
  EXPECT_TRUE(h.has_text("PgUp.. Scroll plot left by 1/2 page.", 107, 57 + 16 + 15 - 7 + 1, 7) ||
              h.has_text("PgUp.. Scroll plot left by 1/2 page.", 107, 50 + 8 * 3 + 15, 7));
  EXPECT_EQ(h.at(100, 100), colour(12));  // frame
  EXPECT_EQ(h.at(300, 240), colour(4));   // filled
  const Snap& a = snaps.at("after");
  const Snap& b = snaps.at("before");
  EXPECT_EQ(a.pixels.pixels, b.pixels.pixels);
}

TEST_F(WaveformScreen, HelpUnfilledWithVgaB) {
  adder_files();
  run({"adder", "-vga_b"}, "{F1}{snap help}{Enter}{Esc}");
  EXPECT_EQ(snaps.at("help").at(300, 240), colour(0));
  EXPECT_EQ(snaps.at("help").at(100, 100), colour(12));
}

TEST_F(WaveformScreen, SplitScreenShowsTheTextResults) {
  adder_files();
  run({"adder"}, "{F2}{snap split}{F7}{snap end}{Enter}{Esc}");
  const Snap& s = snaps.at("split");
  EXPECT_EQ(s.at(300, 239), colour(15));  // the bottom frame moved up
  EXPECT_TRUE(s.has_text(" first line ", 10, 240, 15));   // begins with a blank: state-0 colour
  EXPECT_TRUE(s.has_text("second line ", 10, 249, 7));
  // Scrolling past the end: the message box in the split layout's bottom.
  EXPECT_TRUE(snaps.at("end").has_text("End of results file: ADDER.RLT", -1, 239 - 33, 15));
}

TEST_F(WaveformScreen, MouseButtonsPlaceTheMarkers) {
  adder_files();
  run({"adder", "-MOUSE"}, "{mouse 300 100}{click left}{await =80 nS}{snap left}{mouse 200 100}{down right}{await =100 nS}{mouse 210 100}"
      "{await =90 nS}{up right}{snap right}{Esc}");
  std::string l, r;
  for (const auto& t : snaps.at("left").texts)
    if (t.y == 6 && t.x >= 455) l += t.text;
  for (const auto& t : snaps.at("right").texts)
    if (t.y == 6 && t.x >= 455) r += t.text;
  EXPECT_EQ(l.substr(l.size() - 13), "230-150=80 nS");
  // Held down, the marker followed the pointer.
  EXPECT_EQ(r.substr(r.size() - 13), "230-140=90 nS");
}

TEST_F(WaveformScreen, F9DumpsTheScreenToThePrinter) {
  adder_files();
  pc::Config c;
  c.lpt1 = (dir_ / "printer.out").string();
  run({"adder", "-DDG"}, "{F9}{Esc}", c);
  std::ifstream in(dir_ / "printer.out", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 5 + 80 * (4 + 480 + 2) + 1 + 2u);
  EXPECT_EQ(bytes.substr(0, 9), std::string("\x1B@\x1B" "3\x18\x1BL\xE0\x01", 9));
  // The first printed band is screen columns 632..639: the right frame lights bit 7 of
  // every row of the whole area.
  EXPECT_EQ(uint8_t(bytes[9 + 100]) & 0x80, 0x80);
  // Without a printer option F9 prints nothing.
  fs::remove(dir_ / "printer.out");
  run({"adder"}, "{F9}{Esc}", c);
  EXPECT_FALSE(fs::exists(dir_ / "printer.out"));
}

}  // namespace
}  // namespace logicview
