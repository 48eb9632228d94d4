// Menus, the help bar, boxes and highlights of the console library on the headless PC.
#include "conlib/menu.h"

#include <gtest/gtest.h>

#include "host/testing/session.h"

namespace {

using host::testing::Session;

// Ten entries in four columns and three rows, painted as "E1".."E10" in attribute 07h.
conlib::menu_info grid_menu(int selection) {
  conlib::menu_info m;
  m.x_pos = 5;
  m.y_pos = 3;
  m.bar_width = 8;
  m.bar_height = 1;
  m.horiz_spacing = 10;
  m.vert_spacing = 2;
  m.horiz_entries = 4;
  m.vert_entries = 3;
  m.num_entries = 10;
  m.selection = int16_t(selection);
  m.hl_attr = 0x70;
  m.ib_attr = 0;
  m.exit_keys = "\r\033";
  return m;
}

void paint_grid(const conlib::menu_info& m) {
  for (int n = 1; n <= m.num_entries; ++n) {
    int col = m.x_pos + ((n - 1) % m.horiz_entries) * m.horiz_spacing;
    int row = m.y_pos + ((n - 1) / m.horiz_entries) * m.vert_spacing;
    pc::gotoxy(col, row);
    pc::textattr(0x07);
    pc::cprintf(" E%-5d ", n);
  }
}

int run_menu(conlib::menu_info* m, const char* keys) {
  Session s(keys);
  int result = -100;
  s.run([&] {
    paint_grid(*m);
    result = conlib::do_menu(m);
  });
  return result;
}

TEST(DoMenu, WrapTableOfTheGrid) {
  struct Case {
    int start;
    const char* key;
    int expected;
  } cases[] = {
      {10, "{Right}", 1}, {1, "{Left}", 10}, {4, "{Right}", 5},  {5, "{Left}", 4},
      {3, "{Up}", 7},     {7, "{Down}", 3},  {1, "{Up}", 9},     {4, "{Up}", 8},
      {9, "{Down}", 1},   {8, "{Down}", 4},  {2, "{Down}", 6},   {6, "{Up}", 2},
      {10, "{Down}", 2},  {2, "{Up}", 10},   {6, "{Home}", 6},   {6, "{PgDn}", 6},
  };
  for (const auto& c : cases) {
    auto m = grid_menu(c.start);
    std::string keys = std::string(c.key) + "{Enter}";
    EXPECT_EQ(run_menu(&m, keys.c_str()), (c.expected << 8) | 13) << c.start << " " << c.key;
    EXPECT_EQ(m.selection, c.expected);
  }
}

TEST(DoMenu, SingleEntryMenuStaysOnItsEntry) {
  auto m = grid_menu(1);
  m.horiz_entries = m.vert_entries = m.num_entries = 1;
  EXPECT_EQ(run_menu(&m, "{Up}{Down}{Left}{Right}{Enter}"), 0x010D);
}

TEST(DoMenu, PagingKeysEndTheMenuOnlyWhenAsked) {
  struct Case {
    const char* key;
    int low;
  } cases[] = {{"{Home}", 0xF9}, {"{End}", 0xFF}, {"{PgUp}", 0xF7}, {"{PgDn}", 0xFD}};
  for (const auto& c : cases) {
    auto m = grid_menu(6);
    m.ret_on_pupdhe = 1;
    EXPECT_EQ(run_menu(&m, c.key), (6 << 8) | c.low) << c.key;
  }
  auto m = grid_menu(6);
  EXPECT_EQ(run_menu(&m, "{Home}{End}{Esc}"), (6 << 8) | 27);
}

TEST(DoMenu, OtherKeysAreIgnoredAndExitKeysAreCaseSensitive) {
  auto m = grid_menu(2);
  m.exit_keys = "iIq";
  EXPECT_EQ(run_menu(&m, "x{F1}{Ins}{Del}{Enter}Q{Right}q"), (3 << 8) | 'q');
  // A script that runs out before an exit key: the menu was still waiting.
  m = grid_menu(2);
  EXPECT_EQ(run_menu(&m, "Zz{Tab}"), -100);
}

TEST(DoMenu, HighlightMovesAndTheInfoBarFollows) {
  std::vector<std::string> texts;
  for (int i = 1; i <= 10; ++i) texts.push_back("Help for entry " + std::to_string(i));
  auto m = grid_menu(1);
  m.ib_attr = 0x1E;
  m.ib_row = 24;
  m.ib_l_col = 11;
  m.ib_r_col = 70;  // 60 columns
  m.info_bar_text = &texts;
  Session s("{Right}{Down}{snap a}{Enter}");
  int r = 0;
  s.run([&] {
    paint_grid(m);
    r = conlib::do_menu(&m);
  });
  EXPECT_EQ(r, (6 << 8) | 13);
  const auto& a = s.snaps.at("a");
  // Entry 6 (row 2, column 2) is highlighted, its text kept; entry 1 is back to 07h.
  for (int c = 15; c < 23; ++c) EXPECT_EQ(a.attr(c, 5), 0x70) << c;
  EXPECT_EQ(a.text(15, 5, 8), " E6     ");
  EXPECT_EQ(a.attr(14, 5), 0x07);
  EXPECT_EQ(a.attr(23, 5), 0x07);
  for (int c = 5; c < 13; ++c) EXPECT_EQ(a.attr(c, 3), 0x07);
  EXPECT_EQ(a.attr(15, 3), 0x07);  // entry 2, highlighted on the way, restored
  // "Help for entry 6" (16 characters) in a 60-column bar starts at bar column 22.
  EXPECT_EQ(a.text(11, 24, 60), std::string(21, ' ') + "Help for entry 6" + std::string(23, ' '));
  EXPECT_EQ(a.attr(11, 24), 0x1E);
  EXPECT_EQ(a.attr(70, 24), 0x1E);
  EXPECT_EQ(a.attr(71, 24), 0x07);
  // The highlight and the info bar stay after the menu ends.
  EXPECT_EQ(s.screen().attr(15, 5), 0x70);
  EXPECT_EQ(s.screen().text(11, 24, 60), a.text(11, 24, 60));
}

TEST(DoMenu, FailuresReturnMinusOne) {
  // No memory for the save buffer: the error pop-up, then -1.
  pc::Config small;
  small.free_memory = 16;
  Session s("{snap err}{Enter}", small);
  auto m = grid_menu(1);
  int r = 0;
  s.run([&] { r = conlib::do_menu(&m); });
  EXPECT_EQ(r, -1);
  EXPECT_NE(s.snaps.at("err").row(6).find("Unable to allocate more ram; out of memory - do_menu"),
            std::string::npos);
  // A menu area off the screen: -1 without a message (no key is read).
  Session t("");
  m = grid_menu(1);
  m.y_pos = 24;
  r = 0;
  t.run([&] { r = conlib::do_menu(&m); });
  EXPECT_EQ(r, -1);
  EXPECT_TRUE(t.ended);
}

TEST(Helpbar, TextsCentredCutAndTheAttributeRestored) {
  Session s("");
  s.run([&] {
    pc::textattr(0x07);
    std::vector<std::string> texts = {"abcdefghij", "0123456789ABCDEFGHIJ", "0123456789ABCDEFGHIJKLMNOP", "x"};
    conlib::display_helpbar(&texts, 1, 10, 21, 40, 0x4F);  // 20 columns, 10 characters
    EXPECT_EQ(host::testing::Screen(pc::machine()).text(21, 10, 20), "    abcdefghij      ");
    EXPECT_EQ(pc::machine().screen().attribute(), 0x07);
    EXPECT_EQ(pc::gettextinfo().winright, 80);
    conlib::display_helpbar(&texts, 2, 11, 21, 40, 0x4F);  // as wide as the bar
    conlib::display_helpbar(&texts, 3, 12, 21, 40, 0x4F);  // wider: cut
    conlib::display_helpbar(&texts, 9, 13, 21, 40, 0x4F);  // no such text: an empty bar
    host::testing::Screen sc(pc::machine());
    EXPECT_EQ(sc.text(21, 11, 20), "0123456789ABCDEFGHIJ");
    EXPECT_EQ(sc.text(21, 12, 20), "0123456789ABCDEFGHIJ");
    EXPECT_EQ(sc.text(41, 12, 5), "     ");
    EXPECT_EQ(sc.text(21, 13, 20), std::string(20, ' '));
    EXPECT_EQ(sc.attr(40, 13), 0x4F);
    // A bar off the screen draws nothing and clears nothing.
    EXPECT_EQ(conlib::display_helpbar(&texts, 1, 26, 1, 80, 0x4F), 0);
    EXPECT_EQ(conlib::display_helpbar(&texts, 1, 10, 41, 30, 0x4F), 0);
    EXPECT_EQ(host::testing::Screen(pc::machine()).memory, sc.memory);
  });
}

TEST(BoxAndHighlight, FrameOnTheWholeScreenAndRectangles) {
  Session s("");
  s.run([&] {
    host::testing::fill_pattern();
    const conlib::box_info b{'R', 'L', 'T', 'B', '1', '2', '3', '4', 1, 1, 80, 25, 0x1F};
    conlib::box(&b);
    host::testing::Screen sc(pc::machine());
    EXPECT_EQ(sc.row(1), "3" + std::string(78, 'T') + "1");
    EXPECT_EQ(sc.row(25), "4" + std::string(78, 'B') + "2");  // no scroll at the last cell
    EXPECT_EQ(sc.ch(1, 12), 'L');
    EXPECT_EQ(sc.ch(80, 12), 'R');
    EXPECT_EQ(sc.attr(80, 25), 0x1F);
    EXPECT_EQ(sc.ch(2, 2), uint8_t('A' + (2 * 7 + 2) % 26));  // the inside untouched

    EXPECT_EQ(conlib::high_lite(3, 10, 4, 12, 0x70), 0);
    host::testing::Screen hl(pc::machine());
    EXPECT_EQ(hl.attr(10, 3), 0x70);
    EXPECT_EQ(hl.attr(12, 4), 0x70);
    EXPECT_EQ(hl.attr(13, 4), sc.attr(13, 4));
    EXPECT_EQ(hl.ch(11, 3), sc.ch(11, 3));
    EXPECT_EQ(conlib::high_lite(25, 1, 26, 5, 0x70), -1);
    EXPECT_EQ(conlib::high_lite(3, 10, 2, 12, 0x70), -1);
  });
}

}  // namespace
