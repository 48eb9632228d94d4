/*
 * Carries out drawing calls on an image or a recorded picture. An open function calls begin, which
 * resets the drawing state, and only then sets the target pointers; close ends the painter before
 * it reports the touched area to the surface. One-pixel lines on an image are written straight
 * into its memory through plot, while most other drawing goes through shape, which paints directly
 * or collects a mask for the inverting raster ops. Both routes use the same offset, clip and
 * raster op, so a change to one of these has to reach both.
 */
#include "platform/win/paint_context.h"

#include <QFontMetrics>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <span>

namespace paint {

// ---------------------------------------------------------------- WindowSurface

WindowSurface::WindowSurface(QSize size, QColor background)
    : image_(make_compatible_bitmap(size, background)), background_(background) {}

// Copies the old picture to the top left corner of a new image. The inner block ends the painter
// before the image is moved from. The changed callback is not called here; the new invalid region
// waits for a begin_paint context.
void WindowSurface::resize(QSize size) {
  QImage bigger = make_compatible_bitmap(size, background_);
  {
    QPainter p(&bigger);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(bigger);
  invalid_ = QRegion(image_.rect());
}

// The rectangle is cut to the image, and one wholly outside has no effect. Erasing comes before
// the callback so that a window showing the image at once shows the erased state. The erase needs
// a painter of its own, and Qt allows one active painter per image, so no context may be open on
// the surface then.
void WindowSurface::invalidate(const QRect& r, bool erase) {
  const QRect inside = r.intersected(image_.rect());
  if (inside.isEmpty()) return;
  if (erase) {
    QPainter p(&image_);
    p.fillRect(inside, background_);
  }
  invalid_ += inside;
  if (changed) changed(inside);
}

QImage make_compatible_bitmap(QSize size, QColor fill) {
  // Qt cannot paint on an image without pixels, so each side is at least 1: a size of 0 by 20
  // becomes 1 by 20.
  QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  img.fill(fill);
  return img;
}

QImage to_monochrome(const QImage& img) {
  QImage mono(img.size(), QImage::Format_Mono);
  mono.setColorCount(2);
  mono.setColor(0, qRgb(255, 255, 255));
  mono.setColor(1, qRgb(0, 0, 0));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      mono.setPixel(x, y, (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? 0 : 1);
  return mono;
}

// ---------------------------------------------------------------- opening and closing

namespace {

// Pixel patterns of the styled 1-pixel pens: alternating on and off run lengths.
std::span<const int> pattern_of(PenStyle s) {
  static constexpr std::array<int, 2> dash{18, 6};
  static constexpr std::array<int, 2> dot{3, 3};
  static constexpr std::array<int, 4> dash_dot{9, 6, 3, 6};
  switch (s) {
    case PenStyle::dash: return dash;
    case PenStyle::dot: return dot;
    case PenStyle::dash_dot: return dash_dot;
    default: return {};
  }
}

bool pattern_on(PenStyle s, std::size_t pos) {
  const auto pat = pattern_of(s);
  if (pat.empty()) return true;
  int total = 0;
  for (int n : pat) total += n;
  // The position wraps at the pattern's length, then run lengths are taken off until it falls
  // inside one; even-numbered runs are on. For dash_dot (length 24), position 40 wraps to 16, less
  // 9 and 6 leaves 1, which lies in the third run: on.
  int at = static_cast<int>(pos % static_cast<std::size_t>(total));
  for (std::size_t i = 0; i < pat.size(); ++i) {
    if (at < pat[i]) return i % 2 == 0;
    at -= pat[i];
  }
  return true;
}

// Works on the three colour bytes and makes the result opaque. With not_xor_pen, red 0xFF0000 on
// white gives NOT 0x00FFFF, which is red; a second pass gives NOT 0, which is white again.
QRgb combine(RasterOp op, QRgb dst, QColor pen) {
  const QRgb p = pen.rgb() & 0xFFFFFF;
  const QRgb d = dst & 0xFFFFFF;
  QRgb out = d;
  switch (op) {
    case RasterOp::copy: out = p; break;
    case RasterOp::invert: out = ~d; break;
    case RasterOp::xor_pen: out = d ^ p; break;
    case RasterOp::not_xor_pen: out = ~(d ^ p); break;
  }
  return 0xFF000000u | (out & 0xFFFFFF);
}

// Pixel size of a Qt font whose ascent + descent is the wanted cell height.
int pixel_size_for(const Font& f) {
  static std::map<std::pair<std::string, std::pair<int, bool>>, int> cache;
  const auto key = std::make_pair(f.family, std::make_pair(f.height, f.bold));
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Starts at the wanted height and shrinks until the font's measured cell fits, so the cell may
  // come out lower than asked but not higher, unless size 1 is reached, which is taken unmeasured.
  // The search builds a font at each step, hence the cache. Its key leaves out smooth, which is
  // not part of the measurement.
  int size = std::max(1, f.height);
  while (size > 1) {
    QFont q(QString::fromStdString(f.family));
    q.setPixelSize(size);
    q.setBold(f.bold);
    if (QFontMetrics(q).height() <= f.height) break;
    --size;
  }
  cache[key] = size;
  return size;
}

}  // namespace

PaintContext::~PaintContext() { close(); }

// Resets the selections, clip, raster op, colours, alignment, offset and position, so nothing set
// before opening survives into the drawing. On failure the painter is dropped again, which keeps
// is_open false.
bool PaintContext::begin(QPaintDevice* dev, Way way) {
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(dev)) {
    painter_.reset();
    return false;
  }
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, false);
  way_ = way;
  pen_ = Pen{};
  brush_ = Brush{};
  font_ = Font::arial(12);
  first_pen_.reset();
  first_brush_.reset();
  first_font_.reset();
  clip_.reset();
  rop_ = RasterOp::copy;
  text_color_ = Qt::black;
  bk_color_ = Qt::white;
  bk_opaque_ = false;
  halign_ = HAlign::left;
  valign_ = VAlign::top;
  offset_ = QPoint();
  pos_ = QPoint();
  dirty_ = QRect();
  return true;
}

bool PaintContext::open(WindowSurface& surface, Way way) {
  if (is_open() || (way != Way::window && way != Way::begin_paint)) return false;
  if (!begin(&surface.image(), way)) return false;
  surface_ = &surface;
  image_ = &surface.image();
  // This has to follow begin, which clears the clip. The clip is one bounding rectangle: invalid
  // squares of 10 by 10 at (0, 0) and (90, 90) give a clip of 100 by 100, with the valid area
  // between them included.
  if (way == Way::begin_paint && !surface.invalid_region().isEmpty())
    set_clip(surface.invalid_region().boundingRect());
  return true;
}

bool PaintContext::open(QImage& bitmap) {
  if (is_open() || bitmap.isNull()) return false;
  // plot and the mask loops address pixels as 32-bit values, so other formats are converted. The
  // conversion replaces the caller's own image.
  if (bitmap.format() != QImage::Format_RGB32 && bitmap.format() != QImage::Format_ARGB32 &&
      bitmap.format() != QImage::Format_ARGB32_Premultiplied)
    bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
  if (!begin(&bitmap, Way::memory)) return false;
  image_ = &bitmap;
  return true;
}

// image_ stays null for a metafile, so on_image is false: drawing is recorded through the painter
// and the raster op has no effect.
bool PaintContext::open_metafile(QSize extent) {
  if (is_open()) return false;
  picture_ = std::make_unique<QPicture>();
  if (!begin(picture_.get(), Way::metafile)) {
    picture_.reset();
    return false;
  }
  extent_ = extent;
  return true;
}

std::optional<Metafile> PaintContext::close_metafile() {
  if (!is_open() || way_ != Way::metafile) return std::nullopt;
  // The recording is complete only once the painter has ended, so this comes before the picture is
  // copied. The bounding rectangle is then set to the extent, in place of the one Qt gathered from
  // the drawing.
  painter_->end();
  painter_.reset();
  picture_->setBoundingRect(QRect(QPoint(0, 0), extent_));
  Metafile m{*picture_, extent_};
  picture_.reset();
  close();
  return m;
}

// Does nothing harmful on a context that is closed or was never opened, since each step checks
// what it needs. The raster op, colours and offset keep their values until begin resets them.
void PaintContext::close() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
  // What was selected goes; the defaults it replaced come back for the next opening.
  if (first_pen_) pen_ = *first_pen_;
  if (first_brush_) brush_ = *first_brush_;
  if (first_font_) font_ = *first_font_;
  first_pen_.reset();
  first_brush_.reset();
  first_font_.reset();
  clip_.reset();
  if (surface_) {
    // The region is cleared before the callback runs, so an area the callback invalidates stays
    // invalid.
    if (way_ == Way::begin_paint) surface_->validate();
    if (!dirty_.isEmpty() && surface_->changed) surface_->changed(dirty_);
  }
  surface_ = nullptr;
  image_ = nullptr;
  picture_.reset();
  dirty_ = QRect();
}

// ---------------------------------------------------------------- selection

void PaintContext::set_clip(const QRect& r) {
  // The clip is kept twice: the painter's copy limits what Qt draws, and clip_ limits the pixels
  // written directly. The painter is untranslated between drawing calls, so it reads the rectangle
  // as device coordinates too.
  clip_ = r.normalized();
  if (painter_) painter_->setClipRect(*clip_);
}

void PaintContext::clear_clip() {
  clip_.reset();
  if (painter_) painter_->setClipping(false);
}

void PaintContext::select_pen(const Pen& p) {
  if (!first_pen_) first_pen_ = pen_;
  pen_ = p;
}

void PaintContext::select_brush(const Brush& b) {
  if (!first_brush_) first_brush_ = brush_;
  brush_ = b;
}

void PaintContext::select_font(const Font& f) {
  if (!first_font_) first_font_ = font_;
  font_ = f;
}

void PaintContext::restore_pen() {
  if (first_pen_) pen_ = *first_pen_;
  first_pen_.reset();
}

// Serves the drawing that Qt strokes itself. The dash styles here are Qt's own, measured in pen
// widths, while the pixel patterns of pattern_of apply to the lines made by plot.
QPen PaintContext::qpen() const {
  if (pen_.style == PenStyle::null) return QPen(Qt::NoPen);
  QPen q(pen_.color);
  q.setWidth(std::max(1, pen_.width));
  switch (pen_.style) {
    case PenStyle::dash: q.setStyle(Qt::DashLine); break;
    case PenStyle::dot: q.setStyle(Qt::DotLine); break;
    case PenStyle::dash_dot: q.setStyle(Qt::DashDotLine); break;
    default: break;
  }
  q.setCapStyle(pen_.width > 1 ? Qt::RoundCap : Qt::FlatCap);
  q.setJoinStyle(pen_.width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
  return q;
}

QFont PaintContext::qfont() const {
  QFont q(QString::fromStdString(font_.family));
  q.setPixelSize(pixel_size_for(font_));
  q.setBold(font_.bold);
  q.setStyleStrategy(font_.smooth ? QFont::PreferAntialias : QFont::NoAntialias);
  return q;
}

// ---------------------------------------------------------------- pixels

QRect PaintContext::device_clip() const {
  QRect r = image_ ? image_->rect() : QRect();
  if (clip_) r = r.intersected(*clip_);
  return r;
}

// dirty_ is one rectangle around everything drawn. It may reach past the image or the clip,
// because most callers pass bounds with a margin.
void PaintContext::touch(const QRect& r) { dirty_ = dirty_.united(r); }

void PaintContext::plot(int dx, int dy, QColor c, std::size_t& pattern_pos) {
  // The position advances for gaps and clipped pixels too, so a clip does not shift the dashes.
  const bool on = pattern_on(pen_.style, pattern_pos++);
  if (!on) return;
  if (!device_clip().contains(dx, dy)) return;
  QRgb* line = reinterpret_cast<QRgb*>(image_->scanLine(dy));
  line[dx] = combine(rop_, line[dx], c);
}

// Bresenham from a to b (device coordinates), leaving out b.
void PaintContext::pen_line_pixels(QPoint a, QPoint b, std::size_t& pattern_pos) {
  int x = a.x(), y = a.y();
  const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
  const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
  // err decides when to step in y as well as x. From (0, 0) to (3, 1), dx is 3, dy is -1 and err
  // starts at 2; the pixels drawn are (0, 0), (1, 0) and (2, 1). Equal end points draw nothing.
  int err = dx + dy;
  while (x != b.x() || y != b.y()) {
    plot(x, y, pen_.color, pattern_pos);
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}

// draw must stay within device_bounds, because the mask path cuts off what lies outside and both
// paths report this area as touched. It works in logical coordinates and may leave its pen and
// brush set, as the painter is restored or thrown away afterwards.
void PaintContext::shape(const QRect& device_bounds, const std::function<void(QPainter&)>& draw) {
  if (!painter_) return;
  if (!on_image() || rop_ == RasterOp::copy) {
    painter_->save();
    painter_->translate(offset_);
    draw(*painter_);
    painter_->restore();
    touch(device_bounds);
    return;
  }
  // The shape is drawn in full colour onto a transparent mask over its bounds; every
  // pixel the mask covers is then combined once with the raster op.
  const QRect area = device_bounds.intersected(device_clip());
  if (area.isEmpty()) return;
  QImage mask(area.size(), QImage::Format_ARGB32);
  mask.fill(Qt::transparent);
  {
    QPainter m(&mask);
    m.setRenderHint(QPainter::Antialiasing, false);
    m.setRenderHint(QPainter::TextAntialiasing, false);
    // Maps logical points to mask pixels. With offset (10, 10) and an area starting at (40, 30),
    // logical (35, 25) is device (45, 35) and mask pixel (5, 5).
    m.translate(offset_ - area.topLeft());
    draw(m);
  }
  for (int y = 0; y < area.height(); ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    QRgb* dst = reinterpret_cast<QRgb*>(image_->scanLine(area.top() + y));
    for (int x = 0; x < area.width(); ++x)
      if (qAlpha(src[x]) != 0) dst[area.left() + x] = combine(rop_, dst[area.left() + x], QColor(src[x]));
  }
  touch(area);
}

// ---------------------------------------------------------------- drawing

void PaintContext::line(int x1, int y1, int x2, int y2) {
  if (!painter_ || pen_.style == PenStyle::null) return;
  const QPoint a = QPoint(x1, y1) + offset_, b = QPoint(x2, y2) + offset_;
  const int w = std::max(1, pen_.width);
  if (on_image() && w == 1) {
    // The pattern starts afresh with each line, so a dashed polyline begins a new dash at every
    // vertex.
    std::size_t pos = 0;
    pen_line_pixels(a, b, pos);
    touch(QRect(a, b).normalized().adjusted(-1, -1, 1, 1));
    return;
  }
  const QRect bounds = QRect(a, b).normalized().adjusted(-w, -w, w, w);
  const QPen q = qpen();
  shape(bounds, [&](QPainter& p) {
    p.setPen(q);
    p.drawLine(x1, y1, x2, y2);
  });
}

void PaintContext::line_to(int x, int y) {
  line(pos_.x(), pos_.y(), x, y);
  pos_ = QPoint(x, y);
}

void PaintContext::polyline(const std::vector<QPoint>& pts) {
  for (std::size_t i = 1; i < pts.size(); ++i)
    line(pts[i - 1].x(), pts[i - 1].y(), pts[i].x(), pts[i].y());
}

// Fills first, then outlines. With a 1-pixel pen the fill is inset by one, so the two share no
// pixel and an inverting op changes each once: rectangle(0, 0, 10, 6) fills 8 by 4 from (1, 1).
// Without a pen the fill takes the whole area.
void PaintContext::rectangle(int left, int top, int right, int bottom) {
  if (!painter_) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return;
  const int w = std::max(1, pen_.width);
  if (!brush_.hollow) {
    // The inside, within the outline.
    const int in = pen_.style == PenStyle::null ? 0 : 1;
    if (right - left > 2 * in && bottom - top > 2 * in) {
      const QColor fill = brush_.color;
      const QRect r(left + in, top + in, right - left - 2 * in, bottom - top - 2 * in);
      shape(r.translated(offset_), [&](QPainter& p) { p.fillRect(r, fill); });
    }
  }
  if (pen_.style == PenStyle::null) return;
  if (on_image() && w == 1) {
    // Each outline pixel once: the corners are not drawn twice.
    const QPoint o = offset_;
    std::size_t pos = 0;
    const int r = right - 1, b = bottom - 1;
    // A rectangle one pixel wide or high is a single line, drawn to one past its end because the
    // end point is left out: rectangle(3, 0, 4, 5) runs towards (3, 5) and covers y 0 to 4.
    if (r == left || b == top) {
      pen_line_pixels(QPoint(left, top) + o, QPoint(r, b) + o + QPoint(r == left ? 0 : 1, b == top ? 0 : 1), pos);
    } else {
      // Each edge leaves its last corner to the next one: a 4 by 3 rectangle takes 3 + 2 + 3 + 2 =
      // 10 pixels. The shared pos carries the dash pattern round the corners.
      pen_line_pixels(QPoint(left, top) + o, QPoint(r, top) + o, pos);
      pen_line_pixels(QPoint(r, top) + o, QPoint(r, b) + o, pos);
      pen_line_pixels(QPoint(r, b) + o, QPoint(left, b) + o, pos);
      pen_line_pixels(QPoint(left, b) + o, QPoint(left, top) + o, pos);
    }
    touch(QRect(QPoint(left, top), QPoint(r, b)).translated(offset_));
    return;
  }
  const QPen q = qpen();
  // Moves the outline inwards so that a wide pen stays inside the rectangle. For width 3 and a
  // 20-pixel side, it starts at left + 1 and is 17 wide, so the strokes cover columns 0 to 2 and
  // 17 to 19.
  const QRect outline(left + w / 2, top + w / 2, right - left - 1 - (w / 2) * 2 + (w + 1) % 2,
                      bottom - top - 1 - (w / 2) * 2 + (w + 1) % 2);
  const QRect bounds = QRect(left, top, right - left, bottom - top).translated(offset_).adjusted(-w, -w, w, w);
  shape(bounds, [&](QPainter& p) {
    p.setPen(q);
    p.setBrush(Qt::NoBrush);
    p.drawRect(on_image() ? outline : QRect(left, top, right - left, bottom - top));
  });
}

void PaintContext::ellipse(int left, int top, int right, int bottom) {
  if (!painter_) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return;
  const QPen q = qpen();
  const QBrush b = brush_.hollow ? QBrush(Qt::NoBrush) : QBrush(brush_.color);
  // Qt's outline covers one pixel more than the rectangle's width, hence the - 1: for 0 to 10, a
  // width of 9 gives columns 0 to 9.
  const QRect r(left, top, right - left - 1, bottom - top - 1);
  const int w = std::max(1, pen_.width);
  shape(r.translated(offset_).adjusted(-w, -w, w, w), [&](QPainter& p) {
    p.setPen(q);
    p.setBrush(b);
    p.drawEllipse(r);
  });
}

void PaintContext::arc(int left, int top, int right, int bottom, double start_deg, double span_deg) {
  if (!painter_ || pen_.style == PenStyle::null) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const QPen q = qpen();
  const QRect r(left, top, right - left - 1, bottom - top - 1);
  const int w = std::max(1, pen_.width);
  shape(r.translated(offset_).adjusted(-w, -w, w, w), [&](QPainter& p) {
    p.setPen(q);
    p.setBrush(Qt::NoBrush);
    // Qt takes angles in sixteenths of a degree: 22.5 degrees becomes 360.
    p.drawArc(r, static_cast<int>(std::lround(start_deg * 16)), static_cast<int>(std::lround(span_deg * 16)));
  });
}

void PaintContext::polygon(const std::vector<QPoint>& pts) {
  if (!painter_ || pts.size() < 2) return;
  QPolygon poly;
  for (const QPoint& p : pts) poly << p;
  if (on_image() && rop_ != RasterOp::copy && !brush_.hollow && pts.size() >= 3) {
    // Inverting: inside and outline in one mask, so that no pixel is changed twice.
    const QColor fill = brush_.color;
    const QPen q = qpen();
    const int w = std::max(1, pen_.width);
    shape(poly.boundingRect().translated(offset_).adjusted(-w, -w, w, w), [&](QPainter& p) {
      p.setPen(q);
      p.setBrush(fill);
      p.drawPolygon(poly);
    });
    return;
  }
  if (!brush_.hollow && pts.size() >= 3) {
    const QColor fill = brush_.color;
    shape(poly.boundingRect().translated(offset_).adjusted(-1, -1, 1, 1), [&](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawPolygon(poly);
    });
  }
  // The outline from lines, so that each vertex is drawn once.
  std::vector<QPoint> closed(pts);
  // Repeating the first point closes the outline: a triangle becomes four points and three lines.
  // The size check at the top ensures there is a first point.
  closed.push_back(pts.front());
  polyline(closed);
}

void PaintContext::fill_rect(int left, int top, int right, int bottom, QColor c) {
  if (!painter_) return;
  const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
  if (r.isEmpty()) return;
  // shape reads rop_, so it is switched to copy for this one call and then put back.
  const RasterOp keep = rop_;
  rop_ = RasterOp::copy;
  shape(r.translated(offset_), [&](QPainter& p) { p.fillRect(r, c); });
  rop_ = keep;
}

// Replaces the pixel whatever the raster op. The clip is tested by hand on an image because
// QImage::setPixel knows nothing of the painter's clip.
void PaintContext::set_pixel(int x, int y, QColor c) {
  if (!painter_) return;
  if (on_image()) {
    const QPoint d = QPoint(x, y) + offset_;
    if (!device_clip().contains(d)) return;
    image_->setPixel(d, c.rgb());
    touch(QRect(d, QSize(1, 1)));
    return;
  }
  painter_->save();
  painter_->translate(offset_);
  painter_->fillRect(QRect(x, y, 1, 1), c);
  painter_->restore();
}

QColor PaintContext::pixel(int x, int y) const {
  if (!on_image()) return QColor();
  const QPoint d = QPoint(x, y) + offset_;
  // The clip does not limit reading. A point off the image gives an invalid colour, which
  // QColor::isValid tells from black.
  if (!image_->rect().contains(d)) return QColor();
  return QColor(image_->pixel(d));
}

void PaintContext::draw_group(const QRect& logical_bounds, const std::function<void(PaintContext&)>& draw) {
  if (!painter_) return;
  if (!on_image() || rop_ == RasterOp::copy) {
    draw(*this);
    return;
  }
  const QRect area = logical_bounds.translated(offset_).intersected(device_clip());
  if (area.isEmpty()) return;
  QImage mask(area.size(), QImage::Format_ARGB32);
  mask.fill(Qt::transparent);
  {
    // The inner context keeps the copy op set by begin, so strokes overlap on the mask without
    // cancelling, and the real op is applied once below. Its block ends the painter before the
    // mask is read.
    PaintContext sub;
    if (!sub.open(mask)) return;
    sub.pen_ = pen_;
    sub.brush_ = brush_;
    sub.font_ = font_;
    sub.text_color_ = text_color_;
    sub.bk_color_ = bk_color_;
    sub.bk_opaque_ = bk_opaque_;
    sub.halign_ = halign_;
    sub.valign_ = valign_;
    sub.offset_ = offset_ - area.topLeft();
    sub.pos_ = pos_;
    draw(sub);
    // Only the current position comes back. Pens, fonts or offsets that draw sets on the inner
    // context are lost, whereas on the direct path they stay set on this one.
    pos_ = sub.pos_;
  }
  for (int y = 0; y < area.height(); ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    QRgb* dst = reinterpret_cast<QRgb*>(image_->scanLine(area.top() + y));
    for (int x = 0; x < area.width(); ++x)
      if (qAlpha(src[x]) != 0) dst[area.left() + x] = combine(rop_, dst[area.left() + x], QColor(src[x]));
  }
  touch(area);
}

// ---------------------------------------------------------------- text

QSize PaintContext::text_extent(const std::string& text) const {
  const QFontMetrics fm(qfont());
  return QSize(fm.horizontalAdvance(QString::fromStdString(text)), fm.height());
}

void PaintContext::text_out(int x, int y, const std::string& text) {
  if (!painter_) return;
  const QFont f = qfont();
  const QFontMetrics fm(f);
  const QString s = QString::fromStdString(text);
  const int w = fm.horizontalAdvance(s), h = fm.height();
  int left = x;
  // For a text 31 pixels wide centred on x = 100, left is 100 - 15 = 85.
  if (halign_ == HAlign::center) left = x - w / 2;
  if (halign_ == HAlign::right) left = x - w;
  int top = y;
  if (valign_ == VAlign::baseline) top = y - fm.ascent();
  if (valign_ == VAlign::bottom) top = y - h;
  const QRect cell(left, top, w, h);
  const QColor tc = text_color_, bc = bk_color_;
  const bool opaque = bk_opaque_;
  const int ascent = fm.ascent();
  const bool smooth = font_.smooth;
  // The margin of 2 leaves room for glyphs that overhang their cell, which the mask would
  // otherwise cut off.
  shape(cell.translated(offset_).adjusted(-2, -2, 2, 2), [&](QPainter& p) {
    if (opaque) p.fillRect(cell, bc);
    // Smoothing is allowed only when painting straight onto the target. On a mask, every partly
    // covered edge pixel would count as fully covered and thicken the letters.
    p.setRenderHint(QPainter::TextAntialiasing, smooth && p.device() == painter_->device());
    p.setFont(f);
    p.setPen(tc);
    // drawText places the baseline, so the ascent is added to the cell's top; with
    // VAlign::baseline this comes back to y.
    p.drawText(QPoint(left, top + ascent), s);
  });
}

}  // namespace paint
