/*
 * Plays a key script to the emulated PC in place of a user, and reads its display back as text,
 * attributes or pixels. The constructor turns the whole script into tokens before the program
 * starts, so a malformed one throws at once and not halfway through a run. From then on the
 * program sets the pace: its waits and polls call idle(), which looks at the token at next_ and
 * lets the turn pass, hands the token to deliver(), or throws pc::ProgramEnd to end the program.
 * The free functions take the machine as const, and idle() relies on one of them, screen_shows(),
 * to settle an {await}.
 */
#include "host/headless_host.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/pc/key_layout.h"
#include "platform/pc/png_writer.h"

namespace host {

namespace {

std::string lower(std::string s) {
  // The cast matters: std::tolower is undefined for a negative char.
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

int parse_int(const std::string& s, const std::string& body) {
  try {
    std::size_t used = 0;
    int v = std::stoi(s, &used);
    // std::stoi stops at the first character it can't use, so "12x" would pass as 12 without this
    // test. Text without digits and numbers out of range throw inside the try and end in the same
    // message.
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  throw std::invalid_argument("script: bad number in {" + body + "}");
}

int button_number(const std::string& s, const std::string& body) {
  std::string b = lower(s);
  if (b == "left") return 0;
  if (b == "right") return 1;
  if (b == "middle") return 2;
  throw std::invalid_argument("script: unknown mouse button in {" + body + "}");
}

}  // namespace

HeadlessHost::Token HeadlessHost::parse_token(const std::string& body) {
  std::istringstream in(body);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty()) throw std::invalid_argument("script: empty token {}");
  std::string head = lower(words[0]);
  Token t{};
  if (head == "wait" || head == "time") {
    if (words.size() != 2) throw std::invalid_argument("script: {" + body + "} wants one number");
    t.kind = head == "wait" ? Token::Kind::Wait : Token::Kind::Time;
    t.a = parse_int(words[1], body);
    if (t.a < 0) throw std::invalid_argument("script: negative number in {" + body + "}");
    return t;
  }
  if (head == "mouse") {
    if (words.size() != 3) throw std::invalid_argument("script: {" + body + "} wants x and y");
    t.kind = Token::Kind::MouseMove;
    t.a = parse_int(words[1], body);
    t.b = parse_int(words[2], body);
    return t;
  }
  // A lone {Down} or {Up} is an arrow key and must fall through to the key names; with a second
  // word it is a mouse button. No such clash exists for click, so a lone {click} is refused here.
  if ((head == "down" || head == "up" || head == "click") && (words.size() == 2 || head == "click")) {
    if (words.size() != 2) throw std::invalid_argument("script: {" + body + "} wants a button");
    t.kind = Token::Kind::MouseButton;
    t.a = button_number(words[1], body);
    // 1 presses, 0 releases, 2 does both.
    t.b = head == "down" ? 1 : head == "up" ? 0 : 2;
    return t;
  }
  if (head == "await") {
    auto at = body.find_first_not_of(' ');
    // The text is cut from body, not rebuilt from words, to keep its blanks. Five characters of
    // "await" and one separating blank go, so {await  OK} with two blanks looks for " OK".
    std::string rest = body.substr(at + 5);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (rest.find_first_not_of(' ') == std::string::npos) throw std::invalid_argument("script: {await} wants a text");
    t.kind = Token::Kind::Await;
    t.name = rest;
    return t;
  }
  if (head == "snap") {
    t.kind = Token::Kind::Snap;
    t.name = words.size() > 1 ? words[1] : "";
    return t;
  }
  if (words.size() != 1) throw std::invalid_argument("script: unknown token {" + body + "}");
  if (head == "ctrlbreak") {
    t.kind = Token::Kind::Key;
    t.scan = pc::scan::ScrollLock;
    t.modifiers = pc::shift::Ctrl;
    return t;
  }
  // Modifiers joined with "+" in front of a key name ("Ctrl+Alt+X"; "+" itself is the
  // key when it stands last: "Shift++").
  std::string rest = words[0];
  for (;;) {
    // "Ctrl+Alt+X" sheds Ctrl, then Alt, and leaves "X". "Shift++" sheds Shift and leaves "+",
    // whose plus is the last character and ends the loop. An unknown prefix also ends it, and the
    // rest is looked up whole.
    auto plus = rest.find('+');
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    std::string mod = lower(rest.substr(0, plus));
    if (mod == "shift") t.modifiers |= pc::shift::LeftShift;
    else if (mod == "ctrl") t.modifiers |= pc::shift::Ctrl;
    else if (mod == "alt") t.modifiers |= pc::shift::Alt;
    else break;
    rest = rest.substr(plus + 1);
  }
  const pc::KeyDef* key = pc::key_named(rest);
  if (!key) throw std::invalid_argument("script: unknown key {" + body + "}");
  t.kind = Token::Kind::Key;
  t.scan = key->scan;
  t.grey = key->grey;
  return t;
}

HeadlessHost::HeadlessHost(std::string_view script) {
  auto char_token = [](char c) {
    Token t{};
    t.kind = Token::Kind::Char;
    t.ch = c;
    return t;
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    if (c == '\n' || c == '\r') continue;
    if (c == '{') {
      // A doubled brace has to be tested before the search for "}", which would otherwise take it
      // for the start of a token.
      if (i + 1 < script.size() && script[i + 1] == '{') {
        tokens_.push_back(char_token('{'));
        ++i;
        continue;
      }
      // The first "}" closes the token, so an {await} text can't contain one.
      auto close = script.find('}', i + 1);
      if (close == std::string_view::npos) throw std::invalid_argument("script: \"{\" without \"}\"");
      tokens_.push_back(parse_token(std::string(script.substr(i + 1, close - i - 1))));
      i = close;
      continue;
    }
    // Plain characters must be printable ASCII; a tab, for one, has to be written {Tab}. The
    // inside of a token is not checked here, so an {await} text may hold UTF-8.
    if (uint8_t(c) < 32 || uint8_t(c) > 126)
      throw std::invalid_argument("script: a character without a key (code " + std::to_string(uint8_t(c)) + ")");
    tokens_.push_back(char_token(c));
  }
}

void HeadlessHost::deliver(pc::Machine& m, const Token& t) {
  switch (t.kind) {
    case Token::Kind::Char:
      m.keyboard().type(t.ch);
      // The clock moves after the key is entered, so the step falls between this key and the next.
      if (key_step_ms_ > 0) m.clock().advance(uint64_t(key_step_ms_));
      break;
    case Token::Kind::Key:
      m.keyboard().tap(t.scan, t.grey, t.modifiers);
      if (key_step_ms_ > 0) m.clock().advance(uint64_t(key_step_ms_));
      break;
    // idle() deals with an {await} before it would come here.
    case Token::Kind::Await: break;
    case Token::Kind::Wait: pending_waits_ = t.a; break;
    case Token::Kind::Time: m.clock().advance(uint64_t(t.a)); break;
    case Token::Kind::MouseMove: m.mouse().host_move(t.a, t.b); break;
    case Token::Kind::MouseButton:
      // A click, 2, passes both tests and so is a press followed by a release within one delivery.
      if (t.b != 0) m.mouse().host_button(t.a, true);
      if (t.b != 1) m.mouse().host_button(t.a, false);
      break;
    case Token::Kind::Snap:
      if (on_snap) on_snap(m, t.name);
      break;
  }
}

void HeadlessHost::idle(pc::Machine& m, const pc::Idle& idle) {
  // A delay is no request for input: it uses no token and counts neither as a wait nor as a poll.
  if (idle.why == pc::Wait::Delay) {
    // A real clock really waits; the virtual one has moved on already.
    if (!m.clock().is_virtual() && m.clock().now_ms() < idle.until_ms)
      std::this_thread::sleep_for(std::chrono::milliseconds(idle.until_ms - m.clock().now_ms()));
    return;
  }
  if (idle.why == pc::Wait::Key) ++waits_;
  else ++polls_;
  for (;;) {
    // Tested before the end of the script, so a {wait N} in last place still gives its N empty
    // turns. The turn that reads the token is the first of them: {wait 2} leaves this turn and the
    // next without a key.
    if (pending_waits_ > 0) {
      --pending_waits_;
      return;
    }
    if (next_ >= tokens_.size()) {
      // Noted before the throw, since the exception leaves this function and the caller asks
      // ran_out() afterwards.
      ran_out_ = idle.why == pc::Wait::Key ? RanOut::KeyWait : RanOut::Poll;
      throw pc::ProgramEnd{0, pc::ProgramEnd::Reason::ScriptEnded};
    }
    const Token& peek = tokens_[next_];
    if (peek.kind == Token::Kind::Await) {
      // Not there yet: this turn passes with nothing delivered.
      if (!screen_shows(m, peek.name)) {
        // Counts turns across calls: 1000 may pass without the text, and the next one ends the
        // program. ran_out_ stays No in that case, which keeps a failed {await} apart from a
        // script that was too short.
        if (++await_spent_ > await_turns) {
          await_failed_ = peek.name;
          throw pc::ProgramEnd{0, pc::ProgramEnd::Reason::ScriptEnded};
        }
        return;
      }
      // Each {await} starts with the full number of turns.
      await_spent_ = 0;
      ++next_;
      continue;  // an await that is met takes no turn of its own
    }
    // A mouse poll with keys still waiting in the buffer gets no further key.
    if ((peek.kind == Token::Kind::Char || peek.kind == Token::Kind::Key) && m.keyboard().char_ready()) return;
    const Token& t = tokens_[next_++];
    deliver(m, t);
    // Snapshots and waits take no turn of their own: a snapshot sees the screen as the
    // program left it before this wait, and {wait N} is N empty turns from this one.
    if (t.kind != Token::Kind::Snap && t.kind != Token::Kind::Wait) return;
  }
}

std::vector<std::string> text_rows(const pc::Machine& m) {
  std::vector<std::string> rows;
  for (int r = 1; r <= m.screen().rows(); ++r) rows.push_back(m.screen().row_text(r));
  return rows;
}

std::vector<std::string> utf8_rows(const pc::Machine& m) {
  std::vector<std::string> rows;
  for (int r = 1; r <= m.screen().rows(); ++r) rows.push_back(pc::cp437_to_utf8(m.screen().row_text(r)));
  return rows;
}

std::vector<uint8_t> attribute_row(const pc::Machine& m, int row) {
  std::vector<uint8_t> a;
  // Columns and rows count from 1, and cell() takes the column first.
  for (int c = 1; c <= m.screen().columns(); ++c) a.push_back(m.screen().cell(c, row).attr);
  return a;
}

std::string dump_screen(const pc::Machine& m) {
  std::string out;
  if (m.in_graphics_mode()) {
    const auto& info = m.card().info();
    out += "graphics " + std::to_string(info.width) + "x" + std::to_string(info.height) + "\n";
    for (const auto& t : m.card().text_log()) {
      out += std::to_string(t.x) + "," + std::to_string(t.y) + " " + std::to_string(t.colour) + " " +
             (t.vertical ? "^" : "") + pc::cp437_to_utf8(t.text) + "\n";
    }
    return out;
  }
  char hex[4];
  for (int r = 1; r <= m.screen().rows(); ++r) {
    out += pc::cp437_to_utf8(m.screen().row_text(r)) + "\n";
    for (uint8_t a : attribute_row(m, r)) {
      // Two digits for each cell, without separators, so an 80-column row gives 160; hex has room
      // for the two and the terminator.
      std::snprintf(hex, sizeof hex, "%02X", a);
      out += hex;
    }
    out += "\n";
  }
  return out;
}

pc::Frame screen_pixels(const pc::Machine& m) {
  pc::Frame f;
  m.render(f, true, true);
  return f;
}

// The text must lie within one row or one drawn text; a phrase broken over two is not found. Both
// encodings are tried because a script may give a box character or accent in UTF-8 while the
// screen holds code page 437.
bool screen_shows(const pc::Machine& m, const std::string& text) {
  if (m.in_graphics_mode()) {
    for (const auto& t : m.card().text_log())
      if (t.text.find(text) != std::string::npos || pc::cp437_to_utf8(t.text).find(text) != std::string::npos)
        return true;
    return false;
  }
  for (int r = 1; r <= m.screen().rows(); ++r) {
    std::string row = m.screen().row_text(r);
    if (row.find(text) != std::string::npos || pc::cp437_to_utf8(row).find(text) != std::string::npos) return true;
  }
  return false;
}

const std::vector<pc::gfx::TextRecord>& graphics_texts(const pc::Machine& m) {
  // Static because the function returns a reference, which must stay valid after the call in text
  // modes too.
  static const std::vector<pc::gfx::TextRecord> none;
  return m.in_graphics_mode() ? m.card().text_log() : none;
}

bool write_screen_png(const pc::Machine& m, const std::filesystem::path& path, std::string* error) {
  return pc::write_png(path, screen_pixels(m), error);
}

}  // namespace host
