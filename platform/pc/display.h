// What a host shows: one RGB frame of the PC's display, whether the card is in a text
// mode (cells painted from the glyph tables, render.cpp) or in a graphics mode (the
// card's planes through its palette, gfx/render.h).
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

// 32-bit pixels 0xFFRRGGBB, row by row from the top left.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  void resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(std::size_t(w) * h, 0xFF000000u);
  }
  uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// The 16 colours of the text attributes and the EGA/VGA default palette.
uint32_t palette16(int index);

}  // namespace pc
