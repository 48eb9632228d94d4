/*
 * Edits the drawing in memory: records are built, turned, appended, copied and taken out by
 * address. The lists own their records, while `output_marker` merely points at one of them, so a
 * single element has to leave through unlink_element, which also drops that pointer.
 * commit_placed_element stores a copy of the element in hand and prepares the next one; of the
 * functions here it alone resets `clean`, and the others leave that flag as it is.
 */
#include "schematic/drawing.h"

#include <algorithm>
#include <limits>

namespace schematic {

void SchematicDocument::clear_drawing() {
  elements.clear();
  wires.clear();
  texts.clear();
  output_marker = nullptr;
}

void init_element(ElementRecord& e, int kind, const SchematicDocument& doc) {
  const KindInfo& info = kind_info(kind);
  e = ElementRecord{};
  e.kind = static_cast<int16_t>(kind);
  e.variant = 0;
  e.name = std::string(info.letter) + std::to_string(doc.name_counters[kind]);
  // A two-character letter with the highest counter, as in "_G32767", makes 7 characters, so such
  // names stay within the limit of 9.
  if (e.name.size() > kMaxNameLength) e.name.resize(kMaxNameLength);
  const PictureGeometry& g = picture_geometry(kind, 0);
  e.label_x = g.label_x;
  e.label_y = g.label_y;
  e.width = g.width;
  e.height = g.height;
  // Sources start out showing their value: with `symbolic` 0 and the default of 1.0, element_label
  // gives "1" instead of the name.
  e.symbolic = (kind == kVoltageSource || kind == kCurrentSource) ? 0 : 1;
}

void rotate_element(ElementRecord& e) {
  e.variant = static_cast<int16_t>((e.variant + 1) % e.info().pictures);
  const PictureGeometry& g = e.geometry();
  e.label_x = g.label_x;
  e.label_y = g.label_y;
  e.width = g.width;
  e.height = g.height;
}

void commit_placed_element(SchematicDocument& doc, EditorState& ed) {
  const int kind = ed.placing.kind;
  if (kind == kOutputMarker && doc.output_marker) delete_element(doc, doc.output_marker);
  auto placed = std::make_unique<ElementRecord>(ed.placing);
  // The record keeps its address when the list takes it over or grows, since just the unique_ptr
  // moves.
  const ElementRecord* raw = placed.get();
  append_element(doc, std::move(placed));
  if (kind == kOutputMarker) doc.output_marker = raw;
  // Counted up before init_element reads the counter for the next name; at 32767 it stays put and
  // names repeat.
  if (doc.name_counters[kind] < std::numeric_limits<int16_t>::max()) ++doc.name_counters[kind];
  // init_element resets the variant to 0, so the old one is kept and the new element turned until
  // it matches. The loop needs a variant below the kind's picture count to end.
  const int16_t variant = raw->variant;
  init_element(ed.placing, kind, doc);
  doc.clean = 0;
  while (ed.placing.variant != variant) rotate_element(ed.placing);
}

void append_element(SchematicDocument& doc, std::unique_ptr<ElementRecord> e) {
  if (e) doc.elements.push_back(std::move(e));
}
void append_wire(SchematicDocument& doc, std::unique_ptr<WireRecord> w) {
  if (w) doc.wires.push_back(std::move(w));
}
void append_text(SchematicDocument& doc, std::unique_ptr<TextRecord> t) {
  if (t) doc.texts.push_back(std::move(t));
}

namespace {
template <class T>
std::unique_ptr<T> unlink_from(ItemList<T>& list, const T* item) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == item; });
  if (it == list.end()) return nullptr;
  // Ownership moves out first; erasing an entry that still owned the record would destroy it.
  std::unique_ptr<T> out = std::move(*it);
  list.erase(it);
  return out;
}
}  // namespace

std::unique_ptr<ElementRecord> unlink_element(SchematicDocument& doc, const ElementRecord* e) {
  auto out = unlink_from(doc.elements, e);
  // An element taken out of the drawing stops being the remembered output marker.
  if (out && doc.output_marker == e) doc.output_marker = nullptr;
  return out;
}
std::unique_ptr<WireRecord> unlink_wire(SchematicDocument& doc, const WireRecord* w) {
  return unlink_from(doc.wires, w);
}
std::unique_ptr<TextRecord> unlink_text(SchematicDocument& doc, const TextRecord* t) {
  return unlink_from(doc.texts, t);
}
// Dropping the returned owner destroys the record, so `e` must not be used afterwards.
void delete_element(SchematicDocument& doc, const ElementRecord* e) { unlink_element(doc, e); }
void delete_wire(SchematicDocument& doc, const WireRecord* w) { unlink_wire(doc, w); }
void delete_text(SchematicDocument& doc, const TextRecord* t) { unlink_text(doc, t); }

std::unique_ptr<ElementRecord> copy_element(const ElementRecord& e) { return std::make_unique<ElementRecord>(e); }
std::unique_ptr<WireRecord> copy_wire(const WireRecord& w) { return std::make_unique<WireRecord>(w); }
std::unique_ptr<TextRecord> copy_text(const TextRecord& t) { return std::make_unique<TextRecord>(t); }
std::unique_ptr<WireRecord> new_wire_record() { return std::make_unique<WireRecord>(); }
std::unique_ptr<TextRecord> new_text_record() { return std::make_unique<TextRecord>(); }

void clear_selection(SchematicDocument& doc) {
  for (auto& e : doc.elements) e->selected = 0;
  for (auto& w : doc.wires) w->selected = 0;
  for (auto& t : doc.texts) t->selected = 0;
}

bool has_selection(const SchematicDocument& doc) {
  for (const auto& e : doc.elements)
    if (e->selected) return true;
  for (const auto& w : doc.wires)
    if (w->selected) return true;
  for (const auto& t : doc.texts)
    if (t->selected) return true;
  return false;
}

std::string element_label(const ElementRecord& e) {
  // A `symbolic` other than 1 selects the value.
  return e.symbolic == 1 ? e.name : format_g(e.values[0]);
}

}  // namespace schematic
