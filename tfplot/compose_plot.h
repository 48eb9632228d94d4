// The composition of every plot into the plot window's bitmap: the curve plots (gain,
// phase, delay, step and impulse response) with their value axis, grid, labels, title,
// frequency or time axis and frame, and the pole/zero map; with the overlay of several
// curves in the six overlay colours.
#pragma once

#include "tfplot/outcome.h"
#include "tfplot/picture.h"
#include "tfplot/plot_context.h"

namespace tfplot {

// Plot area in bitmap pixels.
inline constexpr int plot_left = 50, plot_right = 625, plot_top = 30, plot_bottom = 400;
inline constexpr int map_centre_x = 337, map_centre_y = 215;

// Integer part as the conversion to an integer gives it (towards 0, never -0).
double integer_part(double x);

// A pixel coordinate: the integer part, held to a range that any device takes.
int pixel(double v);

struct ValueAxis {
  double top = 0, bottom = 0, step = 0;
};

// The value axis for data between `low` and `high`; `phase` turns steps above 10 into
// multiples of 9 (50 degrees become 45).  An empty range (low > high) is taken as 0.  A
// flat curve gets an axis around its value.  `follow_data` sizes the axis from the data
// alone, however small (the group delay), instead of holding steps to 1e-6 at least.
ValueAxis value_axis(double high, double low, bool phase, bool follow_data = false);

// The time axis step for end time t.
double time_axis_step(double t);

// The pixel row of value v on the axis.
int value_y(const ValueAxis& axis, double v);

// The pixel column of curve point i.
inline int point_x(int i) { return plot_left + pixel(2.875 * i); }

// The "Add" command's part in the overlay: the next curve is drawn over the current
// picture, in the next of the six colours.  The colour advances here, once per Add, and
// not per repaint, so that a window exposed twice keeps its colours.
void add_overlay(PlotContext& pc);

// Appends the current plot to `picture`, as a repaint draws it: not overlaying, the
// bitmap is cleared, the colour index restarts at 0 and the axes are computed and kept;
// overlaying, only the curve (or the glyphs) is added, in the current colour, on the kept
// axes.  Refuses, drawing nothing and keeping the colour, limits at which the axis
// cannot be drawn (a frequency limit not above 0 or not below the other, an end time not
// above 0).  Plot types 0 and 7 compose nothing here.
Outcome compose_plot(PlotContext& pc, Picture& picture);

}  // namespace tfplot
