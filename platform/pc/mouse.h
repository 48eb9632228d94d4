// The mouse driver (INT 33h) as the programs called it: reset and presence, a show
// counter, position and buttons in the driver's virtual-screen co-ordinates, press and
// release counts, and the x and y ranges.  The pointer is drawn by the display over the
// screen and never enters display memory.
//
// Programs read the driver through the machine (Machine::poll_mouse, mouse_pressed,
// mouse_released), which lets the host run first: a loop on the buttons then sees them
// change, in the window and under a headless script alike.  The reads here are the
// driver's state as it stands, for the machine and the hosts.
//
// Virtual co-ordinates: in the text modes the screen is 8 units a cell (640 x 200 for
// 80 x 25) and positions are multiples of 8; in the graphics modes one unit is a pixel.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

class Mouse {
 public:
  struct Reset {
    int status;   // -1 (0FFFFh) when a driver is present, else 0
    int buttons;  // 2
  };
  struct Position {
    int buttons;  // bit 0 left, bit 1 right, bit 2 middle
    int x, y;
  };
  struct ButtonInfo {
    int buttons;  // the present button state
    int count;    // presses (or releases) since the last call, then reset
    int x, y;     // where the last of them happened
  };

  explicit Mouse(bool present = true) : present_(present) {}

  bool present() const { return present_; }
  void set_present(bool p) { present_ = p; }

  // The virtual screen of the current video mode (the machine sets it at mode changes).
  void set_screen(int width, int height, int granularity_x, int granularity_y);
  int screen_width() const { return width_; }
  int screen_height() const { return height_; }

  // --- driver functions -------------------------------------------------------------
  Reset reset();                          // 0: hidden, centred, full ranges, counts cleared
  void show();                            // 1
  void hide();                            // 2
  Position position() const;              // 3
  void set_position(int x, int y);        // 4 (kept within the ranges)
  ButtonInfo pressed(int button);         // 5: 0 left, 1 right, 2 middle
  ButtonInfo released(int button);        // 6
  void set_x_range(int min, int max);     // 7
  void set_y_range(int min, int max);     // 8
  bool visible() const { return present_ && show_count_ >= 0; }

  // --- host side ----------------------------------------------------------------------
  // The pointer moved to a virtual-screen position; a button went down or up.
  void host_move(int x, int y);
  void host_button(int button, bool down);

 private:
  int snap_x(int x) const;
  int snap_y(int y) const;

  bool present_;
  int width_ = 640, height_ = 200, gran_x_ = 8, gran_y_ = 8;
  int x_ = 320, y_ = 96;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  int show_count_ = -1;
  int buttons_ = 0;
  std::array<ButtonInfo, 3> presses_{}, releases_{};
};

}  // namespace pc
