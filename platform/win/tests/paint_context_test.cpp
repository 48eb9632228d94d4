// The drawing wrapper: pixel rules of lines and shapes, inverting raster ops, selections, clips and the four ways of opening.
#include "platform/win/paint_context.h"

#include <gtest/gtest.h>

namespace {

using paint::Brush;
using paint::PaintContext;
using paint::Pen;
using paint::PenStyle;
using paint::RasterOp;

constexpr QRgb white = 0xFFFFFFFF, black = 0xFF000000;

// Compares the whole ARGB value, so a pixel of some in-between shade counts as neither black nor
// white.
int count_color(const QImage& img, QRgb c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c;
  return n;
}

// The three lines share no pixel, so the final count of 13 also proves that nothing was drawn
// outside the expected runs.
TEST(PaintContext, LineLeavesOutItsEndPoint) {
  QImage img = paint::make_compatible_bitmap(QSize(20, 20));
  PaintContext dc;
  ASSERT_TRUE(dc.open(img));
  dc.line(2, 3, 7, 3);    // horizontal: x 2..6
  dc.line(10, 2, 10, 6);  // vertical: y 2..5
  dc.line(0, 10, 4, 14);  // diagonal: (0,10)..(3,13)
  dc.close();
  for (int x = 2; x <= 6; ++x) EXPECT_EQ(img.pixel(x, 3), black) << x;
  EXPECT_EQ(img.pixel(7, 3), white);
  EXPECT_EQ(img.pixel(10, 5), black);
  EXPECT_EQ(img.pixel(10, 6), white);
  EXPECT_EQ(img.pixel(3, 13), black);
  EXPECT_EQ(img.pixel(4, 14), white);
  EXPECT_EQ(count_color(img, black), 5 + 4 + 4);
}

// Each line_to starts at the point where the last one ended and moves the position there, though
// that end pixel itself stays undrawn.
TEST(PaintContext, MoveToLineToFollowsTheCurrentPosition) {
  QImage img = paint::make_compatible_bitmap(QSize(10, 10));
  PaintContext dc;
  ASSERT_TRUE(dc.open(img));
  dc.move_to(1, 1);
  dc.line_to(5, 1);
  dc.line_to(5, 5);
  EXPECT_EQ(dc.current_position(), QPoint(5, 5));
  dc.close();
  EXPECT_EQ(img.pixel(5, 1), black);  // the corner is the second line's start
  EXPECT_EQ(img.pixel(5, 5), white);
  // Four pixels from each line: (1,1) to (4,1), then (5,1) to (5,4).
  EXPECT_EQ(count_color(img, black), 8);
}

TEST(PaintContext, RectangleAndEllipseExcludeRightAndBottom) {
  QImage img = paint::make_compatible_bitmap(QSize(30, 30), Qt::blue);
  PaintContext dc;
  ASSERT_TRUE(dc.open(img));
  dc.rectangle(2, 2, 8, 6);  // outline x 2..7, y 2..5, white inside
  dc.select_brush(Brush{false, Qt::red});
  dc.ellipse(10, 10, 19, 19);  // covers 10..18
  dc.fill_rect(20, 20, 23, 22, Qt::green);
  dc.close();
  EXPECT_EQ(img.pixel(7, 5), black);
  EXPECT_EQ(img.pixel(8, 5), QColor(Qt::blue).rgba());
  EXPECT_EQ(img.pixel(7, 6), QColor(Qt::blue).rgba());
  EXPECT_EQ(img.pixel(4, 4), white);
  // Row 14 runs through the ellipse's middle and no other figure reaches it, so the first and last
  // non-blue pixels are the ellipse's full width. The starting values 99 and -1 make an empty row
  // fail both checks.
  int minx = 99, maxx = -1;
  for (int x = 0; x < 30; ++x)
    if (img.pixel(x, 14) != QColor(Qt::blue).rgba()) minx = std::min(minx, x), maxx = std::max(maxx, x);
  EXPECT_EQ(minx, 10);
  EXPECT_EQ(maxx, 18);
  EXPECT_EQ(img.pixel(14, 14), QColor(Qt::red).rgba());
  // Columns 20 to 22 by rows 20 to 21 give 3 * 2 = 6 pixels.
  EXPECT_EQ(count_color(img, QColor(Qt::green).rgba()), 6);
}

// One raster operation with its pen, and the colour a single pass must leave on a white pixel.
// White xor white is black; the complement of red xor white is red again.
struct RopCase {
  const char* name;
  RasterOp op;
  QColor pen;
  QRgb on_white;
};

// Overlapping figures may change a pixel several times within one pass. The second pass repeats
// the same sequence, so every pixel is changed an even number of times and must return to its old
// colour.
TEST(PaintContext, InvertingDrawingTwiceRestoresTheImage) {
  const RopCase cases[] = {
      {"invert", RasterOp::invert, Qt::black, black},
      {"xor", RasterOp::xor_pen, Qt::white, black},
      {"not_xor red", RasterOp::not_xor_pen, Qt::red, QColor(Qt::red).rgba()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QImage img = paint::make_compatible_bitmap(QSize(80, 60));
    {
      PaintContext dc;
      ASSERT_TRUE(dc.open(img));
      // A coloured area and a diagonal line give the operations more than plain white to restore.
      dc.fill_rect(20, 10, 50, 40, QColor(10, 200, 30));
      dc.line(0, 0, 79, 59);
    }
    const QImage before = img.copy();
    for (int pass = 0; pass < 2; ++pass) {
      PaintContext dc;
      ASSERT_TRUE(dc.open(img));
      dc.set_raster_op(c.op);
      dc.select_pen(Pen{PenStyle::solid, 1, c.pen});
      dc.select_brush(Brush{true, Qt::white});
      dc.rectangle(5, 5, 60, 45);
      dc.polyline({{3, 50}, {30, 20}, {70, 55}, {3, 50}});
      dc.ellipse(40, 5, 70, 30);
      dc.select_brush(Brush{false, Qt::white});
      dc.polygon({{50, 40}, {70, 50}, {55, 58}});
      dc.select_pen(Pen{PenStyle::solid, 3, c.pen});
      dc.line(10, 55, 70, 2);
      dc.text_out(12, 30, "G1");
      if (pass == 0) {
        // This is the rectangle's lower left corner. The background is white there and no other
        // figure passes over it, so it shows the operation applied exactly once. Without this
        // check, drawing nothing at all would pass the test.
        EXPECT_EQ(img.pixel(5, 44), c.on_white);
      }
    }
    EXPECT_EQ(img, before);
  }
}

// The offset moves what is drawn but not the clip, which is in device pixels: columns 31 to 39.
// Were the clip shifted too, it would cover columns 21 to 29 and the pixels at 31 and 39 would
// stay white.
TEST(PaintContext, OffsetAndClip) {
  QImage img = paint::make_compatible_bitmap(QSize(40, 20));
  PaintContext dc;
  ASSERT_TRUE(dc.open(img));
  dc.set_offset(QPoint(-10, 5));
  dc.set_clip(QRect(31, 0, 9, 20));
  dc.line(30, 0, 60, 0);  // device 20..49 at y 5, clipped to x >= 31
  dc.set_pixel(15, 0, Qt::red);  // device (5, 5): outside the clip
  dc.close();
  EXPECT_EQ(img.pixel(30, 5), white);
  EXPECT_EQ(img.pixel(31, 5), black);
  EXPECT_EQ(img.pixel(39, 5), black);
  EXPECT_EQ(img.pixel(5, 5), white);
}

// A dotted pen of width 1 repeats three pixels on and three off, beginning with ink at the line's
// first pixel. Twelve columns hold two full periods.
TEST(PaintContext, StyledPenPattern) {
  QImage img = paint::make_compatible_bitmap(QSize(20, 3));
  PaintContext dc;
  ASSERT_TRUE(dc.open(img));
  dc.select_pen(Pen{PenStyle::dot, 1, Qt::black});
  dc.line(0, 1, 20, 1);
  dc.close();
  std::string row;
  for (int x = 0; x < 12; ++x) row += img.pixel(x, 1) == black ? '#' : '.';
  EXPECT_EQ(row, "###...###...");
}

// Restoring goes back to the pen the context had when it was opened, not to the one selected just
// before, however many selections lie between. Closing does the same for the pen and the font.
TEST(PaintContext, PenSelectionsAndRestore) {
  QImage img = paint::make_compatible_bitmap(QSize(10, 10));
  PaintContext dc;
  ASSERT_TRUE(dc.open(img));
  const Pen first = dc.pen();
  dc.select_pen(Pen{PenStyle::solid, 1, Qt::red});
  dc.select_pen(Pen{PenStyle::dot, 1, Qt::green});
  dc.select_pen(Pen{PenStyle::solid, 2, Qt::blue});
  EXPECT_EQ(dc.pen(), (Pen{PenStyle::solid, 2, Qt::blue}));
  dc.restore_pen();
  EXPECT_EQ(dc.pen(), first);
  dc.select_pen(Pen{PenStyle::solid, 1, Qt::red});
  dc.select_font(paint::Font::system());
  dc.close();
  EXPECT_FALSE(dc.is_open());
  EXPECT_EQ(dc.pen(), first);
  EXPECT_EQ(dc.font(), paint::Font::arial(12));
  dc.close();  // a second close does nothing
}

// Here the destructor closes the context; opening and closing alone must not touch a pixel.
TEST(PaintContext, ClosedWithoutSelectionLeavesTheImage) {
  QImage img = paint::make_compatible_bitmap(QSize(10, 10), Qt::yellow);
  const QImage before = img.copy();
  {
    PaintContext dc;
    ASSERT_TRUE(dc.open(img));
  }
  EXPECT_EQ(img, before);
}

// Opening a surface as a window draws anywhere on it and reports the change through the callback.
// Opening it with begin_paint limits drawing to the invalid region, and closing then marks that
// region valid.
TEST(PaintContext, WindowSurfaceWays) {
  paint::WindowSurface s(QSize(50, 40));
  std::vector<QRect> shown;
  // The callback holds a reference to the local vector, so it may run only while this test's scope
  // lasts.
  s.changed = [&](const QRect& r) { shown.push_back(r); };
  {
    PaintContext dc;
    ASSERT_TRUE(dc.open(s, PaintContext::Way::window));
    // The refused second open must leave the first one working, as the line drawn next shows.
    EXPECT_FALSE(dc.open(s, PaintContext::Way::window));  // already open
    dc.line(0, 0, 10, 0);
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(s.image().pixel(3, 0), black);
  s.invalidate(QRect(0, 0, 20, 20));  // erases
  EXPECT_EQ(s.image().pixel(3, 0), white);
  {
    PaintContext dc;
    ASSERT_TRUE(dc.open(s, PaintContext::Way::begin_paint));
    dc.line(0, 5, 40, 5);  // clipped to the invalid part
  }
  EXPECT_TRUE(s.invalid_region().isEmpty());
  EXPECT_EQ(s.image().pixel(19, 5), black);
  // The invalid rectangle covers columns 0 to 19, so the line that asks for columns up to 39 stops
  // there.
  EXPECT_EQ(s.image().pixel(20, 5), white);
}

// Closing a metafile hands over the recording and closes the context, so a second close has
// nothing to return and gives an empty result.
TEST(PaintContext, MetafileRecordsAndReplays) {
  PaintContext dc;
  ASSERT_TRUE(dc.open_metafile(QSize(40, 30)));
  dc.line(0, 10, 40, 10);
  dc.select_brush(Brush{false, Qt::white});
  dc.rectangle(5, 5, 20, 20);
  dc.text_out(22, 2, "C1");
  auto m = dc.close_metafile();
  ASSERT_TRUE(m);
  EXPECT_FALSE(dc.is_open());
  EXPECT_EQ(m->extent, QSize(40, 30));
  QImage img = paint::make_compatible_bitmap(QSize(40, 30));
  {
    // The painter's scope ends before the pixels are read, so the replay is finished by then.
    QPainter p(&img);
    p.drawPicture(0, 0, m->picture);
  }
  EXPECT_EQ(img.pixel(5, 5), black);
  // This pixel lies on the line to the right of the rectangle, whose last column is 19.
  EXPECT_EQ(img.pixel(30, 10), black);
  EXPECT_FALSE(dc.close_metafile());
}

TEST(PaintContext, TextAlignmentAndExtent) {
  QImage img = paint::make_compatible_bitmap(QSize(100, 40));
  PaintContext dc;
  ASSERT_TRUE(dc.open(img));
  dc.select_font(paint::Font::arial(12));
  const QSize ext = dc.text_extent("100");
  EXPECT_LE(ext.height(), 12);
  EXPECT_GE(ext.height(), 11);
  EXPECT_GT(ext.width(), 10);
  // With this alignment the point given to text_out is the text's right edge and baseline, not its
  // upper left corner. The ink of "100" must therefore end in columns 44 to 46, and its lowest row
  // must be 28 or 29.
  dc.set_text_align(paint::HAlign::right, paint::VAlign::baseline);
  dc.text_out(47, 30, "100");
  dc.close();
  int maxx = -1, maxy = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x)
      if (img.pixel(x, y) != white) maxx = std::max(maxx, x), maxy = std::max(maxy, y);
  EXPECT_LT(maxx, 47);
  EXPECT_GE(maxx, 44);
  EXPECT_LE(maxy, 29);  // digits sit on the baseline
  EXPECT_GE(maxy, 28);
}

TEST(PaintContext, MonochromeBitmap) {
  QImage img = paint::make_compatible_bitmap(QSize(8, 2));
  img.setPixel(3, 1, qRgb(255, 0, 0));
  const QImage mono = paint::to_monochrome(img);
  EXPECT_EQ(mono.format(), QImage::Format_Mono);
  // A red pixel becomes black as well. QImage::pixel looks the bit up in the colour table, so the
  // result compares directly with the ARGB constants.
  EXPECT_EQ(mono.pixel(3, 1), black);
  EXPECT_EQ(mono.pixel(2, 1), white);
}

}  // namespace

namespace {

// Drawn one by one with the inverting operation, two crossing lines would turn their shared pixel
// back to white. A group applies the operation once to the combined shape instead.
TEST(PaintContext, GroupChangesEveryCoveredPixelOnce) {
  QImage img = paint::make_compatible_bitmap(QSize(30, 30));
  const QImage before = img.copy();
  auto crossing = [](PaintContext& dc) {
    dc.line(0, 10, 20, 10);
    dc.line(10, 0, 10, 20);  // crosses the first line at (10, 10)
    dc.select_brush(Brush{false, Qt::black});
    dc.rectangle(19, 9, 22, 12);  // on the first line's end
  };
  for (int pass = 0; pass < 2; ++pass) {
    PaintContext dc;
    ASSERT_TRUE(dc.open(img));
    dc.set_raster_op(RasterOp::invert);
    dc.set_offset(QPoint(3, 4));
    // The bounds are in logical coordinates like the drawing: they span -1 to 23, and the square
    // reaches 21. The offset then moves everything by (3, 4), so the crossing at (10, 10) lands on
    // (13, 14).
    dc.draw_group(QRect(-1, -1, 25, 25), crossing);
    if (pass == 0) {
      EXPECT_EQ(img.pixel(13, 14), black);  // the crossing stays inverted
      EXPECT_EQ(img.pixel(22, 14), black);  // the square's middle too
      // Two lines of 20 pixels share the crossing, and the 3 by 3 square shares (19, 10) with the
      // first line, which leaves 47.
      EXPECT_EQ(count_color(img, black), 20 + 20 - 1 + 9 - 1);
    }
  }
  EXPECT_EQ(img, before);
}

}  // namespace
