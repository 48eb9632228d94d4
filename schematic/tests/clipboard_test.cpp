// The editor's own clipboard: copy, cut, paste, delete, wire hits and the drawing's bounds.
#include "schematic/clipboard.h"

#include "rc_drawing.h"

#include <gtest/gtest.h>

namespace schematic {
namespace {

TEST(Clipboard, CopyThenThreePastesGiveIndependentCopies) {
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  doc.clean = 1;
  doc.elements[1]->selected = 1;  // G1 at (110, 90)
  doc.wires[0]->selected = 1;     // (110,160)-(170,160)
  // Pasted items land at point - offset - reference + original. For G1, x is 100i + 100 - 110 +
  // 110 and y is 200 + 20 - 90 + 90 = 220; the wire's y1 is 220 - 90 + 160 = 290.
  doc.reference_point = {110, 90};
  copy_selection(doc);
  // Copying is not a change to the drawing, so clean stays 1, but it does drop the selection.
  EXPECT_EQ(doc.clean, 1);
  EXPECT_FALSE(has_selection(doc));
  ASSERT_EQ(doc.clip_elements.size(), 1u);
  ASSERT_EQ(doc.clip_wires.size(), 1u);
  const Point16 offset{-100, -20};
  for (int i = 1; i <= 3; ++i) paste_clipboard(doc, Point16{static_cast<int16_t>(100 * i), 200}, offset);
  ASSERT_EQ(doc.elements.size(), 8u);
  ASSERT_EQ(doc.wires.size(), 4u);
  EXPECT_EQ(doc.clean, 0);
  for (int i = 1; i <= 3; ++i) {
    // The drawing starts with five elements and one wire, and pastes are appended, so copy i is
    // element 4 + i and wire i.
    const ElementRecord& e = *doc.elements[4 + i];
    EXPECT_EQ(e.name, "G1");
    EXPECT_EQ(e.x, 100 * i + 100);  // point - offset - reference + original
    EXPECT_EQ(e.y, 220);
    const WireRecord& w = *doc.wires[i];
    EXPECT_EQ(w.x1, 100 * i + 100);
    EXPECT_EQ(w.y1, 290);
  }
  doc.elements[5]->x = 1;  // one copy changed: the others and the clipboard are not
  EXPECT_EQ(doc.elements[6]->x, 300);
  EXPECT_EQ(doc.clip_elements[0]->x, 110);
  // The counter holds the next number to give out: G1 used 1, and the three pasted copies, all
  // still named G1, used none.
  EXPECT_EQ(doc.name_counters[kConductance], 2);
}

TEST(Clipboard, CutMarkerThenPlaceANewOne) {
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  doc.elements[4]->selected = 1;  // the output marker
  cut_selection(doc);
  EXPECT_EQ(doc.elements.size(), 4u);
  // The document keeps a plain pointer to its output marker, which must be cleared once the marker
  // leaves the list.
  EXPECT_EQ(doc.output_marker, nullptr);
  ASSERT_EQ(doc.clip_elements.size(), 1u);
  EXPECT_EQ(doc.clip_elements[0]->selected, 0);
  EditorState ed;
  testing::place(doc, ed, kOutputMarker, 0, 300, 300);
  EXPECT_EQ(doc.elements.size(), 5u);
  EXPECT_EQ(doc.clip_elements.size(), 1u);
  // A pasted marker is not the remembered one.
  paste_clipboard(doc, {0, 0}, {0, 0});
  EXPECT_EQ(doc.output_marker, doc.elements[4].get());
}

TEST(Clipboard, DeleteMarksChangedAndCutReplacesTheClipboard) {
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  doc.clean = 1;
  doc.elements[0]->selected = 1;
  copy_selection(doc);
  doc.wires[0]->selected = 1;
  cut_selection(doc);
  // A cut replaces the whole clipboard, not just the kind of item it takes: the element copied
  // before is gone although only a wire was cut.
  EXPECT_TRUE(doc.clip_elements.empty());
  EXPECT_EQ(doc.clip_wires.size(), 1u);
  EXPECT_FALSE(clipboard_empty(doc));
  doc.elements[2]->selected = 1;
  doc.clean = 1;
  delete_selection(doc);
  EXPECT_EQ(doc.elements.size(), 4u);
  EXPECT_EQ(doc.clean, 0);
}

TEST(Clipboard, PointOnWire) {
  WireRecord v{100, 100, 100, 200};
  WireRecord h{100, 100, 200, 100};
  WireRecord s{100, 100, 200, 200};
  // Across the wire a distance of 9 hits and 10 misses. Along it there is no slack: y = 200 is the
  // end and still hits, 201 does not.
  EXPECT_TRUE(point_on_wire(109, 200, v));
  EXPECT_FALSE(point_on_wire(110, 150, v));
  EXPECT_FALSE(point_on_wire(100, 201, v));
  EXPECT_TRUE(point_on_wire(100, 91, h));
  EXPECT_FALSE(point_on_wire(201, 100, h));
  EXPECT_TRUE(point_on_wire(150, 150, s));
  // Inside the slanted wire's bounding box but far from the line itself, so a box test alone would
  // give the wrong answer.
  EXPECT_FALSE(point_on_wire(200, 150, s));
}

TEST(Clipboard, DrawingBounds) {
  SchematicDocument doc;
  EXPECT_FALSE(drawing_bounds(doc));
  testing::build_rc_drawing(doc);
  // The expected bounds leave 20 units on every side: 100 - 20, 90 - 20, 190 + 20, and 180 + 20,
  // where the ground symbol sets the bottom.
  const auto b = drawing_bounds(doc);
  ASSERT_TRUE(b);
  // Elements from (100, 90) to (190, 160): the ground symbol ends at (120, 180).
  EXPECT_EQ(b->left, 80);
  EXPECT_EQ(b->top, 70);
  EXPECT_EQ(b->right, 210);
  EXPECT_EQ(b->bottom, 200);
}

}  // namespace
}  // namespace schematic
