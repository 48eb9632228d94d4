// The PC's character generator: the 256 glyphs of code page 437 in the three heights
// of the adapters' fonts (8, 14 and 16 scan lines, 8 pixels wide), built from Debian's
// console fonts when the suite is built (tools/make_glyphs.py).
#pragma once

#include <cstdint>

namespace pc {

// `height` scan lines of the glyph, one byte each, bit 7 the leftmost pixel; nullptr
// for a height other than 8, 14 or 16.
const uint8_t* glyph(int height, uint8_t code);

}  // namespace pc
