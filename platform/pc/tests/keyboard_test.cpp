// The PC keyboard: BIOS words, shift and lock state, buffer, traps, and the one layout table.
#include "platform/pc/keyboard.h"
#include "platform/pc/key_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace pc;

// Empties the buffer first, so the word returned belongs to this key; FFFFh means that the key
// gave none. Lock states outlast the call, which the lock tests below depend on.
uint16_t tap_word(Keyboard& k, uint8_t scan, bool grey = false, uint8_t mods = 0) {
  k.flush();
  k.tap(scan, grey, mods);
  auto e = k.take();
  return e ? e->word : 0xFFFF;
}

TEST(Keyboard, WordsOfPlainAndShiftedKeys) {
  struct Case {
    uint8_t scan;
    bool grey;
    uint8_t mods;
    uint16_t word;
  };
  const uint8_t S = shift::LeftShift, C = shift::Ctrl, A = shift::Alt;
  // The high byte is mostly the scan code and the low byte the character: key 1Eh gives 1E61 for
  // a, 1E41 for A, 1E01 with Ctrl and 1E00 with Alt. Some combinations have a high byte of their
  // own, such as 78h for Alt-1 and 59h for Shift-F6. Grey keys carry a mark E0h, low for the
  // arrows (48E0) and high for Enter and the slash (E00D, E02F).
  const Case cases[] = {
      {0x1E, false, 0, 0x1E61},     {0x1E, false, S, 0x1E41},     {0x1E, false, C, 0x1E01},
      {0x1E, false, A, 0x1E00},     {0x2E, false, C, 0x2E03},     {0x02, false, S, 0x0221},
      {0x03, false, C, 0x0300},     {0x02, false, A, 0x7800},     {scan::Enter, false, 0, 0x1C0D},
      {scan::Esc, false, 0, 0x011B}, {scan::Backspace, false, 0, 0x0E08}, {scan::Tab, false, S, 0x0F00},
      {scan::F1, false, 0, 0x3B00}, {scan::F6, false, S, 0x5900},  {scan::F10, false, C, 0x6700},
      {scan::F2, false, A, 0x6900}, {scan::F11, false, 0, 0x8500}, {scan::F12, false, S, 0x8800},
      {scan::Space, false, 0, 0x3920}, {scan::Enter, true, 0, 0xE00D}, {scan::Slash, true, 0, 0xE02F},
      {scan::Up, true, 0, 0x48E0},  {scan::Left, true, C, 0x73E0},  {scan::Right, true, A, 0x9D00},
      {scan::PgDn, true, 0, 0x51E0}, {scan::Del, true, 0, 0x53E0},
  };
  Keyboard k;
  for (const Case& c : cases) {
    // The casts to int make the stream print numbers, since it would write a uint8_t as a
    // character.
    SCOPED_TRACE(testing::Message() << std::hex << int(c.scan) << " mods " << int(c.mods));
    EXPECT_EQ(tap_word(k, c.scan, c.grey, c.mods), c.word);
  }
}

TEST(Keyboard, KeypadFollowsNumLockAndGreyKeysDoNot) {
  Keyboard k;
  // An assertion that stops the test, because the words below hold only with Num Lock on.
  ASSERT_TRUE(k.shift_state() & shift::NumLock);  // on after the BIOS's start
  EXPECT_EQ(tap_word(k, scan::Up), 0x4838);         // keypad 8 gives the digit
  EXPECT_EQ(tap_word(k, scan::Up, false, shift::LeftShift), 0x4800);  // Shift reverses
  EXPECT_EQ(tap_word(k, scan::Up, true), 0x48E0);   // the grey arrow stays an arrow
  k.tap(scan::NumLock);
  EXPECT_FALSE(k.shift_state() & shift::NumLock);
  EXPECT_EQ(tap_word(k, scan::Up), 0x4800);
  EXPECT_EQ(tap_word(k, scan::Up, false, shift::LeftShift), 0x4838);
  EXPECT_EQ(tap_word(k, scan::Up, true), 0x48E0);
  EXPECT_EQ(tap_word(k, scan::Up, false, shift::Ctrl), 0x8D00);
}

TEST(Keyboard, ClassicServiceHidesTheGreyKeysMark) {
  // A mark in the low byte becomes 0, so 48E0 turns into 4800. A mark in the high byte gives way
  // to the key's scan code, so E00D turns into 1C0D. A word without a mark is unchanged.
  EXPECT_EQ((KeyEvent{0x48E0, true, 0}).classic_word(), 0x4800);
  EXPECT_EQ((KeyEvent{0xE00D, true, 0}).classic_word(), 0x1C0D);
  EXPECT_EQ((KeyEvent{0xE02F, true, 0}).classic_word(), 0x352F);
  EXPECT_EQ((KeyEvent{0x1E61, false, 0}).classic_word(), 0x1E61);
}

TEST(Keyboard, CapsLockShiftsLettersOnlyAndIsRecordedWithEachKey) {
  Keyboard k;
  k.tap(scan::CapsLock);
  EXPECT_TRUE(k.shift_state() & shift::CapsLock);
  EXPECT_EQ(tap_word(k, 0x1E), 0x1E41);
  // Shift and Caps Lock cancel each other on a letter, while the digit below stays a 1 under Caps
  // Lock.
  EXPECT_EQ(tap_word(k, 0x1E, false, shift::LeftShift), 0x1E61);
  EXPECT_EQ(tap_word(k, 0x02), 0x0231);
  k.flush();
  k.tap(scan::Left, true);
  auto e = k.take();
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->grey);
  // Num Lock is on from the start and Caps Lock from the tap above. The event keeps the state that
  // held when its key was struck.
  EXPECT_EQ(e->shift_state & (shift::CapsLock | shift::NumLock), shift::CapsLock | shift::NumLock);
  k.tap(scan::CapsLock);
  EXPECT_FALSE(k.shift_state() & shift::CapsLock);
}

TEST(Keyboard, HeldModifiersShowInTheShiftState) {
  Keyboard k;
  k.press(scan::LShift);
  k.press(scan::Ctrl, true);
  // The mask leaves out the lock bits, as Num Lock is on all through this test.
  EXPECT_EQ(k.shift_state() & 0x0F, shift::LeftShift | shift::Ctrl);
  k.release(scan::Ctrl, true);
  k.release(scan::LShift);
  EXPECT_EQ(k.shift_state() & 0x0F, 0);
  k.tap(scan::ScrollLock);
  EXPECT_TRUE(k.shift_state() & shift::ScrollLock);
  EXPECT_FALSE(k.ready());  // the lock keys give no key word
}

TEST(Keyboard, ConsoleStreamGivesZeroThenTheScanCode) {
  Keyboard k;
  k.type('a');
  k.tap(scan::F1);
  k.tap(scan::Down, true);
  std::vector<int> got;
  while (auto c = k.take_char()) got.push_back(*c);
  // A letter is one item, and a key without a character is two. The grey arrow's word is 50E0, but
  // the stream must give 0 and 50h, not its mark E0h.
  EXPECT_EQ(got, (std::vector<int>{'a', 0, 0x3B, 0, 0x50}));
  k.unget_char('z');
  EXPECT_EQ(k.take_char(), 'z');
}

TEST(Keyboard, CtrlBreakEmptiesTheBufferAndRaisesTheFlag) {
  Keyboard k;
  k.type('x');
  k.type('y');
  k.tap(scan::ScrollLock, false, shift::Ctrl);
  EXPECT_TRUE(k.break_flag());
  auto e = k.take();
  ASSERT_TRUE(e);
  // The break clears x and y and leaves a single word 0000 in the buffer, so one take still
  // succeeds and the next finds nothing.
  EXPECT_EQ(e->word, 0x0000);
  EXPECT_FALSE(k.ready());
  EXPECT_FALSE(k.shift_state() & shift::ScrollLock);  // Ctrl-Break does not toggle it
  k.clear_break_flag();
  EXPECT_FALSE(k.break_flag());
}

TEST(Keyboard, BufferHoldsFifteenKeys) {
  Keyboard k;
  // Five more than fit. The BIOS buffer has 16 places and keeps one free to tell full from empty,
  // so the extra keys are dropped.
  for (int i = 0; i < 20; ++i) k.type('a');
  int n = 0;
  while (k.take()) ++n;
  EXPECT_EQ(n, 15);
}

TEST(Keyboard, TypingCharactersFindsTheirKeys) {
  Keyboard k;
  const std::string text = "Az9!~|?{ ";
  for (char c : text) ASSERT_TRUE(k.type(c)) << c;
  std::string got;
  while (auto e = k.take()) got.push_back(char(e->character()));
  EXPECT_EQ(got, text);
  k.tap(scan::CapsLock);
  k.type('Q');
  k.type('q');
  // With Caps Lock on, type must still give the character asked for: Q (51h) now needs no Shift
  // and q (71h) does, the reverse of the usual.
  EXPECT_EQ(k.take()->word, 0x1051);
  EXPECT_EQ(k.take()->word, 0x1071);
  EXPECT_FALSE(k.type('\x01'));
}

TEST(Keyboard, TrapSeesKeysWithTheirShiftStateAndMayConsumeThem) {
  Keyboard k;
  std::vector<std::pair<int, int>> seen;
  k.trap = [&](uint8_t s, bool grey, uint8_t state) {
    // The scan code fills eight bits, so bit 8 is free to record a grey key.
    seen.push_back({s | (grey ? 0x100 : 0), state});
    return s == scan::F5;  // F5 is bound; other keys go on to the buffer
  };
  k.tap(scan::F5);
  k.tap(scan::ScrollLock);  // bound with Num Lock by one program
  k.tap(scan::Up, true);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::pair<int, int>{scan::F5, shift::NumLock}));
  // The trap runs before the lock changes, so the state it sees for Scroll Lock does not yet have
  // that key's own bit.
  EXPECT_EQ(seen[1], (std::pair<int, int>{scan::ScrollLock, shift::NumLock}));
  EXPECT_EQ(seen[2].first, 0x100 | scan::Up);
  // F5 was consumed and Scroll Lock gives no word, so the arrow is the first and only key in the
  // buffer.
  EXPECT_EQ(k.take()->word, 0x48E0);
  EXPECT_FALSE(k.ready());
}

TEST(Keyboard, PrintScreenCallsItsHandlerOnly) {
  Keyboard k;
  int dumps = 0;
  k.on_print_screen = [&] { ++dumps; };
  // Print Screen arrives in two forms, as the grey key or as Shift with the keypad star. The star
  // alone is an ordinary key and types its character.
  k.tap(scan::KpStar, true);
  k.tap(scan::KpStar, false, shift::LeftShift);
  EXPECT_EQ(dumps, 2);
  EXPECT_FALSE(k.ready());
  k.tap(scan::KpStar);
  EXPECT_EQ(k.take()->word, 0x372A);
}

TEST(KeyLayout, EveryPrintableCharacterHasOneKeyThatTypesIt) {
  for (int c = 32; c <= 126; ++c) {
    SCOPED_TRACE(c);
    auto k = key_for_char(char(c));
    ASSERT_TRUE(k);
    EXPECT_FALSE(k->key->grey);
    // A new keyboard for each character, so that no lock or leftover key passes from one to the
    // next.
    Keyboard kb;
    kb.set_locks(false, true, false);
    kb.tap(k->key->scan, false, k->shift ? shift::LeftShift : 0);
    auto e = kb.take();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->character(), c);
  }
  EXPECT_EQ(key_for_char('*')->key->scan, 0x09);  // Shift-8, not the keypad's
  EXPECT_EQ(key_for_char('\r')->key->scan, scan::Enter);
  EXPECT_FALSE(key_for_char('\x7f'));
}

TEST(KeyLayout, NamesAreUniqueAndFindTheirKeys) {
  std::set<std::string_view> names;
  // Insertion reports false for a name already in the set, which catches a duplicate row.
  for (const KeyDef& k : key_layout()) {
    EXPECT_TRUE(names.insert(k.name).second) << k.name;
    const KeyDef* found = key_named(k.name);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->scan, k.scan);
    EXPECT_EQ(found->grey, k.grey);
    // Only the scan code is compared, not the row, because several names may belong to one key,
    // such as bksp and backspace.
    EXPECT_EQ(key_at(k.scan, k.grey)->scan, k.scan);
  }
  struct Case {
    const char* name;
    uint8_t scan;
    bool grey;
  };
  // Lookup ignores case. kp7 and HOME share a scan code, so only the grey flag tells them apart,
  // as with Enter and KpEnter.
  const Case cases[] = {{"Enter", scan::Enter, false}, {"KpEnter", scan::Enter, true}, {"kp7", scan::Home, false},
                        {"HOME", scan::Home, true},    {"prtsc", scan::KpStar, true},  {"F12", scan::F12, false},
                        {"backspace", scan::Backspace, false}, {";", 0x27, false},    {"rctrl", scan::Ctrl, true}};
  for (const Case& c : cases) {
    const KeyDef* k = key_named(c.name);
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(k->scan, c.scan) << c.name;
    EXPECT_EQ(k->grey, c.grey) << c.name;
  }
  EXPECT_FALSE(key_named("f13"));
  EXPECT_EQ(key_at(scan::Backspace, false)->name, "bksp");  // a key's first row is its own
}

}  // namespace
