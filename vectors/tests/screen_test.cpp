// testvec on the headless PC: the screen, the menu and marker keys, node names, drawing
// waveforms (levels, edges, withdrawal, constant levels, scrolling, repeat, delete), save
// and load with their messages, the generator file, directory, New and Quit.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "host/testing/session.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/pc/display.h"
#include "vectors/generator.h"
#include "vectors/program.h"
#include "vectors/tst_file.h"

namespace vectors {
namespace {

namespace fs = std::filesystem;

using Snap = host::testing::Screen;

uint32_t colour(int i) { return pc::palette16(i); }

class Testvec : public ::testing::Test {
 protected:
  int run(const std::string& script, pc::Config config = {}) {
    host::testing::Session s(script, std::move(config), pc::Clock(pc::Clock::Kind::Virtual));
    int code = s.run_program([](pc::Machine& m) { return testvec(m); });
    snaps = std::move(s.snaps);
    remaining = s.host().remaining();
    return code;
  }
  std::string file(const std::string& name) { return temp_.read(name); }
  void write(const std::string& name, const std::string& bytes) { temp_.write(name, bytes); }
  // The drawing a script saved as NAME.TST.
  Drawing saved(const std::string& name) {
    Drawing d;
    load_tst(file(name), d);
    return d;
  }
  std::map<std::string, Snap> snaps;
  std::size_t remaining = 0;
  suite::testing::TempDir temp_;
  const fs::path dir_ = temp_.path();
  suite::testing::ScopedCurrentFolder in_dir_{dir_};
};

std::string times(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

// Menu items: Inputs 0, Edit 1, Load 2, Save 3, New 4, Directory 5, Screen 6, Quit 7; the
// highlight stays on the item that ran last.
std::string to_item(int from, int to) { return times("{Right}", (to - from + 8) % 8); }
// Node 1 named A, from Inputs (the highlight stays there).
const std::string name_a = "{Enter}{Enter}A{Enter}{Esc}";
// From Inputs into the drawing mode on row 0.
const std::string draw_row0 = "{Right}{Enter}{Enter}";
// Out of the drawing mode and the row choice, then save as T.TST.
const std::string leave_and_save = "{Esc}{Esc}{Right}{Right}{Enter}t{Enter}";
const std::string save_as_t = "{Right}{Right}{Right}{Enter}t{Enter}";  // from Inputs

TEST_F(Testvec, StartScreen) {
  EXPECT_EQ(run("{snap start}{Alt+Q}"), 0);
  const Snap& s = snaps.at("start");
  ASSERT_EQ(s.pixels.width, 640);
  ASSERT_EQ(s.pixels.height, 480);
  for (auto [x, y] : {std::pair{1, 100}, {639, 100}, {300, 20}, {300, 38}, {300, 54}, {300, 464}, {80, 300}, {78, 81}})
    EXPECT_EQ(s.at(x, y), colour(7)) << x << "," << y;
  const char* items[] = {"Inputs", "Edit", "Load", "Save", "New", "Directory", "Screen", "Quit"};
  int xs[] = {20, 107, 188, 264, 350, 403, 495, 582};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.text_at(xs[i], 26), items[i]);
  EXPECT_EQ(s.text_at(75, 43), "DIGITAL TEST VECTOR   17/2/92");
  EXPECT_EQ(s.text_at(405, 7), "NONAME.TST");
  EXPECT_EQ(s.text_at(2, 7), "Marker1:0");
  EXPECT_EQ(s.text_at(120, 7), "Marker2:0");
  EXPECT_EQ(s.text_at(240, 7), "Diff:0ns");
  EXPECT_EQ(s.text_at(25, 467), "ns...");
  EXPECT_EQ(s.text_at(131 - 15, 470), "50");
  EXPECT_EQ(s.text_at(631 - 15, 470), "550");
  EXPECT_EQ(s.at(3, 30), colour(11));   // the highlight around Inputs
  EXPECT_EQ(s.at(81, 35), colour(11));
  EXPECT_EQ(s.at(82, 30), colour(0));
}

TEST_F(Testvec, MenuAndMarkerKeys) {
  run("{Left}{snap quit}{Right}{Right}{snap edit}" + times("{Alt+X}", 4) + "{Alt+A}{snap m1}" + times("{Ctrl+S}", 3) +
      "{Ctrl+Z}{snap m2}{Alt+Q}");
  EXPECT_EQ(snaps.at("quit").at(3 + 79 * 7, 30), colour(11));
  EXPECT_EQ(snaps.at("edit").at(3 + 79, 30), colour(11));
  EXPECT_EQ(snaps.at("edit").at(3, 30), colour(0));
  EXPECT_EQ(snaps.at("m1").text_at(2, 7), "Marker1:0");  // 85 - 10 stops at 81
  EXPECT_EQ(snaps.at("m2").text_at(120, 7), "Marker2:29");
  EXPECT_EQ(snaps.at("m2").text_at(240, 7), "Diff:-29ns");
  // The marker lines: yellow marker-1 at 81, cyan marker-2 at 110, from y 59 to 460.
  EXPECT_EQ(snaps.at("m2").at(110, 300), colour(11));
  EXPECT_EQ(snaps.at("m2").at(110, 58), colour(0));
  EXPECT_EQ(snaps.at("m2").at(81, 300), colour(14));
}

TEST_F(Testvec, ScaleAndScrollKeys) {
  run(times("{F5}", 7) + "{snap us}{F4}{snap half}" + times("{F3}", 81) + "{snap far}{F2}{snap back}{Alt+Q}");
  const Snap& us = snaps.at("us");
  EXPECT_EQ(us.text_at(25, 467), "us...");
  EXPECT_EQ(us.text_at(113 - 8, 470), "2");
  EXPECT_EQ(us.text_at(144 - 8, 470), "4");
  EXPECT_EQ(us.text_at(175 - 8, 470), "6");
  EXPECT_EQ(snaps.at("half").text_at(25, 467), "ns...");
  EXPECT_EQ(snaps.at("half").text_at(131 - 15, 470), "1600");  // 32 ns a pixel
  EXPECT_EQ(snaps.at("far").text_at(131 - 15, 470), "32050");  // the offset stops at 32000
  EXPECT_EQ(snaps.at("back").text_at(131 - 15, 470), "31650");
}

TEST_F(Testvec, NodeNames) {
  run("{Enter}{snap count}{Enter}{snap node1}{Enter}{snap node2}ABCDEFGHIJK{Enter}{Up}{Up}CLK{Enter}{Esc}{snap names}" +
      save_as_t + "{Alt+Q}");
  EXPECT_EQ(snaps.at("count").text_at(5, 43), "Number of nodes : ");
  EXPECT_EQ(snaps.at("node1").text_at(17, 43), "Name of node1 :");
  EXPECT_EQ(snaps.at("node1").at(3, 27 + 32 + 5), colour(7));  // the row box of node 1
  // The second Enter stored nothing (nothing was typed) and opened node 2.
  EXPECT_EQ(snaps.at("node2").text_at(17, 43), "Name of node2 :");
  Drawing d = saved("T.TST");
  ASSERT_EQ(d.labels.size(), 2u);
  EXPECT_EQ(d.labels[0].text, "ABCDEFGHI");  // the tenth character was ignored
  EXPECT_EQ(d.labels[0].y, 27 * 2 + 39);
  EXPECT_EQ(d.labels[1].text, "CLK");  // node 1, added after it
  EXPECT_EQ(d.labels[1].y, 66);
  EXPECT_EQ(snaps.at("names").text_at(4, 66), "CLK");
  EXPECT_EQ(snaps.at("names").text_at(4, 93), "ABCDEFGHI");
}

TEST_F(Testvec, NameReplacedAndLastNodeDeleted) {
  const std::string node3 = "{Enter}{Enter}{Enter}";
  run("{Enter}" + node3 + "A{Enter}{Esc}{Enter}{snap again}n" + node3 + "CLK{Enter}{Esc}" + save_as_t + "{Alt+Q}");
  EXPECT_EQ(snaps.at("again").text_at(155, 105), "New set of input nodes ? (Y/N) ");
  Drawing d = saved("T.TST");
  ASSERT_EQ(d.labels.size(), 1u);  // replaced, not added
  EXPECT_EQ(d.labels[0].text, "CLK");
  EXPECT_EQ(d.labels[0].y, 27 * 3 + 39);
  // Enter with nothing typed on the node of the last label offers to delete it.
  write("T.TST", save_tst(d));
  run("{Right}{Right}{Enter}t{Enter}{Left}{Left}{Enter}n" + node3 + "{Enter}{snap ask}y{Esc}" + save_as_t + "y{Alt+Q}");
  EXPECT_EQ(snaps.at("ask").text_at(155, 105), "Delete this node ? (Y/N) ");
  EXPECT_TRUE(saved("T.TST").labels.empty());
}

TEST_F(Testvec, DrawingLevelsAndEdges) {
  run(name_a + draw_row0 + times("{Right}", 20) + "{Up}" + times("{Right}", 20) + "{Down}{snap drawn}" +
      leave_and_save + "{Alt+Q}");
  Drawing d = saved("T.TST");
  std::vector<lin_tab_elt> expected = {
      {81, 79, 101, 79}, {101, 64, 101, 79}, {101, 64, 121, 64}, {121, 64, 121, 79}};
  EXPECT_EQ(d.table, expected);
  EXPECT_EQ(file("t.GEN"), "GEN1  A  CLK0  20  40\r\n");
  const Snap& s = snaps.at("drawn");
  EXPECT_EQ(s.text_at(400, 43), "Real Time : 40ns");
  EXPECT_EQ(s.text_at(60, 43), "Draw/Move increment : 1");
  EXPECT_EQ(s.at(90, 79), colour(7));
  EXPECT_EQ(s.at(101, 70), colour(7));
  EXPECT_EQ(s.at(110, 64), colour(7));
}

TEST_F(Testvec, SwitchAtTheStartAndWithdrawnEdge) {
  run(name_a + draw_row0 + "{Up}" + times("{Right}", 10) + "{Down}{Up}" + times("{Right}", 5) + leave_and_save +
      "{Alt+Q}");
  Drawing d = saved("T.TST");
  // Up at x 81 chose the high level; Down and Up at 91 stored the level line, the edge,
  // then took the edge back.
  std::vector<lin_tab_elt> expected = {{81, 64, 91, 64}, {91, 64, 96, 64}};
  EXPECT_EQ(d.table, expected);
  EXPECT_EQ(file("t.GEN"), "GEN1  A  CLK1   \r\n");
}

TEST_F(Testvec, LeftStopsAtTheLastEdgeAndStepLimits) {
  run(draw_row0 + times("{Right}", 10) + "{Up}" + times("{Right}", 3) + times("{Left}", 6) + "{snap left}" +
      times("{PgUp}", 60) + "{snap step}" + times("{PgDn}", 60) + "{snap one}{Esc}{Esc}{Alt+Q}");
  EXPECT_EQ(snaps.at("left").text_at(400, 43), "Real Time : 10ns");
  EXPECT_EQ(snaps.at("step").text_at(60, 43), "Draw/Move increment : 50");
  EXPECT_EQ(snaps.at("one").text_at(60, 43), "Draw/Move increment : 1");
}

TEST_F(Testvec, ConstantLevels) {
  // "1" at x 89 acts.
  run(name_a + draw_row0 + times("{Right}", 8) + "1" + leave_and_save + "{Alt+Q}");
  Drawing one = saved("T.TST");
  ASSERT_FALSE(one.table.empty());
  EXPECT_EQ(one.table.back(), (lin_tab_elt{81, 64, 10000, 64}));
  fs::remove(dir_ / "T.TST");
  // At x 90 it does not; "0" at 90 does.
  run(name_a + draw_row0 + times("{Right}", 9) + "10" + leave_and_save + "{Alt+Q}");
  Drawing zero = saved("T.TST");
  ASSERT_FALSE(zero.table.empty());
  EXPECT_EQ(zero.table.back(), (lin_tab_elt{81, 79, 10000, 79}));
}

TEST_F(Testvec, DrawingPastTheRightScrolls) {
  run(name_a + draw_row0 + times("{PgUp}", 49) + times("{Right}", 10) + "{snap scrolled}" + leave_and_save + "{Alt+Q}");
  const Snap& s = snaps.at("scrolled");
  // 50 a step: at 581 the view moves on 400 ns and the cross jumps back 400 pixels.
  EXPECT_EQ(s.text_at(131 - 15, 470), "450");
  EXPECT_EQ(s.text_at(400, 43), "Real Time : 500ns");
  Drawing d = saved("T.TST");
  ASSERT_EQ(d.table.size(), 1u);
  EXPECT_EQ(d.table[0], (lin_tab_elt{81, 79, 581, 79}));
}

TEST_F(Testvec, RepeatThePulse) {
  // An edge at 100 (low to high), marker-1 at 131, marker-2 at 81.
  run(name_a + draw_row0 + times("{Right}", 19) + "{Up}" + times("{Right}", 5) + times("{Alt+S}", 5) +
      "{F6}{snap copied}" + leave_and_save + "{Alt+Q}");
  Drawing d = saved("T.TST");
  std::vector<int> edges = edges_of(d, 0);
  EXPECT_EQ(edges, (std::vector<int>{19, 69, 119, 169, 219, 269, 319}));
  EXPECT_EQ(snaps.at("copied").at(150, 70), colour(7));
  EXPECT_EQ(snaps.at("copied").at(400, 70), colour(7));
}

TEST_F(Testvec, RepeatRefusedAndDeleteAnswered) {
  run(name_a + draw_row0 + times("{Right}", 5) + "{Up}{Right}{F6}{snap refused}{Esc}{F7}{snap ask}n" + leave_and_save +
      "{Alt+Q}");
  EXPECT_EQ(snaps.at("refused").text_at(155, 105), "Can not repeat the pulse ");
  EXPECT_EQ(snaps.at("ask").text_at(155, 105), "Delete this waveform ? (Y/N) ");
  Drawing d = saved("T.TST");
  EXPECT_EQ(d.table.size(), 3u);  // n kept the waveform
  run(name_a + draw_row0 + times("{Right}", 5) + "{Up}{Right}{F7}y{Right}" + leave_and_save + "y{Alt+Q}");
  Drawing deleted = saved("T.TST");
  ASSERT_EQ(deleted.table.size(), 1u);  // only what was drawn after the deletion
  EXPECT_EQ(deleted.table[0], (lin_tab_elt{81, 64, 82, 64}));  // at the current (high) level
}

TEST_F(Testvec, SaveWritesBothFilesAndAsksBeforeOverwriting) {
  run("{Enter}{Enter}abc{Enter}{Esc}{Right}{Right}{Right}{Enter}abc{Enter}{snap saved}{Alt+Q}");
  EXPECT_EQ(snaps.at("saved").text_at(405, 7), "ABC.TST");
  EXPECT_EQ(file("ABC.TST"), tst_header + ";\r\nPU;PA4,66;LBabc\x03;\r\n");
  EXPECT_EQ(file("abc.GEN"), "GEN1  abc  CLK0   \r\n");
  fs::remove(dir_ / "abc.GEN");
  run("{Enter}{Enter}xyz{Enter}{Esc}{Right}{Right}{Right}{Enter}abc{Enter}{snap ask}xn{Alt+Q}");
  EXPECT_EQ(snaps.at("ask").text_at(155, 105), "Overwrite existing file? (Y/N)");
  EXPECT_EQ(file("ABC.TST"), tst_header + ";\r\nPU;PA4,66;LBabc\x03;\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "abc.GEN"));
}

TEST_F(Testvec, LoadAndItsMessages) {
  Drawing d;
  addline(d, 81, 79, 120, 79);
  addline(d, 120, 79, 120, 64);
  add_string(d, 66, "CLK");
  write("GOOD.TST", save_tst(d));
  write("BAD.TST", "not a drawing\r\n");
  write("EMPTY.TST", tst_header + ";\r\n");
  // Load is item 2; the highlight stays on it.
  run("{Right}{Right}{Enter}good{Enter}{snap good}{Enter}missing{Enter}{snap missing}{Esc}{Enter}bad{Enter}{snap bad}{Esc}"
      "{snap kept}{Enter}empty{Enter}{snap empty}{Esc}{Alt+Q}");
  const Snap& g = snaps.at("good");
  EXPECT_EQ(g.text_at(4, 66), "CLK");
  EXPECT_EQ(g.at(100, 79), colour(7));
  EXPECT_EQ(g.at(120, 70), colour(7));
  EXPECT_EQ(snaps.at("missing").text_at(155, 105), "Can't open file ; press ESC.");
  EXPECT_EQ(snaps.at("bad").text_at(155, 105), "Wrong file format ; press ESC.");
  EXPECT_EQ(snaps.at("kept").at(100, 79), colour(7));  // the drawing stayed
  EXPECT_EQ(snaps.at("empty").text_at(155, 105), "   File is empty ; press ESC.");
}

TEST_F(Testvec, NewAndQuitAskOnlyForUnsavedChanges) {
  run(name_a + save_as_t + "{Right}{Enter}{snap new}" + to_item(4, 0) + "{Enter}{Enter}{Enter}B{Enter}{Esc}" + to_item(0, 7) +
      "{Enter}{snap quit}{Esc}{snap stayed}{Enter}n");
  // Saved and unchanged: New asks nothing.
  EXPECT_FALSE(snaps.at("new").has_text("Save I/P test vectors ? (Y/N) "));
  EXPECT_EQ(snaps.at("quit").text_at(155, 105), "Save I/P test vectors ? (Y/N) ");
  // Esc cancelled the quit; n then quit without saving.
  EXPECT_EQ(snaps.at("stayed").text_at(582, 26), "Quit");
  EXPECT_EQ(remaining, 0u);
}

TEST_F(Testvec, DirectoryListing) {
  write("ONE.TST", "");
  write("two.tst", "");
  write("three.txt", "");
  run(to_item(0, 5) + "{Enter}{snap prompt}{Enter}{snap none}{Enter}c:{Enter}{snap list}{Enter}{snap closed}{Enter}q:{Enter}"
      "{snap nothing}{Enter}{Alt+Q}");
  EXPECT_EQ(snaps.at("prompt").text_at(10, 43), "Enter the drive : ");
  EXPECT_FALSE(snaps.at("none").has_text("Directory : *.TST"));  // nothing typed: no listing
  const Snap& l = snaps.at("list");
  EXPECT_EQ(l.text_at(165 + 60, 190 + 3), "Directory : C:*.TST");
  EXPECT_EQ(l.text_at(165 + 6, 190 + 13), "ONE.TST");
  EXPECT_EQ(l.text_at(165 + 6, 190 + 23), "two.tst");
  EXPECT_FALSE(l.has_text("three.txt"));
  EXPECT_EQ(l.at(300, 270), colour(7));
  EXPECT_EQ(snaps.at("closed").at(300, 270), colour(0));  // the screen under it came back
  EXPECT_EQ(snaps.at("nothing").text_at(165 + 90, 190 + 30), "Files not found");
}

}  // namespace
}  // namespace vectors
