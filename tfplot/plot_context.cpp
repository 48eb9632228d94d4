/*
 * Keeps both forms of a frequency limit in step: each setter writes both arrays at one index, so 1
 * Hz is stored beside 6.28319 rad/s.
 */
#include "tfplot/plot_context.h"

#include <numbers>

namespace tfplot {

void PlotContext::set_angular_limit(int which, double w) {
  angular_limits[static_cast<size_t>(which)] = w;
  frequency_limits[static_cast<size_t>(which)] = w / 2 / std::numbers::pi;
}

void PlotContext::set_frequency_limit(int which, double f) {
  frequency_limits[static_cast<size_t>(which)] = f;
  angular_limits[static_cast<size_t>(which)] = 2 * std::numbers::pi * f;
}

}  // namespace tfplot
