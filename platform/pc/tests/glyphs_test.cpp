// The glyph tables of every height, checked against an independent reading of the font files.
#include "platform/pc/glyphs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/testing/python.h"

namespace {

std::string hex(const uint8_t* g, int h) {
  std::string s;
  char b[3];
  for (int i = 0; i < h; ++i) {
    std::snprintf(b, sizeof b, "%02x", g[i]);
    s += b;
  }
  return s;
}

TEST(Glyphs, AllCodesOfEveryHeightArePresent) {
  for (int h : {8, 14, 16}) {
    SCOPED_TRACE(h);
    for (int code = 0; code < 256; ++code) {
      const uint8_t* g = pc::glyph(h, uint8_t(code));
      ASSERT_NE(g, nullptr);
      bool blank = true;
      for (int i = 0; i < h; ++i) blank = blank && g[i] == 0;
      // Only NUL, the space and the non-breaking space at FFh are empty.
      EXPECT_EQ(blank, code == 0 || code == 0x20 || code == 0xFF) << "code " << code;
    }
    // The full block fills its cell.
    const uint8_t* block = pc::glyph(h, 0xDB);
    for (int i = 0; i < h; ++i) EXPECT_EQ(block[i], 0xFF);
  }
  EXPECT_EQ(pc::glyph(12, 'A'), nullptr);
}

// The cp865 fonts differ from code page 437 at three codes; the build takes those from
// the Unicode fonts.  Checked against an independent reading of the font files.
TEST(Glyphs, SubstitutedGlyphsAreThoseOfCodePage437) {
  auto r = suite::testing::run_python({std::string(SUITE_SOURCE) + "/platform/pc/tests/check_glyphs.py", PC_FONT_DIR});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  int height, code, checked = 0;
  std::string glyph_hex;
  while (lines >> height >> code >> glyph_hex) {
    SCOPED_TRACE(testing::Message() << height << " " << code);
    EXPECT_EQ(hex(pc::glyph(height, uint8_t(code)), height), glyph_hex);
    ++checked;
  }
  EXPECT_EQ(checked, 10);
}

}  // namespace
