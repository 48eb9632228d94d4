// What a host shows: one RGB frame of the PC's display, whether the adapter is in a
// text mode (cells painted from the glyph tables) or in a graphics mode.
//
// How a graphics mode plugs in: the graphics library (platform/pc/gfx/) implements
// GraphicsDisplay over its planar EGA/VGA memory and attaches it with
// Machine::attach_graphics().  Machine::set_video_mode() offers every mode that is not
// one of the text modes to it (supports(), then set_mode()); from then on
// Machine::render() asks it for the frame, and the hosts paint whatever frame they get
// (the mouse pointer is drawn over it by the machine, never into display memory).
// Going back to a text mode needs nothing from the graphics side.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/config.h"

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

class GraphicsDisplay {
 public:
  virtual ~GraphicsDisplay() = default;
  // Whether the adapter can show BIOS video mode `mode` (a graphics mode).
  virtual bool supports(int mode, Adapter adapter) const = 0;
  // Enters the mode: display memory cleared as the BIOS did it.
  virtual void set_mode(int mode) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // The visible page, width() x height() pixels.
  virtual void render(Frame& out) const = 0;
};

// The 16 colours of the text attributes and the EGA/VGA default palette.
uint32_t palette16(int index);

}  // namespace pc
