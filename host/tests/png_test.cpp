#include "platform/pc/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "host/headless_host.h"
#include "platform/pc/machine.h"

namespace {

std::string run_command(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  *status = ::pclose(p);
  return out;
}

std::string python() {
  const char* py = std::getenv("PYTHON3");
  return py && *py ? py : HOST_PYTHON3;
}

// A text screen with frame characters, written as a PNG and read back by an independent
// decoder: the size is the display's, and frame, glyph and background pixels have the
// colours of their attributes.
TEST(Png, FramedTextScreenDecodesToItsColours) {
  pc::Machine m;
  auto& s = m.screen();
  s.textattr(0x1F);
  s.clrscr();
  for (int c = 2; c < 80; ++c) s.set_cell(c, 1, {0xCD, 0x1E});
  s.set_cell(1, 1, {0xC9, 0x1E});
  s.set_cell(80, 1, {0xBB, 0x1E});
  s.set_cell(10, 10, {0xDB, 0x4C});  // full block, light red on red
  s.setcursortype(pc::CursorType::None);
  pc::Frame f;
  m.render(f);
  // Where the double line lies in column 2: the first lit scan line of the glyph.
  int line_y = -1;
  for (int y = 0; y < 16 && line_y < 0; ++y)
    if (f.at(9 + 4, y) == pc::palette16(14)) line_y = y;
  ASSERT_GE(line_y, 0);

  std::string file = testing::TempDir() + "/frame_" + std::to_string(::getpid()) + ".png";
  ASSERT_TRUE(host::write_screen_png(m, file));
  int status = -1;
  std::string cmd = python() + " " + SUITE_SOURCE + "/host/tests/png_pixels.py " + file + " 13," +
                    std::to_string(line_y) + " 17," + std::to_string(line_y) + " 13,100 85,150 719,399";
  std::string out = run_command(cmd, &status);
  std::remove(file.c_str());
  ASSERT_EQ(status, 0) << out;
  // The ninth pixel column (x = 17) continues the line; 85,150 is inside the block.
  EXPECT_EQ(out, "720 400\nFFFF55\nFFFF55\n0000AA\nFF5555\n0000AA\n");
}

TEST(Png, EmptyFrameIsRefused) {
  std::string err;
  EXPECT_FALSE(pc::write_png(testing::TempDir() + "/never.png", pc::Frame{}, &err));
  EXPECT_FALSE(err.empty());
}

}  // namespace
