// The waveform drawing mode: row selection, then a cross that draws a node's level line
// to the right, switches it between logic 0 and 1 (each switch an edge), moves without
// drawing, sets a constant level, repeats the stretch between the markers, deletes the
// row's waveform, zooms and scrolls by itself over the screens of the time range.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "vectors/editor.h"

namespace vectors {

namespace gfx = pc::gfx;

// One session on a single row. Screen x and stored x differ by offset_: a pen at x 181 on the
// second screen, with offset_ 400, is stored as 581. The level being drawn is just pixels until
// store_level() records it from level_start_ to pen_, so a step that changes offset_ or jumps the
// pen has to store it first.
class DrawMode {
 public:
  // For row 2, base_ is 129, high_ 118 and low_ 133. The session starts at time 0 on the low
  // level.
  DrawMode(Editor& ed, int row)
      : ed_(ed), g_(ed.g_), d_(ed.d_), row_(row), base_(27 * row + 75), high_(high_line(row)),
        low_(low_line(row)), cross_y_(base_), level_line_(low_) {}

  void run();

 private:
  void cross(int x, int y);
  void hide_cross() { cross(10000, cross_y_); }
  void provisional(int x1, int x2);
  void store_level();
  void readouts();
  void step_readout();
  void time_readout();
  void right();
  void left();
  void edge(bool up);
  void move(int by);
  void constant(bool one);
  void zoom_in();
  void zoom_out();
  void repeat();
  void delete_wave();
  void auto_scroll();
  void scroll_back();
  void leave();
  int colour_text() const { return ed_.colour() ? 15 : 7; }

  Editor& ed_;
  gfx::Graphics& g_;
  Drawing& d_;
  const int row_, base_, high_, low_;
  int cross_x_ = 81, cross_y_;
  // Where the cross stands on the screen, -1 for none. Erasing needs this place, because cross_x_
  // may already have moved on.
  int cross_drawn_x_ = -1, cross_drawn_y_ = 0;
  // The open level runs from level_start_ to pen_; drawn_to_ is the first column its provisional
  // line has not covered.
  int pen_ = 81, level_start_ = 81, drawn_to_ = 81;
  bool high_level_ = false;
  int level_line_;
  int step_ = 1, real_time_ = 0;
  // offset_ is the time in ns at x 81, 400 for each screen scrolled. zoom_out() sets it to 0, and
  // right() takes it back from saved_offset_.
  int offset_ = 0, screen_ = 0, saved_offset_ = 0;
  // b_ scales the picture and a_ the axis, in ns a pixel. They are doubled, halved and reset
  // together, within 1 to 64.
  int b_ = 1, a_ = 1;
  int scroll_count_ = 0;
  // Lets an opposite switch at the same x take the last edge back. move() and auto_scroll() clear
  // it, since they may store a level after that edge.
  bool withdraw_ = true;
  bool good_copy_ = false;
};

// The cross is XORed, so drawing it again at its recorded place restores the pixels under it. An x
// of 640 or more just erases it.
void DrawMode::cross(int x, int y) {
  auto draw = [&](int cx, int cy) {
    // Clipping at 638 keeps the XOR off the frame line at x 639.
    g_.set_viewport(0, 0, 638, 479, true);
    g_.set_write_mode(gfx::xor_put);
    g_.set_color(15);
    g_.line(cx, cy, cx, cy + 8);
    g_.line(cx - 4, cy + 4, cx + 4, cy + 4);
    g_.set_write_mode(gfx::copy_put);
    g_.set_viewport(0, 0, 639, 479, true);
  };
  if (cross_drawn_x_ >= 0) draw(cross_drawn_x_, cross_drawn_y_);
  cross_drawn_x_ = -1;
  if (x < 640) {
    draw(x, y);
    cross_drawn_x_ = x;
    cross_drawn_y_ = y;
  }
}

// XOR makes this both draw and erase, so spans must not overlap. right() stops one column before
// the pen: from 81 with step 5 it covers 81 to 85, and the next span starts at 86. An empty span
// has x1 > x2.
void DrawMode::provisional(int x1, int x2) {
  if (x1 > x2) return;
  g_.set_viewport(0, 0, 638, 479, true);
  g_.set_write_mode(gfx::xor_put);
  g_.set_color(7);
  g_.line(x1, level_line_, x2, level_line_);
  g_.set_write_mode(gfx::copy_put);
  g_.set_viewport(0, 0, 639, 479, true);
}

// Leaves level_start_ alone; the caller must move it, or the next call would store the same
// stretch again.
void DrawMode::store_level() {
  if (level_start_ != pen_) ed_.store(level_start_ + offset_, level_line_, pen_ + offset_, level_line_);
}

void DrawMode::step_readout() {
  g_.set_fill_style(gfx::solid_fill, 0);
  g_.bar(2, 39, 390, 53);
  g_.set_color(colour_text());
  g_.out_text_xy(60, 43, "Draw/Move increment : " + std::to_string(step_));
}

void DrawMode::time_readout() {
  g_.set_fill_style(gfx::solid_fill, 0);
  g_.bar(390, 39, 638, 53);
  g_.set_color(colour_text());
  g_.out_text_xy(400, 43, "Real Time : " + std::to_string(std::max(real_time_, 0)) + "ns");
}

void DrawMode::readouts() {
  step_readout();
  time_readout();
}

void DrawMode::right() {
  // Drawing goes on at 1 ns a pixel, so a zoomed picture first returns to its scroll screen, with
  // the pen at level_start_, where zoom_out() put it.
  if (b_ > 1) {
    a_ = b_ = 1;
    offset_ = saved_offset_;
    ed_.hide_markers();
    ed_.scroll_screen(screen_);
    ed_.scroll_data(offset_);
    ed_.show_markers();
    pen_ = drawn_to_ = cross_x_ = level_start_;
  }
  int by = step_;
  // The last screen cannot scroll on: the pen stops at the drawing area's edge.
  if (screen_ == 80) by = std::clamp(638 - pen_, 0, step_);
  pen_ += by;
  cross_x_ = pen_;
  real_time_ += by;
  scroll_count_ += by;
  provisional(drawn_to_, pen_ - 1);
  drawn_to_ = pen_;
  cross(cross_x_, cross_y_);
  time_readout();
}

// Backs up inside the open level; stored segments are not touched. With the level begun at 100,
// the pen at 103 and a step of 5, moved is 3.
void DrawMode::left() {
  cross_x_ = std::max(cross_x_, 81);
  int to = std::max(pen_ - step_, level_start_);
  int moved = pen_ - to;
  real_time_ = std::max(real_time_, 0) - moved;
  scroll_count_ -= moved;
  // Take back exactly what the provisional line holds beyond the new pen.
  provisional(to, drawn_to_ - 1);
  pen_ = drawn_to_ = to;
  cross_x_ = pen_;
  cross(cross_x_, cross_y_);
  time_readout();
}

void DrawMode::edge(bool up) {
  if (up == high_level_) return;  // Up only from low, Down only from high
  // The level up to the pen has to be stored at the old height, before level_line_ changes.
  store_level();
  int old = level_line_;
  high_level_ = up;
  level_line_ = up ? high_ : low_;
  cross_y_ = up ? base_ - 15 : base_;
  cross(cross_x_, cross_y_);
  auto xor_edge = [&](int x, int y1, int y2) {
    g_.set_write_mode(gfx::xor_put);
    g_.set_color(7);
    g_.line(x, y1, x, y2);
    g_.set_write_mode(gfx::copy_put);
  };
  if (pen_ == 81) {
    // At the row's start a switch only chooses the level it starts at.
  } else if (pen_ == level_start_ && withdraw_ && !d_.table.empty()) {
    // A second switch at the same place takes the edge back.
    lin_tab_elt last = d_.table.back();
    d_.table.pop_back();
    d_.modified = true;
    // Stored x is turned back into screen x; a second XOR in the same colour removes the line.
    xor_edge(last.x1 - offset_, last.y1, last.y2);
    withdraw_ = false;
  } else {
    if (addline(d_, pen_ + offset_, old, pen_ + offset_, level_line_) == AddResult::Full) {
      ed_.error_until_esc("Out of memory ; press ESC");
      withdraw_ = false;
    } else {
      xor_edge(pen_, std::min(old, level_line_), std::max(old, level_line_));
      withdraw_ = true;
    }
  }
  level_start_ = drawn_to_ = pen_;
}

// Ends the open level at the old place and starts a new one at the target, which leaves a gap in
// the waveform.
void DrawMode::move(int by) {
  store_level();
  int to = pen_ + by;
  if (by < 0) to = std::max(to, 81);
  if (by > 0 && screen_ == 80) to = std::min(to, 638);
  int moved = to - pen_;
  pen_ = cross_x_ = to;
  real_time_ += moved;
  scroll_count_ += moved;
  level_start_ = drawn_to_ = pen_;
  withdraw_ = false;
  cross(cross_x_, cross_y_);
  if (by < 0) scroll_back();
  time_readout();
}

void DrawMode::constant(bool one) {
  // Refused once the cross is away from the row's start. The 10000 set below also makes a second
  // constant right after this one fail here.
  if (one ? cross_x_ >= 90 : cross_x_ > 90) return;
  level_start_ = 81;
  high_level_ = one;
  level_line_ = one ? high_ : low_;
  cross_y_ = one ? base_ - 15 : base_;
  // With the pen at 10000, the next store_level(), such as the one in leave(), records the level
  // from 81 to 10000. The same value hides the cross.
  cross_x_ = pen_ = drawn_to_ = 10000;
  cross(cross_x_, cross_y_);
  g_.set_viewport(0, 0, 638, 479, true);
  g_.set_color(7);
  g_.line(81, level_line_, 638, level_line_);
  g_.set_viewport(0, 0, 639, 479, true);
}

void DrawMode::zoom_in() {
  b_ = std::max(b_ / 2, 1);
  // The cross must come off before set_data() clears the area; XORing it afterwards would draw it
  // instead of erasing it.
  hide_cross();
  ed_.hide_markers();
  if (a_ >= 2) {
    // The distance from time 0 doubles in pixels: x 181 goes to 281.
    cross_x_ = 2 * cross_x_ - 81;
    ed_.cur1_ = 2 * ed_.cur1_ - 81;
    ed_.cur2_ = 2 * ed_.cur2_ - 81;
    a_ /= 2;
  }
  ed_.set_data(a_);
  ed_.range(b_);
  ed_.cur1_ = std::min(ed_.cur1_, 638);
  ed_.cur2_ = std::min(ed_.cur2_, 638);
  ed_.show_markers();
  cross(cross_x_, cross_y_);
}

void DrawMode::zoom_out() {
  hide_cross();
  if (pen_ > level_start_) store_level();
  ed_.cur1_ = std::max(ed_.cur1_, 81);
  ed_.cur2_ = std::max(ed_.cur2_, 81);
  ed_.hide_markers();
  bool grows = a_ < 64;
  a_ = std::min(2 * a_, 64);
  ed_.set_data(a_);
  b_ = std::min(2 * b_, 64);
  ed_.range(b_);
  // At the limit of 64 the scale stays, so the markers must too. Otherwise their distance from 81
  // halves: 181 goes to 131.
  if (grows) {
    ed_.cur1_ = std::max((ed_.cur1_ + 81) / 2, 81);
    ed_.cur2_ = std::max((ed_.cur2_ + 81) / 2, 81);
  }
  ed_.show_markers();
  level_start_ = drawn_to_ = pen_;
  offset_ = 0;
}

void DrawMode::repeat() {
  if (offset_ != 0) {
    ed_.error_until_esc("Use F5 to increase the range ");
    return;
  }
  hide_cross();
  int m1 = ed_.cur1_, m2 = ed_.cur2_;
  // Makes the open level end at Marker 1, because the copies are taken from stored segments. A pen
  // at 10000 after constant() is left alone.
  if (m1 > m2 && pen_ < 700 && level_start_ < m1) {
    pen_ = m1;
    store_level();
    level_start_ = drawn_to_ = pen_;
  }
  if (m1 <= m2) {
    int k;
    do k = ed_.error_message("Can not repeat the pulse ");
    while (k == 'n' || k == 'N');
    good_copy_ = true;
    cross(cross_x_, cross_y_);
    return;
  }
  const int s = b_;
  // Marker 2 gives the left end g and Marker 1 the right end l, turned from screen into stored x.
  // At 2 ns a pixel with the markers at 106 and 131, g is 131, l is 181 and shift is 50.
  const int g = s * (m2 - 81) + 81, l = s * (m1 - 81) + 81, shift = s * (m1 - m2);
  // The window's pieces.  An edge on its right end is left to the next copy's left end,
  // so no two edges fall on one time.
  std::vector<lin_tab_elt> pieces;
  // All pieces are collected before the first is stored, because store() appends to the table
  // walked here.
  for (const lin_tab_elt& seg : d_.table) {
    if (row_of(seg) != row_) continue;
    if (seg.vertical()) {
      if (seg.x1 >= g && seg.x1 < l) pieces.push_back(seg);
      continue;
    }
    int x1 = std::max<int>(seg.x1, g), x2 = std::min<int>(seg.x2, l);
    if (x1 < x2) pieces.push_back({int16_t(x1), seg.y1, int16_t(x2), seg.y2});
  }
  // Copy 1 starts exactly at l. With l 181 and shift 50 the sixth copy ends at 481, where the pen
  // goes on.
  for (int j = 1; j <= 6; ++j)
    for (const lin_tab_elt& p : pieces) ed_.store(p.x1 + j * shift, p.y1, p.x2 + j * shift, p.y2);
  ed_.hide_markers();
  ed_.set_data(a_);
  ed_.range(s);
  ed_.show_markers();
  good_copy_ = false;
  // The pen goes on from the end of the last copy.
  pen_ = level_start_ = drawn_to_ = cross_x_ = l + 6 * shift;
  scroll_count_ = pen_ - 81;
  real_time_ = pen_ - 81;
  time_readout();
}

void DrawMode::delete_wave() {
  if (d_.empty()) return;
  int k = ed_.error_message("Delete this waveform ? (Y/N) ");
  if (k != 'y' && k != 'Y') return;
  // Blanked records match no row, so drawing and repeating pass over them.
  for (lin_tab_elt& seg : d_.table)
    if (row_of(seg) == row_) seg = {};
  d_.modified = true;
  a_ = b_ = 1;
  ed_.hide_markers();
  hide_cross();
  cross_x_ = pen_ = level_start_ = drawn_to_ = 81;
  scroll_count_ = real_time_ = offset_ = saved_offset_ = screen_ = 0;
  time_readout();
  ed_.set_data(1);
  ed_.range(1);
  cross(cross_x_, cross_y_);
  ed_.show_markers();
}

// Runs after each key. A pen at 581 on the first screen has a count of 500: the view moves 400 ns
// on, the cross goes to 181 and the count to 100.
void DrawMode::auto_scroll() {
  if (scroll_count_ < 500 || screen_ >= 80) return;
  ed_.hide_markers();
  hide_cross();
  // Has to come before offset_ and the pen change, and before scroll_screen(), which redraws from
  // the stored segments.
  store_level();
  screen_ = std::min(screen_ + 1, 80);
  ed_.scroll_screen(screen_);
  ed_.show_markers();
  cross_x_ -= 400;
  pen_ = level_start_ = drawn_to_ = cross_x_;
  offset_ = std::min(offset_ + 400, 32000);
  saved_offset_ = offset_;
  scroll_count_ = cross_x_ - 81;
  ed_.scroll_data(offset_);
  withdraw_ = false;
  cross(cross_x_, cross_y_);
}

void DrawMode::scroll_back() {
  if (cross_x_ > 181 || screen_ <= 0) return;
  ed_.hide_markers();
  hide_cross();
  --screen_;
  ed_.scroll_screen(screen_);
  cross_x_ += 400;
  ed_.show_markers();
  pen_ = level_start_ = drawn_to_ = cross_x_;
  offset_ = std::max(offset_ - 400, 0);
  // Kept below the 500 that auto_scroll() waits for. A cross at 181 lands on 581, and a count of
  // 500 would scroll forward again at once.
  scroll_count_ = 490;
  ed_.scroll_data(offset_);
  cross(cross_x_, cross_y_);
}

void DrawMode::leave() {
  // Stored first, so that scroll_screen(0) below draws the last level too.
  store_level();
  hide_cross();
  ed_.reset_axis();
  ed_.hide_markers();
  ed_.scroll_screen(0);
  ed_.cur1_ = ed_.cur2_ = 81;
  ed_.show_markers();
  ed_.data_display(1, 0);
}

void DrawMode::run() {
  ed_.data_display(1, 0);
  readouts();
  cross(cross_x_, cross_y_);
  for (;;) {
    int k = ed_.retkey();
    switch (k) {
      case key::right: right(); break;
      case key::left: left(); break;
      case key::up: edge(true); break;
      case key::down: edge(false); break;
      case key::ctrl_right: move(step_); break;
      case key::ctrl_left: move(-step_); break;
      case key::pgup:
        step_ = std::min(step_ + 1, 50);
        step_readout();
        break;
      case key::pgdn:
        step_ = std::max(step_ - 1, 1);
        step_readout();
        break;
      case '1': constant(true); break;
      case '0': constant(false); break;
      case key::f1: help1(ed_); break;
      case key::f4: zoom_in(); break;
      case key::f5: zoom_out(); break;
      case key::f6: repeat(); break;
      case key::f7: delete_wave(); break;
      case key::esc: leave(); return;
      default: ed_.marker_key(k); break;
    }
    auto_scroll();
    ed_.data_display(b_, offset_);
  }
}

void help1(Editor& ed) {
  gfx::Graphics& g = ed.g_;
  const int left = 120, top = 200, right = 528, bottom = 300;
  std::vector<uint8_t> under = g.get_image(left, top, right, bottom);
  bool colour = ed.colour();
  g.set_fill_style(gfx::solid_fill, colour ? 4 : 7);
  g.bar(left, top, right, bottom);
  if (colour) {
    g.set_color(12);
    g.rectangle(left, top, right, bottom);
  }
  static const char* lines[][2] = {
      {"ALT X [Marker-1];", "^X [Marker-2] Right by 1 unit"},
      {"ALT Z [Marker-1];", "^Z [Marker-2] Left by 1 unit"},
      {"ALT S [Marker-1];", "^S [Marker-2] Right by 10 units"},
      {"ALT A [Marker-1];", "^A [Marker-2] Left by 10 units"},
      {"F4 Divide ns/pixel by 2", "F6 Repeat the pulse(s)"},
      {"F5 Multiply ns/pixel by 2", "F7 Delete a waveform"},
      {"Pgup increase draw pixel", "Pgdn decrease draw pixel"},
  };
  int ink = colour ? 7 : 0;
  g.set_color(ink);
  for (int i = 0; i < 7; ++i) {
    // The right column follows the left one, so the longest lines stay inside the frame.
    int right_at = std::max<int>(18, int(std::string_view(lines[i][0]).size()) + 1);
    g.out_text_xy(left + 4, top + 4 + 8 * i, lines[i][0]);
    g.out_text_xy(left + 4 + 8 * right_at, top + 4 + 8 * i, lines[i][1]);
  }
  // Arrows drawn with lines, each before its text.
  auto arrow = [&](int x, int y, int dx, int dy) {
    int cx = x + 8, cy = y + 4;
    g.line(cx - 6 * dx, cy - 3 * dy, cx + 6 * dx, cy + 3 * dy);
    if (dx) {
      g.line(cx + 6 * dx, cy, cx + 3 * dx, cy - 3);
      g.line(cx + 6 * dx, cy, cx + 3 * dx, cy + 3);
    } else {
      g.line(cx, cy + 3 * dy, cx - 3, cy);
      g.line(cx, cy + 3 * dy, cx + 3, cy);
    }
  };
  const int y0 = top + 4 + 8 * 7 + 3;
  struct Entry {
    const char* prefix;
    int dx, dy;
    const char* text;
  } entries[] = {
      {"", 1, 0, "Draw right"},           {"Cntl_", 1, 0, "Move right"},
      {"", -1, 0, "Draw left"},           {"Cntl_", -1, 0, "Move left"},
      {"", 0, -1, "Change state to logic 1"}, {"1 : Constant logic 1", 0, 0, ""},
      {"", 0, 1, "Change state to logic 0"},  {"0 : Constant logic 0", 0, 0, ""},
  };
  // Entries fill two columns of 27 characters, left then right. One with dx and dy both 0 has its
  // whole text in prefix and gets no arrow.
  for (int i = 0; i < 8; ++i) {
    const Entry& e = entries[i];
    int x = left + 4 + (i % 2) * 8 * 27, y = y0 + 9 * (i / 2);
    std::string prefix = e.prefix;
    g.out_text_xy(x, y, prefix);
    int ax = x + 8 * int(prefix.size());
    if (e.dx || e.dy) {
      arrow(ax, y, e.dx, e.dy);
      g.out_text_xy(ax + 20, y, e.text);
    }
  }
  ed.retkey();
  g.put_image(left, top, under, gfx::copy_put);
}

void Editor::edit() {
  int r = 0;
  auto box = [&](int row, int colour) {
    g_.set_color(colour);
    g_.rectangle(3, 27 * row + 59, 76, 27 * row + 80);
  };
  box(r, 7);
  reset_axis();
  hide_markers();
  scroll_screen(0);
  cur1_ = cur2_ = 81;
  show_markers();
  for (;;) {
    // Repeated before each key, so colour 14 follows the chosen row.
    if (black_colour_)
      for (const lin_tab_elt& s : d_.table) draw_segment(s, row_of(s) == r ? 14 : 7);
    int k = retkey();
    if (k == key::up || k == key::down) {
      box(r, 0);
      r = std::clamp(r + (k == key::up ? -1 : 1), 0, rows - 1);
      box(r, 7);
    } else if (k == key::f1) {
      help1(*this);
    } else if (k == key::enter) {
      box(r, 0);
      // Puts the chosen row back in colour 7, the colour DrawMode draws its lines in.
      draw_all(7);
      DrawMode(*this, r).run();
      data_display(1, 0);
      box(r, 7);
    } else if (k == key::esc) {
      data_display(1, 0);
      box(r, 0);
      clear_prompt();
      return;
    }
  }
}

}  // namespace vectors
