// A plot as a list of drawing operations in bitmap pixels, composed by the core and
// painted by the drawing library.  Pixel conventions are those of the device context:
// a line leaves out its end point; a rectangle's or ellipse's right and bottom edges are
// exclusive.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tfplot/plot_context.h"

namespace tfplot {

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

enum class LineStyle {
  solid,
  dotted,     // the device's dotted pen
  grid_dots,  // a 1-pixel dash every 5 pixels
};

struct Pen {
  Rgb colour;
  int width = 1;
  LineStyle style = LineStyle::solid;
};

inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb grey{128, 128, 128};
inline constexpr Rgb light_grey{192, 192, 192};

enum class HAlign { left, centre, right };
enum class VAlign { top, baseline };

struct ClearOp {  // fills the whole bitmap
  Rgb colour;
};
struct LineOp {
  Point from, to;
  Pen pen;
};
struct StrokeOp {  // a polyline: joined segments, the last point left out
  std::vector<Point> points;
  Pen pen;
};
struct RectOp {
  Point top_left, bottom_right;
  Pen pen;
  std::optional<Rgb> fill;
};
struct EllipseOp {
  Point top_left, bottom_right;
  Pen pen;
  std::optional<Rgb> fill;
};
struct TextOp {  // Arial (a metric-compatible sans) of the given pixel height
  Point at;
  std::string text;
  HAlign h = HAlign::left;
  VAlign v = VAlign::top;
  Rgb colour = black;
  int pixel_height = 12;
};

using DrawOp = std::variant<ClearOp, LineOp, StrokeOp, RectOp, EllipseOp, TextOp>;
using Picture = std::vector<DrawOp>;

}  // namespace tfplot
