/*
 * Paints elements, wires, texts, the grid and node numbers through one paint context. Items are
 * stored in drawing coordinates and shifted by the view offset as they are drawn. Pens, fonts and
 * colours stay selected between calls, so the item painters select what they need before drawing.
 * Node numbers are not part of the normal paint pass and need their own call with a finished
 * numbering.
 */
#include "schematic/painters.h"

#include "schematic/element_pictures.h"

namespace schematic {

namespace {
const paint::Pen kBlack{paint::PenStyle::solid, 1, Qt::black};
const paint::Pen kRed{paint::PenStyle::solid, 1, Qt::red};
}  // namespace

// The right and bottom edges are exclusive: a dot at (10, 10) covers 9 to 11 both ways.
void draw_terminal_dot(paint::PaintContext& dc, int x, int y) { dc.fill_rect(x - 1, y - 1, x + 2, y + 2, Qt::black); }

void draw_outline(paint::PaintContext& dc, int x1, int y1, int x2, int y2) {
  dc.polyline({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}});
}

void draw_element(paint::PaintContext& dc, const ElementRecord& e, const PaintOptions& opt) {
  // Leaves before the geometry is looked up for a kind and variant that have none.
  if (!valid_variant(e.kind, e.variant)) return;
  const int x = e.x + opt.view_offset.x, y = e.y + opt.view_offset.y;
  dc.select_pen(kBlack);
  draw_picture(dc, e.kind, e.variant, x, y);
  const PictureGeometry& g = e.geometry();
  for (int k = 0; k < e.terminal_count(); ++k) draw_terminal_dot(dc, x + g.term_x[k], y + g.term_y[k]);
  if (e.selected) {
    dc.select_pen(kRed);
    draw_outline(dc, x, y, x + e.width, y + e.height);
  }
  if (!e.is_hidden_name() && opt.show_labels) {
    dc.select_font(label_font());
    dc.set_background_opaque(false);
    dc.set_text_color(Qt::black);
    dc.set_text_align(paint::HAlign::left, paint::VAlign::top);
    dc.text_out(x + e.label_x, y + e.label_y, element_label(e));
  }
}

void draw_wire(paint::PaintContext& dc, const WireRecord& w, const SchematicDocument& doc, const PaintOptions& opt) {
  const int ox = opt.view_offset.x, oy = opt.view_offset.y;
  if (w.selected) {
    // Drawn before the black line, so the wider green shows on both sides of it.
    dc.select_pen(paint::Pen{paint::PenStyle::solid, 3, Qt::green});
    dc.line(w.x1 + ox, w.y1 + oy, w.x2 + ox, w.y2 + oy);
  }
  dc.select_pen(kBlack);
  dc.line(w.x1 + ox, w.y1 + oy, w.x2 + ox, w.y2 + oy);
  // Only vertical wires look for crossings, so a crossing is not marked again from its horizontal
  // wire.
  if (w.x1 != w.x2) return;
  const int top = std::min(w.y1, w.y2), bottom = std::max(w.y1, w.y2);
  for (const auto& h : doc.wires) {
    if (h->y1 != h->y2 || h->x1 == h->x2) continue;
    const int left = std::min(h->x1, h->x2), right = std::max(h->x1, h->x2);
    // Strictly inside both wires: a vertical from (50, 20) to (50, 80) gets a dot where a
    // horizontal from (10, 40) to (90, 40) crosses, but none where a horizontal ends at x = 50.
    if (w.x1 > left && w.x1 < right && h->y1 > top && h->y1 < bottom) draw_terminal_dot(dc, w.x1 + ox, h->y1 + oy);
  }
}

void draw_text(paint::PaintContext& dc, TextRecord& t, const PaintOptions& opt) {
  const int x = t.x + opt.view_offset.x, y = t.y + opt.view_offset.y;
  dc.select_font(label_font());
  dc.set_background_opaque(false);
  dc.set_text_color(Qt::black);
  dc.set_text_align(paint::HAlign::left, paint::VAlign::top);
  dc.text_out(x, y, t.text);
  // Measured with the label font selected above. The record's size is therefore current only after
  // painting, and the outline below relies on it.
  const QSize ext = dc.text_extent(t.text);
  t.width = static_cast<int16_t>(std::min(ext.width(), 32767));
  t.height = static_cast<int16_t>(std::min(ext.height(), 32767));
  if (t.selected) {
    dc.select_pen(kRed);
    draw_outline(dc, x, y, x + t.width, y + t.height);
  }
}

void draw_grid(paint::PaintContext& dc) {
  const QColor grey(128, 128, 128);
  // The view offset is not applied, so the grid stays fixed in the window while the drawing moves.
  for (int x = 0; x < kCanvasWidth; x += 10)
    for (int y = 0; y < kCanvasHeight; y += 10) dc.set_pixel(x, y, grey);
}

void paint_drawing(paint::PaintContext& dc, SchematicDocument& doc, const PaintOptions& opt, bool grid) {
  if (grid) draw_grid(dc);
  for (const auto& e : doc.elements) draw_element(dc, *e, opt);
  for (const auto& w : doc.wires) draw_wire(dc, *w, doc, opt);
  for (auto& t : doc.texts) draw_text(dc, *t, opt);
}

void draw_node_numbers(paint::PaintContext& dc, const NodeNumbering& numbering, const PaintOptions& opt) {
  const QColor blue(0, 0, 255);
  const QPoint keep = dc.offset();
  // The shift goes into the context here, so the coordinates below are plain drawing units. The
  // old offset is put back at the end, or later painting would be displaced.
  dc.set_offset(keep + QPoint(opt.view_offset.x, opt.view_offset.y));
  dc.select_pen(paint::Pen{paint::PenStyle::solid, 1, blue});
  dc.select_brush(paint::Brush{false, Qt::white});
  dc.select_font(paint::Font::system());
  dc.set_text_color(blue);
  dc.set_background_color(QColor(255, 255, 0));
  dc.set_background_opaque(true);
  dc.set_text_align(paint::HAlign::left, paint::VAlign::top);
  for (const NodeMark& m : numbering.marks) {
    const std::string text = std::to_string(m.value);
    const QSize ext = dc.text_extent(text);
    const int w = ext.width(), h = ext.height();
    const int px = m.column * 10, py = m.row * 10;
    // Places the text so that the leader line is the same short diagonal for any text height. For
    // cell (4, 7) and text 8 wide and 16 high, the text starts at (46, 49), the line runs from
    // (40, 70) to (45, 65), and the box spans (45, 48) to (55, 66).
    const int tx = px + 6, ty = py - 5 - h;
    dc.line(px, py, tx - 1, ty + h);
    dc.rectangle(tx - 1, ty - 1, tx + w + 1, ty + h + 1);
    dc.text_out(tx, ty, text);
  }
  dc.set_offset(keep);
}

}  // namespace schematic
