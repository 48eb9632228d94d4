// The error and warning pop-ups: layout, sizes, keys, the screen put back, monochrome attributes.
#include "conlib/popup.h"

#include <gtest/gtest.h>

#include "conlib/build_config.h"
#include "host/testing/session.h"

namespace {

using host::testing::Screen;
using host::testing::Session;

class Popup : public ::testing::Test {};

// One pop-up run: the key it returned and the screen before, while and after the box was up. A key
// still at -100 means the pop-up never returned.
struct Shown {
  int key = -100;
  Screen before, during, after;
  pc::TextInfo info_after{};
};

// Runs one pop-up over a patterned screen. The snapshot command comes ahead of the keys in the
// script, so "box" is taken with the box drawn and waiting, before `keys` answers it. `keys` must
// hold an answer, or the body ends early and `after` stays empty.
Shown show(bool warning, const std::string& message, const char* keys) {
  Session s(std::string("{snap box}") + keys);
  Shown out;
  s.run([&] {
    host::testing::fill_pattern();
    pc::window(5, 5, 20, 10);  // the pop-up works whatever window was in force
    out.before = Screen(pc::machine());
    out.key = warning ? conlib::disp_warning(message) : conlib::disp_error(message);
    out.after = Screen(pc::machine());
    out.info_after = pc::gettextinfo();
  });
  // `at` throws when no snapshot was taken, so a missing box can't pass as an empty screen.
  out.during = s.snaps.at("box");
  return out;
}

TEST_F(Popup, ErrorBoxLayoutAndTheScreenRestoredAfterItsKey) {
  Shown e = show(false, "Disk full", "y");
  EXPECT_EQ(e.key, 'y');
  // 9 characters: raised to 14, so the box is 16 columns wide, columns 33 to 48.
  EXPECT_EQ(e.during.text(33, 5, 16), " ** ERROR **    ");
  // The message starts one column inside the box, at column 34. The fixed lines are centred
  // instead: half the spare width, rounded down, less one. Here 16 - 11 leaves 5, giving 2 - 1 = 1
  // blank before the title.
  EXPECT_EQ(e.during.text(33, 6, 16), " Disk full      ");
  EXPECT_EQ(e.during.text(33, 7, 16), " Press a key    ");
  EXPECT_EQ(e.during.text(32, 6, 1), e.before.text(32, 6, 1));
  EXPECT_EQ(e.during.text(49, 6, 1), e.before.text(49, 6, 1));
  EXPECT_EQ(e.during.attr(33, 5), 0x4F);
  EXPECT_EQ(e.during.attr(35, 7), 0x4F);
  EXPECT_EQ(e.during.attr(34, 6), 0x4E);
  EXPECT_EQ(e.during.attr(33, 6), 0x4F);  // cleared in the frame attribute
  EXPECT_EQ(e.during.row(4), e.before.row(4));
  EXPECT_EQ(e.during.row(8), e.before.row(8));
  // After the key: every cell as it was, the full-screen window in force.
  EXPECT_EQ(e.after.memory, e.before.memory);
  // The window of 5,5 to 20,10 set by show() does not come back, so a caller using a window must
  // set it again after a pop-up.
  EXPECT_EQ(e.info_after.winleft, 1);
  EXPECT_EQ(e.info_after.wintop, 1);
  EXPECT_EQ(e.info_after.winright, 80);
  EXPECT_EQ(e.info_after.winbottom, 25);
}

TEST_F(Popup, WarningBoxLayout) {
  Shown w = show(true, "Modified data will be lost, proceed? (Y/n)", "{Enter}");
  EXPECT_EQ(w.key, 13);
  // 42 characters: 44 columns wide, columns 19 to 62.
  EXPECT_EQ(w.during.text(19, 5, 44), std::string(14, ' ') + "** WARNING **" + std::string(17, ' '));
  // The box is the message plus a blank on each side: 42 + 2 = 44 columns, with (80 - 44) / 2 = 18
  // columns left of it.
  EXPECT_EQ(w.during.text(19, 6, 44), " Modified data will be lost, proceed? (Y/n) ");
  EXPECT_EQ(w.during.text(19, 7, 44), std::string(15, ' ') + "Press a key" + std::string(18, ' '));
  EXPECT_EQ(w.during.attr(34, 5), 0x5F);
  EXPECT_EQ(w.during.attr(20, 6), 0x5E);
  EXPECT_EQ(w.after.memory, w.before.memory);
}

TEST_F(Popup, SizesFromEmptyToLongerThanTheScreen) {
  Shown empty = show(false, "", "x");
  EXPECT_EQ(empty.during.text(33, 5, 16), " ** ERROR **    ");
  EXPECT_EQ(empty.during.text(32, 5, 1), empty.before.text(32, 5, 1));
  EXPECT_EQ(empty.during.text(49, 5, 1), empty.before.text(49, 5, 1));

  const std::string m78(78, 'm');
  // 78 characters and the two blanks fill all 80 columns, the widest box there is.
  Shown full = show(false, m78, "x");
  EXPECT_EQ(full.during.row(6), " " + m78 + " ");
  EXPECT_EQ(full.during.text(1, 5, 80), std::string(33, ' ') + "** ERROR **" + std::string(36, ' '));

  // A longer message is cut at the box's 78 columns; nothing scrolls.
  std::string long_message = std::string(78, 'a') + "TAIL OF THE MESSAGE";
  Shown cut = show(false, long_message, "x");
  EXPECT_EQ(cut.during.row(6), " " + std::string(78, 'a') + " ");
  EXPECT_EQ(cut.during.text(1, 5, 80), full.during.text(1, 5, 80));
  EXPECT_EQ(cut.during.text(1, 7, 80), full.during.text(1, 7, 80));
  EXPECT_EQ(cut.during.row(4), cut.before.row(4));
  EXPECT_EQ(cut.during.row(8), cut.before.row(8));
  EXPECT_EQ(cut.after.memory, cut.before.memory);
}

TEST_F(Popup, AnExtendedKeyAnswersZeroAndIsReadWhole) {
  // An extended key arrives as a zero and then a second code. Were that code left unread, the
  // second pop-up would take it as its answer and the last getch would not get 'q'.
  Session s("{Down}{F1}q");
  std::vector<int> keys;
  s.run([&] {
    keys.push_back(conlib::disp_error("Bad entry"));
    keys.push_back(conlib::disp_warning("Bad entry"));
    keys.push_back(pc::getch());
  });
  EXPECT_EQ(keys, (std::vector<int>{0, 0, 'q'}));
}

TEST_F(Popup, MonochromeAttributesInTheRotavisBuild) {
  {
    conlib::Setup spectro(conlib::Build::spectro);
    spectro.monochrome = true;
    // The spectro build has no monochrome pop-ups.
    Shown colour = show(false, "Disk full", "x");
    EXPECT_EQ(colour.during.attr(35, 5), 0x4F);
  }

  conlib::Setup setup(conlib::Build::rotavis);
  setup.monochrome = true;
  Shown e = show(false, "Disk full", "x");
  EXPECT_EQ(e.during.attr(35, 5), 0x70);
  EXPECT_EQ(e.during.attr(35, 7), 0x70);
  EXPECT_EQ(e.during.attr(34, 6), 0x7F);
  Shown w = show(true, "Disk full", "x");
  // In monochrome the warning swaps the error's pair: bright frame lines and a plain message.
  EXPECT_EQ(w.during.attr(34, 5), 0x7F);
  EXPECT_EQ(w.during.attr(35, 7), 0x7F);
  EXPECT_EQ(w.during.attr(34, 6), 0x70);

  // Changed under the same Setup: the flag is looked up for each pop-up, so colours return at
  // once.
  setup.monochrome = false;
  Shown back = show(true, "Disk full", "x");
  EXPECT_EQ(back.during.attr(34, 5), 0x5F);
  EXPECT_EQ(back.during.attr(34, 6), 0x5E);
}

}  // namespace
