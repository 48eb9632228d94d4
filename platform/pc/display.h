// What a host shows: one RGB frame of the PC's display, whether the adapter is in a
// text mode (cells painted from the glyph tables) or in a graphics mode.
//
// How a graphics mode plugs in: the graphics library (platform/pc/gfx/) implements
// GraphicsDisplay over its planar EGA/VGA memory and attaches it with
// Machine::attach_graphics().  Machine::set_video_mode() hands every mode to it (the
// graphics modes after supports(), the text modes so that the card leaves graphics);
// the library may also change modes itself (initgraph, restorecrtmode) and count them
// in mode_sets(), which the machine notices at its next wait.  While in_graphics(),
// Machine::render() asks the display for the frame and the hosts paint whatever frame
// they get (the mouse pointer is drawn over it by the machine, never into display
// memory); back in a text mode the text screen is shown, cleared as the BIOS did.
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
  // Enters the mode: display memory cleared as the BIOS did it.  Also called with the
  // text modes (0 to 3, 7), which leave graphics.
  virtual void set_mode(int mode) = 0;
  // Whether the card shows a graphics mode now.
  virtual bool in_graphics() const = 0;
  // Counts the mode sets, also those the graphics library made without the machine.
  virtual uint64_t mode_sets() const { return 0; }
  virtual int width() const = 0;
  virtual int height() const = 0;
  // The visible page, width() x height() pixels.
  virtual void render(Frame& out) const = 0;
  // The mode number the video BIOS reports (function 0Fh, 0040:0049) while this display
  // shows; -1 for the number set_mode() was given (a display that sets modes by itself
  // must report them here).  Hercules graphics, which has no BIOS
  // mode, is entered with a number of the graphics side's choosing above 0FFh and
  // reports 7 here.
  virtual int bios_mode() const { return -1; }
  // The card's registers (sequencer 3C4h/3C5h, graphics controller 3CEh/3CFh, ...):
  // Machine::outportb and inportb pass every port they do not answer themselves here.
  virtual void out_port(uint16_t port, uint8_t value) {}
  virtual int in_port(uint16_t port) { return -1; }  // -1: not a port of the card
};

// The 16 colours of the text attributes and the EGA/VGA default palette.
uint32_t palette16(int index);

}  // namespace pc
