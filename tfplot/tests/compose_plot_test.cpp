// Composing the plots: value, frequency and time axes, colours, broken curves, pole-zero maps.
#include "tfplot/compose_plot.h"

#include <gtest/gtest.h>

#include <map>

#include "tfplot/frequency_plots.h"
#include "tfplot/roots.h"

namespace tfplot {
namespace {

PlotContext first_order(int16_t hertz = 0) {
  PlotContext pc;
  pc.numerator_texts = {" +1"};
  pc.denominator_texts = {" +1", " +1"};
  pc.set_angular_limit(0, 0.1);
  pc.set_angular_limit(1, 10);
  pc.hertz = hertz;
  return pc;
}

template <typename T>
std::vector<T> ops_of(const Picture& p) {
  std::vector<T> out;
  for (const DrawOp& op : p)
    if (const T* t = std::get_if<T>(&op)) out.push_back(*t);
  return out;
}

// Texts by content, each with its anchor and alignment.
std::map<std::string, TextOp> texts_of(const Picture& p) {
  std::map<std::string, TextOp> m;
  for (const TextOp& t : ops_of<TextOp>(p)) m.emplace(t.text, t);
  return m;
}

std::vector<std::string> texts_at_row(const Picture& p, int y) {
  std::vector<std::string> out;
  for (const TextOp& t : ops_of<TextOp>(p))
    if (t.at.y == y) out.push_back(t.text);
  return out;
}

TEST(ValueAxis, Table) {
  struct Case {
    double high, low;
    bool phase, delay;
    double top, bottom, step;
  };
  const Case cases[] = {
      {-0.0432, -20.043, false, false, 0, -25, 5},   // gain of 1 / (1 + s), 0.1 to 10 rad/s
      {-5.71, -84.29, true, false, 0, -90, 10},      // its phase
      {0.990, 0.0099, false, true, 1, 0, 0.25},      // its delay
      {0, 0, false, false, 0.05, -0.05, 0.025},      // a flat curve: 0.1 around its value
      {3, 3, false, false, 3.05, 2.95, 0.025},
      {20, 20, false, false, 20.05, 19.95, 0.025},   // an inverting amplifier's gain
      {180, 180, true, false, 180.05, 179.95, 0.025},  // and its phase
      {170, -170, true, false, 180, -180, 45},       // a 50-degree step becomes 45
      {2e-7, 1e-9, false, true, 2.5e-7, 0, 6.25e-8},  // a delay below a microsecond
      {1e-8, 1e-8, false, true, 1.05e-8, 0.95e-8, 2.5e-10},  // a constant small delay
      {0, 0, false, true, 0.05, -0.05, 0.025},       // no delay at all
      {1e99, 1e99, false, false, 1e99 + 0.1, 1e99, 0},  // checked below for finiteness only
  };
  for (const auto& c : cases) {
    ValueAxis a = value_axis(c.high, c.low, c.phase, c.delay);
    EXPECT_TRUE(std::isfinite(a.top) && std::isfinite(a.bottom) && a.top > a.bottom);
    if (c.step == 0) continue;
    const double tolerance = 1e-9 * std::max(1.0, std::abs(c.top - c.bottom)) * (c.delay ? 1e-9 : 1);
    EXPECT_NEAR(a.top, c.top, tolerance) << c.high << " " << c.low;
    EXPECT_NEAR(a.bottom, c.bottom, tolerance) << c.high << " " << c.low;
    EXPECT_NEAR(a.step, c.step, 1e-12 * c.step) << c.high << " " << c.low;
    // The data lies inside the frame: strictly inside for a flat curve.
    EXPECT_LE(value_y(a, c.high), 400);
    EXPECT_GE(value_y(a, c.low), 30);
    if (c.high == c.low) {
      EXPECT_GT(value_y(a, c.high), 30);
      EXPECT_LT(value_y(a, c.high), 400);
    }
  }
  // An empty data range (every point left out) gets the axis of a flat 0.
  ValueAxis e = value_axis(data_range_high_start, data_range_low_start, false);
  EXPECT_NEAR(e.top, 0.05, 1e-12);
  EXPECT_NEAR(e.bottom, -0.05, 1e-12);
}

TEST(ComposePlot, GainOfFirstOrderLowPass) {
  PlotContext pc = first_order();
  ASSERT_TRUE(gain_plot(pc));
  Picture p;
  ASSERT_TRUE(compose_plot(pc, p));
  ASSERT_FALSE(p.empty());
  EXPECT_TRUE(std::holds_alternative<ClearOp>(p.front()));

  auto texts = texts_of(p);
  ASSERT_TRUE(texts.count("Gain (dB)"));
  EXPECT_EQ(texts["Gain (dB)"].at, (Point{337, 20}));
  EXPECT_EQ(texts["Gain (dB)"].h, HAlign::centre);
  EXPECT_EQ(texts["Gain (dB)"].v, VAlign::baseline);
  EXPECT_EQ(texts["frequency (rad/sec)"].at, (Point{337, 420}));

  // Value labels right-aligned at x = 47 on their grid lines.
  const std::pair<const char*, int> values[] = {{"-25", 400}, {"-20", 326}, {"-15", 252},
                                                {"-10", 178}, {"-5", 104},  {"0", 30}};
  for (auto [label, y] : values) {
    ASSERT_TRUE(texts.count(label)) << label;
    EXPECT_EQ(texts[label].at, (Point{47, y})) << label;
    EXPECT_EQ(texts[label].h, HAlign::right);
    EXPECT_EQ(texts[label].v, VAlign::baseline);
  }
  // Frequency labels: every other line of the decades, tops at y = 406.
  EXPECT_EQ(texts_at_row(p, 406),
            (std::vector<std::string>{"0.2", "0.4", "0.6", "0.8", "1", "2", "4", "6", "8"}));
  EXPECT_EQ(texts["0.2"].at.x, 136);
  EXPECT_EQ(texts["1"].at.x, 337);
  EXPECT_EQ(texts["2"].at.x, 424);
  EXPECT_EQ(texts["8"].at.x, 597);

  auto rects = ops_of<RectOp>(p);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].top_left, (Point{50, 30}));
  EXPECT_EQ(rects[0].bottom_right, (Point{625, 400}));
  EXPECT_EQ(rects[0].pen.width, 2);
  EXPECT_FALSE(rects[0].fill);

  // One stroke to (625, y200), in blue.
  auto strokes = ops_of<StrokeOp>(p);
  ASSERT_EQ(strokes.size(), 1u);
  // Point 0 lies on the top edge (y = 30), where a stroke does not start.
  ASSERT_EQ(value_y({0, -25, 5}, pc.y[0]), 30);
  ASSERT_EQ(strokes[0].points.size(), 200u);
  EXPECT_EQ(strokes[0].points.front(), (Point{point_x(1), value_y({0, -25, 5}, pc.y[1])}));
  EXPECT_EQ(strokes[0].points.back().x, 625);
  EXPECT_EQ(strokes[0].points[99].x, 337);
  EXPECT_EQ(strokes[0].pen.colour, (Rgb{0, 0, 255}));
}

TEST(ComposePlot, FrequencyAxisCases) {
  // Hz: 0.0159 to 1.59 Hz, two decades of lines.
  PlotContext pc = first_order(1);
  ASSERT_TRUE(phase_plot(pc));
  Picture p;
  ASSERT_TRUE(compose_plot(pc, p));
  EXPECT_EQ(texts_at_row(p, 406), (std::vector<std::string>{"0.02", "0.04", "0.06", "0.08", "0.1", "0.2", "0.4",
                                                              "0.6", "0.8", "1"}));
  EXPECT_TRUE(texts_of(p).count("frequency (Hz)"));
  EXPECT_TRUE(texts_of(p).count("Phase (deg)"));

  // More than two decades: ticks at 2 to 9 of each decade, labelled lines at the decades.
  pc.hertz = 0;
  pc.set_angular_limit(0, 1);
  pc.set_angular_limit(1, 10000);
  ASSERT_TRUE(gain_plot(pc));
  p.clear();
  ASSERT_TRUE(compose_plot(pc, p));
  EXPECT_EQ(texts_at_row(p, 406), (std::vector<std::string>{"10", "100", "1000"}));
  int ticks = 0, full = 0;
  for (const LineOp& l : ops_of<LineOp>(p)) {
    if (l.from.x != l.to.x) continue;
    if (l.from.y == 395 && l.to.y == 400) ++ticks;
    if (l.from.y == 30 && l.to.y == 400) ++full;
    EXPECT_GT(l.from.x, 50);
    EXPECT_LT(l.from.x, 625);
  }
  EXPECT_EQ(ticks, 4 * 8);  // 1..10, 10..100, 100..1000, 1000..10000
  EXPECT_EQ(full, 3);

  // Less than an octave: eleven lines, every other one labelled.
  pc.set_angular_limit(0, 1);
  pc.set_angular_limit(1, 2);
  ASSERT_TRUE(gain_plot(pc));
  p.clear();
  ASSERT_TRUE(compose_plot(pc, p));
  EXPECT_EQ(texts_at_row(p, 406), (std::vector<std::string>{"1", "1.2", "1.4", "1.6", "1.8", "2"}));
}

TEST(ComposePlot, SixAddsCycleTheColoursOnTheFirstAxis) {
  PlotContext pc = first_order();
  ASSERT_TRUE(gain_plot(pc));
  Picture p;
  ASSERT_TRUE(compose_plot(pc, p));
  ValueAxis first{pc.axis_top, pc.axis_bottom, pc.axis_step};
  for (int add = 1; add <= 6; ++add) {
    add_overlay(pc);
    pc.values[0] = add;  // the next curve differs; the axis does not
    ASSERT_TRUE(gain_plot(pc));
    Picture q;
    ASSERT_TRUE(compose_plot(pc, q));
    EXPECT_EQ(pc.colour_index, add % 6);
    // A second repaint of the same Add draws in the same colour.
    Picture again;
    ASSERT_TRUE(compose_plot(pc, again));
    EXPECT_EQ(pc.colour_index, add % 6);
    EXPECT_TRUE(ops_of<ClearOp>(q).empty());
    EXPECT_TRUE(ops_of<TextOp>(q).empty());
    auto strokes = ops_of<StrokeOp>(q);
    ASSERT_FALSE(strokes.empty());
    EXPECT_EQ(strokes[0].pen.colour, overlay_colours[static_cast<size_t>(add % 6)]);
    EXPECT_EQ(pc.axis_top, first.top);
    EXPECT_EQ(pc.axis_bottom, first.bottom);
  }
}

TEST(ComposePlot, CurveLeavingTheAxisIsBrokenAndResumes) {
  PlotContext pc = first_order();
  pc.plot_type = PlotType::gain;
  pc.axis_top = 0;
  pc.axis_bottom = -25;
  pc.axis_step = 5;
  pc.overlay = true;
  pc.y.fill(-10);
  pc.point_flags.fill(point_normal);
  for (int i = 50; i <= 60; ++i) pc.y[i] = 10;  // above the axis
  pc.point_flags[120] = point_hidden;
  pc.point_flags[150] = point_new_stroke;
  Picture p;
  ASSERT_TRUE(compose_plot(pc, p));
  auto strokes = ops_of<StrokeOp>(p);
  ASSERT_EQ(strokes.size(), 4u);
  EXPECT_EQ(strokes[0].points.size(), 50u);  // 0 to 49
  EXPECT_EQ(strokes[1].points.front().x, point_x(61));
  EXPECT_EQ(strokes[1].points.size(), 59u);  // 61 to 119
  EXPECT_EQ(strokes[2].points.size(), 29u);  // 121 to 149
  EXPECT_EQ(strokes[3].points.front().x, point_x(150));
  EXPECT_EQ(strokes[3].points.size(), 51u);  // 150 to 200
}

TEST(ComposePlot, LimitsThatCannotBeDrawnAreRefused) {
  PlotContext pc = first_order();
  ASSERT_TRUE(gain_plot(pc));
  pc.set_angular_limit(0, 0);  // edited after the computation
  pc.colour_index = 2;
  Picture p;
  Outcome r = compose_plot(pc, p);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.text, "Bad frequency limits !");
  EXPECT_TRUE(p.empty());
  EXPECT_EQ(pc.colour_index, 2);

  pc.plot_type = PlotType::step;
  pc.end_time = 0;
  r = compose_plot(pc, p);
  EXPECT_EQ(r.text, "Invalid End Time !");
  EXPECT_TRUE(p.empty());

  pc.plot_type = PlotType::text;
  EXPECT_TRUE(compose_plot(pc, p));
  EXPECT_TRUE(p.empty());
}

TEST(ComposePlot, TimeAxis) {
  EXPECT_DOUBLE_EQ(time_axis_step(5), 1);
  EXPECT_DOUBLE_EQ(time_axis_step(0.1), 0.025);
  EXPECT_DOUBLE_EQ(time_axis_step(1), 0.25);
  PlotContext pc;
  pc.plot_type = PlotType::step;
  pc.end_time = 5;
  pc.y.fill(0.5);
  pc.point_flags.fill(point_normal);
  pc.point_flags[0] = point_hidden;
  pc.point_flags[1] = point_new_stroke;
  pc.data_high = pc.data_low = 0.5;
  Picture p;
  ASSERT_TRUE(compose_plot(pc, p));
  EXPECT_EQ(texts_at_row(p, 406), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  auto texts = texts_of(p);
  EXPECT_EQ(texts["3"].at.x, 395);
  EXPECT_EQ(texts["Step Response"].at, (Point{337, 20}));
  EXPECT_EQ(texts["Time (sec)"].at, (Point{337, 420}));
  auto strokes = ops_of<StrokeOp>(p);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].points.front().x, point_x(1));
}

TEST(ComposeMap, GridLabelsAndGlyphsAtTheirPositions) {
  PlotContext pc;
  pc.denominator_texts = {" +2", " +2", " +1"};  // poles -1 +- 1 j
  pc.numerator_texts = {" +1", " +1"};           // zero -1
  ASSERT_TRUE(pole_zero_plot(pc));
  Picture p;
  ASSERT_TRUE(compose_plot(pc, p));
  EXPECT_DOUBLE_EQ(pc.map_x_range, 2.0);
  EXPECT_DOUBLE_EQ(pc.map_y_range, 1.5);

  auto rects = ops_of<RectOp>(p);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].fill, white);
  auto texts = texts_of(p);
  const std::pair<const char*, int> columns[] = {{"-1.5", 122}, {"-1", 194}, {"-0.5", 266},
                                                 {"0.5", 408},  {"1", 480},  {"1.5", 552}};
  for (auto [label, x] : columns) {
    auto it = std::find_if(p.begin(), p.end(), [&](const DrawOp& op) {
      auto* t = std::get_if<TextOp>(&op);
      return t && t->text == label && t->at.y == 402;
    });
    ASSERT_NE(it, p.end()) << label;
    EXPECT_EQ(std::get<TextOp>(*it).at.x, x) << label;
    EXPECT_EQ(std::get<TextOp>(*it).h, HAlign::centre);
  }
  // Rows: a grid value a at 215 + 370 a / 3, labelled -a.
  const std::pair<const char*, int> rows[] = {{"1", 92}, {"0.5", 154}, {"-0.5", 276}, {"-1", 338}};
  for (auto [label, y] : rows) {
    auto it = std::find_if(p.begin(), p.end(), [&](const DrawOp& op) {
      auto* t = std::get_if<TextOp>(&op);
      return t && t->text == label && t->at.x == 48;
    });
    ASSERT_NE(it, p.end()) << label;
    EXPECT_EQ(std::get<TextOp>(*it).at.y, y) << label;
  }

  // The pole -1 + 1 j at (194, 338): a cross and a plus of 1-pixel lines.
  std::vector<LineOp> lines = ops_of<LineOp>(p);
  auto has_line = [&](Point a, Point b) {
    return std::any_of(lines.begin(), lines.end(), [&](const LineOp& l) {
      return l.from == a && l.to == b && l.pen.colour == overlay_colours[0] && l.pen.style == LineStyle::solid;
    });
  };
  EXPECT_TRUE(has_line({190, 334}, {199, 343}));
  EXPECT_TRUE(has_line({190, 342}, {199, 333}));
  EXPECT_TRUE(has_line({194, 334}, {194, 343}));
  EXPECT_TRUE(has_line({190, 338}, {198, 338}));
  EXPECT_TRUE(has_line({190, 88}, {199, 97}));  // its conjugate at (194, 92)
  auto ellipses = ops_of<EllipseOp>(p);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ(ellipses[0].top_left, (Point{190, 211}));
  EXPECT_EQ(ellipses[0].bottom_right, (Point{198, 219}));
  EXPECT_EQ(ellipses[0].fill, white);

  // An overlaid map keeps the ranges; a pole off the map vertically is left out.
  add_overlay(pc);
  pc.denominator_texts = {" +101", " +2", " +1"};  // -1 +- 10 j
  ASSERT_TRUE(pole_zero_plot(pc));
  p.clear();
  ASSERT_TRUE(compose_plot(pc, p));
  EXPECT_DOUBLE_EQ(pc.map_y_range, 1.5);
  EXPECT_EQ(pc.colour_index, 1);
  EXPECT_TRUE(ops_of<LineOp>(p).empty());
  EXPECT_EQ(ops_of<EllipseOp>(p).size(), 1u);
}

TEST(ComposeMap, RootsOnlyAtTheOriginGetAUnitRange) {
  PlotContext pc;
  pc.denominator_texts = {" +1"};
  pc.numerator_texts = {"0", " +1"};  // H = s
  ASSERT_TRUE(pole_zero_plot(pc));
  Picture p;
  ASSERT_TRUE(compose_plot(pc, p));
  EXPECT_GT(pc.map_x_range, 0);
  EXPECT_GT(pc.map_y_range, 0);
  auto ellipses = ops_of<EllipseOp>(p);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ(ellipses[0].top_left, (Point{333, 211}));
}

}  // namespace
}  // namespace tfplot
