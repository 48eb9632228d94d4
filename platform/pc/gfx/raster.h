#pragma once
// Rasterising shared by the graphics library and the BASIC-style screen: a straight
// line of pixels with a 16-bit style, cut to a clip rectangle before it is walked, so
// that even coordinates far off the screen cost only the pixels that can be seen.

#include <cstdint>

#include "platform/pc/gfx/video_card.h"

namespace pc::gfx {

// Screen coordinates, inclusive; callers keep it within the screen.
struct ClipRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Pixels from (x1, y1) to (x2, y2), both ends included.  Pixel i of the line (counted
// from the first end) is drawn when bit 15 - (i mod 16) of `style` is set.
void raster_line(VideoCard& card, const ClipRect& clip, int x1, int y1, int x2, int y2,
                 int colour, Op op, std::uint16_t style);

}  // namespace pc::gfx
