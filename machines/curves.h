// The induction motor's curves versus slip: the machine solved over a series of slips,
// seven quantities kept per point, their common scales and the graph's vertical layout.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "machines/run_graphics.h"

namespace machines {

// The curves in menu order (bit i of cflags is curve i).
enum Curve : int { cur_in_curve, pow_fctr_curve, pow_in_curve, pow_out_curve, pow_loss_curve, effic_curve, torq_out_curve };
inline constexpr int kCurves = 7;

struct SlipCurves {
  int numpts = 0;
  double begin_slip = 0, end_slip = 1;  // point 0 at begin_slip, point n-1 at end_slip
  // One array per curve, in menu order.
  std::array<std::vector<double>, kCurves> values;
  // Each curve's range, widened to hold zero; the three powers share one.
  std::array<double, kCurves> scalmin{}, scalmax{};
  double origin_scale = 0.5;

  double slip_at(int i) const { return begin_slip + i * (end_slip - begin_slip) / (numpts - 1); }
};

// The points of the current case over its slip range; false when ESC stopped it.
// `progress` (may be empty) is called with the point number as it is stored.
bool calc_and_scale(RunContext& ctx, SlipCurves& c, const std::function<bool(int)>& progress);
// The fraction of the plot height above the common zero line for the chosen curves.
double find_origin(const SlipCurves& c, int cflags);
// The plot's pixel row (0 .. 314 inside the plot) of point i of curve k.
int curve_y(const SlipCurves& c, int k, int i);
// The plot's pixel column (0 .. 503 inside the plot) of point i.
int curve_x(const SlipCurves& c, int i);

}  // namespace machines
