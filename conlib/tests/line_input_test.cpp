// Line input: editing, exit keys, the full field's bell, and clearing a line.
#include "conlib/line_input.h"

#include <gtest/gtest.h>

#include "host/testing/session.h"

namespace {

using host::testing::Screen;
using host::testing::Session;

struct Entry {
  int result = -1000;
  std::string text;
  int bells = 0;
  Screen screen;
};

Entry enter(const std::string& start, int length, const std::string& keys,
            std::string_view exit_keys = "\033", std::string_view extended = "") {
  Session s(keys);
  Entry e;
  e.text = start;
  s.run([&] {
    pc::textattr(0x1E);
    pc::gotoxy(10, 5);
    e.result = conlib::get_input(length, &e.text, exit_keys, extended);
  });
  e.bells = s.machine().bell_count();
  e.screen = s.screen();
  return e;
}

TEST(GetInput, EditingCases) {
  struct Case {
    const char* start;
    int length;
    const char* keys;
    int result;
    const char* text;
  } cases[] = {
      {"ABC", 10, "x{Enter}", 0, "x"},                 // typing replaces the default
      {"ABC", 10, "{Bksp}x{Enter}", 0, "ABx"},         // Backspace first edits it
      {"ABC", 10, "{Left}{Left}z{Enter}", 0, "Az"},    // Left works as Backspace
      {"ABC", 10, "{Enter}", 0, "ABC"},
      {"", 10, "  AB{Enter}", 0, "AB"},                // leading blanks are not stored
      {"", 10, "  {Bksp}A B{Enter}", 0, "A B"},        // ... and Backspace takes them off the screen
      {"", 10, "AB{Bksp}{Bksp} C{Enter}", 0, " C"},    // a blank after a stored character counts
      {"AB", 10, " {Enter}", 0, " "},                  // a field with a default stores blanks
      {"", 10, "a{Tab}{Up}{Del}{F5}b{Enter}", 0, "ab"},  // control and other extended keys
      {"Q", 10, "{Up}a{Enter}", 0, "a"},                 // an ignored key keeps the default
      {"ABCDEFG", 4, "{Enter}", 0, "ABCD"},            // the default is cut to the field
      {"", 120, "{Enter}", 0, ""},
      {"X", 10, "{Esc}", 27, "X"},
      {"X", 10, "ab{Esc}", 27, "ab"},
  };
  for (const auto& c : cases) {
    Entry e = enter(c.start, c.length, c.keys);
    EXPECT_EQ(e.result, c.result) << c.keys;
    EXPECT_EQ(e.text, c.text) << c.keys;
  }
}

TEST(GetInput, ExitKeys) {
  EXPECT_EQ(enter("", 10, "a{F1}", "\033", "\x3B\x44").result, -0x3B);
  EXPECT_EQ(enter("", 10, "a{F10}", "\033", "\x3B\x44").result, -0x44);
  Entry left = enter("AB", 10, "{Left}", "\033", "\x4B");  // an exit key before editing
  EXPECT_EQ(left.result, -0x4B);
  EXPECT_EQ(left.text, "AB");
  Entry cr = enter("", 10, "ok{Enter}", "\r\033");
  EXPECT_EQ(cr.result, 13);
  EXPECT_EQ(cr.text, "ok");
  EXPECT_EQ(enter("", 10, "yn", "Nn").result, 'n');
}

TEST(GetInput, FullFieldRingsTheBellAndDropsTheKey) {
  Entry e = enter("", 3, "abcd {Enter}");
  EXPECT_EQ(e.text, "abc");
  EXPECT_EQ(e.bells, 2);
  EXPECT_EQ(e.screen.text(10, 5, 4), "abc ");
  Entry none = enter("", 3, "ab{Enter}");
  EXPECT_EQ(none.bells, 0);
}

TEST(GetInput, TheFieldOnTheScreen) {
  Session s("{snap start}x{snap typed}{Bksp}{snap erased}{Enter}");
  std::string text = "default";
  s.run([&] {
    host::testing::fill_pattern();
    pc::textattr(0x1E);
    pc::gotoxy(10, 5);
    conlib::get_input(12, &text, "", "");
  });
  const Screen& start = s.snaps.at("start");
  EXPECT_EQ(start.text(10, 5, 12), "default     ");
  for (int c = 10; c < 22; ++c) EXPECT_EQ(start.attr(c, 5), 0x1E) << c;
  EXPECT_EQ(start.attr(22, 5), uint8_t(0x10 + (22 + 5) % 0x60));  // past the field: untouched
  EXPECT_EQ(start.text(9, 5, 1), s.snaps.at("typed").text(9, 5, 1));
  EXPECT_EQ(start.text(22, 5, 1), s.snaps.at("typed").text(22, 5, 1));
  EXPECT_EQ(s.snaps.at("typed").text(10, 5, 12), "x           ");
  EXPECT_EQ(s.snaps.at("erased").text(10, 5, 12), std::string(12, ' '));
  EXPECT_EQ(text, "");
  EXPECT_EQ(s.machine().screen().cursor_column(), 10);
}

TEST(ClrLine, BlanksFromTheColumnAndTheCursorBack) {
  Session s("");
  s.run([&] {
    host::testing::fill_pattern();
    pc::window(11, 3, 60, 10);
    pc::textattr(0x2F);
    pc::gotoxy(40, 4);
    conlib::clrline(5, 46);  // to the window's right edge, without scrolling it
    host::testing::Screen sc(pc::machine());
    EXPECT_EQ(sc.text(15, 6, 46), std::string(46, ' '));
    EXPECT_EQ(sc.attr(60, 6), 0x2F);
    EXPECT_NE(sc.ch(14, 6), ' ');
    EXPECT_NE(sc.ch(61, 6), ' ');
    EXPECT_NE(sc.ch(15, 7), ' ');
    EXPECT_EQ(pc::wherex(), 5);
    EXPECT_EQ(pc::wherey(), 4);
  });
}

}  // namespace
