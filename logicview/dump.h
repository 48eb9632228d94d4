// The viewer's own printer dump: the screen turned a quarter, eight screen columns a
// printed line (the right-most band first), one ESC/P bit-image byte per screen row.
#pragma once

#include <functional>
#include <string>

namespace logicview {

// The bytes for printer mode 1 (ESC * 0), 2 (ESC * 1), 3 (ESC K) or 4 (ESC L) of a
// `width` x `height` screen whose pixel (x, y) is lit when `lit(x, y)`; empty for mode 0.
std::string escp_dump(int printer_mode, int width, int height,
                      const std::function<bool(int x, int y)>& lit);

}  // namespace logicview
