// The editor's internal clipboard (cut, copy, paste and delete of the selected items),
// the hit test of a point against a wire, and the bounding box of the whole drawing.
#pragma once

#include "schematic/drawing.h"

#include <optional>

namespace schematic {

// Selected items (elements, texts, wires) move to the emptied clipboard lists.
void cut_selection(SchematicDocument& doc);
// Copies of the selected items go to the emptied clipboard lists; the items stay.
void copy_selection(SchematicDocument& doc);
void delete_selection(SchematicDocument& doc);
// Appends copies of the clipboard items moved by (snapped point - view offset -
// reference point); the clipboard keeps its items for the next paste.
void paste_clipboard(SchematicDocument& doc, Point16 snapped_point, Point16 view_offset);
bool clipboard_empty(const SchematicDocument& doc);

bool point_on_wire(int x, int y, const WireRecord& w);

struct DrawingBounds {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};
// The drawing's extent with a margin of 20; nothing for a drawing without items.
std::optional<DrawingBounds> drawing_bounds(const SchematicDocument& doc);

}  // namespace schematic
