// The expansion's progress step `perc`: the counters, the clock hand and the
// percentage.  The core keeps the state; whoever shows it (the analyser's window)
// supplies the hook that draws it and lets pending events through.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace symbolic {

// Offsets of the hand's tip, clockwise from twelve o'clock.
inline constexpr int xp[8] = {0, 6, 8, 6, 0, -6, -8, -6};
inline constexpr int yp[8] = {-8, -6, 0, 6, 8, 6, 0, -6};

class Progress {
 public:
  // Called at every step with the new hand position; `bar` is true when the
  // percentage changed and the bar is to be drawn again.  The hook may throw to stop
  // the analysis (the expansion unwinds cleanly).
  using Hook = std::function<void(const Progress&, bool bar)>;

  int32_t ncalc = 0;  // expansion steps done
  int32_t nctot = 0;  // expansion steps expected
  int ora = 0;        // hand position 0 to 7
  int ppv = 0;        // last percentage drawn
  Hook hook;
  // The time spent in the hook: showing the progress is no part of the analysis.
  std::chrono::steady_clock::duration shown{};

  // 0 when ncalc is 0, else the integer part of 100 ln(ncalc + 1) / ln(nctot + 1),
  // never above 100.
  static int percentage(int32_t ncalc, int32_t nctot);

  // One step: turns the hand, updates the percentage and calls the hook.
  void perc();
};

}  // namespace symbolic
