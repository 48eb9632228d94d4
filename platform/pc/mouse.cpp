/*
 * Keeps the pointer, ranges, show counter and button records in virtual-screen units. The host
 * side feeds moves and button changes in, and the driver functions read them back. Positions that
 * are stored pass through the snap functions, which depend on the current ranges and granularity,
 * so those are set first.
 */
#include "platform/pc/mouse.h"

#include <algorithm>

namespace pc {

void Mouse::set_screen(int width, int height, int granularity_x, int granularity_y) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  gran_x_ = std::max(granularity_x, 1);
  gran_y_ = std::max(granularity_y, 1);
  min_x_ = 0;
  max_x_ = width_ - 1;
  min_y_ = 0;
  max_y_ = height_ - 1;
  // The ranges must already hold the new size here, because snapping clamps to them. With height
  // 200 and granularity 8, the centre 100 becomes 96.
  x_ = snap_x(width_ / 2);
  y_ = snap_y(height_ / 2);
}

// Clamps first, then rounds down to a multiple of the granularity: 639 with granularity 8 gives
// 632.
int Mouse::snap_x(int x) const { return std::clamp(x, min_x_, max_x_) / gran_x_ * gran_x_; }
int Mouse::snap_y(int y) const { return std::clamp(y, min_y_, max_y_) / gran_y_ * gran_y_; }

Mouse::Reset Mouse::reset() {
  if (!present_) return Reset{0, 0};
  show_count_ = -1;
  min_x_ = 0;
  max_x_ = width_ - 1;
  min_y_ = 0;
  max_y_ = height_ - 1;
  x_ = snap_x(width_ / 2);
  y_ = snap_y(height_ / 2);
  presses_ = {};
  releases_ = {};
  return Reset{-1, 2};
}

void Mouse::show() {
  // The counter stops at 0, so extra shows are not saved up, while two hides need two shows.
  if (show_count_ < 0) ++show_count_;
}

void Mouse::hide() { --show_count_; }

Mouse::Position Mouse::position() const {
  if (!present_) return Position{0, 0, 0};
  return Position{buttons_, x_, y_};
}

void Mouse::set_position(int x, int y) {
  x_ = snap_x(x);
  y_ = snap_y(y);
}

Mouse::ButtonInfo Mouse::pressed(int button) {
  if (button < 0 || button > 2) return ButtonInfo{buttons_, 0, x_, y_};
  ButtonInfo b = presses_[button];
  b.buttons = buttons_;
  // Only the count is cleared; the place of the last press stays for later calls.
  presses_[button].count = 0;
  return b;
}

Mouse::ButtonInfo Mouse::released(int button) {
  if (button < 0 || button > 2) return ButtonInfo{buttons_, 0, x_, y_};
  ButtonInfo b = releases_[button];
  b.buttons = buttons_;
  releases_[button].count = 0;
  return b;
}

void Mouse::set_x_range(int min, int max) {
  if (min > max) std::swap(min, max);
  min_x_ = std::clamp(min, 0, width_ - 1);
  max_x_ = std::clamp(max, 0, width_ - 1);
  x_ = snap_x(x_);
}

void Mouse::set_y_range(int min, int max) {
  if (min > max) std::swap(min, max);
  min_y_ = std::clamp(min, 0, height_ - 1);
  max_y_ = std::clamp(max, 0, height_ - 1);
  y_ = snap_y(y_);
}

void Mouse::host_move(int x, int y) {
  if (!present_) return;
  x_ = snap_x(x);
  y_ = snap_y(y);
}

void Mouse::host_button(int button, bool down) {
  if (!present_ || button < 0 || button > 2) return;
  int bit = 1 << button;
  bool was = (buttons_ & bit) != 0;
  // A repeated report of the same state is dropped, so the counts hold real changes only.
  if (was == down) return;
  buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
  auto& rec = down ? presses_[button] : releases_[button];
  ++rec.count;
  rec.x = x_;
  rec.y = y_;
}

}  // namespace pc
