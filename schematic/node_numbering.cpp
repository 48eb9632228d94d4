/*
 * Finds the connected nets of a drawing by spreading labels over a map of cells and merging labels
 * that meet. Terminals are labelled first, then wires join cells, then ground symbols pull their
 * nets to 0, and only then are the labels closed up and copied into the element records. Labels of
 * terminals off the canvas live in a separate table, so merging and renumbering must cover both
 * stores.
 */
#include "schematic/node_numbering.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace schematic {

bool NodeMap::cell_of(int x, int y, int& column, int& row) {
  // Negative values must be refused before the division, which rounds toward zero: -5 / 10 would
  // give column 0. The outputs hold a valid cell only when the result is true.
  if (x < 0 || y < 0) return false;
  column = x / 10;
  row = y / 10;
  return column < kColumns && row < kRows;
}

void NodeMap::merge(int32_t from, int32_t to) {
  if (from == to) return;
  for (int32_t& c : cells_)
    if (c == from) c = to;
}

namespace {

class Numberer {
 public:
  explicit Numberer(NodeNumbering& out) : out_(out) {}

  // Terminals: the cell gets the counter when empty; the counter moves on in any case.
  void mark_terminal(const ElementRecord* e, int k) {
    int c, r;
    if (NodeMap::cell_of(e->terminal_x(k), e->terminal_y(k), c, r)) {
      // A second terminal in the same cell keeps the label already there, which is how touching
      // terminals connect without a wire.
      if (map().at(c, r) == NodeMap::kEmpty) map().set(c, r, counter_);
    } else {
      off_canvas_[{e, k}] = counter_;
    }
    ++counter_;
  }

  // Gives nothing when no terminal or wire has labelled the cell, as for a ground symbol standing
  // alone.
  std::optional<int32_t> terminal_label(const ElementRecord* e, int k) const {
    int c, r;
    if (NodeMap::cell_of(e->terminal_x(k), e->terminal_y(k), c, r)) {
      const int32_t v = out_.map.at(c, r);
      if (v == NodeMap::kEmpty) return std::nullopt;
      return v;
    }
    if (auto it = off_canvas_.find({e, k}); it != off_canvas_.end()) return it->second;
    return std::nullopt;
  }

  void merge(int32_t from, int32_t to) {
    map().merge(from, to);
    for (auto& [key, v] : off_canvas_)
      if (v == from) v = to;
  }

  // Wires: a cell taken receives the counter when empty.
  std::optional<int32_t> take(int x, int y) {
    int c, r;
    if (!NodeMap::cell_of(x, y, c, r)) return std::nullopt;
    if (map().at(c, r) == NodeMap::kEmpty) map().set(c, r, counter_++);
    return map().at(c, r);
  }

  // One step along a straight wire: the cell at (x, y) and its neighbour at (nx, ny).
  void join_step(int x, int y, int nx, int ny) {
    // The label of the first cell wins, so it travels along the wire: an empty neighbour takes it,
    // and a different label there is merged into it across the whole map.
    const auto a = take(x, y);
    int c, r;
    if (!a || !NodeMap::cell_of(nx, ny, c, r)) return;
    const int32_t b = map().at(c, r);
    if (b == NodeMap::kEmpty)
      map().set(c, r, *a);
    else if (b != *a)
      merge(b, *a);
  }

  void wire(const WireRecord& w) {
    if (w.x1 == w.x2) {
      // The loop stops before the far end because each step also handles its neighbour: from 20 to
      // 50 the steps start at 20, 30 and 40, and the last one reaches 50. A wire of zero length
      // takes no cell.
      for (int y = std::min(w.y1, w.y2); y < std::max(w.y1, w.y2); y += 10) join_step(w.x1, y, w.x1, y + 10);
    } else if (w.y1 == w.y2) {
      for (int x = std::min(w.x1, w.x2); x < std::max(w.x1, w.x2); x += 10) join_step(x, w.y1, x + 10, w.y1);
    } else {
      // A slanted wire joins only its two ends; the cells it passes over stay untouched.
      const auto a = take(w.x1, w.y1);
      const auto b = take(w.x2, w.y2);
      if (a && b && *a != *b) merge(*b, *a);
    }
  }

  // The surviving labels become 1, 2, 3, ... in ascending order; 0 stays 0.
  void compact() {
    // Merging and unused counter values leave gaps. Labels 0, 2, 5 and 9 become 0, 1, 2 and 3;
    // empty cells hold -1 and are skipped.
    std::set<int32_t> present;
    for (int c = 0; c < NodeMap::kColumns; ++c)
      for (int r = 0; r < NodeMap::kRows; ++r)
        if (map().at(c, r) > 0) present.insert(map().at(c, r));
    for (const auto& [key, v] : off_canvas_)
      if (v > 0) present.insert(v);
    std::map<int32_t, int32_t> rank;
    int32_t n = 1;
    for (int32_t L : present) rank[L] = n++;
    for (int c = 0; c < NodeMap::kColumns; ++c)
      for (int r = 0; r < NodeMap::kRows; ++r)
        if (const int32_t v = map().at(c, r); v > 0) map().set(c, r, rank[v]);
    for (auto& [key, v] : off_canvas_)
      if (v > 0) v = rank[v];
  }

 private:
  NodeMap& map() { return out_.map; }
  NodeNumbering& out_;
  int32_t counter_ = 1;
  std::map<std::pair<const ElementRecord*, int>, int32_t> off_canvas_;
};

int16_t to_node_field(std::optional<int32_t> v) {
  if (!v) return kNoNode;
  // The record's field has 16 bits, so a larger number is held at 32767 instead of wrapping to a
  // negative one.
  return static_cast<int16_t>(std::min<int32_t>(*v, std::numeric_limits<int16_t>::max()));
}

}  // namespace

NodeNumbering number_nodes(SchematicDocument& doc, NodeVariant variant) {
  NodeNumbering out;
  Numberer num(out);

  for (const auto& e : doc.elements) {
    // Ground symbols get no label of their own; they act on what the other items have marked.
    if (e->kind == kGround) continue;
    for (int k = 0; k < e->terminal_count(); ++k) num.mark_terminal(e.get(), k);
    if (variant == NodeVariant::analysis && e->kind == kBattery) {
      const auto l0 = num.terminal_label(e.get(), 0), l1 = num.terminal_label(e.get(), 1);
      if (l0 && l1 && *l0 != *l1) num.merge(*l1, *l0);
    }
  }
  for (const auto& w : doc.wires) num.wire(*w);
  // Grounds come after the wires because a wire step may replace the label it meets, and a 0 set
  // earlier could be overwritten by a positive label.
  for (const auto& e : doc.elements) {
    if (e->kind != kGround) continue;
    if (const auto l = num.terminal_label(e.get(), 0); l && *l != NodeMap::kGround) num.merge(*l, NodeMap::kGround);
  }
  num.compact();
  for (const auto& e : doc.elements) {
    for (int k = 0; k < 4; ++k)
      e->nodes[k] = k < e->terminal_count() ? to_node_field(num.terminal_label(e.get(), k)) : 0;
  }

  std::set<int32_t> shown;
  for (int c = 0; c < NodeMap::kColumns; ++c)
    for (int r = 0; r < NodeMap::kRows; ++r) {
      const int32_t v = out.map.at(c, r);
      // Scanning column by column makes the first cell found for a label the one its mark uses.
      // Ground's 0 is marked too; terminals off the canvas get no mark.
      if (v != NodeMap::kEmpty && shown.insert(v).second) out.marks.push_back({v, c, r});
    }
  return out;
}

}  // namespace schematic
