// The instruction-file viewer: paging through files of every shape, failures, the rotavis build.
#include "conlib/instructions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "conlib/build_config.h"
#include "host/testing/session.h"
#include "platform/testing/temp_dir.h"

namespace {

using host::testing::Screen;
using host::testing::Session;
using suite::testing::TempDir;

// Characters 0x18 and 0x19 are the PC's up and down arrows.
const std::string kKeyRow = "ESC - Main Menu             PgDn PgUp Home End \x18 \x19";

// Line i of the test files: its number, then filler up to `width` characters.
std::string line(int i, int width = 59) {
  // The filler letter depends on both the line number and the column, so a row that is shifted or
  // joined from two lines cannot match. The default 59 characters and a newline make 60 bytes.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d ", i);
  std::string s = buf;
  while (int(s.size()) < width) s.push_back(char('a' + (i + int(s.size())) % 26));
  return s;
}

std::string file_of(int lines, const char* end = "\n", int width = 59) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += line(i, width) + end;
  return text;
}

// A line as a screen row shows it: cut at 80 characters, or filled up with blanks to 80.
std::string padded(const std::string& s) {
  std::string r = s.substr(0, 80);
  r.resize(80, ' ');
  return r;
}

class Viewer : public ::testing::Test {};

TEST_F(Viewer, TenLineFileIsShownWholeAndNoKeyMovesIt) {
  TempDir d;
  d.write("SPECTRO.INS", file_of(10));
  // Ten lines fit in the 22 text rows, so the movement keys have nowhere to go, and F1, Ins and x
  // must be ignored too.
  Session s("{snap a}{Down}{Up}{PgDn}{PgUp}{End}{Home}{F1}{Ins}x{snap b}{Esc}", host::testing::drive_c(d.path()));
  int r = -1;
  s.run([&] { r = conlib::instructions("SPECTRO.INS"); });
  EXPECT_TRUE(s.ended);
  EXPECT_EQ(r, 0);
  const Screen& a = s.snaps.at("a");
  EXPECT_EQ(a.ch(1, 1), 196);
  EXPECT_EQ(a.ch(80, 24), 196);
  EXPECT_EQ(a.text(33, 1, 14), " Instructions ");
  EXPECT_EQ(a.text(15, 25, int(kKeyRow.size())), kKeyRow);
  EXPECT_EQ(a.attr(1, 1), 9);
  EXPECT_EQ(a.attr(34, 1), 15);
  EXPECT_EQ(a.attr(15, 25), 15);
  EXPECT_EQ(a.attr(1, 25), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.row(2 + i), padded(line(i))) << i;
  for (int r2 = 12; r2 <= 23; ++r2) EXPECT_EQ(a.row(r2), std::string(80, ' '));
  EXPECT_EQ(a.attr(3, 2), 11);
  EXPECT_EQ(s.snaps.at("b").memory, a.memory);
}

TEST_F(Viewer, ThirtyThousandByteFileFollowsEveryMove) {
  TempDir d;
  const int n = 500;  // 500 lines of 60 bytes
  const std::string text = file_of(n);
  ASSERT_EQ(text.size(), 30000u);
  d.write("big.ins", text);

  // A walk over the file with a model of where the first line shown must be.
  const char* keys[] = {"{Down}", "{Up}", "{PgDn}", "{PgUp}", "{Home}", "{End}"};
  const int weights[] = {3, 3, 4, 3, 1, 1};
  std::string script = "{snap 0}";
  // tops[step] is the file line expected in row 2 after that step; entry 0 is the state before the
  // first move.
  std::vector<int> tops = {0};
  int top = 0;
  const int last_top = n - 22;
  unsigned seed = 12345;
  for (int step = 1; step <= 160; ++step) {
    // A fixed seed and unsigned wrap-around give the same walk on every run, so a failing step can
    // be reproduced.
    seed = seed * 1103515245u + 12345u;
    // The weights add up to 15, and the loop takes them off the draw until it fits: 7 loses 3 and
    // 3, and the remaining 1 is below 4, so k = 2, PgDn.
    int pick = int((seed >> 16) % 15), k = 0;
    while (pick >= weights[k]) pick -= weights[k++];
    if (step == 1) k = 5;  // start from the end
    script += keys[k];
    switch (k) {
      case 0: top = std::min(top + 1, last_top); break;
      case 1: top = std::max(top - 1, 0); break;
      // A page moves 20 lines while 22 are shown, so two lines stay in view.
      case 2: top = std::min(top + 20, last_top); break;
      case 3: top = std::max(top - 20, 0); break;
      case 4: top = 0; break;
      case 5: top = last_top; break;
    }
    tops.push_back(top);
    script += "{snap " + std::to_string(step) + "}";
  }
  // From the end back to the start page by page, through every window of the file.
  for (int i = 0; i < 25; ++i) script += "{PgUp}";
  // 25 PgUps cover 500 lines, more than the furthest start of 478, so the first screen is reached
  // wherever the walk ended.
  script += "{snap back}{Esc}";

  Session s("{End}{PgUp}{PgUp}{snap pgup}{Home}" + script, host::testing::drive_c(d.path()));
  s.run([&] { conlib::instructions("BIG.INS"); });  // the name in another case
  ASSERT_TRUE(s.ended);
  const Screen& pg = s.snaps.at("pgup");
  EXPECT_EQ(pg.row(2), padded(line(last_top - 40)));
  for (int step = 0; step <= 160; ++step) {
    const Screen& sc = s.snaps.at(std::to_string(step));
    // ASSERT rather than EXPECT: every step starts from the one before, so after a first mismatch
    // the later ones would say nothing new.
    ASSERT_EQ(sc.row(2), padded(line(tops[std::size_t(step)]))) << "step " << step;
    ASSERT_EQ(sc.row(23), padded(line(tops[std::size_t(step)] + 21))) << "step " << step;
  }
  // The snap after the walk's last step, then 25 PgUps: the first screen.
  EXPECT_EQ(s.snaps.at("back").row(2), padded(line(0)));
  EXPECT_EQ(s.snaps.at("back").row(23), padded(line(21)));
}

TEST_F(Viewer, EndShowsTheLastLinesOfACrLfFile) {
  TempDir d;
  // 58 characters with CR and LF are again 60 bytes a line, which keeps the file at 30000 bytes.
  const std::string text = file_of(500, "\r\n", 58);
  ASSERT_EQ(text.size(), 30000u);
  d.write("crlf.ins", text);
  Session s("{End}{snap end}{Down}{snap down}{Home}{snap home}{PgDn}{PgDn}{Up}{snap mid}{Esc}", host::testing::drive_c(d.path()));
  s.run([&] { conlib::instructions("crlf.ins"); });
  const Screen& e = s.snaps.at("end");
  for (int i = 0; i < 22; ++i) EXPECT_EQ(e.row(2 + i), padded(line(478 + i, 58))) << i;
  EXPECT_EQ(s.snaps.at("down").memory, e.memory);  // at the end Down changes nothing
  EXPECT_EQ(s.snaps.at("home").row(2), padded(line(0, 58)));
  // Two pages down and one line up: 20 + 20 - 1 = 39.
  EXPECT_EQ(s.snaps.at("mid").row(2), padded(line(39, 58)));
}

TEST_F(Viewer, LongLines) {
  TempDir d;
  std::string text = std::string(81, 'A') + "\n" + std::string(81, 'B') + "\r\n";
  std::string long_line;
  for (int i = 0; i < 200; ++i) long_line.push_back(char('a' + i % 26));
  text += long_line + "\n" + "last\n";
  for (int i = 0; i < 30; ++i) text += line(i) + "\n";
  d.write("long.ins", text);
  Session s("{snap a}{Down}{Down}{snap b}{Esc}", host::testing::drive_c(d.path()));
  s.run([&] { conlib::instructions("long.ins"); });
  const Screen& a = s.snaps.at("a");
  EXPECT_EQ(a.row(2), std::string(80, 'A'));  // 81 characters: the first 80 shown
  EXPECT_EQ(a.row(3), std::string(80, 'B'));  // 81 and CR LF
  EXPECT_EQ(a.row(4), long_line.substr(0, 80));  // a longer line goes on in pieces
  EXPECT_EQ(a.row(5), long_line.substr(80, 80));
  EXPECT_EQ(a.row(6), padded(long_line.substr(160)));
  EXPECT_EQ(a.row(7), padded("last"));
  EXPECT_EQ(a.row(8), padded(line(0)));
  const Screen& b = s.snaps.at("b");
  EXPECT_EQ(b.row(2), long_line.substr(0, 80));
  EXPECT_EQ(b.row(23), padded(line(17)));
}

TEST_F(Viewer, BackThroughLongLinesMatchesForward) {
  TempDir d;
  std::string text;
  // Lines of 150 to 189 characters each take more than one row, so going back has to find the same
  // row breaks as going forward did.
  for (int i = 0; i < 40; ++i) text += std::string(std::size_t(150 + i), char('a' + i % 26)) + "\n";
  d.write("wide.ins", text);
  Session s("{snap top}{PgDn}{PgDn}{PgDn}{snap fwd}{PgDn}{PgUp}{snap again}{End}{PgUp}{PgUp}{PgUp}{PgUp}"
            "{PgUp}{PgUp}{snap back}{Esc}",
            host::testing::drive_c(d.path()));
  s.run([&] { conlib::instructions("wide.ins"); });
  EXPECT_EQ(s.snaps.at("fwd").memory, s.snaps.at("again").memory);
  // At three rows a line the file has at most 120 rows, and its last screen starts no lower than
  // 98 rows down; six PgUps of 20 rows are enough to reach the top.
  EXPECT_EQ(s.snaps.at("back").memory, s.snaps.at("top").memory);
}

TEST_F(Viewer, TwentyTwoLinesMakeAScreenThatDoesNotMove) {
  TempDir d;
  // Exactly as many lines as there are text rows, the largest file that must not scroll.
  d.write("x.ins", file_of(22));
  Session s("{snap a}{Down}{PgDn}{End}{snap b}{Esc}", host::testing::drive_c(d.path()));
  s.run([&] { conlib::instructions("x.ins"); });
  EXPECT_EQ(s.snaps.at("a").row(23), padded(line(21)));
  EXPECT_EQ(s.snaps.at("b").memory, s.snaps.at("a").memory);
}

TEST_F(Viewer, MissingEmptyFileAndNoMemory) {
  TempDir d;
  Session s("{snap err}x", host::testing::drive_c(d.path()));
  int r = -1;
  s.run([&] { r = conlib::instructions("NOPE.INS"); });
  EXPECT_TRUE(s.ended);
  // The result is 0 even though the file could not be opened; the failure is reported on the
  // screen alone.
  EXPECT_EQ(r, 0);
  EXPECT_NE(s.snaps.at("err").row(6).find("Can't open instruction file: NOPE.INS"), std::string::npos);

  d.write("empty.ins", "");
  // An empty file still opens the viewer, and Down and End must cope with having no line to go to.
  Session e("{snap a}{Down}{End}{Esc}", host::testing::drive_c(d.path()));
  e.run([&] { r = conlib::instructions("empty.ins"); });
  EXPECT_TRUE(e.ended);
  EXPECT_EQ(e.snaps.at("a").row(2), std::string(80, ' '));
  EXPECT_EQ(e.snaps.at("a").text(33, 1, 14), " Instructions ");

  d.write("a.ins", "text\n");
  pc::Config small = host::testing::drive_c(d.path());
  // The file is 5 bytes long, yet 5000 free bytes are too few: the memory the viewer asks for does
  // not follow from the file's size alone.
  small.free_memory = 5000;
  Session t("{snap warn}x", small);
  t.run([&] { r = conlib::instructions("a.ins"); });
  EXPECT_TRUE(t.ended);
  EXPECT_NE(t.snaps.at("warn").row(6).find("Out of Memory, can't read file!"), std::string::npos);
  EXPECT_NE(t.snaps.at("warn").row(5).find("** WARNING **"), std::string::npos);
}

TEST_F(Viewer, RotavisBuildOpensItsOwnFileInMonochrome) {
  conlib::Setup setup(conlib::Build::rotavis);
  setup.monochrome = true;
  TempDir d;
  d.write("rotavis.ins", "Rotating fields\n");
  Session s("{snap a}{Esc}", host::testing::drive_c(d.path()));
  // Called without a name, the viewer takes the file of the current build, found here although it
  // is stored in lower case.
  s.run([&] { conlib::instructions(); });
  const Screen& a = s.snaps.at("a");
  EXPECT_EQ(a.row(2), padded("Rotating fields"));
  // Monochrome replaces the colours seen in the ten-line test: the frame is 7 instead of 9, the
  // text 15 instead of 11 and the title 7 instead of 15.
  EXPECT_EQ(a.attr(1, 1), 7);
  EXPECT_EQ(a.attr(1, 2), 15);
  EXPECT_EQ(a.attr(34, 1), 7);
}

TEST_F(Viewer, AFailedRefillLeavesTheViewAlone) {
  TempDir d;
  d.write("cut.ins", file_of(500));
  Session s("{PgDn}{snap cut}{End}{snap after}{Esc}", host::testing::drive_c(d.path()));
  Screen before;
  // The hook runs while the viewer waits for its next key, so the screen is kept first and the
  // file is then cut to 100 bytes. End, the next key, has to read lines that no longer exist.
  s.on_snap = [&](const std::string& name) {
    if (name == "cut") {
      before = s.screen();
      std::filesystem::resize_file(d.path() / "cut.ins", 100);  // the file shrinks under the viewer
    }
  };
  s.run([&] { conlib::instructions("cut.ins"); });
  ASSERT_TRUE(s.ended);
  const Screen& after = s.snaps.at("after");
  // Row 25 is left out because the message replaces the key line there. It starts at index 1 of
  // the row, which is column 2.
  for (int r = 2; r <= 23; ++r) EXPECT_EQ(after.row(r), before.row(r)) << r;
  EXPECT_EQ(after.row(25).find("This shouldn't have happened"), 1u);
}

}  // namespace
