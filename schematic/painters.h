// Painting the drawing's items through a `PaintContext`, in window coordinates
// (drawing coordinates + the view offset).
#pragma once

#include "schematic/drawing.h"
#include "schematic/node_numbering.h"
#include "platform/win/paint_context.h"

namespace schematic {

// What the painters need of the editor's state.
struct PaintOptions {
  Point16 view_offset;
  bool show_labels = true;
};

inline paint::Font label_font() { return paint::Font::arial(12); }

// Fills the 3 x 3 square around (x, y) in black.
void draw_terminal_dot(paint::PaintContext& dc, int x, int y);
// The closed rectangle through the four corners, with the current pen.
void draw_outline(paint::PaintContext& dc, int x1, int y1, int x2, int y2);

// Picture, terminal dots, the red outline of a selected element, and its label (the
// name, or the first value when it is not symbolic) unless hidden.
void draw_element(paint::PaintContext& dc, const ElementRecord& e, const PaintOptions& opt);
// A selected wire is underlaid in green; a vertical wire marks its crossings with the
// drawing's horizontal wires (crossing wires are connected).
void draw_wire(paint::PaintContext& dc, const WireRecord& w, const SchematicDocument& doc, const PaintOptions& opt);
// Draws a free text and stores its extent in the record.
void draw_text(paint::PaintContext& dc, TextRecord& t, const PaintOptions& opt);
// A grey pixel at every window point whose coordinates are multiples of 10.
void draw_grid(paint::PaintContext& dc);
// The window's paint order: grid (when on), every element, every wire, every text.
void paint_drawing(paint::PaintContext& dc, SchematicDocument& doc, const PaintOptions& opt, bool grid);
// The numbers found by node numbering, each once, up and to the right of its cell.
void draw_node_numbers(paint::PaintContext& dc, const NodeNumbering& numbering, const PaintOptions& opt);

}  // namespace schematic
