#include "platform/pc/gfx/render.h"

#include <array>

namespace pc::gfx {

namespace {

// spread[b] puts bit 7 - i of b into bit 0 of byte i, so that OR-ing the spread
// bytes of the planes, each shifted by its plane number, gives eight pixel values.
const std::array<std::uint64_t, 256> spread = [] {
  std::array<std::uint64_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
      if ((b >> (7 - i)) & 1) v |= std::uint64_t{1} << (8 * i);
    }
    table[static_cast<std::size_t>(b)] = v;
  }
  return table;
}();

}  // namespace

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
  std::uint32_t* out = image.pixels.data();
  for (int y = 0; y < info.height; ++y) {
    const std::uint32_t row =
        page + static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(info.bytes_per_row);
    for (int byte = 0; byte < info.width / 8; ++byte) {
      std::uint64_t values = 0;
      for (int p = 0; p < planes; ++p) {
        values |= spread[card.plane_byte(p, row + static_cast<std::uint32_t>(byte))] << p;
      }
      for (int i = 0; i < 8; ++i) *out++ = colours[(values >> (8 * i)) & 0x0F];
    }
  }
  return image;
}

}  // namespace pc::gfx
