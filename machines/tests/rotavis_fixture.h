// The headless rotavis fixture shared by the screen tests: the examples copied into a
// fresh folder, a run under a script with its snaps, and the scripts' common paths.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/testing/session.h"
#include "machines/case_file.h"
#include "machines/program.h"
#include "platform/pc/gfx/video_card.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace machines::testing {

namespace fs = std::filesystem;

// The aspect the graphics library reports for EGA 640 x 350 (y aspect over x aspect).
inline constexpr double kEgaAspect = 10000.0 / 7292;

struct Pt {
  int x, y;
};
// Where an arrow from (x, y) at `angle` (radians) ends, as the program draws it: a
// negative length turns it round, horizontal lengths follow the aspect.
inline Pt arrow_tip(int x, int y, double angle, double length) {
  if (length < 0) {
    angle += 3.141592654;
    length = -length;
  }
  return {x + int(kEgaAspect * length * std::cos(angle)), y + int(-length * std::sin(angle))};
}

// The EGA colour number (default palette) of a pixel as the host shows it, or -1.
inline int colour_of(uint32_t px) {
  for (int i = 0; i < 16; ++i)
    if (pc::gfx::ega_rgb(pc::gfx::ega_default_palette[std::size_t(i)]) == px) return i;
  return -1;
}

// The harness's screen, with the look-ups these tests use.
struct Snap : host::testing::Screen {
  Snap() = default;
  explicit Snap(host::testing::Screen s) : Screen(std::move(s)) {}
  // The EGA colour number at pixel (x, y).
  int colour(int x, int y) const { return colour_of(pixels.at(x, y)); }
  // The text at (col, row), both from 1.
  std::string at(int col, int row, std::size_t len) const { return text(col, row, int(len)); }
  bool has(const std::string& t) const {
    for (const auto& r : rows)
      if (r.find(t) != std::string::npos) return true;
    return false;
  }
  // The row holding t, or 0.
  int row_of(const std::string& t) const {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].find(t) != std::string::npos) return int(i + 1);
    return 0;
  }
  // The text after t on its row, up to `len` characters.
  std::string after(const std::string& t, std::size_t len) const {
    for (const auto& r : rows)
      if (auto p = r.find(t); p != std::string::npos) return r.substr(p + t.size(), len);
    return "";
  }
};

inline const fs::path kExamples = fs::path(SUITE_SOURCE_DIR_FOR_TESTS) / "examples" / "rotavis";

class Rotavis : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& e : fs::directory_iterator(kExamples)) fs::copy_file(e.path(), dir_ / e.path().filename());
  }
  int run(const std::string& script, std::vector<std::string> args = {}, pc::Config config = {}) {
    host::testing::Session s(script, config, pc::Clock(pc::Clock::Kind::Virtual));
    int code = s.run_program([&](pc::Machine& m) { return rotavis(m, args); });
    snaps.clear();
    for (auto& [name, screen] : s.snaps) snaps[name] = Snap(std::move(screen));
    ran_out = s.host().ran_out();
    EXPECT_EQ(s.host().await_failed(), "");
    beeps = s.host().beeps();
    final_rows = s.screen().rows;
    return code;
  }
  std::string file(const std::string& name) { return temp_.read(name); }
  void write(const std::string& name, const std::string& bytes) { temp_.write(name, bytes); }
  std::map<std::string, Snap> snaps;
  std::vector<std::string> final_rows;
  bool ran_out = false;
  int beeps = 0;
  suite::testing::TempDir temp_;
  const fs::path dir_ = temp_.path();
  suite::testing::ScopedCurrentFolder in_dir_{dir_};
};

// From the title to the case list of a file.
inline std::string open_file(const std::string& name) { return "{await Press Any Key}x{await MAIN MENU}r{await Input Data File Name}" + name + "{Enter}"; }
// Through the questions of a case without a machine (or a synchronous one) to the screens.
inline const std::string plain_questions = "{await Modify terminal}{Enter}{await Modify machine}{Enter}{await number of poles}{Enter}{Enter}{await one line descriptor}{Enter}";
inline const std::string quit = "{Esc}{await Select different}{Esc}{await Page}q{await MAIN MENU}q";
// From the animation's start to its calculation screens, and from those back out.
inline const std::string calculations = "{await Options:}C";
inline const std::string quit_calculations = "{Esc}{await Options:}" + quit;

inline frecord balanced(const std::string& d, double c = 1) {
  frecord r;
  r.description = d;
  r.am = 1;
  r.bm = 1;
  r.cm = c;
  r.ba = -120;
  r.ca = 120;
  r.z0 = {1, 1};
  r.z1 = {1, 1};
  r.z2 = {1, 1};
  r.ai = 5;
  r.delay = 10;
  r.color = kDefaultColors;
  return r;
}

}  // namespace machines::testing
