// The one drawing wrapper of the suite's Windows programs (the schematic editor and the
// transfer-function plotter so far), standing in for the Windows drawing calls.
//
// Every drawing routine paints through a `PaintContext`: it is opened at the start of a
// painting or drawing action, pens, brushes, fonts and a clip rectangle are selected
// through it, and it is closed at the end, on every path (the destructor closes it too).
// Underneath is a QPainter over a QImage, so drawing works outside a paint event (the
// editor's rubber bands and node numbers) and tests can read the pixels back.
//
// Pixel conventions the drawings rely on, on image targets:
//   - a line leaves out its end point, so a polyline or a closed outline drawn from
//     lines touches every pixel once;
//   - rectangles, ellipses and filled rectangles cover x from left to right - 1 and y
//     from top to bottom - 1 (right and bottom edges are exclusive);
//   - the inverting raster operations (`RasterOp::invert`, `xor_pen`, `not_xor_pen`)
//     change every pixel of one drawing call once, so the same call made twice gives
//     the image back exactly (ghosts, rubber bands and selection rectangles rely on it).
//
// Coordinates: drawing calls take logical coordinates; device (image) coordinates are
// logical + offset (`set_offset`).  The clip rectangle is in device coordinates.
//
// Ways of opening, as the callers need them:
//   - `Way::window`: the window's surface, at any time (feedback drawing);
//   - `Way::begin_paint`: the window's surface during its repaint; clipped to the part
//     that needs painting, which is marked painted on close;
//   - `Way::memory`: an off-screen bitmap owned by the caller (a plot bitmap kept between
//     repaints, or a picture made for the clipboard);
//   - `Way::metafile`: a recorded vector picture (QPicture) of a given extent, returned
//     by `close_metafile` and replayable into an SVG generator or an image.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace paint {

// How a pen's pixels combine with what is there (the raster operations of the pens).
enum class RasterOp {
  copy,         // the pen's colour replaces the pixel
  invert,       // the pixel is inverted, whatever the pen's colour
  xor_pen,      // pixel XOR pen colour
  not_xor_pen,  // NOT (pixel XOR pen colour): a black pen inverts; a red one shows red on white
};

enum class PenStyle {
  solid,
  dash,      // 18 on, 6 off (1-pixel pens)
  dot,       // 3 on, 3 off
  dash_dot,  // 9 on, 6 off, 3 on, 6 off
  null,      // draws nothing
};

struct Pen {
  PenStyle style = PenStyle::solid;
  int width = 1;  // pixels; 0 is taken as 1
  QColor color = Qt::black;
  bool operator==(const Pen&) const = default;
};

struct Brush {
  bool hollow = false;  // hollow: shapes are outlined only
  QColor color = Qt::white;
  bool operator==(const Brush&) const = default;
};

// A font by family and cell height in pixels (ascent + descent, as a positive font height
// asked of Windows).  Arial and the system font are served by metric-compatible free fonts.
struct Font {
  std::string family = "Liberation Sans";
  int height = 12;
  bool bold = false;
  // Smoothed (antialiased) glyphs, for running text; the same metrics as unsmoothed.
  // Drawn with the copying raster op only: inverted text stays unsmoothed.
  bool smooth = false;
  bool operator==(const Font&) const = default;

  static Font arial(int height, bool smooth = false) { return Font{"Liberation Sans", height, false, smooth}; }
  // The system font of the node numbers: a bold proportional font 16 pixels high.
  static Font system() { return Font{"Liberation Sans", 16, true}; }
};

// Where text is anchored on its reference point.
enum class HAlign { left, center, right };
enum class VAlign { top, baseline, bottom };

// The window's drawing surface: an image the window shows (it paints `image` in its own
// paint event when `changed` reports a rectangle) plus the part that waits for a repaint.
class WindowSurface {
 public:
  explicit WindowSurface(QSize size, QColor background = Qt::white);

  QImage& image() { return image_; }
  const QImage& image() const { return image_; }
  QColor background() const { return background_; }

  // A new size keeps what fits and fills the rest with the background; all invalid.
  void resize(QSize size);
  // Marks a device rectangle as needing a repaint; `erase` fills it with the background
  // first (as invalidating with erasing does).
  void invalidate(const QRect& r, bool erase = true);
  void invalidate_all(bool erase = true) { invalidate(image_.rect(), erase); }
  const QRegion& invalid_region() const { return invalid_; }
  void validate() { invalid_ = QRegion(); }

  // Called with the changed device rectangle after every closed context on this surface,
  // so the window can ask Qt to show it.
  std::function<void(const QRect&)> changed;

 private:
  QImage image_;
  QColor background_;
  QRegion invalid_;
};

// A closed metafile: the recorded picture and the extent it was recorded for.
struct Metafile {
  QPicture picture;
  QSize extent;
};

class PaintContext {
 public:
  enum class Way { window = 0, begin_paint = 1, memory = 2, metafile = 3 };

  PaintContext() = default;
  ~PaintContext();
  PaintContext(const PaintContext&) = delete;
  PaintContext& operator=(const PaintContext&) = delete;

  // Way::window or Way::begin_paint on a window surface.  Returns false when already open.
  bool open(WindowSurface& surface, Way way);
  // Way::memory: draws into `bitmap` (owned by the caller; it must outlive the context
  // and be a 32-bit RGB or ARGB image; see `make_compatible_bitmap`).
  bool open(QImage& bitmap);
  // Way::metafile: a new recorded picture whose window extent is `extent`.
  bool open_metafile(QSize extent);

  bool is_open() const { return painter_ != nullptr; }
  std::optional<Way> way() const { return is_open() ? std::optional<Way>(way_) : std::nullopt; }

  // A rectangular clip region in device coordinates, replacing the previous one.
  void set_clip(const QRect& r);
  void clear_clip();

  // Select a pen, brush or font.  The first selection remembers the object it replaced
  // (the context's default: black 1-pixel solid pen, white brush, Arial 12); later ones
  // just replace the previous selection.
  void select_pen(const Pen& p);
  void select_brush(const Brush& b);
  void select_font(const Font& f);
  // Puts the first replaced pen back.
  void restore_pen();
  const Pen& pen() const { return pen_; }
  const Brush& brush() const { return brush_; }
  const Font& font() const { return font_; }

  void set_raster_op(RasterOp op) { rop_ = op; }
  RasterOp raster_op() const { return rop_; }
  void set_text_color(QColor c) { text_color_ = c; }
  // Opaque: text cells are filled with `background_color` first; otherwise transparent.
  void set_background_opaque(bool opaque) { bk_opaque_ = opaque; }
  void set_background_color(QColor c) { bk_color_ = c; }
  void set_text_align(HAlign h, VAlign v) { halign_ = h; valign_ = v; }

  // device = logical + offset.
  void set_offset(QPoint offset) { offset_ = offset; }
  QPoint offset() const { return offset_; }

  // Current-position lines: `line_to` draws from the current position to (x, y),
  // leaving out (x, y), and moves there.
  void move_to(int x, int y) { pos_ = QPoint(x, y); }
  void line_to(int x, int y);
  QPoint current_position() const { return pos_; }
  // One line from (x1, y1) to (x2, y2), end point left out.
  void line(int x1, int y1, int x2, int y2);
  void polyline(const std::vector<QPoint>& pts);
  // Outline with the pen and fill with the brush; right and bottom exclusive.
  void rectangle(int left, int top, int right, int bottom);
  void ellipse(int left, int top, int right, int bottom);
  // An arc of the ellipse in (left, top, right, bottom), counter-clockwise from
  // `start_deg` over `span_deg` degrees (0 = three o'clock).
  void arc(int left, int top, int right, int bottom, double start_deg, double span_deg);
  // A closed polygon, outlined with the pen and filled with the brush.
  void polygon(const std::vector<QPoint>& pts);
  // Fills right and bottom exclusive with a colour, whatever pen and raster op.
  void fill_rect(int left, int top, int right, int bottom, QColor c);
  void set_pixel(int x, int y, QColor c);
  // The pixel at a logical point (image targets; invalid colour elsewhere).
  QColor pixel(int x, int y) const;

  // Runs `draw` as one drawing call: with an inverting raster op on an image, what it
  // draws inside `logical_bounds` is collected first and every pixel it covers is then
  // changed once, so that overlapping strokes (a picture's lines meeting at a point) do
  // not cancel each other.  Otherwise `draw` simply draws on this context.
  void draw_group(const QRect& logical_bounds, const std::function<void(PaintContext&)>& draw);

  // Text in the selected font, colour and alignment at the reference point.
  void text_out(int x, int y, const std::string& text);
  // Width and height of a text in the selected font (height = the font's cell height).
  QSize text_extent(const std::string& text) const;

  // Ends a metafile context and returns its picture (nothing for another way).
  std::optional<Metafile> close_metafile();
  // Restores pen, brush and font, drops the clip and gives the context back as it was
  // obtained (a begin_paint context marks its region painted).  Safe to call twice.
  void close();

 private:
  bool begin(QPaintDevice* dev, Way way);
  bool on_image() const { return image_ != nullptr; }
  QRect device_clip() const;
  // Applies the raster op to one device pixel (image targets).
  void plot(int dx, int dy, QColor c, std::size_t& pattern_pos);
  void pen_line_pixels(QPoint a, QPoint b, std::size_t& pattern_pos);
  // Draws `draw` (in logical coordinates) with the raster op: straight onto the image
  // for `copy`, through a mask over `bounds` (device) otherwise.
  void shape(const QRect& device_bounds, const std::function<void(QPainter&)>& draw);
  QPen qpen() const;
  QFont qfont() const;
  void touch(const QRect& device_rect);

  std::unique_ptr<QPainter> painter_;
  Way way_ = Way::window;
  WindowSurface* surface_ = nullptr;
  QImage* image_ = nullptr;
  std::unique_ptr<QPicture> picture_;
  QSize extent_;

  Pen pen_;
  Brush brush_;
  Font font_ = Font::arial(12);
  std::optional<Pen> first_pen_;
  std::optional<Brush> first_brush_;
  std::optional<Font> first_font_;
  std::optional<QRect> clip_;
  RasterOp rop_ = RasterOp::copy;
  QColor text_color_ = Qt::black;
  QColor bk_color_ = Qt::white;
  bool bk_opaque_ = false;
  HAlign halign_ = HAlign::left;
  VAlign valign_ = VAlign::top;
  QPoint offset_;
  QPoint pos_;
  QRect dirty_;
};

// A 32-bit RGB bitmap of the given size filled with `fill`, ready for a memory context.
QImage make_compatible_bitmap(QSize size, QColor fill = Qt::white);
// A drawn bitmap reduced to one bit per pixel: white stays white, everything else black.
QImage to_monochrome(const QImage& img);

}  // namespace paint
