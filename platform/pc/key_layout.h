// The one keyboard layout of the emulated PC: every physical key of the US 101-key
// keyboard with its name (the headless script's token, also what a window maps its own
// keys to), its scan code, whether it is a grey key, and the words the BIOS puts in the
// buffer for it plain, with Shift, with Ctrl and with Alt.  The keyboard translates
// keys with it, the headless host reads script tokens with it and a window maps its
// keys onto it, so the three cannot disagree.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pc {

struct KeyDef {
  std::string_view name;  // lower case: "enter", "f1", "up", "kp7", "a", "1", ";"
  uint8_t scan;
  bool grey;              // the 101-key keyboard's separate blocks (see Keyboard::press)
  // BIOS words (scan code high, character low; 0 = the combination gives no key).
  // Caps Lock swaps `normal` and `shifted` on the letters, Num Lock on the keypad's
  // digit keys (whose `normal` is the cursor word and `shifted` the digit).
  uint16_t normal = 0, shifted = 0, ctrl = 0, alt = 0;
};

// All keys; a key may appear twice under a second name ("bksp", "backspace"), its first
// row being its own.  Shift, Ctrl and Alt ("shift", "ctrl", "alt", the right-hand ones
// "rshift", "rctrl", "ralt") and the lock keys are in it with no words.
std::span<const KeyDef> key_layout();
// The key of a name, case-insensitive; nullptr for none.
const KeyDef* key_named(std::string_view name);
// The key of a scan code on the main block and keypad (grey false) or the grey blocks.
const KeyDef* key_at(uint8_t scan, bool grey);

// The key that types a character, and whether it needs Shift (Caps Lock not counted):
// code page 437 codes 32..126 and Enter (13), Esc (27), Backspace (8) and Tab (9);
// nullopt for a character no key gives.  Keys of the main block only, so "*", "+", "-"
// and "/" come from their main keys, not the keypad.
struct CharKey {
  const KeyDef* key;
  bool shift;
};
std::optional<CharKey> key_for_char(char c);

// Whether Caps Lock applies to the key (the letters) or Num Lock (the keypad's digits).
bool is_letter_key(const KeyDef& k);
bool is_keypad_digit_key(const KeyDef& k);

}  // namespace pc
