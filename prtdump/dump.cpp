/*
 * Turns a planar 640 by 350 screen into a printer stream. Each scan line is merged from the four
 * planes, stretched sideways by repeating pixels, optionally inverted, and passed on as often as
 * the vertical scaling asks to the dot-matrix or laser stage. scale_count works out the row width
 * beforehand, and the pixel loop must arrive at the same number.
 */
#include "prtdump/dump.h"


namespace prtdump {

// In each axis, a is the repeats per pixel, and every (c + 1)th pixel gets b more; a c of 5000
// turns that extra off.
Scaling scaling_for(Kind kind, uint8_t density) {
  if (kind == Kind::dot) {
    if (density == 1) return {{3, 1, 5000}, {1, 1, 7}};
    return {{1, 1, 1}, {1, 1, 7}};
  }
  if (density != 0) return {{1, 1, 5}, {2, uint16_t(-1), 2}};
  return {{1, 1, 5000}, {1, 1, 2}};
}

// For 640 pixels with {1, 1, 5}, groups of 6 become 7 dots: 106 * 7 + 4 = 746.
uint16_t scale_count(uint16_t count, const Axis& ax) {
  if (ax.c >= 5000) return uint16_t(count * ax.a);
  uint16_t group = uint16_t(ax.c + 1);
  // a, c + 1 and the remainder are 8-bit values in the drivers' multiplications.
  uint16_t per_group = uint16_t(uint8_t(ax.a) * uint8_t(group) + ax.b);
  return uint16_t(count / group * per_group + uint8_t(count % group) * uint8_t(ax.a));
}

// The planes are ORed, so a pixel with a bit set in any plane counts as ink, whatever its colour.
std::array<uint8_t, 80> read_scan_line(const Screen& s, int y, int x0) {
  std::array<uint8_t, 80> row{};
  for (int p = 0; p < 4; ++p) {
    const std::vector<uint8_t>& plane = s.planes[std::size_t(p)];
    if (plane.size() < pc::kSnapshotPlaneSize) continue;
    for (int i = 0; i < 80; ++i) {
      uint32_t offset = (uint32_t(s.page) * 0x8000u + uint32_t(y) * 80u + uint32_t(x0 / 8) + uint32_t(i)) & 0xFFFF;
      row[std::size_t(i)] |= plane[offset];
    }
  }
  return row;
}

namespace {

// Appends bytes to the printer stream.
struct Out {
  std::string bytes;
  void text(std::string_view t) { bytes += t; }
  void byte(uint8_t b) { bytes += char(b); }
};

// The dot-matrix stage: rows collect into bands of 8, each sent as one byte a column.
struct DotStage {
  const Options& o;
  int bytes_per_row;
  int dots;
  Out& out;
  std::vector<std::vector<uint8_t>> band;

  // The literal is split because a hex escape would otherwise take in the digit 3.
  void start() { out.text(std::string("\r\n\x1B" "3\x18\r")); }
  void row(const std::vector<uint8_t>& r) {
    band.push_back(r);
    if (band.size() == 8) send();
  }
  void send() {
    // The last band may hold fewer than 8 rows; blank rows fill it up.
    band.resize(8, std::vector<uint8_t>(std::size_t(bytes_per_row), 0));
    // The last two bytes give the column count, low byte first: 0x0780 is 1920 and 0x03C0 is 960.
    // They must equal dots, or the printer misjudges where the graphics data ends.
    if (o.density == 1) out.text(std::string("\x1BZ\x80\x07", 4));
    else out.text(std::string("\x1BL\xC0\x03", 4));
    for (int col = 0; col < dots; ++col) {
      uint8_t b = 0;
      for (int k = 0; k < 8; ++k)
        if (band[std::size_t(k)][std::size_t(col / 8)] & (0x80 >> (col % 8))) b |= uint8_t(0x80 >> k);
      out.byte(b);
    }
    if (o.cr_after_band) out.byte(0x0D);
    if (o.lf_after_band) out.byte(0x0A);
    band.clear();
  }
  void finish() {
    if (!band.empty()) send();
    out.text(std::string("\x1B" "3\x24"));
  }
};

struct LaserStage {
  int bytes_per_row;
  Out& out;
  void start() {
    out.text(std::string("\r\r\x1B&a8L\r"));
    out.text(std::string("\x1B*t") + std::to_string(100) + "R");
    out.text(std::string("\x1B*r1A"));
  }
  void row(const std::vector<uint8_t>& r) {
    // The announced length must match the row's size exactly, since raw data follows.
    out.text(std::string("\x1B*b") + std::to_string(bytes_per_row) + "W");
    out.bytes.append(r.begin(), r.end());
  }
  void finish() {
    out.text(std::string("\x1B*rB"));
    out.text(std::string("\x1B&a0L"));
  }
};

}  // namespace

std::string dump_graphics_screen(Kind kind, const Options& o, const Screen& screen) {
  const Scaling sc = scaling_for(kind, o.density);
  const int x0 = 0, y0 = 0, width = 640, height = 350;
  const int dots = scale_count(uint16_t(width), sc.x);
  const int bytes_per_row = (dots + 7) / 8;
  Out out;
  DotStage dot{o, bytes_per_row, dots, out, {}};
  LaserStage laser{bytes_per_row, out};
  if (kind == Kind::dot) dot.start();
  else laser.start();

  // Starts at c and lives across scan lines: with c = 7 the 8th, 16th and later lines are printed
  // twice.
  uint16_t row_counter = sc.y.c;
  std::vector<uint8_t> scaled(static_cast<std::size_t>(bytes_per_row));
  for (int y = y0; y < y0 + height; ++y) {
    std::array<uint8_t, 80> src = read_scan_line(screen, y, x0);
    // The buffer is reused and the loop below only sets bits.
    std::fill(scaled.begin(), scaled.end(), 0);
    int at = 0;
    uint16_t col_counter = sc.x.c;
    for (int x = 0; x < width; ++x) {
      int repeats = sc.x.a;
      if (sc.x.c < 5000 && col_counter == 0) {
        repeats = int16_t(uint16_t(repeats + sc.x.b));
        col_counter = uint16_t(sc.x.c + 1);
      }
      if (sc.x.c < 5000) --col_counter;
      bool ink = src[std::size_t(x / 8)] & (0x80 >> (x % 8));
      for (int r = 0; r < repeats && at < dots; ++r, ++at)
        if (ink) scaled[std::size_t(at / 8)] |= uint8_t(0x80 >> (at % 8));
    }
    if (o.invert) {
      // The padding bits of a partly used last byte print blank once complemented; a
      // width of whole bytes has none.
      int used = dots % 8;
      // For 746 dots, 2 bits of the last byte are used and 0xFF >> 2 sets the other six.
      if (used != 0) scaled.back() |= uint8_t(0xFF >> used);
      for (uint8_t& b : scaled) b = uint8_t(~b);
    }
    int repeats = sc.y.a;
    if (sc.y.c < 5000 && row_counter == 0) {
      // A b of 65535 acts as -1 through the 16-bit wrap: 2 + 65535 becomes 1 repeat.
      repeats = int16_t(uint16_t(repeats + sc.y.b));
      row_counter = uint16_t(sc.y.c + 1);
    }
    if (sc.y.c < 5000) --row_counter;
    for (int r = 0; r < repeats; ++r) {
      if (kind == Kind::dot) dot.row(scaled);
      else laser.row(scaled);
    }
  }
  if (kind == Kind::dot) dot.finish();
  else laser.finish();
  return out.bytes;
}

}  // namespace prtdump
