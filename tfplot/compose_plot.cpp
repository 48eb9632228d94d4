/*
 * Turns the computed data of a PlotContext into a list of drawing operations. compose_plot checks
 * the limits, then a fresh plot clears the picture, works out and draws its axes, and adds the
 * curve or the pole and zero marks. The axis ranges are written back into the context; an overlay
 * skips the axes and scales its data by those stored ranges, so a fresh plot of the same kind has
 * to come before it.
 */
#include "tfplot/compose_plot.h"

#include <algorithm>
#include <cmath>

#include "tfplot/number_text.h"

namespace tfplot {

namespace {

// Every loop over grid lines or steps stops here, whatever the numbers.
constexpr int loop_limit = 1000;

// Appends one operation (built in place: GCC 12 warns falsely on moving a variant in).
template <typename T>
void add(Picture& p, T op) {
  p.emplace_back(std::in_place_type<T>, std::move(op));
}

const Pen grid_pen{grey, 1, LineStyle::dotted};
const Pen frame_pen{black, 2, LineStyle::solid};

void line(Picture& p, int x1, int y1, int x2, int y2, Pen pen) { add(p, LineOp{{x1, y1}, {x2, y2}, pen}); }

void text(Picture& p, int x, int y, std::string s, HAlign h, VAlign v) {
  add(p, TextOp{{x, y}, std::move(s), h, v, black, 12});
}

// A count of grid lines from a computed ratio, 0 for one that is not a number.
int bounded_count(double v) {
  // The negated test is also true for a NaN, and the cap is applied before the cast, so an
  // infinite ratio gives 1000 and not an undefined conversion.
  if (!(v >= 0)) return 0;
  return static_cast<int>(std::min(v, double(loop_limit)));
}

// A grid value that is zero but for the rounding of the steps is shown as 0.
double snapped(double v, double step) { return std::abs(v) < std::abs(step) * 1e-9 ? 0.0 : v; }

// The pen colour of the current overlay.
Rgb current_colour(const PlotContext& pc) {
  int n = static_cast<int>(overlay_colours.size());
  return overlay_colours[static_cast<size_t>(((pc.colour_index % n) + n) % n)];
}

// frequency_axis divides by log10(hi / lo), so a lower limit of zero or less and two equal limits
// are both refused.
bool good_limits(double lo, double hi) { return std::isfinite(lo) && std::isfinite(hi) && lo > 0 && hi > lo; }

const char* title_of(PlotType t) {
  switch (t) {
    case PlotType::gain: return "Gain (dB)";
    case PlotType::phase: return "Phase (deg)";
    case PlotType::delay: return "Time Delay (sec)";
    case PlotType::step: return "Step Response";
    case PlotType::impulse: return "Impulse Response";
    default: return "";
  }
}

void frequency_axis(const PlotContext& pc, Picture& p) {
  double lo = pc.hertz ? pc.frequency_limits[0] : pc.angular_limits[0];
  double hi = pc.hertz ? pc.frequency_limits[1] : pc.angular_limits[1];
  double span = std::log10(hi / lo);
  // Logarithmic position: with limits 100 and 10000, 1000 is one decade of two, 575 * 1 / 2 =
  // 287.5, cut to 287 pixels right of plot_left.
  auto x_of = [&](double f) { return plot_left + pixel(575 * std::log10(f / lo) / span); };
  auto inside = [](int x) { return x > plot_left && x < plot_right; };
  auto tick = [&](int x) { line(p, x, 395, x, plot_bottom, grid_pen); };
  auto grid_line = [&](int x) { line(p, x, plot_top, x, plot_bottom, grid_pen); };
  auto label = [&](int x, double f) { text(p, x, 406, format_g(f), HAlign::centre, VAlign::top); };

  // integer_part cuts towards zero, so below 1 the base can lie above the lower limit: 0.005 gives
  // -2.8, cut to -2, a base of 0.01. The loops start at i = -1 to cover the decade underneath, and
  // inside drops what falls outside the frame.
  double k0 = integer_part(std::log10(lo) - 0.5);
  double decades = std::abs(k0 - integer_part(std::log10(hi) + 0.5));
  double base = std::pow(10.0, k0);
  int d = bounded_count(decades);
  if (decades > 2) {
    for (int i = -1; i <= d; ++i) {
      double m = base * std::pow(10.0, i);
      for (int j = 2; j <= 9; ++j)
        if (int x = x_of(j * m); inside(x)) tick(x);
      if (int x = x_of(10 * m); inside(x)) {
        grid_line(x);
        label(x, 10 * m);
      }
    }
  } else if (hi / lo > 2) {
    bool labelled = false;
    for (int i = -1; i <= d; ++i) {
      double m = base * std::pow(10.0, i);
      for (int j = 1; j <= 10; ++j) {
        int x = x_of(j * m);
        if (!inside(x)) continue;
        tick(x);
        grid_line(x);
        labelled = !labelled;
        if (labelled) label(x, j * m);
      }
    }
  } else {
    for (int k = 0; k <= 10; ++k) {
      // The limits are at most a factor of 2 apart here, so evenly spaced frequencies serve: 100
      // to 200 gives lines every 10 and labels every 20.
      double f = lo + k * (hi - lo) / 10;
      int x = x_of(f);
      tick(x);
      grid_line(x);
      if (k % 2 == 0) label(x, f);
    }
  }
  text(p, 337, 420, pc.hertz ? "frequency (Hz)" : "frequency (rad/sec)", HAlign::centre, VAlign::top);
}

void time_axis(const PlotContext& pc, Picture& p) {
  double t_end = pc.end_time;
  double step = time_axis_step(t_end);
  for (int k = 0; k < loop_limit; ++k) {
    double t = snapped(k * step, step);
    // The small allowance keeps a last step that rounding put just beyond the end time.
    if (t > t_end * (1 + 1e-12)) break;
    int x = plot_left + pixel(575 * t / t_end);
    if (x >= plot_right) continue;
    line(p, x, plot_top, x, plot_bottom, Pen{light_grey, 1, LineStyle::dotted});
    text(p, x, 406, format_g(t), HAlign::centre, VAlign::top);
  }
  text(p, 337, 420, "Time (sec)", HAlign::centre, VAlign::top);
}

void curve_axes(PlotContext& pc, Picture& p) {
  // Group delays are seconds on any scale (a microsecond is nothing special).
  ValueAxis axis = value_axis(pc.data_high, pc.data_low, pc.plot_type == PlotType::phase,
                              pc.plot_type == PlotType::delay);
  pc.axis_top = axis.top;
  pc.axis_bottom = axis.bottom;
  pc.axis_step = axis.step;
  for (int k = 0; k < loop_limit && axis.step > 0; ++k) {
    double v = snapped(axis.bottom + k * axis.step, axis.step);
    if (!(v <= axis.top + std::abs(axis.step) * 1e-9)) break;
    int y = value_y(axis, v);
    line(p, 55, y, 620, y, Pen{grey, 1, LineStyle::grid_dots});
    text(p, 47, y, format_g(v), HAlign::right, VAlign::baseline);
  }
  text(p, 337, 20, title_of(pc.plot_type), HAlign::centre, VAlign::baseline);
  if (pc.plot_type == PlotType::step || pc.plot_type == PlotType::impulse)
    time_axis(pc, p);
  else
    frequency_axis(pc, p);
  // The frame comes after the grid and takes no fill, which would cover the lines already added;
  // map_axes adds its frame first and can fill it white.
  add(p, RectOp{{plot_left, plot_top}, {plot_right, plot_bottom}, frame_pen, std::nullopt});
}

void curve(const PlotContext& pc, Picture& p) {
  ValueAxis axis{pc.axis_top, pc.axis_bottom, pc.axis_step};
  Pen pen{current_colour(pc), 1, LineStyle::solid};
  StrokeOp stroke{{}, pen};
  auto finish = [&] {
    if (stroke.points.size() > 1) add(p, stroke);
    stroke.points.clear();
  };
  bool broken = true;
  for (int i = 0; i < curve_points; ++i) {
    int16_t flag = pc.point_flags[static_cast<size_t>(i)];
    int y = flag == point_hidden ? 0 : value_y(axis, pc.y[static_cast<size_t>(i)]);
    Point pt{point_x(i), y};
    if (i == 0) {
      if (flag == point_normal && y > plot_top && y < plot_bottom) {
        stroke.points.push_back(pt);
        broken = false;
      }
      continue;
    }
    // A hidden point or one outside the frame ends the stroke, and broken then makes the next
    // visible point start a new one rather than join across the gap.
    if (flag == point_hidden || y < plot_top || y > plot_bottom) {
      finish();
      broken = true;
    } else if (flag != point_normal || broken) {
      finish();
      stroke.points.push_back(pt);
      broken = false;
    } else {
      stroke.points.push_back(pt);
    }
  }
  finish();
}

// The grid step of a map half-range r.
double map_step(double r) {
  // A half-range of 40 starts from 10 / 2 = 5, which makes 16 divisions of 80; doubling to 10
  // makes 8, within the wanted 3 to 9.
  double s = std::pow(10.0, integer_part(std::log10(2 * r))) / 2;
  for (int k = 0; k < loop_limit && 2 * r / s < 3; ++k) s /= 2;
  for (int k = 0; k < loop_limit && 2 * r / s > 9; ++k) s *= 2;
  return s;
}

void map_axes(PlotContext& pc, Picture& p) {
  double xr = 0, yr = 0;
  for (const auto* roots : {&pc.poles, &pc.zeros})
    for (Complex r : *roots) {
      xr = std::max(xr, std::abs(r.real()));
      yr = std::max(yr, std::abs(r.imag()));
    }
  // Every root at the origin: a unit range rather than a grid of zero width.
  if (xr == 0 && yr == 0) yr = 1;
  // The two factors are reciprocals, so yr is raised until xr, recomputed from it, covers the real
  // parts too. A single root at -1000 gives yr = 596.8 and xr = 1000.
  double t = 0.5967741935483871 * xr;
  yr = std::max(t, yr);
  xr = 1.6756756756756757 * yr;
  double sx = map_step(xr), sy = map_step(yr);
  // Rounding to the nearest step and adding one more leaves about half a step or more between the
  // outermost root and the edge: xr = 1000 with sx = 500 becomes 1500.
  xr = sx * integer_part(xr / sx + 0.5) + sx;
  yr = sy * integer_part(yr / sy + 0.5) + sy;

  add(p, RectOp{{plot_left, plot_top}, {plot_right, plot_bottom}, frame_pen, white});
  const Pen axis_pen{grey, 1, LineStyle::solid};
  line(p, plot_left, map_centre_y, plot_right, map_centre_y, axis_pen);
  line(p, map_centre_x, plot_top, map_centre_x, plot_bottom, axis_pen);

  int nx = bounded_count(std::round(xr / sx));
  // With xr = 1500 and sx = 500, nx is 3 and lines stand at -1000, -500, 500 and 1000; i = 0 is
  // the axis drawn above, and i = 3 would fall on the range's edge.
  for (int i = -(nx - 1); i <= nx - 1; ++i) {
    if (i == 0) continue;
    double v = i * sx;
    int x = map_centre_x + pixel(575 * v / (2 * xr));
    line(p, x, plot_top, x, plot_bottom, grid_pen);
    text(p, x, 402, format_g(v), HAlign::centre, VAlign::top);
  }
  int ny = bounded_count(std::round(yr / sy));
  for (int i = -(ny - 1); i <= ny - 1; ++i) {
    if (i == 0) continue;
    double a = i * sy;
    int y = map_centre_y + pixel(370 * a / (2 * yr));
    line(p, plot_left, y, plot_right, y, grid_pen);
    text(p, 48, y, format_g(-a), HAlign::right, VAlign::baseline);
  }
  pc.map_x_range = xr;
  pc.map_y_range = yr;
  pc.map_x_step = sx;
  pc.map_y_step = sy;
}

void map_glyphs(const PlotContext& pc, Picture& p) {
  Pen pen{current_colour(pc), 1, LineStyle::solid};
  auto at = [&](Complex r) {
    return Point{map_centre_x + pixel(575 * r.real() / (2 * pc.map_x_range)),
                 map_centre_y + pixel(370 * r.imag() / (2 * pc.map_y_range))};
  };
  for (Complex r : pc.poles) {
    auto [x, y] = at(r);
    if (y < plot_top || y > plot_bottom) continue;
    line(p, x - 4, y - 4, x + 5, y + 5, pen);
    line(p, x - 4, y + 4, x + 5, y - 5, pen);
    line(p, x, y - 4, x, y + 5, pen);
    line(p, x - 4, y, x + 4, y, pen);
  }
  for (Complex r : pc.zeros) {
    auto [x, y] = at(r);
    add(p, EllipseOp{{x - 4, y - 4}, {x + 4, y + 4}, pen, white});
  }
}

}  // namespace

void add_overlay(PlotContext& pc) {
  pc.overlay = true;
  // compose_plot starts a fresh plot at colour 0, so the first overlay takes colour 1.
  pc.colour_index = (pc.colour_index + 1) % static_cast<int>(overlay_colours.size());
}

// Adding 0.0 turns the -0.0 that trunc gives for -0.3 into plain 0, which keeps a minus sign off a
// zero axis value.
double integer_part(double x) { return std::trunc(x) + 0.0; }

int pixel(double v) {
  // A NaN lands far outside the frame, so curve breaks its stroke there; the clamp below keeps the
  // cast defined and leaves room to add offsets.
  if (std::isnan(v)) return -100000;
  return static_cast<int>(std::clamp(std::trunc(v), -100000.0, 100000.0));
}

ValueAxis value_axis(double high, double low, bool phase, bool follow_data) {
  if (!(low <= high)) high = low = 0;  // nothing to show: an axis about 0
  double top = high, bottom = low;
  double span = std::abs(top - bottom);
  const double size = std::max(std::abs(high), std::abs(low));
  // A flat curve gets an axis 0.1 high around its value, so that it is drawn inside the
  // frame, not on its bottom line (the span is taken as exactly 0.1, not as the rounded
  // difference, so that its step is that of 0.1).  Data on a scale of its own is flat
  // only against its own size, and its axis is 10 % of its value high.
  const bool flat = follow_data ? span <= 1e-9 * size : span < 1e-6;
  if (flat) {
    const double half = follow_data && size > 0 ? 0.05 * size : 0.05;
    const double middle = (high + low) / 2;
    high = top = middle + half;
    low = bottom = middle - half;
    span = 2 * half;
  }
  // For high 23 and low -7 the span 30 gives a step of 10 / 2 = 5, which makes 6 divisions, so
  // neither loop changes it. top and bottom are cut to 20 and -5, and the whole-step loops widen
  // them to 25 and -10.
  double step = std::pow(10.0, integer_part(std::log10(span))) / 2;
  if (step < 1e-6 && !follow_data) step = 0.1;
  for (int k = 0; k < loop_limit && std::abs((top - bottom) / step) > 9; ++k) step *= 2;
  for (int k = 0; k < loop_limit && std::abs((top - bottom) / step) < 3; ++k) step /= 2;
  top = step * integer_part(top / step);
  bottom = step * integer_part(bottom / step);
  // Phases from 0 to -180 give step 50 and bottom -150, scaled here to 45 and -135; one more whole
  // step then reaches -180.
  if (phase && step > 10) {
    top *= 0.9;
    bottom *= 0.9;
    step *= 0.9;
  }
  // Whole steps, with the rounding of the multiples forgiven.
  double eps = std::abs(step) * 1e-9;
  for (int k = 0; k < loop_limit && top < high - eps; ++k) top += step;
  for (int k = 0; k < loop_limit && top - step >= high - eps; ++k) top -= step;
  for (int k = 0; k < loop_limit && bottom > low + eps; ++k) bottom -= step;
  for (int k = 0; k < loop_limit && bottom + step <= low + eps; ++k) bottom += step;
  // Values too large for a step of their own still get an axis that can be drawn.
  if (!(std::isfinite(top) && std::isfinite(bottom) && std::isfinite(step))) return {1, 0, 0.25};
  // value_y divides by top - bottom, so an axis whose height was lost to rounding is given one
  // here.
  if (!(top > bottom)) {
    step = std::max(0.1, std::abs(bottom) * 1e-9);
    top = bottom + step;
  }
  return {top, bottom, step};
}

double time_axis_step(double t) {
  // An end time of 10 starts at 5, only 2 intervals, and is halved to 2.5 for 4. An end time of
  // 0.2 starts at 0.5, longer than the axis itself, and a tenth of that, 0.05, fits.
  double step = std::pow(10.0, integer_part(std::log10(t))) / 2;
  if (t < step) step /= 10;
  if (t / step > 8) step *= 2;
  if (t / step < 4) step /= 2;
  return step;
}

int value_y(const ValueAxis& axis, double v) {
  // Pixel rows grow downwards, so the height is subtracted: on an axis from -10 to 25, 7.5 lies
  // 185 pixels above plot_bottom.
  return pixel(plot_bottom - 370 * (v - axis.bottom) / (axis.top - axis.bottom));
}

Outcome compose_plot(PlotContext& pc, Picture& picture) {
  switch (pc.plot_type) {
    case PlotType::gain:
    case PlotType::phase:
    case PlotType::delay:
      // The pair checked is the one frequency_axis uses, and the check comes before anything is
      // added, so a failure leaves picture and context as they were.
      if (!good_limits(pc.hertz ? pc.frequency_limits[0] : pc.angular_limits[0],
                       pc.hertz ? pc.frequency_limits[1] : pc.angular_limits[1]))
        return Outcome::failure(messages::error_title, messages::bad_limits);
      break;
    case PlotType::step:
    case PlotType::impulse:
      if (!(std::isfinite(pc.end_time) && pc.end_time > 0))
        return Outcome::failure(messages::error_title, messages::bad_end_time);
      break;
    case PlotType::pole_zero: break;
    default: return Outcome::success();
  }
  if (!pc.overlay) {
    add(picture, ClearOp{white});
    pc.colour_index = 0;
  }
  if (pc.plot_type == PlotType::pole_zero) {
    if (!pc.overlay) map_axes(pc, picture);
    map_glyphs(pc, picture);
  } else {
    if (!pc.overlay) curve_axes(pc, picture);
    curve(pc, picture);
  }
  return Outcome::success();
}

}  // namespace tfplot
