// Small helpers the library's screens share: text written straight into the cells
// (so that a text reaching a window's last column never scrolls the window, as the
// console's own output would), and the save buffers of the routines, which are taken
// from the PC's free memory so that a full machine fails the way the programs expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace conlib {

// Writes `text` from (column, row), absolute, in `attr`; cells off the screen are
// skipped.  The cursor does not move.
void put_text(int column, int row, std::string_view text, uint8_t attr);

// A buffer of `bytes` bytes, or nothing when the PC has not that much free memory.
std::optional<std::vector<uint8_t>> allocate_buffer(std::size_t bytes);

}  // namespace conlib
