/*
 * Keeps time as milliseconds since midnight, counted by hand or by the host's steady clock, and
 * derives the time of day and the BIOS ticks from that one count.
 */
#include "platform/pc/clock.h"

#include <ctime>

namespace pc {

namespace {
constexpr uint64_t kDayMs = 24ull * 3600 * 1000;
}

Clock::Clock(Kind kind, uint64_t start_ms) : kind_(kind), virtual_ms_(start_ms) {
  if (kind_ == Kind::Real) {
    real_start_ = std::chrono::steady_clock::now();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    real_start_ms_ = (uint64_t(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000;
  }
}

uint64_t Clock::now_ms() const {
  if (kind_ == Kind::Virtual) return virtual_ms_;
  auto elapsed = std::chrono::steady_clock::now() - real_start_;
  return real_start_ms_ + uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

TimeOfDay Clock::time_of_day() const {
  uint64_t ms = now_ms() % kDayMs;
  // For example, 45296789 ms gives 12:34:56.78; the last digit is cut, not rounded.
  return TimeOfDay{int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms / 10 % 100)};
}

uint32_t Clock::bios_ticks() const {
  // 1193180 / 65536 ticks a second.
  uint64_t ms = now_ms() % kDayMs;
  // Multiplying first keeps the fraction, and a day's product fits 64 bits; noon gives 786520.
  return uint32_t(ms * 1193180ull / 65536ull / 1000ull);
}

void Clock::advance(uint64_t ms) {
  if (kind_ == Kind::Virtual) virtual_ms_ += ms;
}

}  // namespace pc
