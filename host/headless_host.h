// The headless host: the emulated PC without a window, for tests and scripts.  Keys
// come from a script, each delivered only when the program waits for a key or polls an
// empty keyboard (so programs that throw typed-ahead keys away see them as a user typed
// them); the screen comes back as text rows with attributes, as pixels and as a PNG,
// and in a graphics mode also as the log of texts drawn (position, colour, text).  When the
// script has run out and the program wants input again, the program is ended cleanly
// (pc::ProgramEnd with reason ScriptEnded) and ran_out() tells so: host::dos_main then
// exits with script_ran_out_status and says so on standard error, so a script that was
// too short is not taken for a program that finished.
//
// Script: characters stand for themselves (typed with Shift where needed; line ends in
// the script are ignored), and tokens in braces are one delivery each:
//   {Enter} {Esc} {Tab} {Bksp} {Space} {F1}..{F12}
//   {Up} {Down} {Left} {Right} {Home} {End} {PgUp} {PgDn} {Ins} {Del}   the grey keys
//   {Kp0}..{Kp9} {KpDot} {KpPlus} {KpMinus} {KpStar} {KpSlash} {KpEnter}  the keypad
//   {Shift+F6} {Ctrl+Left} {Alt+Q} {Ctrl+Alt+X}     modifiers held around a key
//   {CapsLock} {NumLock} {ScrollLock}               the lock keys (toggle their state)
//   {CtrlBreak} {PrtSc}
//   {A} {;} ...   any key by the name pc::key_layout() gives it (key_layout.h)
//   {wait N}      the next N times the program waits or polls, nothing comes
//   {time MS}     the virtual clock moves on MS milliseconds
//   {mouse X Y}   the pointer moves to X, Y (the driver's co-ordinates)
//   {down left} {up left} {click left}   a mouse button (left, right, middle)
//   {snap NAME}   calls on_snap(NAME) with the screen as it is (no delivery)
//   {await TEXT}  waits until TEXT (the rest of the token, blanks included) is on the
//                 screen (a text row, or a text drawn in graphics); the program's turns
//                 pass with nothing delivered meanwhile.  After await_turns turns
//                 without it the program is ended and await_failed() names the text.
//   {{            a "{" typed
#pragma once

#include <cstdint>
#include <functional>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/machine.h"

namespace host {

// The exit status of a headless run whose script ran out before the program ended.
inline constexpr int script_ran_out_status = 3;

class HeadlessHost : public pc::Host {
 public:
  static constexpr int await_turns = 1000;

  // Throws std::invalid_argument naming a token it does not know.
  explicit HeadlessHost(std::string_view script = {});

  void idle(pc::Machine& m, const pc::Idle& idle) override;
  void beep(pc::Machine& m, int hz, int ms) override { ++beeps_; }

  // Tokens not yet delivered.
  std::size_t remaining() const { return tokens_.size() - next_; }
  int beeps() const { return beeps_; }
  // How often the program waited for a key or polled an empty keyboard.
  int waits() const { return waits_; }
  int polls() const { return polls_; }

  std::function<void(pc::Machine&, const std::string& name)> on_snap;

  // The script ran out while the program still wanted input, at a key wait or at a poll.
  bool ran_out() const { return ran_out_ != RanOut::No; }
  bool ran_out_at_key_wait() const { return ran_out_ == RanOut::KeyWait; }
  // The text of an {await} that did not appear (empty when none failed).
  const std::string& await_failed() const { return await_failed_; }

  // The virtual clock moves on `ms` milliseconds with every key the script delivers
  // (characters and key tokens), so rules on keys held or typed fast can be scripted;
  // host::dos_main takes it from SUITE_PC_KEY_STEP_MS.  0 (the default): keys take no
  // time.
  void set_key_step_ms(int ms) { key_step_ms_ = ms < 0 ? 0 : ms; }

 private:
  struct Token {
    enum class Kind { Char, Key, Wait, Time, MouseMove, MouseButton, Snap, Await } kind;
    char ch = 0;
    uint8_t scan = 0;
    bool grey = false;
    uint8_t modifiers = 0;
    int a = 0, b = 0;  // wait count / time / x, y / button, action
    std::string name;
  };
  static Token parse_token(const std::string& body);
  void deliver(pc::Machine& m, const Token& t);

  std::vector<Token> tokens_;
  std::size_t next_ = 0;
  int pending_waits_ = 0;
  int beeps_ = 0, waits_ = 0, polls_ = 0;
  enum class RanOut { No, KeyWait, Poll } ran_out_ = RanOut::No;
  std::string await_failed_;
  int await_spent_ = 0;
  int key_step_ms_ = 0;
};

// Whether a text stands on the screen: in a text row (code page 437, or its UTF-8), or
// in a text drawn in the graphics mode shown.
bool screen_shows(const pc::Machine& m, const std::string& text);

// The screen's rows as code page 437 bytes (trailing blanks kept) and as UTF-8.
std::vector<std::string> text_rows(const pc::Machine& m);
std::vector<std::string> utf8_rows(const pc::Machine& m);
// The attributes of a row, one byte a cell.
std::vector<uint8_t> attribute_row(const pc::Machine& m, int row);
// A readable dump.  Text modes: each row's text (UTF-8) and under it its attributes in
// hex.  Graphics modes: the mode's size, then a line per text drawn, "x,y colour text"
// (UTF-8; "x,y colour ^text" for vertical text).
std::string dump_screen(const pc::Machine& m);
// The display's pixels, 0xFFRRGGBB (blinking cells and the cursor in their visible
// phase, the mouse pointer over it when shown).
pc::Frame screen_pixels(const pc::Machine& m);
// The texts drawn in the graphics mode shown, in drawing order (empty in text modes).
const std::vector<pc::gfx::TextRecord>& graphics_texts(const pc::Machine& m);
// The display as a PNG (blinking cells and the cursor in their visible phase).
bool write_screen_png(const pc::Machine& m, const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace host
