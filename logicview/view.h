// The viewer's state between keys: what part of the trace is shown, the two time
// markers, the split screen and the colour scheme, with the key rules that change them.
// Plain C++; the screen (display.h) draws what this says.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "logicview/trace_files.h"

namespace logicview {

// Colour roles of the palette.
struct Palette {
  int banner, frame, names, labels, state0, state1, state2, state3, file_name, bar_fill,
      marker1, marker2, help_fill, help_frame;
};
enum class Scheme { Colour, Grey, Mono };  // F6 (the default), F8, Shift+F6
Palette palette_of(Scheme s);

inline constexpr int plot_units_max = 569;  // the plot's drawable width, pixels

struct View {
  uint32_t end_time = 0;   // from the trace header
  uint32_t time_step = 0;
  int signals = 0;

  int64_t start = 0;            // nS, not below 0
  int first_trace = 0;
  int64_t ns_per_unit = 1;      // a power of two
  int pixel_multiplier = 1;     // 1 .. 32
  int64_t marker1 = 0, marker2 = 0;
  bool split = false;
  int text_line = 0;            // first line of the text page
  Scheme scheme = Scheme::Colour;

  // Layout: the bottom row (479, or 239 split) and what it leaves room for.
  int bottom() const { return split ? 239 : 479; }
  int traces_shown() const { return (bottom() - 17 - 19) / 15; }
  int plot_height() const { return bottom() - 17 - 19; }
  int64_t plot_width_units() const { return int64_t(plot_units_max / pixel_multiplier / 10) * 10; }
  int64_t half_page() const { return plot_width_units() / 2 * ns_per_unit; }
  int64_t view_end() const { return start + ns_per_unit * plot_units_max / pixel_multiplier; }
  // The plot's x of a time (integer division, as the drawing does).
  int64_t x_of(int64_t t) const { return (t - start) / ns_per_unit * pixel_multiplier; }
  // The time at a pixel of the plot (the mouse).
  int64_t time_at(int x) const;
  // Where a marker stands that has left the view.
  int64_t marker_home() const { return start + ns_per_unit * 150 / pixel_multiplier; }
  Palette palette() const { return palette_of(scheme); }
};

// What a key asks the screen to do after the view changed.
struct Redraw {
  bool full = false;      // layout, bars, frames, markers reset
  bool traces = false;    // plot (and axis) again
  bool names = false;
  bool marker1 = false, marker2 = false;
  bool help = false;      // show the help window
  bool text_page = false; // the text page (and its end message)
  bool dump = false;      // the printer dump
  bool exit = false;
};

// The view of a trace at start-up (start 0, 1 nS a unit), before the first full redraw.
View initial_view(const TraceData& trace);
// Full redraw: marker-1 217 units into the view, marker-2 at 0 (homed on drawing).
void reset_markers(View& v);
// Brings a marker that is at or before the start, or at or after the view end, home.
// True when it moved.
bool home_marker(const View& v, int64_t& marker);

// Extended keys by scan code; plain characters by code.
struct Key {
  bool extended = false;
  int code = 0;
};
Redraw handle_key(View& v, const Key& key, const Options& options);

// Marker steps of `units` (negative: to the left), with the scrolling rule.
Redraw step_marker(View& v, int which, int units);

}  // namespace logicview

namespace logicview {

// The time axis under the plot: the tick interval (nS) and its unit.
struct Axis {
  int64_t interval = 1;   // nS between ticks
  const char* label = "nS ....";
  int64_t divider = 1;    // a tick's time over this is its label
  int64_t pixels = 1;     // the interval in plot pixels (at least 1)
};
Axis time_axis(const View& v);

// Text page: lines a page, and the scroll rule: a scroll line beyond the lines held
// becomes their number and the message to show is returned.
inline constexpr int text_page_lines = 639 / 2 / 9;  // 35
std::string clamp_text_line(View& v, int lines_held, const std::string& text_file);

}  // namespace logicview
