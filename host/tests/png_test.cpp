// Screens written as PNG and read back by an independent decoder.
#include "platform/pc/png_writer.h"

#include <gtest/gtest.h>

#include "host/headless_host.h"
#include "platform/pc/machine.h"
#include "platform/testing/python.h"
#include "platform/testing/temp_dir.h"

namespace {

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

  suite::testing::TempDir dir;
  std::string file = (dir / "frame.png").string();
  ASSERT_TRUE(host::write_screen_png(m, file));
  auto r = suite::testing::run_python({std::string(SUITE_SOURCE) + "/host/tests/png_pixels.py", file,
                                       "13," + std::to_string(line_y), "17," + std::to_string(line_y), "13,100",
                                       "85,150", "719,399"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The ninth pixel column (x = 17) continues the line; 85,150 is inside the block.
  EXPECT_EQ(r.out, "720 400\nFFFF55\nFFFF55\n0000AA\nFF5555\n0000AA\n");
}

TEST(Png, EmptyFrameIsRefused) {
  suite::testing::TempDir dir;
  std::string err;
  EXPECT_FALSE(pc::write_png(dir / "never.png", pc::Frame{}, &err));
  EXPECT_FALSE(err.empty());
}

}  // namespace
