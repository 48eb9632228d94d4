// Offscreen image tests of the plot drawing: frame, axes, labels, overlay colours and the
// pole/zero glyphs, read back from the bitmap's pixels.
#include "tfplot/plot_drawing.h"

#include <gtest/gtest.h>

#include "platform/win/paint_context.h"
#include "tfplot/compose_plot.h"
#include "tfplot/frequency_plots.h"
#include "tfplot/roots.h"
#include "tfplot/time_response.h"

namespace tfplot {
namespace {

// The client area of the 640 x 480 plot window.
const QSize bitmap_size(632, 434);

// H(s) = K / (1 + s) from 0.1 to 10 rad/s.
PlotContext first_order() {
  PlotContext pc;
  pc.names = {"K"};
  pc.values[0] = 1;
  pc.numerator_texts = {" +1.0 K"};
  pc.denominator_texts = {" +1", " +1"};
  pc.set_angular_limit(0, 0.1);
  pc.set_angular_limit(1, 10);
  pc.hertz = 0;
  return pc;
}

QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
constexpr QRgb black_px = 0x000000, white_px = 0xFFFFFF, grey_px = 0x808080;
QRgb rgb_of(Rgb c) { return (QRgb(c.r) << 16) | (QRgb(c.g) << 8) | c.b; }

// Every dark pixel of `text` drawn alone at the anchor is dark in `img` too, and the
// text's box holds no dark pixel that the text alone does not have.
void expect_text(const QImage& img, const std::string& text, int x, int y, paint::HAlign h, paint::VAlign v) {
  QImage ref = paint::make_compatible_bitmap(img.size());
  {
    paint::PaintContext dc;
    ASSERT_TRUE(dc.open(ref));
    dc.select_font(paint::Font::arial(12));
    dc.set_text_align(h, v);
    dc.text_out(x, y, text);
  }
  QRect box;
  for (int yy = 0; yy < ref.height(); ++yy)
    for (int xx = 0; xx < ref.width(); ++xx)
      if (qGray(ref.pixel(xx, yy)) < 128) box = box.united(QRect(xx, yy, 1, 1));
  ASSERT_FALSE(box.isEmpty()) << text;
  int missing = 0, extra = 0;
  for (int yy = box.top(); yy <= box.bottom(); ++yy)
    for (int xx = box.left(); xx <= box.right(); ++xx) {
      bool want = qGray(ref.pixel(xx, yy)) < 128, have = qGray(img.pixel(xx, yy)) < 100;
      missing += want && !have;
      extra += have && !want;
    }
  EXPECT_EQ(missing, 0) << '"' << text << "\" at " << x << "," << y;
  EXPECT_EQ(extra, 0) << '"' << text << "\" at " << x << "," << y;
}

TEST(DrawPlot, FrameAxesAndLabelsOfTheFirstOrderGain) {
  PlotContext pc = first_order();
  ASSERT_TRUE(gain_plot(pc));
  QImage img = paint::make_compatible_bitmap(bitmap_size, Qt::red);  // cleared by the drawing
  ASSERT_TRUE(draw_plot(pc, img));

  // The 2-pixel frame inside (50, 30)-(625, 400).
  for (int y : {100, 200, 300}) {
    EXPECT_EQ(at(img, 50, y), black_px);
    EXPECT_EQ(at(img, 51, y), black_px);
    EXPECT_EQ(at(img, 623, y), black_px);
    EXPECT_EQ(at(img, 624, y), black_px);
    EXPECT_EQ(at(img, 49, y), white_px);
    EXPECT_EQ(at(img, 625, y), white_px);
  }
  for (int x : {450, 500, 600}) {  // where the curve is far from the top
    EXPECT_EQ(at(img, x, 30), black_px);
    EXPECT_EQ(at(img, x, 31), black_px);
    EXPECT_EQ(at(img, x, 398), black_px);
    EXPECT_EQ(at(img, x, 399), black_px);
    EXPECT_EQ(at(img, x, 29), white_px);
  }
  EXPECT_EQ(at(img, 5, 5), white_px);

  // The -20 dB grid line: a grey dot every 5 pixels from x = 55.
  for (int x = 55; x < 120; ++x) EXPECT_EQ(at(img, x, 326), (x - 55) % 5 == 0 ? grey_px : white_px) << x;
  // The 1 rad/s line: dotted grey from the top to the bottom of the frame.
  int grey_dots = 0;
  for (int y = 32; y < 398; ++y) grey_dots += at(img, 337, y) == grey_px;
  EXPECT_GT(grey_dots, 150);
  EXPECT_LT(grey_dots, 220);

  using paint::HAlign;
  using paint::VAlign;
  const std::pair<const char*, int> values[] = {{"-25", 400}, {"-20", 326}, {"-15", 252},
                                                {"-10", 178}, {"-5", 104},  {"0", 30}};
  for (auto [label, y] : values) expect_text(img, label, 47, y, HAlign::right, VAlign::baseline);
  const std::pair<const char*, int> frequencies[] = {{"0.2", 136}, {"0.4", 223}, {"0.6", 273}, {"0.8", 309},
                                                     {"1", 337},   {"2", 424},   {"4", 510},   {"6", 561},
                                                     {"8", 597}};
  for (auto [label, x] : frequencies) expect_text(img, label, x, 406, HAlign::center, VAlign::top);
  expect_text(img, "Gain (dB)", 337, 20, HAlign::center, VAlign::baseline);
  expect_text(img, "frequency (rad/sec)", 337, 420, HAlign::center, VAlign::top);

  // The curve in blue: at 1 rad/s it is 3 dB down.
  ValueAxis axis{pc.axis_top, pc.axis_bottom, pc.axis_step};
  EXPECT_EQ(at(img, point_x(100), value_y(axis, pc.y[100])), 0x0000FF);
  EXPECT_EQ(value_y(axis, pc.y[100]), 74);
}

// Curves that used to look empty: a constant gain and phase (an inverting amplifier,
// H = -10: 20 dB, 180 degrees) lay on the frame's bottom line, and a group delay below a
// microsecond was flat on a 0 to 0.125 s axis.  Each is drawn inside the frame now, the
// delay over most of its height.
TEST(DrawPlot, FlatAndSmallCurvesShowInsideTheFrame) {
  PlotContext amplifier = first_order();
  amplifier.values[0] = 10;
  amplifier.numerator_texts = {" -1.0 K"};
  amplifier.denominator_texts = {" +1"};
  PlotContext fast = first_order();  // H = 1 / (1 + s T), T = 0.1 us, from 1e6 to 1e8 rad/s
  fast.names = {"T"};
  fast.values[0] = 1e-7;
  fast.numerator_texts = {" +1"};
  fast.denominator_texts = {" +1", " +1.0 T"};
  fast.set_angular_limit(0, 1e6);
  fast.set_angular_limit(1, 1e8);
  struct Case {
    const char* name;
    PlotContext pc;
    Outcome (*plot)(PlotContext&);
    int min_height;
  } cases[] = {{"constant_gain", amplifier, gain_plot, 0},
               {"constant_phase", amplifier, phase_plot, 0},
               {"small_delay", fast, delay_plot, 250}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.plot(c.pc));
    QImage img = paint::make_compatible_bitmap(bitmap_size);
    ASSERT_TRUE(draw_plot(c.pc, img));
    int top = 1000, bottom = -1, points = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 52; x < 623; ++x)
        if (at(img, x, y) == 0x0000FF) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
          ++points;
        }
    EXPECT_GT(points, 500);  // the whole width
    EXPECT_GT(top, 32);      // clear of the frame's lines
    EXPECT_LT(bottom, 398);
    EXPECT_GE(bottom - top, c.min_height);
    if (const char* out = std::getenv("PLOTWIN_SCREENSHOT")) img.save(QString(out) + "." + c.name + ".png");
  }
}

// The formula text is drawn smoothed, in the font of its line widths: grey edge pixels,
// and every blank between two tokens keeps a white column, so "(- C1 G1 L1 ) s ^ 2"
// does not run together.
TEST(DrawPlot, FormulaTextIsSmoothedAndKeepsItsBlanks) {
  PlotContext pc;
  pc.names = {"C1", "G1", "L1"};
  pc.numerator_texts = {" 0", " 0", " -1.0 C1 G1 L1"};
  pc.denominator_texts = {" +1"};
  pc.plot_type = PlotType::text;
  QImage img = paint::make_compatible_bitmap(bitmap_size);
  ASSERT_TRUE(draw_plot(pc, img));
  if (const char* out = std::getenv("PLOTWIN_SCREENSHOT")) {
    img.save(QString(out) + ".formula.png");
    img.copy(0, 0, 200, 60).scaled(800, 240).save(QString(out) + ".formula_zoom.png");
  }
  // The first line, "(- C1 G1 L1 ) s ^ 2", from (10, 10).
  int greys = 0;
  std::vector<bool> ink(200, false);
  for (int y = 8; y < 26; ++y)
    for (int x = 0; x < 200; ++x) {
      const int g = qGray(img.pixel(x, y));
      greys += g > 40 && g < 215;
      if (g < 250) ink[x] = true;
    }
  EXPECT_GT(greys, 20);
  // Runs of ink separated by white columns: "(-", "C1", "G1", "L1", ")", "s", "^", "2",
  // at least (a glyph may break into more runs, never fewer).
  int runs = 0;
  for (int x = 1; x < 200; ++x) runs += ink[x] && !ink[x - 1];
  EXPECT_GE(runs, 8);
}

TEST(DrawPlot, PhaseAndDelayLabels) {
  using paint::HAlign;
  using paint::VAlign;
  PlotContext pc = first_order();
  ASSERT_TRUE(phase_plot(pc));
  QImage img = paint::make_compatible_bitmap(bitmap_size);
  ASSERT_TRUE(draw_plot(pc, img));
  expect_text(img, "Phase (deg)", 337, 20, HAlign::center, VAlign::baseline);
  for (int k = 0; k <= 9; ++k) {
    int v = -10 * k;
    expect_text(img, std::to_string(v), 47, 30 + 370 * k / 9, HAlign::right,
                VAlign::baseline);
  }
  ASSERT_TRUE(delay_plot(pc));
  ASSERT_TRUE(draw_plot(pc, img));
  expect_text(img, "Time Delay (sec)", 337, 20, HAlign::center, VAlign::baseline);
  const std::pair<const char*, int> values[] = {{"0", 400}, {"0.25", 307}, {"0.5", 215}, {"0.75", 122}, {"1", 30}};
  for (auto [label, y] : values) expect_text(img, label, 47, y, HAlign::right, VAlign::baseline);
}

TEST(DrawPlot, SixAddsCycleTheColours) {
  PlotContext pc = first_order();
  ASSERT_TRUE(gain_plot(pc));
  QImage img = paint::make_compatible_bitmap(bitmap_size);
  ASSERT_TRUE(draw_plot(pc, img));
  ValueAxis axis{pc.axis_top, pc.axis_bottom, pc.axis_step};
  std::vector<Point> middles{{point_x(100), value_y(axis, pc.y[100])}};
  // Each added curve 2 dB below the last, well apart on the first curve's axis.
  for (int add = 1; add <= 6; ++add) {
    add_overlay(pc);
    pc.values[0] = std::pow(10.0, -add / 10.0);
    ASSERT_TRUE(gain_plot(pc));
    ASSERT_TRUE(draw_plot(pc, img));
    ASSERT_TRUE(draw_plot(pc, img));  // exposed twice: the same colour
    Point m{point_x(100), value_y(axis, pc.y[100])};
    middles.push_back(m);
    EXPECT_EQ(at(img, m.x, m.y), rgb_of(overlay_colours[static_cast<size_t>(add % 6)])) << add;
  }
  // Blue, red, green, teal, purple, olive, and blue again; every curve is still there.
  const QRgb expected[] = {0x0000FF, 0xFF0000, 0x00FF00, 0x008080, 0x800080, 0x808000, 0x0000FF};
  for (size_t i = 0; i < middles.size(); ++i) EXPECT_EQ(at(img, middles[i].x, middles[i].y), expected[i]) << i;
  // The axis labels were drawn once and are untouched.
  expect_text(img, "-20", 47, 326, paint::HAlign::right, paint::VAlign::baseline);
}

TEST(DrawPlot, PoleAndZeroGlyphsAtTheirPositions) {
  PlotContext pc;
  pc.denominator_texts = {" +2", " +2", " +1"};  // poles -1 +- 1 j
  pc.numerator_texts = {" +1", " +1"};           // zero -1
  ASSERT_TRUE(pole_zero_plot(pc));
  QImage img = paint::make_compatible_bitmap(bitmap_size, Qt::red);
  ASSERT_TRUE(draw_plot(pc, img));

  // Frame, white inside, grey axes through (337, 215).
  EXPECT_EQ(at(img, 50, 100), black_px);
  EXPECT_EQ(at(img, 624, 100), black_px);
  EXPECT_EQ(at(img, 5, 5), white_px);
  EXPECT_EQ(at(img, 100, 215), grey_px);
  EXPECT_EQ(at(img, 337, 100), grey_px);
  EXPECT_EQ(at(img, 100, 100), white_px);

  // The pole -1 + 1 j at (194, 338): diagonals from (190, 334) to (198, 342) and from
  // (190, 342) to (198, 334), a vertical from 334 to 342 and a horizontal from 190 to 197.
  const QRgb blue = 0x0000FF;
  for (int k = 0; k <= 8; ++k) {
    EXPECT_EQ(at(img, 190 + k, 334 + k), blue) << k;
    EXPECT_EQ(at(img, 190 + k, 342 - k), blue) << k;
    EXPECT_EQ(at(img, 194, 334 + k), blue) << k;
  }
  for (int x = 190; x <= 197; ++x) EXPECT_EQ(at(img, x, 338), blue) << x;
  EXPECT_NE(at(img, 199, 343), blue);  // the lines leave out their end points
  EXPECT_NE(at(img, 198, 338), blue);
  EXPECT_EQ(at(img, 190, 88), blue);  // its conjugate at (194, 92)
  EXPECT_EQ(at(img, 194, 92), blue);

  // The zero -1 at (194, 215): a blue circle in (190, 211)-(198, 219), white inside, over
  // the real axis.
  EXPECT_EQ(at(img, 194, 215), white_px);
  EXPECT_EQ(at(img, 189, 215), grey_px);
  int ring = 0;
  for (int y = 211; y < 219; ++y)
    for (int x = 190; x < 198; ++x) ring += at(img, x, y) == blue;
  EXPECT_GT(ring, 12);
  for (int y = 205; y < 225; ++y) {
    EXPECT_NE(at(img, 189, y), blue);
    EXPECT_NE(at(img, 198, y), blue);
  }

  using paint::HAlign;
  using paint::VAlign;
  expect_text(img, "-1.5", 122, 402, HAlign::center, VAlign::top);
  expect_text(img, "1.5", 552, 402, HAlign::center, VAlign::top);
  expect_text(img, "1", 48, 92, HAlign::right, VAlign::baseline);
  expect_text(img, "-1", 48, 338, HAlign::right, VAlign::baseline);
}

TEST(DrawPlot, StepResponseOnTheTimeAxis) {
  using paint::HAlign;
  using paint::VAlign;
  PlotContext pc = first_order();
  pc.end_time = 5;
  ASSERT_TRUE(time_response(pc, ResponseMode::step));
  QImage img = paint::make_compatible_bitmap(bitmap_size);
  ASSERT_TRUE(draw_plot(pc, img));
  expect_text(img, "Step Response", 337, 20, HAlign::center, VAlign::baseline);
  expect_text(img, "Time (sec)", 337, 420, HAlign::center, VAlign::top);
  for (int t = 0; t <= 4; ++t) expect_text(img, std::to_string(t), 50 + 115 * t, 406, HAlign::center, VAlign::top);
  // Light grey dotted time lines; nothing at t = 0 but from the first step on.
  int light = 0;
  for (int y = 32; y < 398; ++y) light += at(img, 165, y) == 0xC0C0C0;
  EXPECT_GT(light, 150);
  ValueAxis axis{pc.axis_top, pc.axis_bottom, pc.axis_step};
  EXPECT_EQ(at(img, point_x(100), value_y(axis, pc.y[100])), 0x0000FF);
}

TEST(DrawPlot, RefusalLeavesTheBitmap) {
  PlotContext pc = first_order();
  ASSERT_TRUE(gain_plot(pc));
  QImage img = paint::make_compatible_bitmap(bitmap_size);
  ASSERT_TRUE(draw_plot(pc, img));
  QImage before = img.copy();
  pc.set_angular_limit(0, 0);
  Outcome r = draw_plot(pc, img);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.text, "Bad frequency limits !");
  EXPECT_EQ(img, before);

  // The text view replaces the whole picture: black (smoothed) text on white, no curve left.
  pc.plot_type = PlotType::text;
  EXPECT_TRUE(draw_plot(pc, img));
  int black = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QRgb c = img.pixel(x, y) & 0xFFFFFF;
      ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << ", " << y;
      black += qGray(c) < 128;
    }
  EXPECT_GT(black, 20);
}

}  // namespace
}  // namespace tfplot
