// Which element terminals are electrically connected: terminals and wires mark the cells
// of a coarse map of the canvas (10 x 10 units each), touching cells are merged under one
// label, ground forces label 0, and the surviving labels are renumbered 1, 2, 3, ...
#pragma once

#include "schematic/drawing.h"

#include <cstdint>
#include <vector>

namespace schematic {

// The analysis variant joins a battery's two terminals (a short circuit for the
// small-signal analysis); the simulation variant keeps them apart.
enum class NodeVariant { analysis = 0, simulation = 1 };

// 160 columns x 120 rows.  Labels are 32-bit, so however many provisional labels a
// drawing needs, nets never merge by wrapping onto one another or onto ground.
class NodeMap {
 public:
  static constexpr int kColumns = kCanvasWidth / 10;
  static constexpr int kRows = kCanvasHeight / 10;
  static constexpr int32_t kEmpty = -1;
  static constexpr int32_t kGround = 0;

  NodeMap() : cells_(static_cast<std::size_t>(kColumns * kRows), kEmpty) {}
  // The cell of a drawing point, when it lies on the canvas.
  static bool cell_of(int x, int y, int& column, int& row);
  int32_t at(int column, int row) const { return cells_[index(column, row)]; }
  void set(int column, int row, int32_t v) { cells_[index(column, row)] = v; }
  // Every cell holding `from` gets `to`.
  void merge(int32_t from, int32_t to);

 private:
  static std::size_t index(int column, int row) { return static_cast<std::size_t>(row * kColumns + column); }
  std::vector<int32_t> cells_;
};

// Where a number is shown: up and to the right of the top-most cell of the left-most
// column in which it occurs.
struct NodeMark {
  int32_t value;
  int column, row;
};

struct NodeNumbering {
  NodeMap map;
  std::vector<NodeMark> marks;  // column by column, each from the top
};

// Numbers the nodes and writes every element's node fields.  A terminal or wire point
// off the canvas (possible after a paste near its edge, or from a file) touches no cell:
// such a terminal is connected to nothing and gets a number of its own, and the parts of
// wires off the canvas connect nothing.  A ground symbol that touches nothing keeps
// `kNoNode` in its node field.
NodeNumbering number_nodes(SchematicDocument& doc, NodeVariant variant);

}  // namespace schematic
