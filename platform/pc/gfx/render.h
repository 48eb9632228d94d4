#pragma once
// The picture a graphics mode shows, as 32-bit pixels: how the hosts display the
// emulated card and how tests look at it.

#include <cstdint>
#include <vector>

#include "platform/pc/display.h"
#include "platform/pc/gfx/video_card.h"

namespace pc::gfx {

// The image type of the whole PC (0xFFRRGGBB, row by row from the top left).
using RgbImage = pc::Frame;

// The visible page of the current graphics mode through the palette; an empty image
// in text mode.
RgbImage render_rgb32(const VideoCard& card);

}  // namespace pc::gfx
