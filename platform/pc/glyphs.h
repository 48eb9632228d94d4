// The PC's character generator: the 256 glyphs of code page 437 in the three heights
// of the adapters' fonts (8, 14 and 16 scan lines, 8 pixels wide), built from Debian's
// console fonts when the suite is built (tools/make_glyphs.py).
#pragma once

#include <cstdint>

namespace pc {

// `height` scan lines of the glyph, one byte each, bit 7 the leftmost pixel; nullptr
// for a height other than 8, 14 or 16.
const uint8_t* glyph(int height, uint8_t code);

// Whether dot `x` (0 the leftmost) of scan line `bits` of glyph `code` is lit in a
// character cell 8 or 9 dots wide: the ninth dot repeats the eighth for the
// line-drawing characters C0h to DFh, so that frames join up, and is blank otherwise.
inline bool glyph_dot(uint8_t bits, uint8_t code, int x) {
  if (x < 8) return (bits >> (7 - x)) & 1;
  return code >= 0xC0 && code <= 0xDF && (bits & 1);
}

}  // namespace pc
