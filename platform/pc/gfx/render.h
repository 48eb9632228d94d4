#pragma once
// The picture a graphics mode shows, as 32-bit pixels: how the hosts display the
// emulated card and how tests look at it.

#include <cstdint>
#include <vector>

#include "platform/pc/gfx/video_card.h"

namespace pc::gfx {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, row by row from the top left
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The visible page of the current graphics mode through the palette; an empty image
// in text mode.
RgbImage render_rgb32(const VideoCard& card);

}  // namespace pc::gfx
