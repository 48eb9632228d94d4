#include "platform/pc/gfx/render.h"

namespace pc::gfx {

RgbImage render_rgb32(const VideoCard& card) {
  RgbImage image;
  if (!card.in_graphics()) return image;
  const ModeInfo& info = card.info();
  image.width = info.width;
  image.height = info.height;
  image.pixels.resize(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height));
  std::uint32_t colours[16];
  for (int c = 0; c < 16; ++c) colours[c] = card.colour_rgb(c);
  const int planes = info.colours == 2 ? 1 : info.colours == 4 ? 2 : 4;
  const std::uint32_t page = static_cast<std::uint32_t>(card.visual_page()) * info.page_size;
  std::size_t out = 0;
  for (int y = 0; y < info.height; ++y) {
    const std::uint32_t row = page + static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(info.bytes_per_row);
    for (int byte = 0; byte < info.width / 8; ++byte) {
      std::uint8_t bits[4] = {0, 0, 0, 0};
      for (int p = 0; p < planes; ++p) bits[p] = card.plane_byte(p, row + static_cast<std::uint32_t>(byte));
      for (int b = 7; b >= 0; --b) {
        const int colour = ((bits[0] >> b) & 1) | (((bits[1] >> b) & 1) << 1) |
                           (((bits[2] >> b) & 1) << 2) | (((bits[3] >> b) & 1) << 3);
        image.pixels[out++] = colours[colour];
      }
    }
  }
  return image;
}

}  // namespace pc::gfx
