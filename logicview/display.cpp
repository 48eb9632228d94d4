/*
 * Shows logic traces as waveforms on a 640x480 graphics screen and lets keys and mouse scroll,
 * zoom and measure them. run() repaints whatever is flagged as due, waits for one key or button,
 * changes view_ to suit and goes round again. The flags keep the slow parts, such as names and
 * traces, from being redrawn when only a marker has moved. Drawing coordinates count from the
 * current viewport's corner, so a method that sets a smaller one goes back to the full screen when
 * it has finished drawing there. Marker lines are drawn in XOR mode, and markers_ remembers where
 * they stand so that they can be taken off again.
 */
#include "logicview/display.h"

#include <algorithm>
#include <cstdio>

#include "logicview/dump.h"

namespace logicview {

namespace gfx = pc::gfx;

namespace {

// Plot coordinates can be far outside the screen for times far from the view; the
// library takes int, so keep them to a range that still clips.
int clamp_x(int64_t x) { return int(std::clamp<int64_t>(x, -8, 2 * plot_units_max)); }

// One pixel inside the corner of the plot's frame, which full_redraw draws at 70, 19, so clearing
// the plot leaves the frame alone.
constexpr int plot_left = 71, plot_top = 20;

}  // namespace

const std::vector<std::string>& help_lines() {
  // The lines say what the keys do (two lines were wrong about the step of PgUp and PgDn,
  // about Alt A and Alt S and about Space; Shift F1 does nothing and is not offered).
  static const std::vector<std::string> lines = {
      "\x18   .. Scroll display down one trace. ",
      "\x19   .. Scroll display up one trace.",
      "PgUp.. Scroll plot left by 1/2 page.",
      "PgDn.. Scroll plot right by 1/2 page.",
      "\x1A   .. Marker-1; [Alt W] Marker-2 -> right 1  unit.",
      "\x1B   .. Marker-1; [Alt Q] Marker-2 -> left  1  unit.",
      "^\x1A  .. Marker-1; [Alt S] Marker-2 -> right 20 units.",
      "^\x1B  .. Marker-1; [Alt A] Marker-2 -> left  20 units.",
      "+   .. Multiply nS/pixel by 2; - Divide nS/pixel by 2.",
      " ",
      "[F1] This help screen.",
      "                        \xDA\xC4\xC4[F7] Scroll text down.",
      "[F2] SPLIT screen\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4[Shift F7] Scroll text up.",
      "[F6] VGA 640x480 colour. ",
      "[Shift F6] VGA 640x480 B/W. ",
      "[F8] VGA 640x480 colour, low level grey.",
      " ",
      " ",
      "[F9] DIGVERA screen dump.  [Print Screen] EXT_dump.",
      "MOUSE    [SPACE] move marker-2 to marker-1 position.",
      "BUTTONS  LEFT..move marker-1.  RIGHT..move marker-2.",
  };
  return lines;
}

TraceDisplay::TraceDisplay(pc::Machine& m, gfx::Graphics& g, const Results& results, const Options& options)
    : m_(m), g_(g), results_(results), options_(options), view_(initial_view(results.trace)) {}

bool TraceDisplay::use_mouse() const { return !options_.no_mouse && m_.mouse().present(); }

void TraceDisplay::full_viewport() { g_.set_viewport(0, 0, 639, 479, true); }

// Until the viewport is changed again, x 0 is screen column 71 and y 0 is screen row 20. The
// bottom stops one pixel above the frame line at view_.bottom() - 17.
void TraceDisplay::plot_viewport() {
  g_.set_viewport(plot_left, plot_top, 638, view_.bottom() - 18, true);
}

int TraceDisplay::state_colour(int state) const {
  Palette p = view_.palette();
  switch (state) {
    case 0: return p.state0;
    case 1: return p.state1;
    case 2: return p.state2;
    default: return p.state3;
  }
}

void TraceDisplay::frame_box(int left, int top, int right, int bottom, bool fill) {
  Palette p = view_.palette();
  if (fill) {
    g_.set_fill_style(gfx::solid_fill, p.bar_fill);
    g_.bar(left, top, right, bottom);
  }
  g_.set_color(p.frame);
  g_.rectangle(left, top, right, bottom);
}

// Paints only the fixed parts: frames, title and, in split mode, the text page. Names, traces and
// markers are merely flagged here, and run() draws them on its next pass.
void TraceDisplay::full_redraw() {
  full_viewport();
  g_.set_write_mode(gfx::copy_put);
  g_.clear_viewport();
  int h = view_.bottom();
  if (view_.split) text_page();
  full_viewport();
  Palette p = view_.palette();
  frame_box(0, 0, 449, 19, true);
  frame_box(450, 0, 639, 19, true);
  g_.set_color(p.banner);
  const std::string banner = "DIGVERA 4";
  g_.out_text_xy(6, 6, banner);
  g_.set_color(p.file_name);
  // The file's name without the folders it was given with, so the title bar holds it.
  const std::string& trace = results_.files.trace;
  // Cuts after the last slash, backslash or drive colon; a name with none of these is shown whole.
  std::size_t slash = trace.find_last_of("/\\:");
  g_.out_text_xy(6 + g_.text_width(banner) + 10, 6, slash == std::string::npos ? trace : trace.substr(slash + 1));
  frame_box(0, 19, 70, h - 17, false);
  frame_box(70, 19, 639, h - 17, false);
  frame_box(0, h - 17, 639, h, false);
  frame_box(0, 0, 639, h, false);
  reset_markers(view_);
  // The lines were cleared with the screen. If drawn stayed set, draw_marker would "erase" a line
  // that is gone and so leave a stray one.
  markers_[0] = markers_[1] = Marker{};
  traces_due_ = names_due_ = true;
  marker_due_[0] = marker_due_[1] = true;
}

// Clears inside the frame lines first, then moves the origin to 0, 19 for the text. Row 0's name
// starts at screen y 19 + 6 = 25, level with that row's high line at 20 + 5.
void TraceDisplay::draw_names() {
  Palette p = view_.palette();
  int h = view_.bottom();
  g_.set_viewport(1, 20, 69, h - 18, true);
  g_.clear_viewport();
  g_.set_viewport(0, 19, 69, h - 18, true);
  g_.set_color(p.names);
  for (int r = 0; r < view_.traces_shown(); ++r) {
    int k = view_.first_trace + r;
    // With fewer signals left than rows, the remaining rows stay blank.
    if (k >= view_.signals) break;
    g_.out_text_xy(5, 15 * r + 6, results_.names[std::size_t(k)]);
  }
  full_viewport();
}

void TraceDisplay::edge(int colour, int x, int y1, int y2) {
  g_.set_color(colour);
  g_.line(x, y1, x, y2);
}

// Each row is 15 pixels high and y grows downward, so state 0 is the lower line: row 2 has low at
// y 45 and high at y 35.
void TraceDisplay::level(int state, int row, int x1, int x2) {
  int y = state == 0 ? 15 * row + 15 : 15 * row + 5;
  g_.set_color(state_colour(state));
  g_.line(x1, y, x2, y);
}

// States other than 0 and 1 are shown as a patterned box over the full height of the row. The fill
// spreads until it meets the outline colour, so the rectangle has to be drawn first and in that
// same colour.
void TraceDisplay::state_box(int state, int row, int x1, int x2) {
  Palette p = view_.palette();
  int top = 15 * row + 5, bottom = 15 * row + 15;
  int outline = state > 3 ? 2 : state_colour(state);
  g_.set_color(outline);
  g_.rectangle(x1, top, x2, bottom);
  // A box one pixel wide has no inside: with x1 10 and x2 11 the seed would land on the right
  // edge.
  if (x2 > x1 + 1) {
    // Seeded just inside the top-left corner: the corner itself is the outline.
    if (state == 2) g_.set_fill_style(gfx::xhatch_fill, p.state2);
    else g_.set_fill_style(gfx::close_dot_fill, p.state3);
    g_.flood_fill(x1 + 1, top + 1, outline);
  }
}

// Walks the records, which must be in time order, and draws one span for each run of equal states.
// Spans are cut at the plot's edges by clamp_x and the viewport's clipping.
void TraceDisplay::draw_trace(int signal, int row) {
  const TraceData& t = results_.trace;
  const std::size_t n = t.record_count();
  auto level_y = [&](int s) { return s == 0 ? 15 * row + 15 : 15 * row + 5; };
  auto span = [&](int s, int x1, int x2) {
    if (s <= 1) level(s, row, x1, x2);
    else state_box(s, row, x1, x2);
  };
  std::size_t i = 0;
  int prev = -1;
  // Afterwards prev is the state in force at the left edge, or -1 if no record lies before the
  // view.
  while (i < n && t.time(i) < view_.start && t.time(i) < view_.end_time) {
    prev = t.state(i, signal);
    ++i;
  }
  if (i == n || t.time(i) >= view_.end_time) {
    // The signal's last change lies before the view: it keeps its state across it.
    if (prev >= 0 && view_.start < int64_t(view_.end_time)) span(prev, 0, plot_units_max);
    return;
  }
  int cur = t.state(i, signal);
  // With no earlier state to show, the first record's own state is carried back to the left edge,
  // and the edge below shrinks to a dot.
  if (view_.start == 0 || prev < 0) prev = cur;
  int x = clamp_x(view_.x_of(t.time(i)));
  edge(state_colour(prev), x, level_y(prev), level_y(cur));
  span(prev, 0, x);
  int last = cur, last_x = x;
  for (std::size_t j = i + 1; j < n; ++j) {
    // Tests the record before j, so the first change beyond the view is still handled and closes
    // the run that leaves the screen. With a view end of 1000 and records at 900 and 1200, the one
    // at 1200 is drawn to and the next stops the loop.
    int64_t reached = t.time(j - 1);
    if (reached > view_.view_end() || reached >= int64_t(view_.end_time)) break;
    int s = t.state(j, signal);
    // last_x stays put, so repeated records merge into one span; otherwise a box would be split at
    // each of them.
    if (s == last) continue;
    int nx = clamp_x(view_.x_of(t.time(j)));
    span(last, last_x, nx);
    // Boxes bring their own vertical sides, so only a step between 0 and 1 needs an edge.
    if (s <= 1 && last <= 1) edge(state_colour(s), nx, level_y(last), level_y(s));
    last = s;
    last_x = nx;
  }
  span(last, last_x, plot_units_max);
}

void TraceDisplay::draw_traces() {
  plot_viewport();
  g_.clear_viewport();
  for (int r = 0; r < view_.traces_shown(); ++r) {
    int k = view_.first_trace + r;
    if (k >= view_.signals) break;
    draw_trace(k, r);
  }
  full_viewport();
  // The plot was cleared: the marker lines went with it.
  markers_[0] = markers_[1] = Marker{};
  // run() looks at these flags after the traces, so the markers come back in the same pass.
  marker_due_[0] = marker_due_[1] = true;
  home_marker(view_, view_.marker1);
  home_marker(view_, view_.marker2);
  draw_axis();
}

void TraceDisplay::draw_axis() {
  Palette p = view_.palette();
  int h = view_.bottom();
  g_.set_viewport(1, h - 16, 638, h - 1, true);
  g_.clear_viewport();
  full_viewport();
  Axis a = time_axis(view_);
  g_.set_color(p.labels);
  g_.out_text_xy(5, h - 12, a.label);
  // Same left edge as the plot, so a tick's x equals the x of a trace at that time. The top row is
  // the frame line, from which the ticks hang.
  g_.set_viewport(plot_left, h - 17, 638, h - 1, true);
  int64_t x = 0, t = view_.start;
  char text[32];
  while (x < 639 && t <= int64_t(view_.end_time)) {
    if (x > 0) {
      g_.set_color(p.frame);
      g_.line(int(x), 0, int(x), 2);
    }
    // Numbers start 10 pixels left of their tick, so the one at the left edge would be cut off and
    // is left out.
    if (x > 10) {
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(t / a.divider));
      g_.set_color(p.labels);
      g_.out_text_xy(int(x) - 10, 5, text);
    }
    x += a.pixels;
    t += a.interval;
  }
  full_viewport();
}

// which must be 1 or 2. Drawing a line a second time in XOR mode restores what was under it, so
// the old line goes first and then the new one is drawn. This needs the same colour and height as
// last time. If both fall on the same x, off and then on still leaves the line showing.
void TraceDisplay::draw_marker(int which) {
  Palette p = view_.palette();
  int64_t t = which == 1 ? view_.marker1 : view_.marker2;
  Marker& mk = markers_[which - 1];
  int x = clamp_x(view_.x_of(t));
  plot_viewport();
  g_.set_write_mode(gfx::xor_put);
  g_.set_color(which == 1 ? p.marker1 : p.marker2);
  int y2 = view_.plot_height() - 11;
  if (mk.drawn) g_.line(mk.x, 8, mk.x, y2);
  g_.line(x, 8, x, y2);
  // Everything else here draws in copy mode, so XOR must not outlast the two lines.
  g_.set_write_mode(gfx::copy_put);
  mk = Marker{true, x, t};
  full_viewport();
  draw_readout();
}

// Each piece of text continues where the last one ended, which lets the colours change within the
// line. Markers at 300 and 1500 read "300-1500=-1200 nS": the difference is signed, marker 1 minus
// marker 2.
void TraceDisplay::draw_readout() {
  Palette p = view_.palette();
  g_.set_fill_style(gfx::solid_fill, p.bar_fill);
  g_.bar(451, 1, 638, 18);
  g_.move_to(455, 6);
  auto put = [&](int colour, const std::string& s) {
    g_.set_color(colour);
    g_.out_text(s);
  };
  put(p.marker1, std::to_string(view_.marker1));
  put(p.banner, "-");
  put(p.marker2, std::to_string(view_.marker2));
  put(p.banner, "=" + std::to_string(view_.marker1 - view_.marker2) + " nS");
}

void TraceDisplay::text_page() {
  std::string message = clamp_text_line(view_, int(results_.text.size()), results_.files.text);
  if (!message.empty()) message_box(message);
  // Tested after the message, so a message is shown even when there is no text half to draw.
  if (!view_.split) return;
  Palette p = view_.palette();
  g_.set_viewport(0, 240, 639, 479, true);
  g_.clear_viewport();
  for (int i = 0; i < text_page_lines; ++i) {
    std::size_t line = std::size_t(view_.text_line + i);
    if (line >= results_.text.size()) break;
    const std::string& s = results_.text[line];
    g_.set_color(!s.empty() && s[0] == ' ' ? p.state0 : p.labels);
    g_.out_text_xy(10, 9 * i, s);
  }
  full_viewport();
}

// Saves the pixels under the box, waits for any key or button, which is then dropped, and puts the
// pixels back. For a text 200 wide the box runs from 204 to 414 and the text starts at 210.
void TraceDisplay::message_box(const std::string& text) {
  Palette p = view_.palette();
  full_viewport();
  int w = g_.text_width(text), h = view_.bottom();
  int left = 319 - w / 2 - 15, right = 319 + w / 2 - 5, top = h - 40, bottom = h - 20;
  // Keeps the saved area on the screen when the text is very wide.
  left = std::max(left, 0);
  right = std::min(right, 639);
  std::vector<uint8_t> under = g_.get_image(left, top, right, bottom);
  g_.set_fill_style(gfx::solid_fill, p.help_fill);
  g_.bar(left, top, right, bottom);
  g_.set_color(p.help_frame);
  g_.rectangle(left, top, right, bottom);
  g_.set_color(15);
  g_.out_text_xy(319 - w / 2 - 9, h - 33, text);
  wait_input();
  g_.put_image(left, top, under, gfx::copy_put);
}

void TraceDisplay::help_window() {
  Palette p = view_.palette();
  bool split = view_.split;
  view_.split = false;
  full_viewport();
  const int left = 100, top = 50, right = 540, bottom = 248;
  // If the saved picture would not fit in free memory, the window is skipped and only the redraw
  // below takes place.
  if (g_.image_size(left, top, right, bottom) <= m_.free_memory()) {
    std::vector<uint8_t> under = g_.get_image(left, top, right, bottom);
    g_.set_color(p.help_frame);
    g_.rectangle(left, top, right, bottom);
    g_.set_viewport(left + 1, top + 1, right - 1, bottom - 1, true);
    g_.clear_viewport();
    full_viewport();
    if (options_.help_filled) {
      g_.set_fill_style(gfx::solid_fill, p.help_fill);
      // Comes before the text, as the fill runs over everything up to the frame colour.
      g_.flood_fill(left + 1, top + 1, p.help_frame);
    }
    g_.set_color(15);
    g_.out_text_xy(left + 7, top + 7, "WAVEFORM Version 3.0                      Help Screen");
    g_.set_color(p.labels);
    const auto& lines = help_lines();
    for (std::size_t i = 1; i <= lines.size(); ++i)
      g_.out_text_xy(left + 7, top + 8 * int(i) + 15, lines[i - 1]);
    wait_input();
    g_.put_image(left, top, under, gfx::copy_put);
  }
  view_.split = split;
  full_redraw();
}

void TraceDisplay::dump() {
  // get_pixel counts from the viewport, so the whole screen has to be selected for 0 to 639 and 0
  // to 479 to be right. Any colour but 0 prints as a dot.
  full_viewport();
  std::string bytes = escp_dump(options_.printer_mode, 640, 480,
                                [&](int x, int y) { return g_.get_pixel(x, y) != 0; });
  // As on the hardware: the bytes go out without a look at the printer's status.
  m_.printer().write(bytes);
}

// Function and arrow keys arrive as two reads, a 0 and then a code: F1 gives 0, 59 and returns
// Key{true, 59}. Buttons come back as extended keys with negative codes, which run() tells apart
// by their sign. The pointer is hidden before each return so that later drawing does not mix with
// its image.
Key TraceDisplay::wait_input() {
  if (!use_mouse()) {
    int c = m_.getch();
    if (c == 0) return Key{true, m_.getch()};
    return Key{false, c};
  }
  m_.mouse().show();
  for (;;) {
    if (m_.kbhit()) {
      m_.mouse().hide();
      int c = m_.getch();
      if (c == 0) return Key{true, m_.getch()};
      return Key{false, c};
    }
    pc::Mouse::Position pos = m_.poll_mouse();
    // A button held, or pressed and let go since the last look (a quick click).
    bool right = (pos.buttons & 2) || m_.mouse_pressed(1).count > 0;
    bool left = (pos.buttons & 1) || m_.mouse_pressed(0).count > 0;
    if (right || left) {
      m_.mouse().hide();
      // With both buttons down, the right one wins.
      return Key{true, right ? -2 : -1};  // a button: which marker it sets
    }
  }
}

// Traces come before markers, because draw_traces wipes the marker lines and flags them again. A
// names flag on its own waits until traces are due too.
void TraceDisplay::run() {
  full_redraw();
  for (;;) {
    if (traces_due_) {
      if (names_due_) draw_names();
      draw_traces();
      traces_due_ = names_due_ = false;
    }
    for (int which = 1; which <= 2; ++which) {
      if (!marker_due_[which - 1]) continue;
      int64_t t = which == 1 ? view_.marker1 : view_.marker2;
      const Marker& mk = markers_[which - 1];
      // A marker that is flagged but has not moved is left alone, so a button held still does not
      // redraw it over and over.
      if (!mk.drawn || t != mk.time) draw_marker(which);
      marker_due_[which - 1] = false;
    }
    Key key = wait_input();
    if (key.extended && key.code < 0) {
      // A mouse button: the marker follows the pointer while the button is held.
      int which = key.code == -2 ? 2 : 1;
      pc::Mouse::Position pos = m_.poll_mouse();
      int64_t& mk = which == 1 ? view_.marker1 : view_.marker2;
      mk = view_.time_at(pos.x - 70);
      marker_due_[which - 1] = true;
      continue;
    }
    // handle_key changes the view and reports what that affects. Traces, names and markers are
    // only flagged, for the top of the next pass, while help, text page and dump are carried out
    // at once.
    Redraw r = handle_key(view_, key, options_);
    if (r.exit) return;
    if (r.full) full_redraw();
    if (r.traces) traces_due_ = true;
    if (r.names) names_due_ = true;
    if (r.marker1) marker_due_[0] = true;
    if (r.marker2) marker_due_[1] = true;
    if (r.help) help_window();
    if (r.text_page) text_page();
    if (r.dump) {
      dump();
      full_redraw();
    }
  }
}

}  // namespace logicview
