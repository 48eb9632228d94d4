/*
 * Moves and copies selected items between a document's drawing lists and the clipboard lists held
 * in the same document, and answers two geometry questions about the drawing. Cut and copy empty
 * the clipboard lists before filling them, and paste copies out of them, so one cut can be pasted
 * repeatedly. Operations that change the drawing reset doc.clean to 0; copy only drops the
 * selection and leaves that flag alone.
 */
#include "schematic/clipboard.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace schematic {

namespace {

// The sum is made in int and then held to the 16-bit range, so 32760 moved by 100 stops at 32767
// instead of wrapping to a negative coordinate.
int16_t moved(int16_t v, int d) {
  return static_cast<int16_t>(std::clamp(v + d, int{std::numeric_limits<int16_t>::min()},
                                         int{std::numeric_limits<int16_t>::max()}));
}

// Gathers the pointers before the caller unlinks or deletes anything, so the list is not changed
// while it is being walked. The pointers do not own the items.
template <class T>
std::vector<const T*> selected_of(const ItemList<T>& list) {
  std::vector<const T*> out;
  for (const auto& p : list)
    if (p->selected) out.push_back(p.get());
  return out;
}

}  // namespace

bool clipboard_empty(const SchematicDocument& doc) {
  return doc.clip_elements.empty() && doc.clip_wires.empty() && doc.clip_texts.empty();
}

// The clipboard is emptied even when nothing is selected. Each item is moved, not copied, and its
// selected flag is cleared so that later pastes do not start from a selected item.
void cut_selection(SchematicDocument& doc) {
  doc.clip_elements.clear();
  doc.clip_texts.clear();
  doc.clip_wires.clear();
  for (const ElementRecord* e : selected_of(doc.elements)) {
    auto item = unlink_element(doc, e);
    item->selected = 0;
    doc.clip_elements.push_back(std::move(item));
  }
  for (const TextRecord* t : selected_of(doc.texts)) {
    auto item = unlink_text(doc, t);
    item->selected = 0;
    doc.clip_texts.push_back(std::move(item));
  }
  for (const WireRecord* w : selected_of(doc.wires)) {
    auto item = unlink_wire(doc, w);
    item->selected = 0;
    doc.clip_wires.push_back(std::move(item));
  }
  doc.clean = 0;
}

void copy_selection(SchematicDocument& doc) {
  doc.clip_elements.clear();
  doc.clip_texts.clear();
  doc.clip_wires.clear();
  for (auto& e : doc.elements)
    if (e->selected) {
      // Cleared before the copy is made, so neither the original nor the clipboard's copy stays
      // selected.
      e->selected = 0;
      doc.clip_elements.push_back(copy_element(*e));
    }
  for (auto& t : doc.texts)
    if (t->selected) {
      t->selected = 0;
      doc.clip_texts.push_back(copy_text(*t));
    }
  for (auto& w : doc.wires)
    if (w->selected) {
      w->selected = 0;
      doc.clip_wires.push_back(copy_wire(*w));
    }
}

void delete_selection(SchematicDocument& doc) {
  for (const ElementRecord* e : selected_of(doc.elements)) delete_element(doc, e);
  for (const TextRecord* t : selected_of(doc.texts)) delete_text(doc, t);
  for (const WireRecord* w : selected_of(doc.wires)) delete_wire(doc, w);
  doc.clean = 0;
}

void paste_clipboard(SchematicDocument& doc, Point16 snapped_point, Point16 view_offset) {
  // With the snapped point at x 300, a view offset of 50 and a reference point at 200, every item
  // moves 50 to the right.
  const int dx = snapped_point.x - view_offset.x - doc.reference_point.x;
  const int dy = snapped_point.y - view_offset.y - doc.reference_point.y;
  for (const auto& e : doc.clip_elements) {
    auto c = copy_element(*e);
    c->x = moved(c->x, dx);
    c->y = moved(c->y, dy);
    append_element(doc, std::move(c));
  }
  for (const auto& t : doc.clip_texts) {
    auto c = copy_text(*t);
    c->x = moved(c->x, dx);
    c->y = moved(c->y, dy);
    append_text(doc, std::move(c));
  }
  for (const auto& w : doc.clip_wires) {
    auto c = copy_wire(*w);
    c->x1 = moved(c->x1, dx);
    c->y1 = moved(c->y1, dy);
    c->x2 = moved(c->x2, dx);
    c->y2 = moved(c->y2, dy);
    append_wire(doc, std::move(c));
  }
  doc.clean = 0;
}

bool point_on_wire(int x, int y, const WireRecord& w) {
  const auto between = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
  // An upright or level wire is hit less than 10 units to either side, ends included: a wire at x
  // 100 from y 0 to 50 is hit at (109, 50) but not at (110, 50).
  if (w.x1 == w.x2) return std::abs(x - w.x1) < 10 && between(y, w.y1, w.y2);
  if (w.y1 == w.y2) return std::abs(y - w.y1) < 10 && between(x, w.x1, w.x2);
  return std::abs(x - w.x1) < std::abs(w.x2 - w.x1) && std::abs(y - w.y1) < std::abs(w.y2 - w.y1);
}

std::optional<DrawingBounds> drawing_bounds(const SchematicDocument& doc) {
  if (doc.elements.empty() && doc.texts.empty() && doc.wires.empty()) return std::nullopt;
  // Starting values that the first items pull outwards. One element at (10, 30), 40 wide and 20
  // high, gives left 0 (10 - 20 held at 0), top 10, right 70 and bottom 70.
  int minx = 5000, miny = 5000, maxx = 0, maxy = 0;
  const auto extend = [&](int x, int y) {
    minx = std::min(minx, x);
    miny = std::min(miny, y);
    maxx = std::max(maxx, x);
    maxy = std::max(maxy, y);
  };
  for (const auto& e : doc.elements) {
    extend(e->x, e->y);
    extend(e->x + e->width, e->y + e->height);
  }
  for (const auto& t : doc.texts) {
    extend(t->x, t->y);
    extend(t->x + t->width, t->y + t->height);
  }
  for (const auto& w : doc.wires) {
    extend(w->x1, w->y1);
    extend(w->x2, w->y2);
  }
  DrawingBounds b{std::max(0, minx - 20), std::max(0, miny - 20), maxx + 20, maxy + 20};
  if (b.right <= b.left || b.bottom <= b.top) return std::nullopt;
  return b;
}

}  // namespace schematic
