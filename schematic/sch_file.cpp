/*
 * Turns a drawing into the bytes of its file and back. Encoding runs each record's fields through
 * a Writer in file order, while decoding reads them through a Reader at fixed offsets, so a change
 * of order or width on one side must be matched on the other. The file holds no counts: a zero
 * link ends a list and the next list starts right behind it. A list that would be empty before a
 * later one is therefore written as a filler record, which decode_drawing drops.
 */
#include "schematic/sch_file.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <cstring>
#include <limits>

namespace schematic {

namespace {

// Builds one record in little-endian order, byte by byte, so the result depends neither on the
// machine's byte order nor on struct padding.
class Writer {
 public:
  void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
  void u16(uint16_t v) {
    out_.push_back(static_cast<char>(v & 0xFF));
    out_.push_back(static_cast<char>(v >> 8));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void f64(double d) {
    const uint64_t v = std::bit_cast<uint64_t>(d);
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  // A fixed field: the string, its NUL, zero padding; cut to leave room for the NUL.
  void chars(const std::string& s, std::size_t field) {
    // With a 10-byte field, a 12-character name keeps 9 characters and one NUL, while a
    // 4-character name gets six NULs. The field's size stays the same, which the reader's fixed
    // offsets need.
    const std::size_t n = std::min(s.size(), field - 1);
    out_.append(s, 0, n);
    out_.append(field - n, '\0');
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads fields by byte offset within one record. It holds just a view, so the file's bytes must
// outlive it, and a field must lie wholly inside the record.
class Reader {
 public:
  explicit Reader(std::string_view rec) : rec_(rec) {}
  uint16_t u16(std::size_t off) const {
    return static_cast<uint16_t>(byte(off) | (byte(off + 1) << 8));
  }
  int16_t i16(std::size_t off) const { return static_cast<int16_t>(u16(off)); }
  uint32_t u32(std::size_t off) const {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | byte(off + static_cast<std::size_t>(i));
    return v;
  }
  double f64(std::size_t off) const {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | byte(off + static_cast<std::size_t>(i));
    return std::bit_cast<double>(v);
  }
  // Up to the first NUL, and never past the field's last byte.
  std::string chars(std::size_t off, std::size_t field) const {
    const std::string_view f = rec_.substr(off, field - 1);
    return std::string(f.substr(0, f.find('\0')));
  }

 private:
  uint32_t byte(std::size_t off) const { return static_cast<unsigned char>(rec_[off]); }
  std::string_view rec_;
};

}  // namespace

// The widths add up to 72: variant and kind 4, nodes 8, picture handle 2, name 10, values 24, ten
// 16-bit fields 20, link 4.
std::string encode_element(const ElementRecord& e, bool last) {
  Writer w;
  w.i16(e.variant);
  w.i16(e.kind);
  for (int16_t n : e.nodes) w.i16(n);
  w.u16(0);  // picture handle: rebuilt by readers
  w.chars(e.name, 10);
  for (double v : e.values) w.f64(v);
  w.i16(e.symbolic);
  w.i16(e.selected);
  w.i16(e.x);
  w.i16(e.y);
  w.i16(e.label_x);
  w.i16(e.label_y);
  w.i16(e.ghost_x);
  w.i16(e.ghost_y);
  w.i16(e.width);
  w.i16(e.height);
  w.u32(last ? 0 : kLinkMark);
  return w.take();
}

std::string encode_wire(const WireRecord& wr, bool last) {
  Writer w;
  w.i16(wr.x1);
  w.i16(wr.y1);
  w.i16(wr.x2);
  w.i16(wr.y2);
  w.i16(wr.ghost_x);
  w.i16(wr.ghost_y);
  w.i16(wr.first_point);
  w.i16(wr.selected);
  w.u32(last ? 0 : kLinkMark);
  return w.take();
}

std::string encode_text(const TextRecord& t, bool last) {
  Writer w;
  w.i16(t.x);
  w.i16(t.y);
  w.i16(t.width);
  w.i16(t.height);
  w.chars(t.text, 100);
  w.i16(t.selected);
  w.u32(last ? 0 : kLinkMark);
  w.i16(t.length);
  return w.take();
}

namespace {

// Stands in for an empty element list: its kind is invalid, so it ends the list and is
// discarded by every reader.
std::string element_list_filler() {
  // Kind -1 fails the valid_variant test in decode_drawing, which stops there after consuming the
  // 72 bytes, so the wires are read from the right place.
  ElementRecord e;
  e.kind = -1;
  return encode_element(e, true);
}

// Stands in for an empty wire list before texts.
WireRecord wire_list_filler(const TextRecord& first_text) {
  WireRecord w;
  w.x1 = w.x2 = first_text.x;
  w.y1 = w.y2 = first_text.y;
  w.first_point = 1;
  return w;
}

// A finished wire has first_point 0, so even one of zero length is kept; a wire counts as filler
// when it is also still marked as begun and has no ghost.
bool is_wire_filler(const WireRecord& w) {
  return w.first_point == 1 && w.x1 == w.x2 && w.y1 == w.y2 && w.ghost_x == kNoGhost && w.ghost_y == kNoGhost;
}

}  // namespace

std::string encode_drawing(const SchematicDocument& doc) {
  std::string out;
  // A drawing with nothing in it needs no filler and gives an empty string; texts alone need both
  // an element filler and a wire filler before them.
  const bool more_follows = !doc.wires.empty() || !doc.texts.empty();
  if (doc.elements.empty() && more_follows) out += element_list_filler();
  for (std::size_t i = 0; i < doc.elements.size(); ++i)
    out += encode_element(*doc.elements[i], i + 1 == doc.elements.size());
  if (doc.wires.empty() && !doc.texts.empty()) out += encode_wire(wire_list_filler(*doc.texts.front()), true);
  for (std::size_t i = 0; i < doc.wires.size(); ++i) out += encode_wire(*doc.wires[i], i + 1 == doc.wires.size());
  for (std::size_t i = 0; i < doc.texts.size(); ++i) out += encode_text(*doc.texts[i], i + 1 == doc.texts.size());
  return out;
}

void decode_drawing(std::string_view bytes, SchematicDocument& doc) {
  doc.clear_drawing();
  doc.reset_name_counters();
  std::size_t pos = 0;
  auto next = [&](std::size_t size) -> std::optional<std::string_view> {
    // A remainder too short for a record is given up by moving to the end, so a cut element record
    // is not then read as wires or texts.
    if (bytes.size() - pos < size) {
      pos = bytes.size();
      return std::nullopt;
    }
    const std::string_view rec = bytes.substr(pos, size);
    pos += size;
    return rec;
  };

  while (auto rec = next(kElementRecordSize)) {
    const Reader r(*rec);
    const int16_t variant = r.i16(0), kind = r.i16(2);
    // Must come before kind is used as an index into name_counters below.
    if (!valid_variant(kind, variant)) break;
    auto e = std::make_unique<ElementRecord>();
    e->variant = variant;
    e->kind = kind;
    for (int k = 0; k < 4; ++k) e->nodes[k] = r.i16(4 + 2 * static_cast<std::size_t>(k));
    e->name = r.chars(14, 10);
    for (int k = 0; k < 3; ++k) e->values[k] = r.f64(24 + 8 * static_cast<std::size_t>(k));
    e->symbolic = r.i16(48);
    e->selected = r.i16(50);
    e->x = r.i16(52);
    e->y = r.i16(54);
    e->label_x = r.i16(56);
    e->label_y = r.i16(58);
    e->ghost_x = r.i16(60);
    e->ghost_y = r.i16(62);
    e->width = r.i16(64);
    e->height = r.i16(66);
    const bool last = r.u32(68) == 0;
    // The kind, not the name, tells an output marker: a conductance renamed GV1 is none.
    if (kind == kOutputMarker) doc.output_marker = e.get();
    // Stops at 32767, the largest signed 16-bit value, instead of wrapping.
    if (doc.name_counters[kind] < std::numeric_limits<int16_t>::max()) ++doc.name_counters[kind];
    append_element(doc, std::move(e));
    if (last) break;
  }

  while (auto rec = next(kWireRecordSize)) {
    const Reader r(*rec);
    auto w = std::make_unique<WireRecord>();
    w->x1 = r.i16(0);
    w->y1 = r.i16(2);
    w->x2 = r.i16(4);
    w->y2 = r.i16(6);
    w->ghost_x = r.i16(8);
    w->ghost_y = r.i16(10);
    w->first_point = r.i16(12);
    w->selected = r.i16(14);
    const bool last = r.u32(16) == 0;
    if (!is_wire_filler(*w)) append_wire(doc, std::move(w));
    if (last) break;
  }

  while (auto rec = next(kTextRecordSize)) {
    const Reader r(*rec);
    auto t = std::make_unique<TextRecord>();
    t->x = r.i16(0);
    t->y = r.i16(2);
    t->width = r.i16(4);
    t->height = r.i16(6);
    t->text = r.chars(8, 100);
    t->selected = r.i16(108);
    const bool last = r.u32(110) == 0;
    const int16_t length = r.i16(114);
    // A stored length of 40 with the text abc becomes 3, and -1 becomes 0.
    t->length = static_cast<int16_t>(std::clamp<int>(length, 0, static_cast<int>(t->text.size())));
    append_text(doc, std::move(t));
    if (last) break;
  }
}

}  // namespace schematic
