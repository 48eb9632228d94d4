/*
 * Turns physical key presses and releases into 16-bit key words in a bounded queue, and hands them
 * back whole or as a character stream. press() updates the held flags and the state byte, offers
 * the key to the trap, and queues what translate() finds for it; release() rebuilds the modifier
 * bits from the held flags. tap() and type() work through those two. take() and take_char() draw
 * from the same queue, and pending_scan_ keeps the second half of an extended key between two
 * take_char() calls.
 */
#include "platform/pc/keyboard.h"

#include "platform/pc/key_layout.h"

namespace pc {

uint16_t KeyEvent::classic_word() const {
  uint8_t s = scan_code(), c = character();
  // A word with E0h in its high byte is told apart by its character: E02Fh becomes 352Fh, and
  // E00Dh becomes 1C0Dh.
  if (s == 0xE0) return uint16_t(((c == 0x2F ? 0x35 : 0x1C) << 8) | c);
  // 48E0h becomes 4800h. The test on s leaves 00E0h alone, since there E0h is a real character
  // without a scan code.
  if (c == 0xE0 && s != 0) return uint16_t(s << 8);
  return word;
}

Keyboard::Keyboard() = default;

std::optional<uint16_t> Keyboard::translate(uint8_t s, bool grey) const {
  const KeyDef* k = key_at(s, grey);
  if (!k) return std::nullopt;
  bool shifted = (state_ & (shift::LeftShift | shift::RightShift)) != 0;
  uint16_t word = 0;
  // Alt outranks Ctrl, and Ctrl outranks Shift; the locks matter only when neither Alt nor Ctrl is
  // down.
  if (state_ & shift::Alt) word = k->alt;
  else if (state_ & shift::Ctrl) word = k->ctrl;
  else {
    // A lock inverts Shift instead of forcing it, so Shift with Caps Lock on gives a letter's
    // unshifted word.
    if ((is_letter_key(*k) && (state_ & shift::CapsLock)) || (is_keypad_digit_key(*k) && (state_ & shift::NumLock)))
      shifted = !shifted;
    word = shifted ? k->shifted : k->normal;
  }
  // A zero table entry means the key has no word in this combination, so press() queues nothing
  // for it.
  if (word == 0) return std::nullopt;
  return word;
}

void Keyboard::press(uint8_t s, bool grey) {
  auto set_bit = [&](uint8_t bit, bool on) { state_ = on ? uint8_t(state_ | bit) : uint8_t(state_ & ~bit); };
  switch (s) {
    case scan::LShift: lshift_ = true; set_bit(shift::LeftShift, true); return;
    case scan::RShift: rshift_ = true; set_bit(shift::RightShift, true); return;
    case scan::Ctrl: (grey ? rctrl_ : lctrl_) = true; set_bit(shift::Ctrl, true); return;
    case scan::Alt: (grey ? ralt_ : lalt_) = true; set_bit(shift::Alt, true); return;
    case scan::CapsLock:
      // A held key that repeats arrives as further presses; caps_down_ stays set until release(),
      // so the lock flips once per physical press.
      if (!caps_down_) state_ ^= shift::CapsLock;
      caps_down_ = true;
      return;
    case scan::NumLock:
      if (!num_down_) state_ ^= shift::NumLock;
      num_down_ = true;
      return;
    default: break;
  }
  bool ctrl = (state_ & shift::Ctrl) != 0;
  uint8_t state_before = state_;
  if (s == scan::ScrollLock && !ctrl && !grey) {
    if (!scroll_down_) state_ ^= shift::ScrollLock;
    scroll_down_ = true;
    if (trap && trap(s, grey, state_before)) ++trapped_;
    return;
  }
  // Ctrl-Break too goes to the traps first; a trap that takes it stops the break.
  if (trap && trap(s, grey, state_before)) {
    ++trapped_;
    return;
  }
  if (s == scan::ScrollLock) {
    if (ctrl) {  // Ctrl-Break
      buffer_.clear();
      pending_scan_.reset();
      buffer_.push_back(KeyEvent{0x0000, grey, state_});
      break_flag_ = true;
      return;
    }
    return;  // Pause: not modelled as a key
  }
  if (s == scan::KpStar && (grey || (state_ & (shift::LeftShift | shift::RightShift)))) {
    if (on_print_screen) on_print_screen();
    return;
  }
  // With Num Lock on and no Shift, keypad Ins types its digit and leaves the Insert flag alone;
  // Num Lock and Shift together cancel out and toggle it. The flip comes before queueing, so the
  // queued event carries the new state.
  if (s == scan::Ins && !ins_down_ && !(state_ & (shift::Ctrl | shift::Alt))) {
    bool digits = !grey && (((state_ & shift::NumLock) != 0) !=
                            ((state_ & (shift::LeftShift | shift::RightShift)) != 0));
    if (!digits) state_ ^= shift::Insert;
  }
  if (s == scan::Ins) ins_down_ = true;
  auto word = translate(s, grey);
  if (!word) return;
  if (buffer_.size() >= kCapacity) return;  // the BIOS beeped and dropped the key
  buffer_.push_back(KeyEvent{*word, grey, state_});
}

void Keyboard::release(uint8_t s, bool grey) {
  // The modifier bits are derived again from the held flags because two keys share the Ctrl bit
  // and two the Alt bit: letting go of left Ctrl while right Ctrl is down must leave the bit set.
  auto recompute = [&] {
    state_ = uint8_t(state_ & ~(shift::LeftShift | shift::RightShift | shift::Ctrl | shift::Alt));
    if (lshift_) state_ |= shift::LeftShift;
    if (rshift_) state_ |= shift::RightShift;
    if (lctrl_ || rctrl_) state_ |= shift::Ctrl;
    if (lalt_ || ralt_) state_ |= shift::Alt;
  };
  switch (s) {
    case scan::LShift: lshift_ = false; break;
    case scan::RShift: rshift_ = false; break;
    case scan::Ctrl: (grey ? rctrl_ : lctrl_) = false; break;
    case scan::Alt: (grey ? ralt_ : lalt_) = false; break;
    case scan::CapsLock: caps_down_ = false; break;
    case scan::NumLock: num_down_ = false; break;
    case scan::ScrollLock: scroll_down_ = false; break;
    case scan::Ins: ins_down_ = false; break;
    default: break;
  }
  recompute();
}

void Keyboard::release_all() {
  lshift_ = rshift_ = lctrl_ = rctrl_ = lalt_ = ralt_ = false;
  caps_down_ = num_down_ = scroll_down_ = ins_down_ = false;
  // Code 0 matches no case, so this call just recomputes the modifier bits; the lock and Insert
  // toggles stay as they were.
  release(0, false);
}

void Keyboard::tap(uint8_t s, bool grey, uint8_t modifiers) {
  if (modifiers & (shift::LeftShift | shift::RightShift)) press(scan::LShift);
  if (modifiers & shift::Ctrl) press(scan::Ctrl);
  if (modifiers & shift::Alt) press(scan::Alt);
  press(s, grey);
  release(s, grey);
  if (modifiers & shift::Alt) release(scan::Alt);
  if (modifiers & shift::Ctrl) release(scan::Ctrl);
  if (modifiers & (shift::LeftShift | shift::RightShift)) release(scan::LShift);
}

bool Keyboard::type(char c) {
  auto k = key_for_char(c);
  if (!k) return false;
  bool need_shift = k->shift;
  // With Caps Lock on, "a" needs Shift and "A" does not.
  if (is_letter_key(*k->key) && (state_ & shift::CapsLock)) need_shift = !need_shift;
  bool has_shift = (state_ & (shift::LeftShift | shift::RightShift)) != 0;
  tap(k->key->scan, false, need_shift && !has_shift ? shift::LeftShift : 0);
  return true;
}

void Keyboard::push(KeyEvent e) {
  if (buffer_.size() < kCapacity) buffer_.push_back(e);
}

void Keyboard::set_locks(bool caps, bool num, bool scroll) {
  state_ = uint8_t(state_ & ~(shift::CapsLock | shift::NumLock | shift::ScrollLock));
  if (caps) state_ |= shift::CapsLock;
  if (num) state_ |= shift::NumLock;
  if (scroll) state_ |= shift::ScrollLock;
}

uint8_t Keyboard::held_state() const {
  uint8_t b = 0;
  if (lctrl_) b |= 0x01;
  if (lalt_) b |= 0x02;
  if (scroll_down_) b |= 0x10;
  if (num_down_) b |= 0x20;
  if (caps_down_) b |= 0x40;
  if (ins_down_) b |= 0x80;
  return b;
}

std::optional<KeyEvent> Keyboard::peek() const {
  if (buffer_.empty()) return std::nullopt;
  return buffer_.front();
}

std::optional<KeyEvent> Keyboard::take() {
  if (buffer_.empty()) return std::nullopt;
  KeyEvent e = buffer_.front();
  buffer_.pop_front();
  return e;
}

std::optional<int> Keyboard::take_char() {
  // Anything held here comes before the queue: the scan code of an extended key, or a character
  // put back by unget_char().
  if (pending_scan_) {
    int c = *pending_scan_;
    pending_scan_.reset();
    return c;
  }
  auto e = take();
  if (!e) return std::nullopt;
  uint8_t c = e->character();
  // 4800h gives 0 now and 48h on the next call, while 00E0h is returned as the character E0h.
  if (c == 0 || (c == 0xE0 && e->scan_code() != 0)) {
    if (e->word == 0) {
      // Ctrl-Break's 0000h reads as 0 followed by 0 through the console.
      pending_scan_ = 0;
      return 0;
    }
    pending_scan_ = e->scan_code();
    return 0;
  }
  return c;
}

}  // namespace pc
