// Painting the elements, wires, junctions, selections and node numbers.
#include "schematic/element_pictures.h"
#include "schematic/painters.h"

#include "rc_drawing.h"

#include <gtest/gtest.h>

namespace schematic {
namespace {

// QRgb is laid out as AARRGGBB, and pixel() returns the alpha too, so the constants need the
// leading FF to compare equal.
constexpr QRgb kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000;

// QRect's right() and bottom() are the last pixels inside, hence the <=: QRect(80, 44, 14, 12)
// covers x 80 to 93 and y 44 to 55. The rectangle must lie within the image.
bool any_ink(const QImage& img, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (img.pixel(x, y) != kWhite) return true;
  return false;
}

TEST(Pictures, EveryPictureStaysInItsFrameAndMarksItsTerminals) {
  for (int kind = 0; kind < kKindCount; ++kind)
    for (int v = 0; v < kind_info(kind).pictures; ++v) {
      SCOPED_TRACE(picture_name(kind, v));
      QImage img = paint::make_compatible_bitmap(QSize(140, 140));
      {
        paint::PaintContext dc;
        ASSERT_TRUE(dc.open(img));
        draw_picture(dc, kind, v, 30, 30);
      }
      const PictureGeometry& g = picture_geometry(kind, v);
      // A picture of width 60 at x = 30 ends at 90, and a terminal square there reaches 91. The
      // frame therefore runs from 29 to 91, which is 60 + 3 pixels.
      const QRect frame(29, 29, g.width + 3, g.height + 3);  // a terminal square may reach 1 outside
      for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 140; ++x)
          if (!frame.contains(x, y)) {
            // ASSERT ends the test at the first stray pixel; EXPECT could report thousands.
            ASSERT_EQ(img.pixel(x, y), kWhite) << x << "," << y;
          }
      for (int k = 0; k < kind_info(kind).terminals; ++k) {
        const int tx = 30 + g.term_x[k], ty = 30 + g.term_y[k];
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(img.pixel(tx + dx, ty + dy), kBlack) << "terminal " << k;
      }
      // The picture draws more than its terminal squares.
      int ink = 0;
      for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 140; ++x) ink += img.pixel(x, y) != kWhite;
      // Each terminal square is 9 pixels, so a kind with three terminals needs more than 37. A
      // picture that drew only its squares would pass the checks above and fail here.
      EXPECT_GT(ink, 9 * kind_info(kind).terminals + 10);
    }
}

// A transistor's label keeps at least a pixel of white between itself and the picture.
TEST(Painting, TransistorLabelsStayClearOfTheLeads) {
  for (int kind : {kBjtNpn, kBjtPnp, kMosN, kMosP})
    for (int v = 0; v < 8; ++v) {
      SCOPED_TRACE(picture_name(kind, v));
      SchematicDocument doc;
      EditorState ed;
      testing::place(doc, ed, kind, v, 60, 60);
      QImage bare = paint::make_compatible_bitmap(QSize(160, 160)), labelled = bare;
      // The two images differ only in the labels flag, so whatever pixels differ belong to the
      // label.
      for (bool labels : {false, true}) {
        paint::PaintContext dc;
        ASSERT_TRUE(dc.open(labels ? labelled : bare));
        draw_element(dc, *doc.elements[0], PaintOptions{{0, 0}, labels});
      }
      int label_pixels = 0;
      // Leaves out the border pixels so that the 3 by 3 neighbourhood below stays inside the
      // image.
      for (int y = 1; y < 159; ++y)
        for (int x = 1; x < 159; ++x) {
          if (labelled.pixel(x, y) == bare.pixel(x, y)) continue;
          ++label_pixels;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              ASSERT_EQ(bare.pixel(x + dx, y + dy), kWhite) << "label at " << x << "," << y;
        }
      // With no label drawn the loop above would find nothing to check and pass.
      EXPECT_GT(label_pixels, 20);
    }
}

TEST(Painting, TerminalDotsOutlineAndLabel) {
  SchematicDocument doc;
  EditorState ed;
  // doc.elements holds pointers, so g stays valid when the next place makes the list grow.
  ElementRecord& g = testing::place(doc, ed, kConductance, 0, 100, 100);
  ElementRecord& v = testing::place(doc, ed, kVoltageSource, 1, 300, 100);
  g.selected = 1;
  // The offset is added to drawing coordinates: (100, 100) becomes (50, 60) in the window.
  const PaintOptions opt{{-50, -40}, true};
  QImage img = paint::make_compatible_bitmap(QSize(400, 200));
  {
    paint::PaintContext dc;
    ASSERT_TRUE(dc.open(img));
    draw_element(dc, g, opt);
    draw_element(dc, v, opt);
  }
  // G1 at window (50, 60): terminals (50, 70) and (110, 70).
  for (int dy = -1; dy <= 1; ++dy) {  // the outline runs through the dots' middle column
    EXPECT_EQ(img.pixel(49, 70 + dy), kBlack);
    EXPECT_EQ(img.pixel(51, 70 + dy), kBlack);
    EXPECT_EQ(img.pixel(109, 70 + dy), kBlack);
    EXPECT_EQ(img.pixel(111, 70 + dy), kBlack);
  }
  // The red outline through (50, 60) and (110, 80), both corners included.
  EXPECT_EQ(img.pixel(80, 60), kRed);
  EXPECT_EQ(img.pixel(50, 75), kRed);
  EXPECT_EQ(img.pixel(110, 80), kRed);
  // One row below the outline's lower edge at y = 80, which must be a single pixel thick.
  EXPECT_EQ(img.pixel(80, 81), kWhite);
  // Labels: "G1" above the conductance, the value "1" (symbolic 0) above the source.
  EXPECT_TRUE(any_ink(img, QRect(80, 44, 14, 12)));
  EXPECT_TRUE(any_ink(img, QRect(280, 44, 10, 12)));

  QImage hidden = paint::make_compatible_bitmap(QSize(400, 200));
  {
    paint::PaintContext dc;
    ASSERT_TRUE(dc.open(hidden));
    draw_element(dc, g, PaintOptions{opt.view_offset, false});
  }
  EXPECT_FALSE(any_ink(hidden, QRect(80, 44, 14, 12)));
  EXPECT_EQ(hidden.pixel(80, 60), kRed);  // the outline shows with labels hidden
}

TEST(Painting, JunctionDotOnlyWhereWiresCross) {
  SchematicDocument doc;
  testing::add_wire(doc, 60, 100, 300, 100);
  testing::add_wire(doc, 200, 60, 200, 200);  // crosses: dot at (200, 100)
  testing::add_wire(doc, 250, 100, 250, 180); // ends on the horizontal wire: no dot
  testing::add_wire(doc, 60, 150, 120, 150);
  testing::add_wire(doc, 120, 150, 120, 190); // corner: no dot
  QImage img = paint::make_compatible_bitmap(QSize(320, 220));
  {
    paint::PaintContext dc;
    ASSERT_TRUE(dc.open(img));
    paint_drawing(dc, doc, PaintOptions{}, false);
  }
  // The wires blacken (200, 100) with or without a dot, so the test looks at diagonal neighbours,
  // which neither thin wire covers.
  EXPECT_EQ(img.pixel(199, 99), kBlack);
  EXPECT_EQ(img.pixel(201, 101), kBlack);
  EXPECT_EQ(img.pixel(249, 99), kWhite);
  EXPECT_EQ(img.pixel(251, 101), kWhite);
  EXPECT_EQ(img.pixel(121, 149), kWhite);
}

TEST(Painting, SelectedWireIsUnderlaidInGreen) {
  SchematicDocument doc;
  testing::add_wire(doc, 10, 20, 90, 20).selected = 1;
  QImage img = paint::make_compatible_bitmap(QSize(100, 40));
  {
    paint::PaintContext dc;
    ASSERT_TRUE(dc.open(img));
    paint_drawing(dc, doc, PaintOptions{}, false);
  }
  // The green line is wider and must be painted first, or it would hide the black one.
  EXPECT_EQ(img.pixel(50, 20), kBlack);
  EXPECT_EQ(img.pixel(50, 19), QColor(Qt::green).rgba());
  EXPECT_EQ(img.pixel(50, 21), QColor(Qt::green).rgba());
}

TEST(Painting, InvertingGhostAndSelectionRectangleDrawnTwiceRestoreTheWindow) {
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  paint::WindowSurface window(QSize(400, 300));
  {
    paint::PaintContext dc;
    ASSERT_TRUE(dc.open(window, paint::PaintContext::Way::begin_paint));
    paint_drawing(dc, doc, PaintOptions{}, true);
  }
  // A deep copy, independent of the window's own image, which the passes below change.
  const QImage before = window.image().copy();
  // Both raster operations undo themselves when repeated, so the second pass must draw exactly
  // what the first did, under the same clip. Pixels that the shapes hit several times within a
  // pass are restored as well, since the second pass hits them equally often.
  for (int pass = 0; pass < 2; ++pass) {
    paint::PaintContext dc;
    ASSERT_TRUE(dc.open(window, paint::PaintContext::Way::window));
    // Cuts off the outline's left edge at x = 20, so clipped shapes have to be restored too.
    dc.set_clip(QRect(31, 0, 369, 300));
    dc.set_raster_op(paint::RasterOp::invert);
    dc.select_pen(paint::Pen{});
    for (int v = 0; v < 8; ++v) draw_picture(dc, kOpAmp, v, 90 + 5 * v, 80 + 3 * v);  // over the drawing
    // The result is the inverse of pixel XOR pen. Red on white gives NOT (FFFFFF XOR FF0000) = NOT
    // 00FFFF = FF0000, which is red; applying it again gives white.
    dc.set_raster_op(paint::RasterOp::not_xor_pen);
    dc.select_pen(paint::Pen{paint::PenStyle::solid, 1, Qt::red});
    draw_outline(dc, 20, 70, 250, 210);
    dc.select_pen(paint::Pen{paint::PenStyle::solid, 1, Qt::black});
    dc.rectangle(107, 157, 114, 164);  // the wiring cursor's square
    // Without this check, drawing nothing at all would satisfy the final comparison.
    if (pass == 0) {
      EXPECT_NE(window.image(), before);
      EXPECT_EQ(window.image().pixel(241, 70), kRed);  // a red rectangle on white
    }
  }
  EXPECT_EQ(window.image(), before);
}

TEST(Painting, NodeNumbersAreShownOnce) {
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  // The painter takes numbers and cells from this result, so numbering has to come first.
  const auto numbering = number_nodes(doc, NodeVariant::analysis);
  QImage img = paint::make_compatible_bitmap(QSize(300, 250));
  {
    paint::PaintContext dc;
    ASSERT_TRUE(dc.open(img));
    draw_node_numbers(dc, numbering, PaintOptions{});
  }
  // Node 1 at cell (11, 10): a blue lead from (110, 100) up and right to its box.
  EXPECT_EQ(img.pixel(110, 100), QColor(0, 0, 255).rgba());
  int yellow = 0;
  for (int y = 0; y < 250; ++y)
    for (int x = 0; x < 300; ++x) yellow += img.pixel(x, y) == qRgb(255, 255, 0);
  EXPECT_GT(yellow, 3 * 20);  // three numbers on yellow
}

}  // namespace
}  // namespace schematic
