// The headless host: scripted keys, waits, time, mouse, snapshots, {await}, run-out scripts and dumps.
#include "host/headless_host.h"

#include <gtest/gtest.h>

#include "host/dos_main.h"
#include "platform/pc/key_layout.h"
#include "platform/pc/conio.h"

#include <cstdlib>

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
  for (const char* bad : {"{Foo}", "{wait x}", "{wait}", "abc{Enter", "{mouse 1}", "{click thumb}", "{Hyper+A}", "\x01", "{await}", "{await  }"})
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

TEST(HeadlessHost, AScriptThatRunsOutIsToldApartFromAProgramThatEnded) {
  {
    Machine m;
    HeadlessHost h("ab");
    m.set_host(&h);
    run(m, [&]() -> int {
      for (;;) getch();
    });
    EXPECT_TRUE(h.ran_out());
    EXPECT_TRUE(h.ran_out_at_key_wait());
  }
  {
    Machine m;
    HeadlessHost h("");
    m.set_host(&h);
    run(m, [&]() -> int {
      for (;;) kbhit();
    });
    EXPECT_TRUE(h.ran_out());
    EXPECT_FALSE(h.ran_out_at_key_wait());
  }
  Machine m;
  HeadlessHost h("q");
  m.set_host(&h);
  EXPECT_EQ(run(m, [&] { return getch() == 'q' ? 4 : 5; }), 4);
  EXPECT_FALSE(h.ran_out());
}

// dos_main headless: the program's status, or the run-out status with a line on
// standard error.
TEST(HeadlessHost, DosMainGivesARunOutScriptItsOwnStatus) {
  char name[] = "prog";
  char* argv[] = {name, nullptr};
  auto start = [&](const char* script, int answer) {
    ::setenv("SUITE_PC_SCRIPT", script, 1);
    testing::internal::CaptureStderr();
    int code = host::dos_main(1, argv, "prog", [answer](Machine& mm) {
      mm.getch();
      return answer;
    });
    std::string err = testing::internal::GetCapturedStderr();
    ::unsetenv("SUITE_PC_SCRIPT");
    return std::make_pair(code, err);
  };
  EXPECT_EQ(start("x", 0), std::make_pair(0, std::string()));
  EXPECT_EQ(start("x", 9).first, 9);
  EXPECT_EQ(start("", 0), std::make_pair(host::script_ran_out_status,
                                         std::string("prog: the script ran out at a key wait before the program ended\n")));
  EXPECT_EQ(start("{await Never}x", 0),
            std::make_pair(host::script_ran_out_status,
                           std::string("prog: the script waited in vain for \"Never\" on the screen\n")));
}

TEST(HeadlessHost, AwaitHoldsTheScriptUntilTheTextIsOnTheScreen) {
  Machine m;
  HeadlessHost h("{await Ready  >}x{await Done}");
  m.set_host(&h);
  int polls_before_key = 0;
  std::string got;
  run(m, [&]() -> int {
    // A busy start: the prompt comes after 20 polls.
    for (int i = 0; i < 20; ++i) {
      if (kbhit()) got.push_back(char(getch()));
      else ++polls_before_key;
    }
    cputs("Ready  >");
    got.push_back(char(getch()));
    cputs(" Done");
    for (;;) getch();
  });
  EXPECT_EQ(got, "x");
  EXPECT_EQ(polls_before_key, 20);  // nothing was typed ahead of the prompt
  EXPECT_TRUE(h.await_failed().empty());
  EXPECT_EQ(h.remaining(), 0u);
  // In graphics the texts drawn count; a text that never comes ends the run, bounded.
  Machine g;
  HeadlessHost hg("{await 1 kHz}{await 2 kHz}");
  g.set_host(&hg);
  run(g, [&]() -> int {
    int driver = gfx::vga, mode = gfx::vga_hi;
    g.graphics().init_graph(driver, mode);
    g.graphics().out_text_xy(0, 0, "1 kHz");
    for (;;) g.kbhit();
  });
  EXPECT_EQ(hg.await_failed(), "2 kHz");
  EXPECT_EQ(hg.polls(), HeadlessHost::await_turns + 1);
}

TEST(HeadlessHost, AClockStepPerKeyScriptsHeldKeys) {
  Machine m;
  HeadlessHost h("ab{Up}{wait 1}c");
  h.set_key_step_ms(40);
  m.set_host(&h);
  std::vector<uint64_t> at;
  const uint64_t start = m.clock().now_ms();
  run(m, [&]() -> int {
    for (;;) {
      getch();
      at.push_back(m.clock().now_ms() - start);
    }
  });
  EXPECT_EQ(at, (std::vector<uint64_t>{40, 80, 120, 120, 160}));  // Up gives 0 and its scan code
}

TEST(HeadlessHost, AWaitForTheButtonsReleaseEnds) {
  for (const char* script : {"{down left}{wait 3}{up left}", "{down left}"}) {
    SCOPED_TRACE(script);
    Machine m;
    HeadlessHost h(script);
    m.set_host(&h);
    bool released = false;
    run(m, [&]() -> int {
      m.mouse().reset();
      while (!(m.poll_mouse().buttons & 1)) {
      }
      while (m.mouse_released(0).count == 0) {
      }
      released = true;
      return 0;
    });
    // Released by the script, or ended with it: either way the loop did not spin on.
    EXPECT_EQ(released, std::string(script).find("up") != std::string::npos);
  }
}

TEST(HeadlessHost, KeyNamesComeFromTheOneLayoutTable) {
  for (const pc::KeyDef& k : pc::key_layout()) {
    SCOPED_TRACE(std::string(k.name));
    std::string token = "{" + std::string(k.name) + "}";
    if (k.name == "{" || k.name == "}") continue;
    EXPECT_NO_THROW(HeadlessHost{token});
  }
}

}  // namespace
