/*
 * Turns the whole drawing into a picture, either a monochrome image or an SVG, and puts it on the
 * system clipboard. Both forms take their size from drawing_bounds and are painted by the same
 * routine, shifted so that the bounds' corner becomes the origin. The SVG is recorded as a
 * metafile first and then played back into Qt's SVG generator. An empty drawing yields no picture,
 * and the put functions then return false.
 */
#include "schematic/clipboard_pictures.h"

#include "schematic/clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace schematic {

namespace {

// The picture commands' order: elements, texts, then wires.
void paint_for_copy(paint::PaintContext& dc, SchematicDocument& doc, const PaintOptions& opt) {
  for (const auto& e : doc.elements) draw_element(dc, *e, opt);
  for (auto& t : doc.texts) draw_text(dc, *t, opt);
  for (const auto& w : doc.wires) draw_wire(dc, *w, doc, opt);
}

// Bounds starting at left 80 give an offset of -80. The bounds keep left and top between 0 and
// 4980, so the negated values fit in 16 bits.
PaintOptions shifted_to(const DrawingBounds& b, bool show_labels) {
  return PaintOptions{Point16{static_cast<int16_t>(-b.left), static_cast<int16_t>(-b.top)}, show_labels};
}

// Ten significant digits hide binary rounding: 3 units print as 0.9mm, 200 as 60mm.
QString mm(int units) { return QString::number(units * 0.3, 'g', 10) + "mm"; }

}  // namespace

std::optional<QImage> copy_all_bitmap(SchematicDocument& doc, bool show_labels) {
  const auto b = drawing_bounds(doc);
  if (!b) return std::nullopt;
  QImage img = paint::make_compatible_bitmap(QSize(b->width(), b->height()));
  {
    // The inner block ends the paint context before the image is read for the conversion.
    paint::PaintContext dc;
    if (!dc.open(img)) return std::nullopt;
    paint_for_copy(dc, doc, shifted_to(*b, show_labels));
  }
  return paint::to_monochrome(img);
}

std::optional<QByteArray> copy_all_metafile(SchematicDocument& doc, bool show_labels) {
  const auto b = drawing_bounds(doc);
  if (!b) return std::nullopt;
  const QSize size(b->width(), b->height());
  paint::PaintContext dc;
  if (!dc.open_metafile(size)) return std::nullopt;
  paint_for_copy(dc, doc, shifted_to(*b, show_labels));
  const auto meta = dc.close_metafile();
  if (!meta) return std::nullopt;

  QByteArray svg;
  QBuffer buffer(&svg);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator gen;
  gen.setOutputDevice(&buffer);
  gen.setSize(size);
  gen.setViewBox(QRect(QPoint(0, 0), size));
  gen.setTitle("Trawin");
  // Played back at the picture's own resolution, one drawing unit stays one SVG unit.
  gen.setResolution(meta->picture.logicalDpiX());
  {
    // The generator writes its document when the painter ends, so this block must close before svg
    // is read.
    QPainter p(&gen);
    p.drawPicture(0, 0, meta->picture);
  }
  // The generator sizes the page from a whole-number resolution; one unit is 0.3 mm.
  QString text = QString::fromUtf8(svg);
  // Matches only the root tag. The view box keeps its drawing units, so changing the width and
  // height sets just the physical size.
  static const QRegularExpression width(R"(<svg width="[^"]*" height="[^"]*")");
  text.replace(width, QString("<svg width=\"%1\" height=\"%2\"").arg(mm(size.width()), mm(size.height())));
  return text.toUtf8();
}

bool put_bitmap_on_clipboard(QClipboard& clipboard, SchematicDocument& doc, bool show_labels) {
  auto img = copy_all_bitmap(doc, show_labels);
  if (!img) return false;
  // Cleared only once the picture exists, so a failure leaves the earlier clipboard contents in
  // place.
  clipboard.clear();
  clipboard.setImage(*img);
  return true;
}

bool put_metafile_on_clipboard(QClipboard& clipboard, SchematicDocument& doc, bool show_labels) {
  auto svg = copy_all_metafile(doc, show_labels);
  if (!svg) return false;
  clipboard.clear();
  auto data = std::make_unique<QMimeData>();
  data->setData("image/svg+xml", *svg);
  clipboard.setMimeData(data.release());  // the clipboard takes ownership
  return true;
}

}  // namespace schematic
