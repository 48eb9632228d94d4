// The RC drawing of the netlist example: V1, G1, C1, a ground symbol and an output
// marker, in this order of placement, and one wire from V1's lower terminal to C1's.
#pragma once

#include "schematic/drawing.h"

namespace schematic::testing {

void build_rc_drawing(SchematicDocument& doc);
// Places an element of `kind` and `variant` at (x, y) as the editor would.
ElementRecord& place(SchematicDocument& doc, EditorState& ed, int kind, int variant, int x, int y);
WireRecord& add_wire(SchematicDocument& doc, int x1, int y1, int x2, int y2);

}  // namespace schematic::testing
