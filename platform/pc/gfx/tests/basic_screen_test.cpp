// The BASIC-style screen: modes per adapter, world coordinates, styled lines and boxes,
// and text at character cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/pc/gfx/basic_screen.h"
#include "platform/pc/glyphs.h"

namespace pc::gfx {
namespace {

// Each row gets its own card and screen, so a mode set by one row cannot help or hinder the next.
// The 5 in the table is illegal_function_call: the Cga row for mode 9 and the check by name
// further down expect the same refusal.
TEST(BasicScreen, ModesPerAdapter) {
  struct Row {
    Adapter adapter;
    int mode, result;
  };
  const Row rows[] = {
      {Adapter::Vga, 9, 0},  {Adapter::Ega, 9, 0},  {Adapter::Cga, 9, 5},  {Adapter::Hercules, 9, 5},
      {Adapter::Mda, 9, 5}, {Adapter::None, 9, 5}, {Adapter::Hercules, 3, 0}, {Adapter::Ega, 3, 5},
      {Adapter::Cga, 1, 0},  {Adapter::Cga, 2, 0},  {Adapter::Vga, 1, 0},  {Adapter::Hercules, 1, 5},
      {Adapter::Vga, 7, 5},  {Adapter::Mda, 0, 0},
  };
  for (const Row& r : rows) {
    VideoCard card(r.adapter);
    BasicScreen screen(card);
    EXPECT_EQ(screen.screen(r.mode), r.result) << adapter_name(r.adapter) << " " << r.mode;
    // A refused mode must leave the screen at mode 0. Mode 0 is also a valid request, so success
    // alone does not mean graphics: the Mda row returns 0 and still stays in text.
    EXPECT_EQ(screen.screen_mode(), r.result == 0 ? r.mode : 0);
    EXPECT_EQ(card.in_graphics(), r.result == 0 && r.mode != 0);
  }
  // The designers' fall-backs: EGA first, then CGA, then none.
  VideoCard cga(Adapter::Cga);
  // One object is used for both calls on purpose: a refusal must not spoil the next attempt, since
  // a program finds its mode by trying one after another.
  BasicScreen s(cga);
  EXPECT_EQ(s.screen(9), illegal_function_call);
  EXPECT_EQ(s.screen(1), 0);
  EXPECT_EQ(cga.mode(), VideoMode::cga_320x200);
}

// Columns times cell width give the screen's width: 80 x 8 = 640, 40 x 8 = 320, 80 x 9 = 720. On
// the Hercules 25 x 14 = 350 is two more than its 348 lines, so the last row of cells does not
// quite fit.
TEST(BasicScreen, CellsPerMode) {
  struct Row {
    Adapter adapter;
    int mode, columns, rows, w, h;
  };
  const Row rows[] = {
      {Adapter::Ega, 9, 80, 25, 8, 14},
      {Adapter::Cga, 1, 40, 25, 8, 8},
      {Adapter::Cga, 2, 80, 25, 8, 8},
      {Adapter::Hercules, 3, 80, 25, 9, 14},
  };
  for (const Row& r : rows) {
    VideoCard card(r.adapter);
    BasicScreen s(card);
    ASSERT_EQ(s.screen(r.mode), 0);
    EXPECT_EQ(s.text_columns(), r.columns);
    EXPECT_EQ(s.text_rows(), r.rows);
    EXPECT_EQ(s.cell_width(), r.w);
    EXPECT_EQ(s.cell_height(), r.h);
  }
}

TEST(BasicScreen, PrintDrawsOpaqueCellsAndLogs) {
  VideoCard card(Adapter::Ega);
  BasicScreen s(card);
  ASSERT_EQ(s.screen(9), 0);
  // The ground is painted in colour 4 first. On a black screen the clear bits of a glyph would
  // read 0 whether or not print had written them.
  s.line(0, 0, 639, 349, 4, BasicScreen::Box::filled);
  ASSERT_EQ(s.color(14, -1), 0);
  // locate takes the row first and counts from 1, so row 2, column 3 starts at x = (3 - 1) x 8 =
  // 16 and y = (2 - 1) x 14 = 14.
  ASSERT_EQ(s.locate(2, 3), 0);
  // With false the cursor stays behind the text, at column 3 + 2 = 5. The later print without it
  // ends the line and goes to column 1 of row 3.
  s.print("AB", false);
  for (int r = 0; r < 14; ++r)
    for (int x = 0; x < 8; ++x) {
      // Bit 7 of a glyph row is its leftmost dot, hence the shift by 7 - x.
      const bool on = (pc::glyph(14, 'A')[r] >> (7 - x)) & 1;
      ASSERT_EQ(card.pixel(16 + x, 14 + r), on ? 14 : 0) << x << "," << r;
    }
  // The two cells cover x 16 to 31; the dots on either side must keep the ground colour.
  EXPECT_EQ(card.pixel(15, 14), 4);
  EXPECT_EQ(card.pixel(32, 14), 4);
  EXPECT_EQ(s.pos(), 5);
  EXPECT_EQ(s.csrlin(), 2);
  s.print("C");
  EXPECT_EQ(s.pos(), 1);
  EXPECT_EQ(s.csrlin(), 3);
  ASSERT_EQ(card.text_log().size(), 2u);
  const TextRecord& r = card.text_log()[0];
  EXPECT_EQ(r.text, "AB");
  EXPECT_EQ(r.row, 2);
  EXPECT_EQ(r.column, 3);
  EXPECT_EQ(r.x, 16);
  EXPECT_EQ(r.y, 14);
  EXPECT_EQ(r.colour, 14);
  EXPECT_EQ(card.text_log()[1].column, 5);
  EXPECT_EQ(s.locate(26, 1), illegal_function_call);
  EXPECT_EQ(s.locate(1, 81), illegal_function_call);
}

TEST(BasicScreen, HerculesCellsAreNineDotsWide) {
  VideoCard card(Adapter::Hercules);
  BasicScreen s(card);
  ASSERT_EQ(s.screen(3), 0);
  s.locate(1, 2);
  // The hex escape ends at M only because M is no hex digit. A letter from A to F in its place
  // would be read as part of the escape.
  s.print(std::string("\xC4M"), false);  // a line character, then a letter
  // The line character reaches into its ninth dot; the letter's ninth dot stays blank.
  const int row = 7;  // the horizontal line of C4h in the 8 x 14 font
  ASSERT_EQ(pc::glyph(14, 0xC4)[row], 0xFF);
  // Column 2 starts at x = 9, so its ninth dot is x = 17; the M starts at 18 and has its ninth dot
  // at 26.
  EXPECT_EQ(card.pixel(9 + 8, row), 1);
  for (int r = 0; r < 14; ++r) EXPECT_EQ(card.pixel(18 + 8, r), 0);
  // The last row of cells is cut at the screen's bottom, without harm.
  s.locate(25, 80);
  s.print(std::string("\xDB"), false);
  // Cell 80 of row 25 starts at x = 79 x 9 = 711 and y = 24 x 14 = 336. Its 14 lines would end at
  // 349, but the screen ends at 347, the line read here.
  EXPECT_EQ(card.pixel(711, 347), 1);
}

TEST(BasicScreen, PrintWrapsAndScrolls) {
  VideoCard card(Adapter::Cga);
  BasicScreen s(card);
  ASSERT_EQ(s.screen(2), 0);
  // Of the 80 columns two are left: x and y fill 79 and 80, z lands in column 1 of row 2, and the
  // cursor waits in column 2.
  s.locate(1, 79);
  s.print("xyz", false);
  EXPECT_EQ(s.csrlin(), 2);
  EXPECT_EQ(s.pos(), 2);
  s.locate(25, 1);
  s.print(std::string("\xDB"));  // the bottom line ends: everything moves up a line
  EXPECT_EQ(s.csrlin(), 25);
  EXPECT_EQ(card.pixel(0, 24 * 8 - 8), 1);  // the block now sits on line 24
  EXPECT_EQ(card.pixel(0, 24 * 8), 0);
}

TEST(BasicScreen, WindowMapsWorldCoordinates) {
  VideoCard card(Adapter::Ega);
  BasicScreen s(card);
  ASSERT_EQ(s.screen(9), 0);
  ASSERT_EQ(s.window(0, 0, 10, 10), 0);
  int x = 0, y = 0;
  // World y grows upwards by default, so the origin is the bottom left dot, (0, 349).
  ASSERT_TRUE(s.physical(0, 0, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 349);
  ASSERT_TRUE(s.physical(10, 10, x, y));
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(s.physical(5, 5, x, y));
  EXPECT_EQ(x, 320);  // 319.5 rounds up
  // Half of 349 is 174.5, and this rounds up as x does.
  EXPECT_EQ(y, 175);
  // pset and point use the same mapping: (10, 0) is the bottom right dot, (639, 349).
  s.pset(10, 0, 12);
  EXPECT_EQ(card.pixel(639, 349), 12);
  EXPECT_EQ(s.point(10, 0), 12);
  // Upside down with the screen option; corners given in any order.
  ASSERT_EQ(s.window(10, 10, 0, 0, true), 0);
  ASSERT_TRUE(s.physical(0, 0, x, y));
  EXPECT_EQ(y, 0);
  // A window from x = 1 to x = 1 has no width to scale by.
  EXPECT_EQ(s.window(1, 1, 1, 5), illegal_function_call);
  EXPECT_FALSE(s.physical(std::nan(""), 0, x, y));
  s.pset(std::nan(""), 1);  // ignored, no harm
}

TEST(BasicScreen, ViewClipsAndCarriesTheWindow) {
  VideoCard card(Adapter::Ega);
  BasicScreen s(card);
  ASSERT_EQ(s.screen(9), 0);
  // The view is filled with colour 0 and framed in 11, one dot outside: the frame runs from (105,
  // 21) to (527, 221).
  ASSERT_EQ(s.view(106, 22, 526, 220, 0, 11), 0);
  EXPECT_EQ(card.pixel(105, 21), 11);  // the frame lies just outside
  EXPECT_EQ(card.pixel(527, 221), 11);
  EXPECT_EQ(card.pixel(106, 22), 0);
  // The window is stretched over the view's 421 x 199 dots. World y = 0 is the middle of -1 to 1,
  // so it falls on 22 + 99 = 121, the line checked below.
  ASSERT_EQ(s.window(-0.1, -1, 4.1, 1), 0);
  s.line(-1, 0, 5, 0, 12);  // runs past both sides: cut at the view
  EXPECT_EQ(card.pixel(106, 121), 12);
  EXPECT_EQ(card.pixel(526, 121), 12);
  // Columns 105 and 527 hold the frame, so 104 and 528 are the nearest dots that show whether the
  // line escaped.
  EXPECT_EQ(card.pixel(104, 121), 0);
  EXPECT_EQ(card.pixel(528, 121), 0);
  s.window_off();
  s.pset(0, 0, 9);  // relative to the view's corner
  EXPECT_EQ(card.pixel(106, 22), 9);
  // This maps to (105, 22), a dot of the frame. It stays 11 because the view still clips with the
  // window off.
  s.pset(-1, 0, 9);
  EXPECT_EQ(card.pixel(105, 22), 11);
  EXPECT_EQ(s.view(0, 0, 700, 10), illegal_function_call);
}

TEST(BasicScreen, StyledLinesAndBoxes) {
  VideoCard card(Adapter::Ega);
  BasicScreen s(card);
  ASSERT_EQ(s.screen(9), 0);
  // CCCCh is 1100 repeated: two dots on, two off, starting with the top bit at the first dot.
  s.line(0, 10, 15, 10, 3, BasicScreen::Box::none, 0xCCCC);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(card.pixel(x, 10), (x % 4) < 2 ? 3 : 0) << x;
  s.line(20, 20, 24, 23, 5, BasicScreen::Box::outline);
  EXPECT_EQ(card.pixel(20, 20), 5);
  EXPECT_EQ(card.pixel(24, 23), 5);
  EXPECT_EQ(card.pixel(22, 21), 0);
  s.line(30, 30, 33, 32, 6, BasicScreen::Box::filled);
  EXPECT_EQ(card.pixel(31, 31), 6);
  EXPECT_EQ(card.pixel(34, 31), 0);
  s.preset(31, 31);
  EXPECT_EQ(card.pixel(31, 31), 0);
}

TEST(BasicScreen, ColoursPerMode) {
  VideoCard ega_card(Adapter::Ega);
  BasicScreen s(ega_card);
  ASSERT_EQ(s.screen(9), 0);
  EXPECT_EQ(s.foreground(), 15);
  // The second argument goes to palette entry 0, while the first becomes the drawing colour.
  EXPECT_EQ(s.color(11, 24), 0);
  EXPECT_EQ(ega_card.palette(0), 24);
  EXPECT_EQ(s.foreground(), 11);
  EXPECT_EQ(s.color(16, -1), illegal_function_call);
  EXPECT_EQ(s.palette(3, 62), 0);
  EXPECT_EQ(ega_card.palette(3), 62);
  s.palette_reset();
  EXPECT_EQ(ega_card.palette(3), 3);

  VideoCard cga_card(Adapter::Cga);
  BasicScreen c(cga_card);
  ASSERT_EQ(c.screen(1), 0);
  EXPECT_EQ(c.foreground(), 3);
  // In mode 1 the same arguments mean something else: the first goes to palette entry 0 and the
  // second chooses the set of colours, so colour 1 shows 58.
  EXPECT_EQ(c.color(1, 0), 0);
  EXPECT_EQ(cga_card.palette(0), 1);
  EXPECT_EQ(cga_card.palette(1), 58);
  ASSERT_EQ(c.screen(2), 0);
  // The call that mode 1 just accepted is refused in mode 2, so the check must follow the current
  // mode.
  EXPECT_EQ(c.color(1, 0), illegal_function_call);
}

TEST(BasicScreen, LogHoldsWhatTheCellsShowNow) {
  VideoCard card(Adapter::Ega);
  BasicScreen s(card);
  ASSERT_EQ(s.screen(9), 0);
  s.locate(20, 29);
  s.print("1000.00   -3.010", false);
  s.locate(20, 37);
  // The old text fills columns 29 to 44 and the new one 37 to 43. The old record is split around
  // it: "1000.00 " keeps 29 to 36, and the last "0" is left alone at 44.
  s.print(" -6.021", false);  // a new read-out over the old gain
  std::vector<std::pair<int, std::string>> shown;
  for (const TextRecord& r : card.text_log()) shown.emplace_back(r.column, r.text);
  // Sorting by column keeps the check free of the order in which the log stores the pieces.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{29, "1000.00 "}, {37, " -6.021"},
                                                             {44, "0"}}));
  for (const TextRecord& r : card.text_log()) {
    if (r.text == "0") {
      EXPECT_EQ(r.x, 43 * 8);
    }
  }
  // Scrolling carries the texts up a line; the top line's go.
  s.locate(1, 1);
  s.print("top", false);
  s.locate(25, 1);
  // Ending the line on row 25 scrolls. "bottom" goes to row 24, y = 23 x 14 = 322, the read-out
  // from row 20 to 19, and "top" leaves the screen.
  s.print("bottom");
  bool top_found = false;
  for (const TextRecord& r : card.text_log()) {
    top_found = top_found || r.text == "top";
    if (r.text == "bottom") {
      EXPECT_EQ(r.row, 24);
      EXPECT_EQ(r.y, 23 * 14);
    }
    if (r.text == " -6.021") {
      EXPECT_EQ(r.row, 19);
    }
  }
  EXPECT_FALSE(top_found);
}

TEST(BasicScreen, ClsWithAViewClearsOnlyTheView) {
  VideoCard card(Adapter::Ega);
  BasicScreen s(card);
  ASSERT_EQ(s.screen(9), 0);
  // This dot and the title are placed before the view is set, so both lie outside it and must
  // outlive the first cls.
  s.pset(300, 300, 2);
  s.locate(1, 1);
  s.print("title");
  s.view(100, 100, 200, 200);
  // Relative to the view's corner, so the dot is (110, 110) on the screen.
  s.pset(10, 10, 3);
  s.cls();
  EXPECT_EQ(card.pixel(110, 110), 0);
  EXPECT_EQ(card.pixel(300, 300), 2);
  ASSERT_EQ(card.text_log().size(), 1u);
  s.view_off();
  s.cls();
  EXPECT_EQ(card.pixel(300, 300), 0);
}

TEST(BasicScreen, LettersAtPixelPositions) {
  VideoCard card(Adapter::Cga);
  BasicScreen s(card);
  ASSERT_EQ(s.screen(1), 0);
  s.line(0, 0, 50, 20, 2, BasicScreen::Box::filled);
  s.draw_text(1, 0, "gain", 1);
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 8; ++b) {
      const bool on = (pc::glyph(8, 'g')[r] >> (7 - b)) & 1;
      // Rows 0 to 7 all lie on the filled box, so a clear bit must read 2; print would have left 0
      // there.
      ASSERT_EQ(card.pixel(1 + b, r), on ? 1 : 2);  // transparent: the box shows through
    }
  ASSERT_EQ(card.text_log().size(), 1u);
  EXPECT_EQ(card.text_log()[0].x, 1);
  // Character cells count from 1, so row 0 marks a text placed by pixel.
  EXPECT_EQ(card.text_log()[0].row, 0);
  // Four letters of 8 dots from x = 315 would end at 346, past the last column, 319; the text is
  // logged all the same.
  s.draw_text(315, 190, "EXIT");  // runs off the right edge without harm
  EXPECT_EQ(card.text_log().size(), 2u);
}

TEST(BasicScreen, ClsClearsScreenAndLog) {
  VideoCard card(Adapter::Ega);
  BasicScreen s(card);
  ASSERT_EQ(s.screen(9), 0);
  s.locate(10, 10);
  s.print("gain");
  s.pset(5, 5, 2);
  s.cls();
  EXPECT_EQ(card.pixel(5, 5), 0);
  EXPECT_TRUE(card.text_log().empty());
  EXPECT_EQ(s.csrlin(), 1);
  EXPECT_EQ(s.screen(0), 0);
  EXPECT_FALSE(card.in_graphics());
}

}  // namespace
}  // namespace pc::gfx
