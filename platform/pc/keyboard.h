// The PC's keyboard as the BIOS kept it: physical keys (scan codes of the PC/AT
// keyboard, the grey keys of the 101-key keyboard told apart from the keypad), the
// shift and lock state the PC tracks itself, and the type-ahead buffer of 16-bit key
// words (scan code in the high byte, character in the low byte).
//
// A host presses and releases keys; the program reads key words, or the console's
// character stream in which an extended key arrives as 0 followed by its scan code.
// Nothing here waits: the blocking reads live in pc::Machine, which pumps the host.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace pc {

// Scan codes of the keys (set 1, as the BIOS reports them).
namespace scan {
inline constexpr uint8_t Esc = 0x01, Backspace = 0x0E, Tab = 0x0F, Enter = 0x1C, Ctrl = 0x1D,
    LShift = 0x2A, RShift = 0x36, KpStar = 0x37, Alt = 0x38, Space = 0x39, CapsLock = 0x3A,
    F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42,
    F9 = 0x43, F10 = 0x44, NumLock = 0x45, ScrollLock = 0x46, Home = 0x47, Up = 0x48,
    PgUp = 0x49, KpMinus = 0x4A, Left = 0x4B, Kp5 = 0x4C, Right = 0x4D, KpPlus = 0x4E,
    End = 0x4F, Down = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53, F11 = 0x57, F12 = 0x58,
    Slash = 0x35;
}  // namespace scan

// Bits of the shift-state byte at 0040:0017 (BIOS keyboard function 02h).
namespace shift {
inline constexpr uint8_t RightShift = 0x01, LeftShift = 0x02, Ctrl = 0x04, Alt = 0x08,
    ScrollLock = 0x10, NumLock = 0x20, CapsLock = 0x40, Insert = 0x80;
}

// A key as it went into the buffer: the BIOS word of the enhanced keyboard service
// (function 10h: grey keys carry 0E0h as their character), whether it came from a
// grey key, and the shift-state byte at the moment it was pressed.
struct KeyEvent {
  uint16_t word = 0;
  bool grey = false;
  uint8_t shift_state = 0;

  uint8_t scan_code() const { return uint8_t(word >> 8); }
  uint8_t character() const { return uint8_t(word & 0xFF); }
  // The word as the original keyboard service (function 00h) gave it: no 0E0h
  // characters, and the grey Enter and "/" report the main keys' scan codes.
  uint16_t classic_word() const;
};

class Keyboard {
 public:
  Keyboard();

  // --- host side --------------------------------------------------------------
  // A physical key goes down or up.  `grey` marks the keys of the 101-key keyboard's
  // separate blocks (arrows, Home..PgDn, Ins, Del, keypad "/" and Enter, right Ctrl
  // and Alt).  Shift, Ctrl and Alt change the shift state; Caps, Num and Scroll Lock
  // and Ins toggle their flags when they go down.  Ctrl with Scroll Lock (Ctrl-Break)
  // empties the buffer, stores the word 0000h and raises the break flag, unless a trap
  // takes it.
  void press(uint8_t scan_code, bool grey = false);
  void release(uint8_t scan_code, bool grey = false);
  // Press and release with the given modifiers held (and released again) around it.
  void tap(uint8_t scan_code, bool grey = false, uint8_t modifiers = 0);
  // A printable character typed (code page 437 codes 32..126 map to their keys, with
  // Shift when needed; Caps Lock is taken into account).  False for a character that
  // has no key.
  bool type(char c);
  // A word straight into the buffer (for hosts that know it already).
  void push(KeyEvent e);
  void set_locks(bool caps, bool num, bool scroll);
  void release_all();

  // --- program side -------------------------------------------------------------
  bool ready() const { return !buffer_.empty(); }
  std::optional<KeyEvent> peek() const;
  std::optional<KeyEvent> take();
  void flush() { buffer_.clear(); pending_scan_.reset(); }
  uint8_t shift_state() const { return state_; }
  // Second shift byte (0040:0018): the keys held down (left Ctrl, left Alt, Scroll,
  // Num, Caps, Ins).
  uint8_t held_state() const;

  // The console's character stream: a key with a character gives it; one without
  // (its character is 0 or 0E0h) gives 0 and, on the next read, its scan code.
  bool char_ready() const { return pending_scan_.has_value() || ready(); }
  std::optional<int> take_char();
  // Puts one character back in front of the stream (ungetch).
  void unget_char(int c) { pending_scan_ = c; }

  // Ctrl-Break was pressed since the flag was last cleared.
  bool break_flag() const { return break_flag_; }
  void clear_break_flag() { break_flag_ = false; }

  // Called when Print Screen is pressed (Shift with keypad "*", or the grey PrtSc);
  // the key goes to no buffer.
  std::function<void()> on_print_screen;

  // Key trapping, as the programs that bound keys to handlers had it: called for every
  // key that goes down (not Shift, Ctrl, Alt, Caps or Num Lock; Scroll Lock is
  // reported although it never reaches the buffer, and Ctrl-Break comes as Scroll Lock
  // with Ctrl in the shift state) with the shift state before the key; returning true
  // consumes the key.  A program records the event here and runs its handler at its
  // next poll or when Machine::wait_key_or_trap() returns, so it stays sequential.
  std::function<bool(uint8_t scan_code, bool grey, uint8_t shift_state)> trap;
  // Counts the keys a trap took (returned true for).
  uint64_t trapped() const { return trapped_; }

  static constexpr std::size_t kCapacity = 15;  // the BIOS buffer held 15 keys

 private:
  std::optional<uint16_t> translate(uint8_t scan, bool grey) const;

  std::deque<KeyEvent> buffer_;
  std::optional<int> pending_scan_;
  uint8_t state_ = shift::NumLock;  // the BIOS switched Num Lock on at start
  bool lshift_ = false, rshift_ = false, lctrl_ = false, rctrl_ = false, lalt_ = false,
       ralt_ = false, caps_down_ = false, num_down_ = false, scroll_down_ = false,
       ins_down_ = false;
  bool break_flag_ = false;
  uint64_t trapped_ = 0;
};

}  // namespace pc
