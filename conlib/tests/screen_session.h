// A PC with the headless host for the console library's screen tests: the routine under
// test runs as the program, keys come from a script, and the screen is read back as
// text and attributes, also in the middle of the run through "{snap NAME}".
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "host/headless_host.h"
#include "platform/pc/conio.h"

namespace conlib_test {

// The screen as the test sees it: rows of characters and the cells' attributes.
struct Screen {
  std::vector<std::string> rows;         // 25 rows of 80 code page 437 bytes
  std::vector<uint8_t> memory;           // 2 bytes a cell, as text memory

  explicit Screen(const pc::Machine& m)
      : rows(host::text_rows(m)),
        memory(m.screen().memory(), m.screen().memory() + m.screen().memory_size()) {}
  Screen() = default;
  // Text of `row` from `column`, `length` characters (all columns 1-based).
  std::string text(int column, int row, int length) const {
    return rows[std::size_t(row - 1)].substr(std::size_t(column - 1), std::size_t(length));
  }
  std::string row(int r) const { return rows[std::size_t(r - 1)]; }
  uint8_t attr(int column, int row) const {
    return memory[(std::size_t(row - 1) * 80 + std::size_t(column - 1)) * 2 + 1];
  }
  uint8_t ch(int column, int row) const {
    return memory[(std::size_t(row - 1) * 80 + std::size_t(column - 1)) * 2];
  }
};

class Session {
 public:
  explicit Session(std::string_view script, pc::Config config = {})
      : machine_(std::move(config)), host_(script) {
    machine_.set_host(&host_);
    host_.on_snap = [this](pc::Machine& m, const std::string& name) {
      if (on_snap) on_snap(name);
      snaps[name] = Screen(m);
    };
  }

  // Runs `body` as the program (it may end early when the script runs out).
  void run(const std::function<void()>& body) {
    pc::run(machine_, [&] {
      body();
      ended = true;
      return 0;
    });
  }

  pc::Machine& machine() { return machine_; }
  host::HeadlessHost& host() { return host_; }
  Screen screen() const { return Screen(machine_); }

  std::map<std::string, Screen> snaps;
  std::function<void(const std::string&)> on_snap;
  bool ended = false;  // the body returned (rather than the script running out)

 private:
  pc::Machine machine_;
  host::HeadlessHost host_;
};

// A screen full of a recognisable pattern, so that restoring it can be checked.
inline void fill_pattern() {
  pc::TextScreen& s = pc::machine().screen();
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      s.set_cell(c, r, pc::Cell{uint8_t('A' + (r * 7 + c) % 26), uint8_t(0x10 + (c + r) % 0x60)});
}

// A temporary folder, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    auto base = std::filesystem::temp_directory_path();
    for (int i = 0;; ++i) {
      path_ = base / ("conlib_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, std::string_view data) const {
    std::ofstream(path_ / name, std::ios::binary) << data;
  }
  // A PC whose drive C is this folder (current directory its root).
  pc::Config config() const {
    pc::Config c;
    c.drives = {pc::Drive{'C', path_}};
    return c;
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

}  // namespace conlib_test
