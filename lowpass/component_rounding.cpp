#include "lowpass/component_rounding.h"

#include <cmath>

#include "lowpass/checked_arithmetic.h"

namespace lowpass {

namespace {

// Values this close to a series value count as that value when stepping up or down.
constexpr double kSeriesTolerance = 1e-5;

// The nearest series value of v > 0 as (mantissa index, decade).
void nearestSeries(double v, int& index, int& decade) {
  double L = std::log(v) / std::log(10.0);
  double D = std::floor(L);
  double M = std::pow(10.0, L - D);
  index = 0;
  while (index < 5 && M > CapacitorSeries::thresholds[index]) ++index;
  // Below 1.5 is 1.0 of this decade; above 8.25 is 1.0 of the next.
  if (index == 0 && M >= CapacitorSeries::thresholds[0]) index = 1;
  if (index == 5) {
    index = 0;
    D += 1;
  }
  decade = static_cast<int>(D);
}

double seriesValue(int index, int decade) {
  return CapacitorSeries::mantissas[index] * std::pow(10.0, decade);
}

}  // namespace

void roundCapacitor(float value, float& result, int mode, ErrorHandler& errors) {
  if (!std::isfinite(value)) {
    errors.reportError(pc::basic::overflow);
    return;
  }
  if (value <= 0) {
    errors.reportError(pc::basic::illegal_function_call);
    return;
  }
  int index = 0, decade = 0;
  nearestSeries(value, index, decade);
  double r = seriesValue(index, decade);
  if (mode > 0 && !(r > value * (1 + kSeriesTolerance))) {
    if (++index == 5) {
      index = 0;
      ++decade;
    }
    r = seriesValue(index, decade);
  } else if (mode < 0 && !(r < value * (1 - kSeriesTolerance))) {
    if (--index < 0) {
      index = 4;
      --decade;
    }
    r = seriesValue(index, decade);
  }
  Statement st(errors);
  st.store(result, r);
}

void roundToStandard1Percent(float& x, ErrorHandler& errors) {
  if (!(x > 0)) return;
  Statement st(errors);
  double L = st.log10(x);
  double D = std::floor(L);
  double k = std::floor(96 * (L - D));
  double scale = st.pow10(D - 2);
  double lo = std::floor(100 * std::pow(10.0, k / 96) + 0.5) * scale;
  double hi = std::floor(100 * std::pow(10.0, (k + 1) / 96) + 0.5) * scale;
  st.store(x, (lo + hi) / 2 >= x ? lo : hi);
}

}  // namespace lowpass
