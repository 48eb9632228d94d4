// The text screen: windows, wrapping, scrolling, attributes, rectangles, the cursor and text memory.
#include "platform/pc/text_screen.h"

#include <gtest/gtest.h>

namespace {

using pc::Cell;
using pc::TextScreen;

// Cuts absolute, 1-based, inclusive columns out of a row: 10 to 14 becomes substr(9, 5). The row
// must be on the screen, because row_text() gives an empty string otherwise and substr() throws
// for a left beyond 1.
std::string row_part(const TextScreen& s, int row, int left, int right) {
  return s.row_text(row).substr(left - 1, right - left + 1);
}

TEST(TextScreen, StartsBlankInAttributeSevenWithTheWholeScreenAsWindow) {
  TextScreen s;
  EXPECT_EQ(s.columns(), 80);
  EXPECT_EQ(s.rows(), 25);
  EXPECT_EQ(s.memory_size(), 80u * 25 * 2);
  EXPECT_EQ(s.cell(80, 25), (Cell{' ', 0x07}));
  auto ti = s.gettextinfo();
  EXPECT_EQ(ti.winleft, 1);
  EXPECT_EQ(ti.winright, 80);
  EXPECT_EQ(ti.winbottom, 25);
  EXPECT_EQ(ti.curx, 1);
  EXPECT_EQ(ti.cury, 1);
}

TEST(TextScreen, TextWrapsAtTheWindowEdgeAndScrollsTheWindowOnly) {
  TextScreen s;
  s.set_cell(9, 5, Cell{'L', 0x07});   // just left of the window
  s.set_cell(15, 7, Cell{'R', 0x07});  // just right of it
  s.set_cell(10, 8, Cell{'B', 0x07});  // just below it
  s.window(10, 5, 14, 7);
  s.textattr(0x1F);
  // The window is 5 by 3, so A to O fill its 15 cells. The O in the last cell scrolls ABCDE out,
  // and P then lands at the start of the bottom row, leaving the cursor at (2, 3).
  s.cputs("ABCDEFGHIJKLMNOP");
  EXPECT_EQ(row_part(s, 5, 10, 14), "FGHIJ");
  EXPECT_EQ(row_part(s, 6, 10, 14), "KLMNO");
  EXPECT_EQ(row_part(s, 7, 10, 14), "P    ");
  // The line that scrolled in is blank in the current attribute.
  EXPECT_EQ(s.cell(14, 7), (Cell{' ', 0x1F}));
  EXPECT_EQ(s.cell(9, 5).ch, 'L');
  EXPECT_EQ(s.cell(15, 7).ch, 'R');
  EXPECT_EQ(s.cell(10, 8).ch, 'B');
  EXPECT_EQ(s.wherex(), 2);
  EXPECT_EQ(s.wherey(), 3);
}

TEST(TextScreen, FillingTheLastCellOfTheWindowScrollsAtOnce) {
  // The console moved the cursor on after every character, so the bottom right cell
  // scrolls the window; the window library draws its last frame corner through the
  // video BIOS for this reason.
  TextScreen s;
  s.window(1, 1, 3, 2);
  s.cputs("abcdef");
  EXPECT_EQ(row_part(s, 1, 1, 3), "def");
  EXPECT_EQ(row_part(s, 2, 1, 3), "   ");
  s.clrscr();
  s.gotoxy(3, 2);
  // This write bypasses putch(), so the cursor does not advance and nothing scrolls, although the
  // same corner cell is filled.
  s.write_char_attr(0xD9, 0x1E, 1);
  EXPECT_EQ(s.cell(3, 2), (Cell{0xD9, 0x1E}));
  EXPECT_EQ(s.wherex(), 3);
  EXPECT_EQ(s.wherey(), 2);
  EXPECT_EQ(row_part(s, 1, 1, 3), "   ");
}

TEST(TextScreen, ControlCharacters) {
  TextScreen s;
  int bells = 0;
  s.on_bell = [&] { ++bells; };
  s.window(5, 3, 20, 10);
  s.cputs("ab\acd");
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(row_part(s, 3, 5, 8), "abcd");  // the bell writes no glyph
  s.cputs("\b\bX");                         // backspace moves left without erasing
  EXPECT_EQ(row_part(s, 3, 5, 8), "abXd");
  s.cputs("\r");
  EXPECT_EQ(s.wherex(), 1);
  s.cputs("\b\b");  // not past the window's left edge
  EXPECT_EQ(s.wherex(), 1);
  s.gotoxy(4, 1);
  s.cputs("\n");  // line feed keeps the column
  EXPECT_EQ(s.wherex(), 4);
  EXPECT_EQ(s.wherey(), 2);
  s.tty_write("Z\n");  // standard output: carriage return and line feed
  EXPECT_EQ(s.wherex(), 1);
  EXPECT_EQ(s.wherey(), 3);
  // The Z went to window position (4, 2); with the window's corner at (5, 3) that is absolute
  // column 5 + 4 - 1 = 8, row 3 + 2 - 1 = 4.
  EXPECT_EQ(s.cell(8, 4).ch, 'Z');
}

TEST(TextScreen, LineFeedOnTheLastWindowRowScrolls) {
  TextScreen s;
  s.window(1, 1, 10, 2);
  // The second line feed comes on the bottom row, so it moves "two" up to row 1 and pushes "one"
  // out before "three" is written.
  s.cputs("one\r\ntwo\r\nthree");
  EXPECT_EQ(row_part(s, 1, 1, 5), "two  ");
  EXPECT_EQ(row_part(s, 2, 1, 5), "three");
}

TEST(TextScreen, AttributesFromColourCallsAndClearing) {
  TextScreen s;
  s.textattr(0x07);
  // Each call replaces its own bits and keeps the others: 0x07 becomes 0x17 here, and colour 14
  // then makes it 0x1E.
  s.textbackground(1);
  s.textcolor(14);
  EXPECT_EQ(s.attribute(), 0x1E);
  // 14 + 128 is 0x8E; the mask 0x8F lets the blink bit through along with the colour, giving 0x10
  // | 0x8E = 0x9E.
  s.textcolor(14 + 128);  // blinking foreground
  EXPECT_EQ(s.attribute(), 0x9E);
  s.textattr(0x4F);
  s.window(2, 2, 6, 4);
  s.clrscr();
  EXPECT_EQ(s.cell(2, 2), (Cell{' ', 0x4F}));
  EXPECT_EQ(s.cell(6, 4), (Cell{' ', 0x4F}));
  EXPECT_EQ(s.cell(7, 4), (Cell{' ', 0x07}));
  s.textattr(0x70);
  // Window position (3, 2) is absolute (4, 3), so clreol() should touch columns 4 to 6 of row 3
  // and leave column 3 and the cell right of the window alone.
  s.gotoxy(3, 2);
  s.clreol();
  EXPECT_EQ(s.cell(3, 3).attr, 0x4F);
  EXPECT_EQ(s.cell(4, 3).attr, 0x70);
  EXPECT_EQ(s.cell(6, 3).attr, 0x70);
  EXPECT_EQ(s.cell(7, 3).attr, 0x07);
}

TEST(TextScreen, InsertAndDeleteLineInsideTheWindow) {
  TextScreen s;
  s.window(1, 1, 4, 4);
  // Twelve characters fill three of the four rows and leave the cursor on the fourth, so nothing
  // has scrolled yet.
  s.cputs("aaaabbbbcccc");
  s.set_cell(5, 2, Cell{'x', 7});
  s.gotoxy(1, 2);
  s.textattr(0x20);
  s.insline();
  EXPECT_EQ(row_part(s, 1, 1, 4), "aaaa");
  EXPECT_EQ(row_part(s, 2, 1, 4), "    ");
  EXPECT_EQ(s.cell(1, 2).attr, 0x20);
  EXPECT_EQ(row_part(s, 3, 1, 4), "bbbb");
  EXPECT_EQ(row_part(s, 4, 1, 4), "cccc");
  EXPECT_EQ(s.cell(5, 2).ch, 'x');  // outside the window
  // The cursor is still on row 2: the first call removes the inserted blank row, the second
  // removes "bbbb", and "cccc" arrives on row 2.
  s.delline();
  s.delline();
  EXPECT_EQ(row_part(s, 2, 1, 4), "cccc");
  EXPECT_EQ(row_part(s, 3, 1, 4), "    ");
}

TEST(TextScreen, SaveAndRestoreRectanglesTwoBytesACell) {
  TextScreen s;
  s.textattr(0x1E);
  s.gotoxy(10, 3);
  s.cputs("Hello");
  // Five columns by two rows at 2 bytes a cell. Index 8 is the fifth character of the first row,
  // and index 10 starts the second row, which still has its initial attribute 7.
  uint8_t buf[5 * 2 * 2];
  ASSERT_TRUE(s.gettext(10, 3, 14, 4, buf));
  EXPECT_EQ(buf[0], 'H');
  EXPECT_EQ(buf[1], 0x1E);
  EXPECT_EQ(buf[8], 'o');
  EXPECT_EQ(buf[10], ' ');
  EXPECT_EQ(buf[11], 0x07);
  s.clrscr();
  ASSERT_TRUE(s.puttext(70, 24, 74, 25, buf));
  EXPECT_EQ(row_part(s, 24, 70, 74), "Hello");
  EXPECT_EQ(s.cell(70, 24).attr, 0x1E);

  auto saved = s.save(70, 24, 74, 25);
  ASSERT_TRUE(saved.has_value());
  s.clrscr();
  EXPECT_TRUE(s.restore(70, 24, 74, 25, *saved));
  EXPECT_EQ(row_part(s, 24, 70, 74), "Hello");
  // Columns 70 to 75 need 6 x 2 x 2 = 24 bytes, but the saved block has 20.
  EXPECT_FALSE(s.restore(70, 24, 75, 25, *saved));  // wrong size
}

TEST(TextScreen, RectanglesOffTheScreenFailInsteadOfClipping) {
  struct Case {
    int l, t, r, b;
  };
  // One fault per case: left of the screen, above it, right of it, below it, left and right
  // swapped, top and bottom swapped.
  const Case cases[] = {{0, 1, 5, 1}, {1, 0, 5, 1}, {76, 1, 81, 1}, {1, 25, 5, 26}, {6, 1, 5, 1}, {1, 3, 5, 2}};
  TextScreen s;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b);
    // The 0xAA filler makes a stray read visible in the buffer and a stray write visible in cell
    // (1, 1).
    std::vector<uint8_t> buf(200, 0xAA);
    EXPECT_FALSE(s.gettext(c.l, c.t, c.r, c.b, buf.data()));
    EXPECT_EQ(buf[0], 0xAA);  // nothing read
    EXPECT_FALSE(s.puttext(c.l, c.t, c.r, c.b, buf.data()));
    EXPECT_FALSE(s.save(c.l, c.t, c.r, c.b).has_value());
    EXPECT_FALSE(s.movetext(c.l, c.t, c.r, c.b, 1, 1));
  }
  EXPECT_EQ(s.cell(1, 1), (Cell{' ', 0x07}));  // nothing written
  // The source is valid here, but its five columns would land on 77 to 81.
  EXPECT_FALSE(s.movetext(1, 1, 5, 1, 77, 1));  // destination reaches off the screen
}

TEST(TextScreen, MovetextCopiesOverlappingRectanglesWhole) {
  TextScreen s;
  s.cputs("abcdef");
  // Columns 1 to 6 go to 3 to 8. Copying cell by cell from the left would reread cells already
  // overwritten and give "abababab".
  ASSERT_TRUE(s.movetext(1, 1, 6, 1, 3, 1));
  EXPECT_EQ(row_part(s, 1, 1, 8), "ababcdef");
}

TEST(TextScreen, CursorMovesStayInsideTheWindow) {
  TextScreen s;
  s.window(11, 6, 30, 10);
  EXPECT_EQ(s.cursor_column(), 11);  // window() homes the cursor
  EXPECT_EQ(s.cursor_row(), 6);
  s.gotoxy(20, 5);
  EXPECT_EQ(s.cursor_column(), 30);
  EXPECT_EQ(s.cursor_row(), 10);
  s.gotoxy(21, 1);  // outside: ignored
  s.gotoxy(0, 1);
  s.gotoxy(1, 6);
  EXPECT_EQ(s.wherex(), 20);
  EXPECT_EQ(s.wherey(), 5);
  s.window(1, 1, 81, 25);  // off the screen: ignored
  EXPECT_EQ(s.gettextinfo().winleft, 11);
  s.window(5, 5, 4, 6);  // inverted: ignored
  EXPECT_EQ(s.gettextinfo().winright, 30);
}

TEST(TextScreen, CursorShape) {
  TextScreen s;
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_EQ(s.cursor_start(), 14);
  EXPECT_EQ(s.cursor_end(), 15);
  s.setcursortype(pc::CursorType::None);
  EXPECT_FALSE(s.cursor_visible());
  s.set_cursor_shape(10, 12);
  EXPECT_TRUE(s.cursor_visible());
  // Bit 5 hides the cursor even though the line numbers 6 to 7 would form a proper shape.
  s.set_cursor_shape(0x20 | 6, 7);
  EXPECT_FALSE(s.cursor_visible());
  s.reset(80, 25, 14);
  EXPECT_EQ(s.cursor_start(), 12);
  s.setcursortype(pc::CursorType::Solid);
  EXPECT_EQ(s.cursor_start(), 0);
  EXPECT_EQ(s.cursor_end(), 13);
}

TEST(TextScreen, DirectMemoryIsTheCellGrid) {
  TextScreen s;
  uint8_t* m = s.memory();
  // Works out to (4 x 80 + 6) x 2 = 652, the same arithmetic the class uses for its cells.
  std::size_t o = ((5 - 1) * 80 + (7 - 1)) * 2;  // row 5, column 7
  m[o] = 3;
  m[o + 1] = 0x8E;
  EXPECT_EQ(s.cell(7, 5), (Cell{3, 0x8E}));
}

TEST(TextScreen, BiosCharacterWriteWrapsWithoutMovingTheCursor) {
  TextScreen s;
  s.set_cursor(79, 1);
  // Four copies from column 79 fill 79 and 80 of row 1, then 1 and 2 of row 2.
  s.write_char_attr(0xCD, 0x3F, 4);
  EXPECT_EQ(s.cell(80, 1), (Cell{0xCD, 0x3F}));
  EXPECT_EQ(s.cell(2, 2), (Cell{0xCD, 0x3F}));
  EXPECT_EQ(s.cell(3, 2), (Cell{' ', 0x07}));
  EXPECT_EQ(s.cursor_column(), 79);
  EXPECT_EQ(s.read_char_attr(), (Cell{0xCD, 0x3F}));
  s.set_cursor(80, 25);
  s.write_char_attr('x', 7, 5);  // stops at the end of the screen
  EXPECT_EQ(s.cell(80, 25).ch, 'x');
}

TEST(TextScreen, FormattedOutput) {
  TextScreen s;
  // The fields are 6, 5 and 2 characters wide, with two bars between them: 15 columns.
  s.cprintf("%-6s|%5.2f|%d", "ab", 3.14159, -7);
  EXPECT_EQ(row_part(s, 1, 1, 15), "ab    | 3.14|-7");
}

TEST(TextScreen, CodePageToUtf8) {
  EXPECT_EQ(pc::cp437_to_utf8("\xC9\xCD\xBB\xB3\xC4"), "╔═╗│─");
  // The space after \x10 is needed: A is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(pc::cp437_to_utf8("\x18\x19\x10 A\xE6"), "↑↓► Aµ");
}

}  // namespace
