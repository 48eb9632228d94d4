#include "platform/pc/keyboard.h"

#include <array>
#include <cctype>
#include <cstring>

namespace pc {

namespace {

// The BIOS's translation of the main keys: the word for each scan code unshifted,
// with Shift, with Ctrl and with Alt (0 = the combination gives no key).
struct Row {
  uint16_t normal, shifted, ctrl, alt;
};

constexpr std::array<Row, 0x59> make_table() {
  std::array<Row, 0x59> t{};
  auto set = [&](uint8_t s, uint16_t n, uint16_t sh, uint16_t c, uint16_t a) { t[s] = Row{n, sh, c, a}; };
  auto w = [](uint8_t s, uint8_t ch) { return uint16_t((s << 8) | ch); };
  set(0x01, w(1, 27), w(1, 27), w(1, 27), w(1, 0));
  const char digits[] = "1234567890";
  const char shifted_digits[] = "!@#$%^&*()";
  for (int i = 0; i < 10; ++i) {
    uint8_t s = uint8_t(0x02 + i);
    set(s, w(s, uint8_t(digits[i])), w(s, uint8_t(shifted_digits[i])), 0, w(uint8_t(0x78 + i), 0));
  }
  t[0x03].ctrl = w(0x03, 0);     // Ctrl-2 gives NUL
  t[0x07].ctrl = w(0x07, 0x1E);  // Ctrl-6
  set(0x0C, w(0x0C, '-'), w(0x0C, '_'), w(0x0C, 0x1F), w(0x82, 0));
  set(0x0D, w(0x0D, '='), w(0x0D, '+'), 0, w(0x83, 0));
  set(0x0E, w(0x0E, 8), w(0x0E, 8), w(0x0E, 0x7F), w(0x0E, 0));
  set(0x0F, w(0x0F, 9), w(0x0F, 0), w(0x94, 0), w(0xA5, 0));
  auto letters = [&](uint8_t first, const char* s) {
    for (int i = 0; s[i]; ++i) {
      uint8_t sc = uint8_t(first + i), ch = uint8_t(s[i]);
      set(sc, w(sc, ch), w(sc, uint8_t(ch - 32)), w(sc, uint8_t(ch - 96)), w(sc, 0));
    }
  };
  letters(0x10, "qwertyuiop");
  letters(0x1E, "asdfghjkl");
  letters(0x2C, "zxcvbnm");
  set(0x1A, w(0x1A, '['), w(0x1A, '{'), w(0x1A, 0x1B), w(0x1A, 0));
  set(0x1B, w(0x1B, ']'), w(0x1B, '}'), w(0x1B, 0x1D), w(0x1B, 0));
  set(0x1C, w(0x1C, 13), w(0x1C, 13), w(0x1C, 10), w(0x1C, 0));
  set(0x27, w(0x27, ';'), w(0x27, ':'), 0, w(0x27, 0));
  set(0x28, w(0x28, '\''), w(0x28, '"'), 0, w(0x28, 0));
  set(0x29, w(0x29, '`'), w(0x29, '~'), 0, w(0x29, 0));
  set(0x2B, w(0x2B, '\\'), w(0x2B, '|'), w(0x2B, 0x1C), w(0x2B, 0));
  set(0x33, w(0x33, ','), w(0x33, '<'), 0, w(0x33, 0));
  set(0x34, w(0x34, '.'), w(0x34, '>'), 0, w(0x34, 0));
  set(0x35, w(0x35, '/'), w(0x35, '?'), 0, w(0x35, 0));
  set(0x37, w(0x37, '*'), w(0x37, '*'), w(0x96, 0), w(0x37, 0));
  set(0x39, w(0x39, ' '), w(0x39, ' '), w(0x39, ' '), w(0x39, ' '));
  for (int i = 0; i < 10; ++i) {
    uint8_t s = uint8_t(0x3B + i);
    set(s, w(s, 0), w(uint8_t(0x54 + i), 0), w(uint8_t(0x5E + i), 0), w(uint8_t(0x68 + i), 0));
  }
  set(0x57, w(0x85, 0), w(0x87, 0), w(0x89, 0), w(0x8B, 0));
  set(0x58, w(0x86, 0), w(0x88, 0), w(0x8A, 0), w(0x8C, 0));
  return t;
}

constexpr auto kTable = make_table();

// Keypad keys 47h..53h: without Num Lock (or with it and Shift) the cursor words;
// with Num Lock the digits; with Ctrl the Ctrl words.
constexpr uint16_t kPadCursor[13] = {0x4700, 0x4800, 0x4900, 0x4A2D, 0x4B00, 0x4C00, 0x4D00,
                                     0x4E2B, 0x4F00, 0x5000, 0x5100, 0x5200, 0x5300};
constexpr char kPadDigit[13] = {'7', '8', '9', '-', '4', '5', '6', '+', '1', '2', '3', '0', '.'};
constexpr uint16_t kPadCtrl[13] = {0x7700, 0x8D00, 0x8400, 0x8E00, 0x7300, 0x8F00, 0x7400,
                                   0x9000, 0x7500, 0x9100, 0x7600, 0x9200, 0x9300};
// Grey keys with Alt (the arrows' block).
constexpr uint16_t kGreyAlt[13] = {0x9700, 0x9800, 0x9900, 0, 0x9B00, 0, 0x9D00,
                                   0, 0x9F00, 0xA000, 0xA100, 0xA200, 0xA300};

bool is_letter_scan(uint8_t s) {
  return (s >= 0x10 && s <= 0x19) || (s >= 0x1E && s <= 0x26) || (s >= 0x2C && s <= 0x32);
}

}  // namespace

uint16_t KeyEvent::classic_word() const {
  uint8_t s = scan_code(), c = character();
  if (s == 0xE0) return uint16_t(((c == 0x2F ? 0x35 : 0x1C) << 8) | c);
  if (c == 0xE0 && s != 0) return uint16_t(s << 8);
  return word;
}

Keyboard::Keyboard() = default;

std::optional<uint16_t> Keyboard::translate(uint8_t s, bool grey) const {
  bool shifted = (state_ & (shift::LeftShift | shift::RightShift)) != 0;
  bool ctrl = (state_ & shift::Ctrl) != 0, alt = (state_ & shift::Alt) != 0;
  if (s >= 0x47 && s <= 0x53 && s != 0x4A && s != 0x4E && grey) {
    int i = s - 0x47;
    if (alt) return kGreyAlt[i] ? std::optional<uint16_t>(kGreyAlt[i]) : std::nullopt;
    if (ctrl) return uint16_t((kPadCtrl[i] & 0xFF00) | 0xE0);
    return uint16_t((kPadCursor[i] & 0xFF00) | 0xE0);
  }
  if (s >= 0x47 && s <= 0x53) {
    int i = s - 0x47;
    if (alt) return s == 0x4A ? std::optional<uint16_t>(0x4A00) : s == 0x4E ? std::optional<uint16_t>(0x4E00) : std::nullopt;
    if (ctrl) return kPadCtrl[i];
    if (s == 0x4A || s == 0x4E) return kPadCursor[i];
    bool digits = ((state_ & shift::NumLock) != 0) != shifted;
    if (digits) return uint16_t((s << 8) | uint8_t(kPadDigit[i]));
    return kPadCursor[i];
  }
  if (grey && s == 0x35) return uint16_t(alt ? 0xA400 : ctrl ? 0x9500 : 0xE02F);
  if (grey && s == 0x1C) return uint16_t(alt ? 0xA600 : ctrl ? 0xE00A : 0xE00D);
  if (s >= kTable.size()) return std::nullopt;
  const Row& r = kTable[s];
  uint16_t word = 0;
  if (alt) word = r.alt;
  else if (ctrl) word = r.ctrl;
  else {
    bool up = shifted;
    if (is_letter_scan(s) && (state_ & shift::CapsLock)) up = !up;
    word = up ? r.shifted : r.normal;
  }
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
    if (trap) trap(s, grey, state_before);
    return;
  }
  if (trap && !(s == scan::ScrollLock && ctrl) && trap(s, grey, state_before)) return;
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
  uint8_t ch = uint8_t(c);
  if (ch == 13) { tap(scan::Enter); return true; }
  if (ch == 27) { tap(scan::Esc); return true; }
  if (ch == 8) { tap(scan::Backspace); return true; }
  if (ch == 9) { tap(scan::Tab); return true; }
  if (ch < 32 || ch > 126) return false;
  // Find the key that gives the character, unshifted or shifted.
  for (uint8_t s = 1; s < kTable.size(); ++s) {
    const Row& r = kTable[s];
    bool plain = (r.normal & 0xFF) == ch && r.normal != 0;
    bool with_shift = (r.shifted & 0xFF) == ch && r.shifted != 0;
    if (!plain && !with_shift) continue;
    bool need_shift = !plain;
    if (is_letter_scan(s) && (state_ & shift::CapsLock)) need_shift = !need_shift;
    bool has_shift = (state_ & (shift::LeftShift | shift::RightShift)) != 0;
    tap(s, false, need_shift && !has_shift ? shift::LeftShift : 0);
    return true;
  }
  return false;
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
  if (pending_scan_) {
    int c = *pending_scan_;
    pending_scan_.reset();
    return c;
  }
  auto e = take();
  if (!e) return std::nullopt;
  uint8_t c = e->character();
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
