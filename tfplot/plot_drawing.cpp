/*
 * Turns a composed picture into calls on the device context. draw_plot sends the text type to
 * draw_text_view and has compose_plot build the picture for the others; both paths end in
 * paint_picture, which visits the operations in list order, so later ones cover earlier ones. The
 * bitmap is painted in place and is wiped only by a clear operation in the picture, so a picture
 * without one adds to what is already there.
 */
#include "tfplot/plot_drawing.h"

#include <QColor>

#include "tfplot/compose_plot.h"
#include "tfplot/text_view.h"

namespace tfplot {

namespace {

QColor qcolor(Rgb c) { return QColor(c.r, c.g, c.b); }

paint::Pen device_pen(const Pen& p) {
  // Any style but dotted becomes solid here. Lines in grid_dots never get this far, because
  // Painter hands them to the pixel loop first.
  paint::PenStyle style = p.style == LineStyle::dotted ? paint::PenStyle::dot : paint::PenStyle::solid;
  return paint::Pen{style, p.width, qcolor(p.colour)};
}

paint::HAlign device_align(HAlign h) {
  switch (h) {
    case HAlign::left: return paint::HAlign::left;
    case HAlign::centre: return paint::HAlign::center;
    case HAlign::right: return paint::HAlign::right;
  }
  return paint::HAlign::left;
}

// A 1-pixel dash every 5 pixels along a line, its end point left out.
void grid_dots(paint::PaintContext& dc, const LineOp& l) {
  int dx = l.to.x - l.from.x, dy = l.to.y - l.from.y;
  // The longer extent sets the step count, so slanted lines get no gaps beyond the 5-pixel
  // spacing: from (0, 0) to (12, 0), n is 12 and the dots fall at x = 0, 5 and 10. When both ends
  // coincide n is 0, and the loop does not run, so nothing is divided by 0.
  int n = std::max(std::abs(dx), std::abs(dy));
  for (int k = 0; k < n; k += 5)
    dc.set_pixel(l.from.x + dx * k / n, l.from.y + dy * k / n, qcolor(l.pen.colour));
}

// The visitor for one drawing operation. Each operation selects the pen, brush or font it needs
// itself, so none relies on what the one before it left selected. The size is needed just for the
// clear.
struct Painter {
  paint::PaintContext& dc;
  QSize size;
  bool smooth_text;

  void operator()(const ClearOp& op) const { dc.fill_rect(0, 0, size.width(), size.height(), qcolor(op.colour)); }
  void operator()(const LineOp& op) const {
    if (op.pen.style == LineStyle::grid_dots) return grid_dots(dc, op);
    dc.select_pen(device_pen(op.pen));
    dc.line(op.from.x, op.from.y, op.to.x, op.to.y);
  }
  void operator()(const StrokeOp& op) const {
    if (op.points.empty()) return;
    dc.select_pen(device_pen(op.pen));
    dc.move_to(op.points[0].x, op.points[0].y);
    for (size_t i = 1; i < op.points.size(); ++i) dc.line_to(op.points[i].x, op.points[i].y);
  }
  void operator()(const RectOp& op) const {
    dc.select_pen(device_pen(op.pen));
    dc.select_brush(op.fill ? paint::Brush{false, qcolor(*op.fill)} : paint::Brush{true, Qt::white});
    dc.rectangle(op.top_left.x, op.top_left.y, op.bottom_right.x, op.bottom_right.y);
  }
  void operator()(const EllipseOp& op) const {
    dc.select_pen(device_pen(op.pen));
    dc.select_brush(op.fill ? paint::Brush{false, qcolor(*op.fill)} : paint::Brush{true, Qt::white});
    dc.ellipse(op.top_left.x, op.top_left.y, op.bottom_right.x, op.bottom_right.y);
  }
  void operator()(const TextOp& op) const {
    dc.select_font(paint::Font::arial(op.pixel_height, smooth_text));
    dc.set_text_color(qcolor(op.colour));
    dc.set_background_opaque(false);
    dc.set_text_align(device_align(op.h), op.v == VAlign::top ? paint::VAlign::top : paint::VAlign::baseline);
    dc.text_out(op.at.x, op.at.y, op.text);
  }
};

}  // namespace

void paint_picture(paint::PaintContext& dc, const Picture& picture, QSize size, bool smooth_text) {
  Painter painter{dc, size, smooth_text};
  for (const DrawOp& op : picture) std::visit(painter, op);
}

int draw_text_view(PlotContext& pc, QImage& bitmap) {
  paint::PaintContext dc;
  if (!dc.open(bitmap)) return 0;
  // The formula is running text: smoothed, so that its blanks and small glyphs read, in
  // the font whose widths break its lines.
  dc.select_font(paint::Font::arial(text_view_font_height, true));
  Picture picture;
  // The callback measures in the font selected above, so the selection must come first. Painting
  // below asks for smoothed text as well, so that the drawn widths match the measured ones.
  int lines = transfer_function_view(pc, picture, [&dc](const std::string& s) { return dc.text_extent(s).width(); });
  paint_picture(dc, picture, bitmap.size(), true);
  dc.close();
  return lines;
}

Outcome draw_plot(PlotContext& pc, QImage& bitmap) {
  if (pc.plot_type == PlotType::text) {
    draw_text_view(pc, bitmap);
    return Outcome::success();
  }
  Picture picture;
  Outcome r = compose_plot(pc, picture);
  // A refusal or an empty picture returns before the context is opened, so the bitmap keeps its
  // pixels; an empty picture still counts as success.
  if (!r || picture.empty()) return r;
  paint::PaintContext dc;
  if (!dc.open(bitmap)) return Outcome::failure(messages::error_title, "The plot cannot be drawn !");
  paint_picture(dc, picture, bitmap.size());
  dc.close();
  return r;
}

QImage monochrome_plot(const QImage& bitmap) { return paint::to_monochrome(bitmap); }

}  // namespace tfplot
