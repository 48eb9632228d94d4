// The two print-screen drivers' common code: the EGA/VGA planes read as rows of ink,
// scaled across and down, and the two output stages (ESC/P bit image for an 8-pin
// dot-matrix printer, PCL raster for a laser printer).  Plain C++ on a snapshot of the
// display, so every byte the drivers send is tested without a PC.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/resident.h"

namespace prtdump {

enum class Kind { dot, laser };  // dotdump, laserdump

// The option bytes at the start of the drivers' data.
struct Options {
  uint8_t density = 0;
  uint8_t invert = 0;
  uint8_t cr_after_band = 1;  // dotdump only
  uint8_t lf_after_band = 1;  // dotdump only
};

// Per axis: every pixel repeated a times, every (c + 1)-th b more (b may be negative as a
// 16-bit two's complement); c of 5000 or more: no extra repeats.
struct Axis {
  uint16_t a, b, c;
};
struct Scaling {
  Axis x, y;
};
Scaling scaling_for(Kind kind, uint8_t density);
// The scaled count of `count` pixels, in the drivers' 16-bit arithmetic.
uint16_t scale_count(uint16_t count, const Axis& axis);

using Screen = pc::ScreenSnapshot;

// One source row of 80 bytes, the OR of the four planes (any colour but 0 is ink).
std::array<uint8_t, 80> read_scan_line(const Screen& s, int y, int x0 = 0);

// The whole dump of the top-left 640 x 350 pixels: the bytes sent to the printer.
std::string dump_graphics_screen(Kind kind, const Options& options, const Screen& screen);

}  // namespace prtdump
