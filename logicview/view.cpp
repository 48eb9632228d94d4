/*
 * Applies keys to a View and reports in a Redraw what has to be drawn again; nothing is drawn
 * here. handle_key changes zoom, scroll and scheme itself and passes marker keys to step_marker,
 * which may scroll the view too. time_axis derives the ticks from the current zoom.
 * clamp_text_line has to follow a text page key, because handle_key raises text_line without an
 * upper limit.
 */
#include "logicview/view.h"

#include <algorithm>

namespace logicview {

namespace scan {
constexpr int f1 = 0x3B, f2 = 0x3C, f6 = 0x40, f7 = 0x41, f8 = 0x42, f9 = 0x43,
              shift_f6 = 0x59, shift_f7 = 0x5A, home = 0x47, up = 0x48, pgup = 0x49,
              left = 0x4B, right = 0x4D, down = 0x50, pgdn = 0x51, ctrl_left = 0x73,
              ctrl_right = 0x74, alt_q = 0x10, alt_w = 0x11, alt_a = 0x1E, alt_s = 0x1F;
}

// The numbers follow the field order of Palette. Grey differs from Colour in state0 alone, 7
// against 15.
Palette palette_of(Scheme s) {
  switch (s) {
    case Scheme::Grey: return {11, 15, 7, 7, 7, 15, 4, 2, 10, 0, 14, 13, 4, 12};
    case Scheme::Mono: return {15, 15, 15, 15, 15, 15, 15, 15, 15, 0, 15, 15, 0, 15};
    case Scheme::Colour: break;
  }
  return {11, 15, 7, 7, 15, 15, 4, 2, 10, 0, 14, 13, 4, 12};
}

int64_t View::time_at(int x) const {
  return std::max<int64_t>(0, start + ns_per_unit * x / pixel_multiplier);
}

View initial_view(const TraceData& trace) {
  View v;
  v.end_time = trace.end_time;
  v.time_step = trace.time_step;
  v.signals = trace.signals;
  return v;
}

// Since start is not below 0, marker2 at 0 is never inside the view, so home_marker will move it.
void reset_markers(View& v) {
  v.marker1 = v.start + 217 * v.ns_per_unit;
  v.marker2 = 0;
}

bool home_marker(const View& v, int64_t& marker) {
  if (marker > v.start && marker < v.view_end()) return false;
  marker = v.marker_home();
  return true;
}

// Scrolls at most one half page a step. At 1 nS a unit the view is 569 wide and a half page is
// 280: from start 0, a marker going from 560 to 580 moves start to 280. To the left the marker is
// held at 0 first, so at start 0 nothing scrolls.
Redraw step_marker(View& v, int which, int units) {
  Redraw r;
  int64_t& m = which == 1 ? v.marker1 : v.marker2;
  (which == 1 ? r.marker1 : r.marker2) = true;
  m += int64_t(units) * v.ns_per_unit;
  if (units < 0) {
    if (m < 0) m = 0;
    if (m < v.start) {
      v.start = std::max<int64_t>(0, v.start - v.half_page());
      r.traces = true;
    }
  } else if (m > v.view_end()) {
    v.start += v.half_page();
    r.traces = true;
  }
  return r;
}

Redraw handle_key(View& v, const Key& key, const Options& options) {
  Redraw r;
  // Plain and extended codes overlap (0x3B is both ';' and F1), so they are told apart before the
  // switch.
  if (!key.extended) {
    switch (key.code) {
      case 27: r.exit = true; break;
      case ' ':
        v.marker2 = v.marker1;
        r.marker2 = true;
        break;
      case '+': {
        int64_t old = v.ns_per_unit;
        v.pixel_multiplier = 1;
        v.ns_per_unit *= 2;
        // With start 0 and end_time 1000 the limit is 3000: 4 nS a unit ends at 2276 and stays, 8
        // would end at 4552 and is undone. pixel_multiplier remains 1 either way.
        if (v.view_end() > 3 * int64_t(v.end_time)) v.ns_per_unit = old;
        r.traces = true;
        break;
      }
      case '-':
        // Magnifying starts only at 1 nS a unit, so pixel_multiplier exceeds 1 only while
        // ns_per_unit is 1.
        if (v.ns_per_unit > 1) v.ns_per_unit /= 2;
        else if (v.pixel_multiplier < 32) v.pixel_multiplier *= 2;
        r.traces = true;
        break;
    }
    return r;
  }
  switch (key.code) {
    case scan::up:
      if (v.first_trace > 0) --v.first_trace;
      r.traces = r.names = true;
      break;
    case scan::down:
      if (v.first_trace < v.signals - 1) ++v.first_trace;
      r.traces = r.names = true;
      break;
    case scan::home:
      v.first_trace = 0;
      v.start = 0;
      v.pixel_multiplier = 1;
      r.traces = r.names = true;
      break;
    case scan::pgup:
      v.start += v.half_page();
      // half_page() does not depend on start, so this undoes the step exactly.
      if (v.start > int64_t(v.end_time)) v.start -= v.half_page();
      r.traces = true;
      break;
    case scan::pgdn:
      v.start = std::max<int64_t>(0, v.start - v.half_page());
      r.traces = true;
      break;
    case scan::left: return step_marker(v, 1, -1);
    case scan::ctrl_left: return step_marker(v, 1, -20);
    case scan::right: return step_marker(v, 1, 1);
    case scan::ctrl_right: return step_marker(v, 1, 20);
    case scan::alt_q: return step_marker(v, 2, -1);
    case scan::alt_a: return step_marker(v, 2, -20);
    case scan::alt_w: return step_marker(v, 2, 1);
    case scan::alt_s: return step_marker(v, 2, 20);
    case scan::f1: r.help = true; break;
    case scan::f2:
      v.split = !v.split;
      r.full = true;
      break;
    case scan::f6: v.scheme = Scheme::Colour; r.full = true; break;
    case scan::f8: v.scheme = Scheme::Grey; r.full = true; break;
    case scan::shift_f6: v.scheme = Scheme::Mono; r.full = true; break;
    case scan::f7:
      v.text_line += 15;
      r.text_page = true;
      break;
    case scan::shift_f7:
      v.text_line = std::max(0, v.text_line - 15);
      r.text_page = true;
      break;
    case scan::f9:
      if (options.printer_mode != 0) r.dump = true;
      break;
  }
  return r;
}

}  // namespace logicview

namespace logicview {

Axis time_axis(const View& v) {
  Axis a;
  int64_t s = v.ns_per_unit * 50 / v.pixel_multiplier;
  // s is the time 50 pixels cover. A time_step of 0 must not reach the doubling loop, which would
  // never end; a step of 10 with s = 50 gives 10, 20, 40, 80.
  if (v.time_step > 0 && s >= int64_t(v.time_step)) {
    a.interval = v.time_step;
    while (a.interval < s) a.interval *= 2;
  } else {
    a.interval = std::max<int64_t>(s, 1);
  }
  if (a.interval > 1'000'000) {
    a.label = "mS ....";
    a.divider = 1'000'000;
  } else if (a.interval > 1000) {
    a.label = "uS ....";
    a.divider = 1000;
  }
  // Cut to whole label units: 1600 nS becomes 1000, labelled in steps of 1 uS.
  a.interval = a.interval / a.divider * a.divider;
  a.pixels = std::max<int64_t>(1, a.interval / v.ns_per_unit * v.pixel_multiplier);
  return a;
}

std::string clamp_text_line(View& v, int lines_held, const std::string& text_file) {
  if (v.text_line <= lines_held) return {};
  v.text_line = lines_held;
  // The limit is 499 - 35 = 464 lines; from 465 on the buffer message replaces the end message.
  if (lines_held > max_text_lines - text_page_lines)
    return "Text buffer full. '" + text_file + "' data content should be minimised.";
  return "End of results file: " + text_file;
}

}  // namespace logicview
