// The PC's clock: the time of day to hundredths of a second (DOS function 2Ch), the
// BIOS tick count, and the time base of delays.  A virtual clock only moves when told
// (headless runs are fast and give the same result every time); a real clock follows
// the host's steady clock from the time of day at start.
#pragma once

#include <chrono>
#include <cstdint>

namespace pc {

struct TimeOfDay {
  int hour, minute, second, hundredths;
};

class Clock {
 public:
  enum class Kind { Real, Virtual };

  // A virtual clock starts at `start_ms` after midnight (12:00:00.00 unless told).
  explicit Clock(Kind kind = Kind::Virtual, uint64_t start_ms = 12ull * 3600 * 1000);

  Kind kind() const { return kind_; }
  bool is_virtual() const { return kind_ == Kind::Virtual; }

  // Milliseconds since the clock's midnight; grows past a day without wrapping.
  uint64_t now_ms() const;
  // Hundredths of a second, as the programs' timers counted them.
  uint64_t now_centiseconds() const { return now_ms() / 10; }
  TimeOfDay time_of_day() const;
  // The BIOS tick count at 0040:006C (18.2 ticks a second, wraps at midnight).
  uint32_t bios_ticks() const;

  // Moves a virtual clock on; a real clock ignores it.
  void advance(uint64_t ms);

 private:
  Kind kind_;
  uint64_t virtual_ms_;
  std::chrono::steady_clock::time_point real_start_;
  uint64_t real_start_ms_ = 0;
};

}  // namespace pc
