// The viewer's key rules: zoom, scrolling, marker steps with their scrolling, the time
// axis, the text page's end, and the palette of each colour scheme.
#include "logicview/view.h"

#include <gtest/gtest.h>

namespace logicview {
namespace {

// Scan codes share their values with characters (0x4B is also 'K'), so these must go through ext,
// not chr.
constexpr int f2 = 0x3C, f6 = 0x40, f7 = 0x41, f8 = 0x42, f9 = 0x43, shift_f6 = 0x59,
              shift_f7 = 0x5A, home = 0x47, up = 0x48, pgup = 0x49, left = 0x4B, right = 0x4D,
              down = 0x50, pgdn = 0x51, ctrl_left = 0x73, ctrl_right = 0x74, alt_q = 0x10,
              alt_w = 0x11, alt_a = 0x1E, alt_s = 0x1F;

// Forty signals are more than the 29 rows of the full screen, which leaves room to scroll down.
View view(uint32_t end_time = 100000, uint32_t step = 10, int signals = 40) {
  TraceData t;
  t.end_time = end_time;
  t.time_step = step;
  t.signals = uint16_t(signals);
  View v = initial_view(t);
  reset_markers(v);
  home_marker(v, v.marker1);
  home_marker(v, v.marker2);
  return v;
}

// Both helpers drive handle_key on the caller's view, so successive presses add up. Only ext can
// take options, which the dump key needs.
Redraw ext(View& v, int scan, Options o = {}) { return handle_key(v, Key{true, scan}, o); }
Redraw chr(View& v, int c) { return handle_key(v, Key{false, c}, Options{}); }

TEST(View, MarkersAtStartAndLayout) {
  View v = view();
  EXPECT_EQ(v.marker1, 217);
  EXPECT_EQ(v.marker2, 150);
  EXPECT_EQ(v.traces_shown(), 29);
  EXPECT_EQ(v.plot_width_units(), 560);
  EXPECT_EQ(v.half_page(), 280);
  v.split = true;
  EXPECT_EQ(v.traces_shown(), 13);
  EXPECT_EQ(v.bottom(), 239);
}

TEST(View, ZoomKeys) {
  View v = view();
  // The repeated 32 is a sixth press that must change nothing.
  int expected[] = {2, 4, 8, 16, 32, 32};
  for (int m : expected) {
    chr(v, '-');
    EXPECT_EQ(v.pixel_multiplier, m);
    EXPECT_EQ(v.ns_per_unit, 1);
  }
  // 560 / 32 would be 17; the expected 10 is a whole multiple of ten, as 560 is.
  EXPECT_EQ(v.plot_width_units(), 10);
  // One + leaves magnification altogether, from 32 pixels a unit straight to 2 ns a unit, without
  // going back through 16, 8 and 4.
  chr(v, '+');
  EXPECT_EQ(v.pixel_multiplier, 1);
  EXPECT_EQ(v.ns_per_unit, 2);
  chr(v, '-');
  EXPECT_EQ(v.ns_per_unit, 1);
  EXPECT_EQ(v.pixel_multiplier, 1);
  // + stops before the view reaches beyond three times the end time.
  View short_trace = view(600);
  for (int i = 0; i < 5; ++i) chr(short_trace, '+');
  EXPECT_EQ(short_trace.ns_per_unit, 2);  // 1138 ns is within 1800, 2276 would not be
}

TEST(View, ScrollingKeys) {
  View v = view(1000);
  ext(v, pgdn);
  EXPECT_EQ(v.start, 0);
  ext(v, pgup);
  EXPECT_EQ(v.start, 280);
  ext(v, pgup);
  ext(v, pgup);
  EXPECT_EQ(v.start, 840);
  ext(v, pgup);  // 1120 would pass the end time
  EXPECT_EQ(v.start, 840);
  ext(v, pgdn);
  EXPECT_EQ(v.start, 560);
  ext(v, up);
  EXPECT_EQ(v.first_trace, 0);
  // Fifty presses overrun the 40 signals; the limit is index 39, so the last trace stays on
  // screen.
  for (int i = 0; i < 50; ++i) ext(v, down);
  EXPECT_EQ(v.first_trace, 39);
  // Zooms in first, so that Home has a multiplier of 2 to put back to 1.
  chr(v, '-');
  Redraw r = ext(v, home);
  EXPECT_TRUE(r.traces && r.names);
  EXPECT_EQ(v.first_trace, 0);
  EXPECT_EQ(v.start, 0);
  EXPECT_EQ(v.pixel_multiplier, 1);
}

TEST(View, MarkerStepsAndTheirScrolling) {
  View v = view();
  struct Step {
    int scan;
    int64_t m1, m2;
  } steps[] = {
      {left, 216, 150},   {right, 217, 150},   {ctrl_left, 197, 150}, {ctrl_right, 217, 150},
      {alt_q, 217, 149},  {alt_w, 217, 150},   {alt_a, 217, 130},     {alt_s, 217, 150},
  };
  // Each row starts from the positions the previous one left. Plain keys step by 1 and Ctrl by 20,
  // with Alt+A and Alt+S as marker 2's long steps; all stay in view, so the traces need no redraw.
  for (const Step& s : steps) {
    Redraw r = ext(v, s.scan);
    EXPECT_EQ(v.marker1, s.m1) << s.scan;
    EXPECT_EQ(v.marker2, s.m2) << s.scan;
    EXPECT_FALSE(r.traces);
  }
  chr(v, ' ');
  EXPECT_EQ(v.marker2, 217);
  // Left past the start of a scrolled view: back half a page, never below 0.
  View w = view();
  w.start = 100;
  w.marker1 = 105;
  // Five steps bring the marker from 105 to 100, exactly the view's start, which does not scroll
  // yet. The sixth reaches 99, and 100 - 280 is held at 0.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(ext(w, left).traces);
  Redraw r = ext(w, left);
  EXPECT_TRUE(r.traces);
  EXPECT_EQ(w.start, 0);
  EXPECT_EQ(w.marker1, 99);
  // A long step from 5 would give -15; the marker stops at 0.
  w.marker1 = 5;
  ext(w, ctrl_left);
  EXPECT_EQ(w.marker1, 0);
  // Right beyond the view end: on half a page.
  View x = view();
  // 569 is the last position that needs no scrolling; one more step moves the start from 0 to 280.
  x.marker1 = 569;
  EXPECT_TRUE(ext(x, right).traces);
  EXPECT_EQ(x.start, 280);
}

TEST(View, HomingOfMarkersOutOfView) {
  View v = view();
  v.start = 1000;
  int64_t m = 900;
  EXPECT_TRUE(home_marker(v, m));
  EXPECT_EQ(m, 1150);
  m = 1000;  // at the start counts as out of view
  EXPECT_TRUE(home_marker(v, m));
  m = 1200;
  EXPECT_FALSE(home_marker(v, m));
  // The home position is 150 pixels into the view, not 150 units: at 4 pixels a unit that is 37
  // units, giving 1037.
  v.pixel_multiplier = 4;
  m = 0;
  home_marker(v, m);
  EXPECT_EQ(m, 1000 + 150 / 4);
}

TEST(View, SchemesSplitTextAndDumpKeys) {
  View v = view();
  EXPECT_TRUE(ext(v, f8).full);
  EXPECT_EQ(v.palette().state0, 7);
  // The same view is kept throughout, so each scheme key must replace the palette set by the one
  // before.
  ext(v, shift_f6);
  EXPECT_EQ(v.palette().state2, 15);
  EXPECT_EQ(v.palette().help_fill, 0);
  ext(v, f6);
  EXPECT_EQ(v.palette().state0, 15);
  EXPECT_EQ(v.palette().marker1, 14);
  EXPECT_TRUE(ext(v, f2).full);
  EXPECT_TRUE(v.split);
  ext(v, f7);
  EXPECT_EQ(v.text_line, 15);
  ext(v, shift_f7);
  ext(v, shift_f7);
  EXPECT_EQ(v.text_line, 0);
  EXPECT_FALSE(ext(v, f9).dump);
  Options printer;
  printer.printer_mode = 3;
  EXPECT_TRUE(ext(v, f9, printer).dump);
  EXPECT_TRUE(chr(v, 27).exit);
  EXPECT_FALSE(chr(v, 'x').traces);
}

TEST(View, TimeAxisIntervals) {
  struct Case {
    int64_t ns_per_unit;
    int multiplier;
    uint32_t step;
    int64_t interval, pixels, divider;
  } cases[] = {
      {1, 1, 100, 50, 50, 1},          // the step is coarser than 50 pixels
      {8, 1, 10, 640, 80, 1},          // 10 doubled to 640
      {1, 32, 1, 1, 32, 1},
      {64, 1, 3, 6000, 93, 1000},      // 6.144 uS rounds down to 6 uS
      {65536, 1, 1, 4000000, 61, 1000000},  // 4.194 mS rounds down to 4 mS
      {4, 1, 0, 200, 50, 1},           // no time step in the file
  };
  // The interval is a time in ns, and pixels is its width on screen. For 64 ns a unit and step 3,
  // doubling gives 3072 (48 pixels, too narrow), then 6144; rounding to whole microseconds leaves
  // 6000, and 6000 / 64 is 93 pixels. The divider 1000 turns 6000 into the label's 6.
  for (const Case& c : cases) {
    View v = view();
    v.ns_per_unit = c.ns_per_unit;
    v.pixel_multiplier = c.multiplier;
    v.time_step = c.step;
    Axis a = time_axis(v);
    EXPECT_EQ(a.interval, c.interval) << c.ns_per_unit;
    EXPECT_EQ(a.pixels, c.pixels) << c.ns_per_unit;
    EXPECT_EQ(a.divider, c.divider) << c.ns_per_unit;
  }
}

TEST(View, TextPageEnd) {
  View v = view();
  v.text_line = 15;
  EXPECT_EQ(clamp_text_line(v, 20, "A.RLT"), "");
  v.text_line = 30;
  EXPECT_EQ(clamp_text_line(v, 20, "A.RLT"), "End of results file: A.RLT");
  EXPECT_EQ(v.text_line, 20);
  // Also past the end, but with 470 lines loaded the message blames the full buffer instead of the
  // file's end.
  v.text_line = 480;
  EXPECT_EQ(clamp_text_line(v, 470, "A.RLT"),
            "Text buffer full. 'A.RLT' data content should be minimised.");
}

}  // namespace
}  // namespace logicview
