// Rounding of component values: capacitors to the preferred series 1.0, 2.2, 3.3,
// 4.7, 6.8 per decade, resistors to the standard 1% series (96 values per decade).
#pragma once

#include "lowpass/error_handler.h"

namespace lowpass {

// The capacitor series' mantissas and the thresholds between neighbours (close to
// their geometric means).
struct CapacitorSeries {
  static constexpr double mantissas[5] = {1.0, 2.2, 3.3, 4.7, 6.8};
  static constexpr double thresholds[5] = {1.5, 2.67, 3.93, 5.65, 8.25};
};

// Mode 0: nearest series value.  Mode 1: the next series value strictly above value,
// mode -1: strictly below; a value already in the series (within a relative
// tolerance) steps to its neighbour.  A value that is not finite or not positive is
// refused: pc::basic::illegal_function_call is reported and result is left unchanged.
void roundCapacitor(float value, float& result, int mode, ErrorHandler& errors);

// Rounds x > 0 in place to the 1% series computed as floor(100 x 10^(k/96) + 0.5);
// a value midway between two neighbours goes down.  0 and negative values are left.
void roundToStandard1Percent(float& x, ErrorHandler& errors);

}  // namespace lowpass
