/*
 * Applies the pole limit, pole count and fixed-Q entries to a design; each setter returns false
 * when the value was cut, overridden or refused.
 */
#include "lowpass/filter_design.h"

#include <algorithm>
#include <cmath>

namespace lowpass {

bool FilterDesign::setMaxPoles(int value) {
  if (value > kMaxPoles) {
    maxPoles = kMaxPoles;
    return false;
  }
  maxPoles = value;
  return true;
}

bool FilterDesign::setPoleCount(float value) {
  // NaN fails this test too, so it leaves n alone without a bell.
  if (!(value > 0)) return true;
  if (kindOf(r) == FilterKind::FixedQ) {
    n = 2;
    return false;
  }
  // Compared before rounding, so a huge entry cannot overflow the count.
  if (value > maxPoles) {
    n = static_cast<int16_t>(std::min(maxPoles, kMaxPoles));
    return false;
  }
  n = static_cast<int16_t>(std::nearbyint(value));
  return true;
}

bool FilterDesign::setFixedQ(float q) {
  if (!(q > 0) || !std::isfinite(q) || -q == kBessel) return false;
  r = -q;
  n = 2;
  return true;
}

}  // namespace lowpass
