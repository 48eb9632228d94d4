/*
 * Reads a screen pixel by pixel through a callback and builds the printer job as one string: a
 * reset and line-spacing prefix, one bit-image line for each band, then a form feed and a second
 * reset.
 */
#include "logicview/dump.h"

#include <vector>

namespace logicview {

std::string escp_dump(int printer_mode, int width, int height,
                      const std::function<bool(int x, int y)>& lit) {
  if (printer_mode < 1 || printer_mode > 4 || width <= 0 || height <= 0) return {};
  const std::string reset = "\x1B@";
  std::string out = reset + "\x1B" "3" "\x18";
  std::vector<char> column(std::size_t(height), 0);
  for (int band = width / 8 - 1; band >= 0; --band) {
    for (int i = 0; i < height; ++i) {
      unsigned byte = 0;
      // Bit j holds column 8 * band + j, so x 639 in band 79 sets bit 7.
      for (int j = 0; j < 8; ++j)
        if (lit(8 * band + j, i)) byte |= 1u << j;
      column[std::size_t(i)] = char(byte);
    }
    // The count goes low byte first: 480 is sent as E0 01.
    char nl = char(height & 0xFF), nh = char(height >> 8 & 0xFF);
    switch (printer_mode) {
      case 1: out += std::string{'\x1B', '*', '\0', nl, nh}; break;
      case 2: out += std::string{'\x1B', '*', '\1', nl, nh}; break;
      case 3: out += std::string{'\x1B', 'K', nl, nh}; break;
      case 4: out += std::string{'\x1B', 'L', nl, nh}; break;
    }
    out.append(column.begin(), column.end());
    out += "\r\n";
  }
  out += '\f';
  out += reset;
  return out;
}

}  // namespace logicview
