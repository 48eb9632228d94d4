// The one headless screen harness of the DOS programs' tests: a PC with the headless
// host, the code under test run as the program (pc::run), keys from a script, and the
// screen read back as text and attributes, at the end and in the middle of the run
// through "{snap NAME}" (the script's tokens: host/headless_host.h).
//
//   host::testing::Session s("{snap menu}{Down}{Enter}", host::testing::drive_c(dir.path()));
//   s.run([&] { result = do_menu(&menu); });
//   EXPECT_EQ(s.snaps.at("menu").text(5, 3, 8), " E1     ");
//
//   host::testing::Session p("{snap start}{Esc}", {}, pc::Clock(pc::Clock::Kind::Virtual));
//   EXPECT_EQ(p.run_program([&](pc::Machine& m) { return waveform(m, args); }), 0);
//   EXPECT_TRUE(p.snaps.at("start").has_text("Time", 10, 20));
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless_host.h"
#include "platform/pc/conio.h"
#include "platform/pc/machine.h"

namespace host::testing {

// The screen as a test sees it: the text screen's rows and cells, the display's pixels,
// and in a graphics mode the texts drawn.
struct Screen {
  std::vector<std::string> rows;  // the rows of code page 437 bytes
  std::vector<uint8_t> memory;    // 2 bytes a cell, as text memory
  int columns = 80;
  bool graphics = false;                    // a graphics mode was shown
  pc::Frame pixels;                         // 0xFFRRGGBB, as the host shows them
  std::vector<pc::gfx::TextRecord> texts;  // in drawing order (graphics modes)

  Screen() = default;
  explicit Screen(const pc::Machine& m);
  // Text of `row` from `column`, `length` characters (columns and rows 1-based).
  std::string text(int column, int row, int length) const;
  std::string row(int r) const;
  uint8_t attr(int column, int row) const;
  uint8_t ch(int column, int row) const;
  // The pixel at (x, y), 0-based.
  uint32_t at(int x, int y) const { return pixels.at(x, y); }
  // The text drawn last at (x, y) (it covers any drawn there before), or "".
  std::string text_at(int x, int y) const;
  // Whether `text` was drawn, at (x, y) and in `colour` where they are given (not -1).
  bool has_text(const std::string& text, int x = -1, int y = -1, int colour = -1) const;
  // Whether `text` stands anywhere: in a row of the text screen or in a text drawn.
  bool shows(const std::string& text) const;
};

class Session {
 public:
  explicit Session(std::string_view script, pc::Config config = {}, pc::Clock clock = pc::Clock());

  // Runs `body` as the program (it may end early when the script runs out); returns the
  // program's exit code as pc::run gives it.
  int run(const std::function<void()>& body);
  // Runs a program's main on the machine: its exit code as pc::run gives it.
  int run_program(const std::function<int(pc::Machine&)>& program);

  pc::Machine& machine() { return machine_; }
  HeadlessHost& host() { return host_; }
  Screen screen() const { return Screen(machine_); }

  std::map<std::string, Screen> snaps;
  // Called at each "{snap NAME}" before the screen is kept in `snaps`.
  std::function<void(const std::string&)> on_snap;
  // Called at each wait of the program (for a key, a poll, a delay) before the host
  // answers it: a test sees what shows while no key is asked for.
  std::function<void(pc::Machine&, const pc::Idle&)> on_wait;
  bool ended = false;  // the body returned (rather than the script running out)

 private:
  class Host : public HeadlessHost {
   public:
    Host(std::string_view script, Session& session) : HeadlessHost(script), session_(session) {}
    void idle(pc::Machine& m, const pc::Idle& idle) override;

   private:
    Session& session_;
  };

  pc::Machine machine_;
  Host host_;
};

// A PC whose drive C is `folder` (the current directory its root).
pc::Config drive_c(const std::filesystem::path& folder);

// Fills the current machine's screen with a recognisable pattern, so that a test can
// check that what covered it put it back.
void fill_pattern();

}  // namespace host::testing
