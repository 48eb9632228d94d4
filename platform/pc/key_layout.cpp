/*
 * Builds one table of keys on first use and answers lookups on it by name, by scan code and by
 * character. The table is a function-local static, and a second static holds pointers into it,
 * indexed by grey flag and scan code. Both stay unchanged once built, so the pointers that lookups
 * hand out remain good until the program's statics are destroyed. Character lookup goes through
 * the scan-code index, while name lookup walks the table itself.
 */
#include "platform/pc/key_layout.h"

#include <array>
#include <vector>

#include "platform/pc/keyboard.h"

namespace pc {

namespace {

// Puts the scan code in the high byte and the character in the low one: w(0x1E, 'a') is 1E61h.
constexpr uint16_t w(uint8_t s, uint8_t ch) { return uint16_t((s << 8) | ch); }

// Row order matters: where two rows share a scan code and grey flag, the scan-code index keeps the
// earlier. Names are views, so their characters must outlive the table; hence literals and static
// arrays.
std::vector<KeyDef> make_layout() {
  std::vector<KeyDef> t;
  // Words left out become 0, which is how the Shift, Ctrl, Alt and lock keys get rows that can be
  // looked up but type nothing.
  auto key = [&](std::string_view name, uint8_t s, bool grey, uint16_t n = 0, uint16_t sh = 0, uint16_t c = 0,
                 uint16_t a = 0) { t.push_back(KeyDef{name, s, grey, n, sh, c, a}); };
  using namespace scan;
  key("esc", Esc, false, w(1, 27), w(1, 27), w(1, 27), w(1, 0));
  // The main block by the characters on its keys, row by row.
  static const char digits[] = "1234567890";
  static const char shifted_digits[] = "!@#$%^&*()";
  for (int i = 0; i < 10; ++i) {
    uint8_t s = uint8_t(0x02 + i);
    // Ctrl-2 gives 0300h: its character is 0 but the word is not, so it still counts as a key.
    uint16_t ctrl = s == 0x03 ? w(0x03, 0) : s == 0x07 ? w(0x07, 0x1E) : 0;  // Ctrl-2 NUL, Ctrl-6 RS
    // The Alt words have codes of their own, 78h for "1" up to 81h for "0"; "-" and "=" continue
    // with 82h and 83h.
    key(std::string_view(&digits[i], 1), s, false, w(s, uint8_t(digits[i])), w(s, uint8_t(shifted_digits[i])), ctrl,
        w(uint8_t(0x78 + i), 0));
  }
  key("-", 0x0C, false, w(0x0C, '-'), w(0x0C, '_'), w(0x0C, 0x1F), w(0x82, 0));
  key("=", 0x0D, false, w(0x0D, '='), w(0x0D, '+'), 0, w(0x83, 0));
  key("bksp", Backspace, false, w(0x0E, 8), w(0x0E, 8), w(0x0E, 0x7F), w(0x0E, 0));
  key("backspace", Backspace, false, w(0x0E, 8), w(0x0E, 8), w(0x0E, 0x7F), w(0x0E, 0));
  key("tab", Tab, false, w(0x0F, 9), w(0x0F, 0), w(0x94, 0), w(0xA5, 0));
  static const char letters[] = "qwertyuiopasdfghjklzxcvbnm";
  // Lays `count` letters from index `from` on consecutive scan codes. The three calls take 10, 9
  // and 7 letters, which uses up all 26.
  auto letter_row = [&](uint8_t first, int from, int count) {
    for (int i = 0; i < count; ++i) {
      uint8_t sc = uint8_t(first + i), ch = uint8_t(letters[from + i]);
      // The arithmetic needs lower-case ASCII: 'q' (113) gives 'Q' (81) with Shift and 17 with
      // Ctrl.
      key(std::string_view(&letters[from + i], 1), sc, false, w(sc, ch), w(sc, uint8_t(ch - 32)),
          w(sc, uint8_t(ch - 96)), w(sc, 0));
    }
  };
  letter_row(0x10, 0, 10);
  key("[", 0x1A, false, w(0x1A, '['), w(0x1A, '{'), w(0x1A, 0x1B), w(0x1A, 0));
  key("]", 0x1B, false, w(0x1B, ']'), w(0x1B, '}'), w(0x1B, 0x1D), w(0x1B, 0));
  key("enter", Enter, false, w(0x1C, 13), w(0x1C, 13), w(0x1C, 10), w(0x1C, 0));
  key("ctrl", Ctrl, false);
  letter_row(0x1E, 10, 9);
  key(";", 0x27, false, w(0x27, ';'), w(0x27, ':'), 0, w(0x27, 0));
  key("'", 0x28, false, w(0x28, '\''), w(0x28, '"'), 0, w(0x28, 0));
  key("`", 0x29, false, w(0x29, '`'), w(0x29, '~'), 0, w(0x29, 0));
  key("shift", LShift, false);
  key("\\", 0x2B, false, w(0x2B, '\\'), w(0x2B, '|'), w(0x2B, 0x1C), w(0x2B, 0));
  letter_row(0x2C, 19, 7);
  key(",", 0x33, false, w(0x33, ','), w(0x33, '<'), 0, w(0x33, 0));
  key(".", 0x34, false, w(0x34, '.'), w(0x34, '>'), 0, w(0x34, 0));
  key("/", 0x35, false, w(0x35, '/'), w(0x35, '?'), 0, w(0x35, 0));
  key("rshift", RShift, false);
  key("kpstar", KpStar, false, w(0x37, '*'), w(0x37, '*'), w(0x96, 0), w(0x37, 0));
  key("alt", Alt, false);
  key("space", Space, false, w(0x39, ' '), w(0x39, ' '), w(0x39, ' '), w(0x39, ' '));
  key("capslock", CapsLock, false);
  static const std::string_view fnames[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"};
  for (int i = 0; i < 10; ++i) {
    // Plain words use the key's own scan code; the shifted sets have their own runs, so the tenth
    // key gives 5D00h with Shift, 6700h with Ctrl and 7100h with Alt.
    uint8_t s = uint8_t(F1 + i);
    key(fnames[i], s, false, w(s, 0), w(uint8_t(0x54 + i), 0), w(uint8_t(0x5E + i), 0), w(uint8_t(0x68 + i), 0));
  }
  key("numlock", NumLock, false);
  key("scrolllock", ScrollLock, false);
  // The keypad: the cursor word plain, the digit with Shift (Num Lock swaps them), the
  // Ctrl words; only "-" and "+" have Alt words.
  struct Pad {
    std::string_view name;
    uint8_t scan;
    uint16_t cursor;
    // Not used for "-" and "+", whose `cursor` word already carries the character.
    char digit;
    uint16_t ctrl;
  };
  static const Pad pad[] = {
      {"kp7", Home, 0x4700, '7', 0x7700},  {"kp8", Up, 0x4800, '8', 0x8D00},   {"kp9", PgUp, 0x4900, '9', 0x8400},
      {"kpminus", KpMinus, 0x4A2D, '-', 0x8E00}, {"kp4", Left, 0x4B00, '4', 0x7300}, {"kp5", Kp5, 0x4C00, '5', 0x8F00},
      {"kp6", Right, 0x4D00, '6', 0x7400}, {"kpplus", KpPlus, 0x4E2B, '+', 0x9000}, {"kp1", End, 0x4F00, '1', 0x7500},
      {"kp2", Down, 0x5000, '2', 0x9100},  {"kp3", PgDn, 0x5100, '3', 0x7600},  {"kp0", Ins, 0x5200, '0', 0x9200},
      {"kpdot", Del, 0x5300, '.', 0x9300}};
  for (const Pad& p : pad) {
    // The sign keys give the same word with and without Shift, so Num Lock has nothing to swap on
    // them.
    bool sign = p.scan == KpMinus || p.scan == KpPlus;
    key(p.name, p.scan, false, p.cursor, sign ? p.cursor : w(p.scan, uint8_t(p.digit)), p.ctrl,
        sign ? w(p.scan, 0) : 0);
  }
  key("f11", F11, false, w(0x85, 0), w(0x87, 0), w(0x89, 0), w(0x8B, 0));
  key("f12", F12, false, w(0x86, 0), w(0x88, 0), w(0x8A, 0), w(0x8C, 0));
  // The grey keys: the cursor block's words carry 0E0h as their character.
  key("kpenter", Enter, true, 0xE00D, 0xE00D, 0xE00A, 0xA600);
  key("rctrl", Ctrl, true);
  key("kpslash", Slash, true, 0xE02F, 0xE02F, 0x9500, 0xA400);
  key("prtsc", KpStar, true);
  key("ralt", Alt, true);
  struct Grey {
    std::string_view name;
    uint8_t scan;
    // Only a code, since the character E0h is added below; `alt` is a whole word because its
    // character is 0.
    uint8_t ctrl_scan;
    uint16_t alt;
  };
  static const Grey grey[] = {{"home", Home, 0x77, 0x9700}, {"up", Up, 0x8D, 0x9800},   {"pgup", PgUp, 0x84, 0x9900},
                              {"left", Left, 0x73, 0x9B00}, {"right", Right, 0x74, 0x9D00}, {"end", End, 0x75, 0x9F00},
                              {"down", Down, 0x91, 0xA000}, {"pgdn", PgDn, 0x76, 0xA100}, {"ins", Ins, 0x92, 0xA200},
                              {"del", Del, 0x93, 0xA300}};
  // Home gives 47E0h plain or shifted and 77E0h with Ctrl; the E0h tells it from the keypad's
  // 4700h.
  for (const Grey& g : grey) key(g.name, g.scan, true, w(g.scan, 0xE0), w(g.scan, 0xE0), w(g.ctrl_scan, 0xE0), g.alt);
  return t;
}

const std::vector<KeyDef>& layout() {
  static const std::vector<KeyDef> t = make_layout();
  return t;
}

// Index by scan code, main block/keypad and grey blocks apart; first row of a key wins.
const std::array<std::array<const KeyDef*, 256>, 2>& by_scan() {
  // Scan codes without a key keep a null pointer, which key_at() passes on to its caller.
  static const auto index = [] {
    std::array<std::array<const KeyDef*, 256>, 2> ix{};
    for (const KeyDef& k : layout())
      if (!ix[k.grey][k.scan]) ix[k.grey][k.scan] = &k;
    return ix;
  }();
  return index;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

}  // namespace

std::span<const KeyDef> key_layout() { return layout(); }

// A second name returns its own row: "backspace" and key_at(0x0E, false) give different pointers
// with equal words, so compare scan code and grey flag, not addresses.
const KeyDef* key_named(std::string_view name) {
  for (const KeyDef& k : layout()) {
    if (k.name.size() != name.size()) continue;
    bool same = true;
    // Only the argument is lowered, so names in the table must be lower case. The size test above
    // keeps both indexes in range.
    for (std::size_t i = 0; i < name.size() && same; ++i) same = k.name[i] == lower(name[i]);
    if (same) return &k;
  }
  return nullptr;
}

const KeyDef* key_at(uint8_t scan, bool grey) { return by_scan()[grey ? 1 : 0][scan]; }

bool is_letter_key(const KeyDef& k) {
  uint8_t s = k.scan;
  // The gaps between the ranges hold other keys, such as "[" to Ctrl at 1Ah to 1Dh.
  return !k.grey && ((s >= 0x10 && s <= 0x19) || (s >= 0x1E && s <= 0x26) || (s >= 0x2C && s <= 0x32));
}

bool is_keypad_digit_key(const KeyDef& k) {
  // The grey test is needed because the cursor block shares these scan codes. The "." key counts
  // as a digit key here.
  return !k.grey && k.scan >= 0x47 && k.scan <= 0x53 && k.scan != scan::KpMinus && k.scan != scan::KpPlus;
}

std::optional<CharKey> key_for_char(char c) {
  uint8_t ch = uint8_t(c);
  // With 0 ruled out, words whose character is 0, such as those of the function keys or Shift-Tab,
  // can never match below.
  if (ch != 13 && ch != 27 && ch != 8 && ch != 9 && (ch < 32 || ch > 126)) return std::nullopt;
  // In scan-code order, the main block before the keypad: "*" is Shift-8, not the pad's.
  for (int s = 1; s < 0x47; ++s) {
    const KeyDef* k = key_at(uint8_t(s), false);
    if (!k || s == scan::KpStar) continue;
    // Plain is tried before Shift, so Enter, whose two words are equal, reports no Shift. '%'
    // fails on plain 0635h and matches the shifted 0625h of the "5" key.
    if (k->normal != 0 && (k->normal & 0xFF) == ch) return CharKey{k, false};
    if (k->shifted != 0 && (k->shifted & 0xFF) == ch) return CharKey{k, true};
  }
  return std::nullopt;
}

}  // namespace pc
