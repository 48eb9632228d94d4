// The one headless screen harness of the DOS programs' tests: a PC with the headless
// host, the code under test run as the program (pc::run), keys from a script, and the
// screen read back as text and attributes, at the end and in the middle of the run
// through "{snap NAME}" (the script's tokens: host/headless_host.h).
//
//   host::testing::Session s("{snap menu}{Down}{Enter}", host::testing::drive_c(dir.path()));
//   s.run([&] { result = do_menu(&menu); });
//   EXPECT_EQ(s.snaps.at("menu").text(5, 3, 8), " E1     ");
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

// The text screen as a test sees it: rows of characters and the cells' attributes.
struct Screen {
  std::vector<std::string> rows;  // the rows of code page 437 bytes
  std::vector<uint8_t> memory;    // 2 bytes a cell, as text memory
  int columns = 80;

  Screen() = default;
  explicit Screen(const pc::Machine& m);
  // Text of `row` from `column`, `length` characters (columns and rows 1-based).
  std::string text(int column, int row, int length) const;
  std::string row(int r) const;
  uint8_t attr(int column, int row) const;
  uint8_t ch(int column, int row) const;
};

class Session {
 public:
  explicit Session(std::string_view script, pc::Config config = {});

  // Runs `body` as the program (it may end early when the script runs out); returns the
  // program's exit code as pc::run gives it.
  int run(const std::function<void()>& body);

  pc::Machine& machine() { return machine_; }
  HeadlessHost& host() { return host_; }
  Screen screen() const { return Screen(machine_); }

  std::map<std::string, Screen> snaps;
  // Called at each "{snap NAME}" before the screen is kept in `snaps`.
  std::function<void(const std::string&)> on_snap;
  bool ended = false;  // the body returned (rather than the script running out)

 private:
  pc::Machine machine_;
  HeadlessHost host_;
};

// A PC whose drive C is `folder` (the current directory its root).
pc::Config drive_c(const std::filesystem::path& folder);

// Fills the current machine's screen with a recognisable pattern, so that a test can
// check that what covered it put it back.
void fill_pattern();

}  // namespace host::testing
