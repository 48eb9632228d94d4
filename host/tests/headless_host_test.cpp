// The headless host: the script's keys, waits, time and mouse tokens, snapshots, and the screen dump.
#include "host/headless_host.h"

#include <gtest/gtest.h>

#include "platform/pc/conio.h"

namespace {

using namespace pc;
using host::HeadlessHost;

// A small DOS-style program: every key it reads is written as its BIOS word, the shift
// state at the key and whether it came from a grey key, one line each, in a window.
int key_lister(Machine& m) {
  TextScreen& s = m.screen();
  s.textattr(0x1F);
  s.clrscr();
  s.window(2, 2, 79, 24);
  s.textattr(0x1E);
  for (;;) {
    KeyEvent e = m.read_key_event();
    if (e.character() == 'q') return 7;
    s.cprintf("%04X %02X%s\r\n", e.word, e.shift_state, e.grey ? " grey" : "");
  }
}

std::string trimmed(const std::string& row) {
  auto end = row.find_last_not_of(' ');
  return end == std::string::npos ? "" : row.substr(0, end + 1);
}

TEST(HeadlessHost, ScriptedKeysWithShiftsLocksAndCtrlBreak) {
  Machine m;
  HeadlessHost h("a{Shift+F6}{CapsLock}b{Kp8}{NumLock}{Kp8}{Up}{Alt+Q}{Ctrl+Left}{F12}{CtrlBreak}q");
  m.set_host(&h);
  EXPECT_EQ(run(m, [&] { return key_lister(m); }), 7);
  auto rows = host::text_rows(m);
  const char* expected[] = {"1E61 20",      "5900 22", "3062 62", "4838 60",      "4800 40",
                            "48E0 40 grey", "1000 48", "73E0 44 grey", "8600 40", "0000 44"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(trimmed(rows[1 + i]), std::string(" ") + expected[i]) << i;
  // Text and attributes come back: the window's text in 1Eh, the rest of the screen 1Fh.
  auto attrs = host::attribute_row(m, 2);
  EXPECT_EQ(attrs[0], 0x1F);
  EXPECT_EQ(attrs[1], 0x1E);
  EXPECT_EQ(attrs[10], 0x1F);  // cleared by clrscr before the window was set
  EXPECT_EQ(h.remaining(), 0u);
}

TEST(HeadlessHost, ConsoleStreamOfExtendedKeys) {
  Machine m;
  HeadlessHost h("x{F1}{Down}{Esc}");
  m.set_host(&h);
  std::vector<int> got;
  run(m, [&]() -> int {
    for (;;) got.push_back(getch());
  });
  EXPECT_EQ(got, (std::vector<int>{'x', 0, 0x3B, 0, 0x50, 27}));
}

TEST(HeadlessHost, KeysComeOnlyWhenTheProgramAsks) {
  // A program that throws typed-ahead keys away still sees every scripted key.
  Machine m;
  HeadlessHost h("abc");
  m.set_host(&h);
  std::string got;
  run(m, [&]() -> int {
    for (;;) {
      m.flush_keys();
      got.push_back(char(getch()));
    }
  });
  EXPECT_EQ(got, "abc");
}

TEST(HeadlessHost, WaitsAndTimeTokens) {
  Machine m;
  HeadlessHost h("{wait 3}x{time 1500}{wait 2}y");
  m.set_host(&h);
  std::vector<int> polls;
  std::vector<uint64_t> times;
  int code = run(m, [&] {
    for (;;) {
      int n = 0;
      while (!kbhit()) ++n;
      polls.push_back(n);
      times.push_back(m.clock().now_ms());
      getch();
    }
    return 1;
  });
  EXPECT_EQ(code, 0);  // ended by the script, cleanly
  EXPECT_EQ(polls, (std::vector<int>{3, 3}));  // the time token is a turn of its own
  EXPECT_EQ(times[1] - times[0], 1500u);
  EXPECT_EQ(h.polls(), 3 + 1 + 3 + 1 + 1);
}

TEST(HeadlessHost, SnapshotsSeeTheScreenBeforeTheWait) {
  Machine m;
  HeadlessHost h("{snap one}a{snap two}b");
  std::vector<std::string> seen;
  h.on_snap = [&](Machine& mm, const std::string& name) {
    seen.push_back(name + ":" + trimmed(mm.screen().row_text(1)));
  };
  m.set_host(&h);
  run(m, [&]() -> int {
    cputs("start ");
    for (;;) putch(getch());
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"one:start", "two:start a"}));
}

TEST(HeadlessHost, MouseTokens) {
  Machine m;
  HeadlessHost h("{mouse 83 41}{click left}{wait 1}{down right}");
  m.set_host(&h);
  Mouse::ButtonInfo released{};
  int right = 0;
  run(m, [&]() -> int {
    m.mouse().reset();
    for (;;) {
      auto pos = m.poll_mouse();
      auto r = m.mouse().released(0);
      if (r.count) released = r;
      if (pos.buttons & 2) right = 1;
    }
  });
  EXPECT_EQ(released.count, 1);
  EXPECT_EQ(released.x, 80);  // whole cells: column 11
  EXPECT_EQ(released.y, 40);  // row 6
  EXPECT_EQ(right, 1);
}

TEST(HeadlessHost, MousePollsDeliverNoKeyWhileKeysWait) {
  Machine m;
  HeadlessHost h("ab");
  m.set_host(&h);
  std::string got;
  run(m, [&]() -> int {
    for (int i = 0; i < 5; ++i) m.poll_mouse();  // the first delivers "a", the rest nothing
    while (m.keyboard().ready()) got.push_back(char(getch()));
    got.push_back('|');
    got.push_back(char(getch()));
    return 0;
  });
  EXPECT_EQ(got, "a|b");
}

TEST(HeadlessHost, BadScriptsAreRefused) {
  for (const char* bad : {"{Foo}", "{wait x}", "{wait}", "abc{Enter", "{mouse 1}", "{click thumb}", "{Hyper+A}", "\x01"})
    EXPECT_THROW(HeadlessHost{bad}, std::invalid_argument) << bad;
  EXPECT_NO_THROW(HeadlessHost("{{}{Ctrl+Alt+Del}{kp5}{KpEnter}{prtsc}\n{shift+tab}"));
}

TEST(HeadlessHost, DumpShowsTextAndAttributes) {
  Machine m;
  m.screen().textattr(0x4F);
  m.screen().cputs("\xC9\xCD\xBB");
  std::string d = host::dump_screen(m);
  EXPECT_EQ(d.substr(0, d.find('\n')), "╔═╗" + std::string(77, ' '));
  auto second = d.substr(d.find('\n') + 1, 8);
  EXPECT_EQ(second, "4F4F4F07");
}

}  // namespace
