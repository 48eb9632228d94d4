#pragma once
// The glyphs of code page 437 that the graphics library draws: the 8 x 8 font of the
// library's text and of the 200-line modes, the 8 x 14 font of character cells in the
// 350-line modes and on the Hercules card.  Each glyph is one byte a row, bit 7 leftmost.
// The tables are generated at build time from Debian's console fonts.

#include <cstdint>

namespace pc::gfx {

extern const std::uint8_t font_8x8[256][8];
extern const std::uint8_t font_8x14[256][14];

}  // namespace pc::gfx
