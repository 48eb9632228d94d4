#include "schematic/element_pictures.h"

#include "schematic/element_kinds.h"

#include <cmath>
#include <vector>

namespace schematic {

namespace {

// Maps a picture drawn in its kind's first orientation onto another one:
// (x, y) -> (a x + b y + c, d x + e y + f), all multiples of a quarter turn or mirrors.
struct Orient {
  int a, b, c, d, e, f;
  QPoint map(double x, double y) const {
    return QPoint(static_cast<int>(std::lround(a * x + b * y + c)), static_cast<int>(std::lround(d * x + e * y + f)));
  }
};

constexpr Orient kIdentity{1, 0, 0, 0, 1, 0};

// Drawing helper in the canonical frame of a picture.
class Sketch {
 public:
  Sketch(paint::PaintContext& dc, Orient o, int x0, int y0) : dc_(dc), o_(o), x0_(x0), y0_(y0) {}

  QPoint at(double x, double y) const { return o_.map(x, y) + QPoint(x0_, y0_); }

  void line(double x1, double y1, double x2, double y2) {
    const QPoint a = at(x1, y1), b = at(x2, y2);
    dc_.line(a.x(), a.y(), b.x(), b.y());
  }
  void poly(std::initializer_list<std::pair<double, double>> pts) {
    std::vector<QPoint> v;
    for (auto [x, y] : pts) v.push_back(at(x, y));
    dc_.polyline(v);
  }
  // A circle, or an arc of it from `from_deg` over `span_deg` (counter-clockwise in the
  // canonical frame, y pointing down), as a polyline so that it turns with the picture.
  void arc(double cx, double cy, double r, double from_deg, double span_deg) {
    const int steps = std::max(6, static_cast<int>(std::abs(span_deg) / 12));
    std::vector<QPoint> v;
    for (int i = 0; i <= steps; ++i) {
      const double t = (from_deg + span_deg * i / steps) * M_PI / 180.0;
      v.push_back(at(cx + r * std::cos(t), cy - r * std::sin(t)));
    }
    dc_.polyline(v);
  }
  void circle(double cx, double cy, double r) { arc(cx, cy, r, 0, 360); }
  // A small filled triangle for arrow heads and dot marks.
  void filled(std::initializer_list<std::pair<double, double>> pts) {
    std::vector<QPoint> v;
    for (auto [x, y] : pts) v.push_back(at(x, y));
    const paint::Brush keep = dc_.brush();
    dc_.select_brush(paint::Brush{false, dc_.pen().color});
    dc_.polygon(v);
    dc_.select_brush(keep);
  }
  // An arrow head at (tx, ty) pointing along (dx, dy).
  void head(double tx, double ty, double dx, double dy, double len = 5, double half = 3) {
    const double n = std::hypot(dx, dy);
    dx /= n;
    dy /= n;
    filled({{tx, ty}, {tx - dx * len - dy * half, ty - dy * len + dx * half}, {tx - dx * len + dy * half, ty - dy * len - dx * half}});
  }
  // The "+" and "-" marks stay upright whatever the orientation: a turned "-" would
  // read as a bar.
  void plus(double cx, double cy) {
    const QPoint c = at(cx, cy);
    dc_.line(c.x() - 3, c.y(), c.x() + 4, c.y());
    dc_.line(c.x(), c.y() - 3, c.x(), c.y() + 4);
  }
  void minus(double cx, double cy) {
    const QPoint c = at(cx, cy);
    dc_.line(c.x() - 3, c.y(), c.x() + 4, c.y());
  }
  void dot(double cx, double cy) { filled({{cx - 2, cy - 2}, {cx + 2, cy - 2}, {cx + 2, cy + 2}, {cx - 2, cy + 2}}); }

 private:
  paint::PaintContext& dc_;
  Orient o_;
  int x0_, y0_;
};

// Two-terminal pictures are drawn lying (60 x 20, terminals at (0,10) and (60,10)).
constexpr Orient kLying = kIdentity;
constexpr Orient kLyingMirrored{-1, 0, 60, 0, 1, 0};
constexpr Orient kStanding{0, 1, 0, 1, 0, 0};            // transposed: terminal 0 on top
constexpr Orient kStandingMirrored{0, 1, 0, -1, 0, 60};  // terminal 0 at the bottom end of the drawing

void resistor(Sketch& s) {
  s.poly({{0, 10}, {10, 10}, {15, 4}, {20, 16}, {25, 4}, {30, 16}, {35, 4}, {40, 16}, {45, 4}, {50, 10}, {60, 10}});
}
void capacitor(Sketch& s) {
  s.line(0, 10, 26, 10);
  s.line(34, 10, 60, 10);
  s.line(26, 2, 26, 19);
  s.line(34, 2, 34, 19);
}
void inductor(Sketch& s) {
  s.line(0, 10, 10, 10);
  for (int i = 0; i < 4; ++i) s.arc(15 + 10 * i, 10, 5, 180, -180);
  s.line(50, 10, 60, 10);
}
void source_circle(Sketch& s) {
  s.line(0, 10, 21, 10);
  s.circle(30, 10, 9);
  s.line(39, 10, 60, 10);
}
void voltage_source(Sketch& s) {  // "+" beside terminal 0
  source_circle(s);
  s.plus(16, 3);
  s.minus(44, 3);
}
void current_source(Sketch& s) {  // arrow towards terminal 1
  source_circle(s);
  s.line(23, 10, 36, 10);
  s.head(37, 10, 1, 0, 4, 3);
}
void battery(Sketch& s) {  // "+" beside terminal 0
  s.line(0, 10, 22, 10);
  s.line(22, 1, 22, 20);
  s.line(27, 5, 27, 16);
  s.line(32, 1, 32, 20);
  s.line(37, 5, 37, 16);
  s.line(37, 10, 60, 10);
  s.plus(14, 3);
}

// Op amp lying, output right (80 x 60): "-" at (0,10), "+" at (0,50).
void op_amp(Sketch& s) {
  s.poly({{12, 2}, {68, 30}, {12, 58}, {12, 2}});
  s.line(0, 10, 12, 10);
  s.line(0, 50, 12, 50);
  s.line(68, 30, 80, 30);
  s.minus(19, 10);
  s.plus(19, 50);
}

// Controlled source, output on the right (50 x 60).
void controlled_source(Sketch& s, bool voltage_out, bool voltage_control) {
  s.poly({{40, 21}, {49, 30}, {40, 39}, {31, 30}, {40, 21}});
  s.line(40, 0, 40, 21);
  s.line(40, 39, 40, 60);
  if (voltage_out) {
    s.plus(40, 26);
    s.minus(40, 35);
  } else {
    s.line(40, 24, 40, 35);
    s.head(40, 36, 0, 1, 4, 3);
  }
  if (voltage_control) {
    s.line(0, 10, 12, 10);
    s.line(0, 50, 12, 50);
    s.plus(8, 17);
    s.minus(8, 43);
  } else {
    s.poly({{0, 10}, {10, 10}, {10, 50}, {0, 50}});
    s.head(10, 34, 0, 1, 5, 3);
  }
}

// Two coils of four arcs (40 x 60), primary at x = 10, secondary at x = 40.
void coils(Sketch& s) {
  s.line(10, 0, 10, 10);
  s.line(10, 50, 10, 60);
  s.line(40, 0, 40, 10);
  s.line(40, 50, 40, 60);
  for (int i = 0; i < 4; ++i) {
    s.arc(10, 15 + 10 * i, 5, 90, -180);
    s.arc(40, 15 + 10 * i, 5, 90, 180);
  }
}

void ground(Sketch& s) {
  s.line(10, 0, 10, 8);
  s.line(1, 8, 20, 8);
  s.line(4, 12, 17, 12);
  s.line(7, 16, 14, 16);
}

// Output marker, terminal on the left (20 x 20).
void output_marker(Sketch& s) {
  s.line(0, 10, 10, 10);
  s.circle(14, 10, 4);
}

// Transistors: collector or drain (40,0), base or gate (0,20), emitter or source (40,40).
void bipolar(Sketch& s, bool npn) {
  s.line(0, 20, 16, 20);
  s.line(16, 8, 16, 33);
  s.poly({{16, 14}, {40, 2}, {40, 0}});
  s.poly({{16, 26}, {40, 38}, {40, 40}});
  if (npn)
    s.head(37, 36.5, 24, 12);
  else
    s.head(19, 27.5, -24, -12);
}
void mos(Sketch& s, bool n_channel) {
  s.line(0, 20, 12, 20);
  s.line(12, 8, 12, 33);
  s.line(17, 5, 17, 36);
  s.poly({{17, 10}, {40, 10}, {40, 0}});
  s.poly({{17, 30}, {40, 30}, {40, 40}});
  if (n_channel)
    s.head(18, 30, -1, 0);
  else
    s.head(33, 30, 1, 0);
}

// The orientations of the 8-picture kinds in a w x h frame, from the geometry table:
// quarter turns, mirrors and transpositions of the first picture.
Orient eight_way(int variant, int w, int h) {
  switch (variant) {
    case 1: return {0, -1, h, 1, 0, 0};       // quarter turn clockwise
    case 2: return {-1, 0, w, 0, -1, h};      // half turn
    case 3: return {0, 1, 0, -1, 0, w};       // quarter turn anticlockwise
    case 4: return {1, 0, 0, 0, -1, h};       // mirrored top to bottom
    case 5: return {0, 1, 0, 1, 0, 0};        // transposed
    case 6: return {-1, 0, w, 0, 1, 0};       // mirrored left to right
    case 7: return {0, -1, h, -1, 0, w};      // transposed the other way
    default: return kIdentity;
  }
}

Orient two_terminal(int kind, int variant) {
  switch (kind) {
    case kVoltageSource:
    case kCurrentSource: {
      const Orient v[] = {kStanding, kLying, kStandingMirrored, kLyingMirrored};
      return v[variant];
    }
    case kBattery: {
      const Orient v[] = {kStanding, kLyingMirrored, kStandingMirrored, kLying};
      return v[variant];
    }
    default:
      return variant == 0 ? kLying : kStanding;
  }
}

// Every picture marks each terminal with a 3 x 3 square.
void mark_terminals(paint::PaintContext& dc, int kind, int variant, int x, int y) {
  const PictureGeometry& g = picture_geometry(kind, variant);
  const paint::Brush keep = dc.brush();
  dc.select_brush(paint::Brush{false, dc.pen().color});
  for (int k = 0; k < kind_info(kind).terminals; ++k)
    dc.rectangle(x + g.term_x[k] - 1, y + g.term_y[k] - 1, x + g.term_x[k] + 2, y + g.term_y[k] + 2);
  dc.select_brush(keep);
}

void draw_picture_strokes(paint::PaintContext& dc, int kind, int variant, int x, int y) {
  switch (kind) {
    case kConductance:
    case kCapacitor:
    case kInductor:
    case kVoltageSource:
    case kCurrentSource:
    case kBattery: {
      Sketch s(dc, two_terminal(kind, variant), x, y);
      if (kind == kConductance) resistor(s);
      if (kind == kCapacitor) capacitor(s);
      if (kind == kInductor) inductor(s);
      if (kind == kVoltageSource) voltage_source(s);
      if (kind == kCurrentSource) current_source(s);
      if (kind == kBattery) battery(s);
      break;
    }
    case kOpAmp: {
      // Op amp pictures: the even ones lie (80 x 60), the odd ones stand (60 x 80).
      const Orient v[] = {kIdentity,           {0, -1, 60, 1, 0, 0}, {-1, 0, 80, 0, -1, 60}, {0, 1, 0, -1, 0, 80},
                          {1, 0, 0, 0, -1, 60}, {0, 1, 0, 1, 0, 0},  {-1, 0, 80, 0, 1, 0},   {0, -1, 60, -1, 0, 80}};
      Sketch s(dc, v[variant], x, y);
      op_amp(s);
      break;
    }
    case kVCVS:
    case kCCCS:
    case kCCVS:
    case kVCCS: {
      Sketch s(dc, variant == 0 ? kIdentity : Orient{-1, 0, 50, 0, 1, 0}, x, y);
      controlled_source(s, kind == kVCVS || kind == kCCVS, kind == kVCVS || kind == kVCCS);
      break;
    }
    case kMutualInductance:
    case kTransformer: {
      Sketch s(dc, kIdentity, x, y);
      coils(s);
      if (kind == kMutualInductance) {
        s.dot(16, 6);                          // beside terminal 0
        s.dot(34, variant == 0 ? 6 : 54);      // beside terminal 2
      }
      break;
    }
    case kGround: {
      Sketch s(dc, kIdentity, x, y);
      ground(s);
      break;
    }
    case kOutputMarker: {
      const Orient v[] = {kIdentity, {0, 1, 0, 1, 0, 0}, {-1, 0, 20, 0, 1, 0}, {0, 1, 0, -1, 0, 20}};
      Sketch s(dc, v[variant], x, y);
      output_marker(s);
      break;
    }
    default: {
      Sketch s(dc, eight_way(variant, 40, 40), x, y);
      if (kind == kBjtNpn || kind == kBjtPnp)
        bipolar(s, kind == kBjtNpn);
      else
        mos(s, kind == kMosN);
      break;
    }
  }
  mark_terminals(dc, kind, variant, x, y);
}

}  // namespace

void draw_picture(paint::PaintContext& dc, int kind, int variant, int x, int y) {
  if (!valid_variant(kind, variant)) return;
  const PictureGeometry& g = picture_geometry(kind, variant);
  // One drawing call, so that an inverted ghost shows every stroke.
  dc.draw_group(QRect(x - 2, y - 2, g.width + 5, g.height + 5),
                [&](paint::PaintContext& c) { draw_picture_strokes(c, kind, variant, x, y); });
}

}  // namespace schematic
