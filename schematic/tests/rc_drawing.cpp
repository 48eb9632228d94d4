// The RC drawing of the netlist example, built element by element as the tests need it.
#include "rc_drawing.h"

namespace schematic::testing {

// Builds test drawings through the editor's own steps, so records get their names and list places
// as they do for a user. place turns the pending element until it shows the wanted variant, which
// must be one that turning reaches, or the loop does not end. build_rc_drawing fixes the element
// order that tests index by.
ElementRecord& place(SchematicDocument& doc, EditorState& ed, int kind, int variant, int x, int y) {
  init_element(ed.placing, kind, doc);
  while (ed.placing.variant != variant) rotate_element(ed.placing);
  ed.placing.x = static_cast<int16_t>(x);
  ed.placing.y = static_cast<int16_t>(y);
  commit_placed_element(doc, ed);
  return *doc.elements.back();
}

WireRecord& add_wire(SchematicDocument& doc, int x1, int y1, int x2, int y2) {
  auto w = new_wire_record();
  w->x1 = static_cast<int16_t>(x1);
  w->y1 = static_cast<int16_t>(y1);
  w->x2 = static_cast<int16_t>(x2);
  w->y2 = static_cast<int16_t>(y2);
  append_wire(doc, std::move(w));
  return *doc.wires.back();
}

void build_rc_drawing(SchematicDocument& doc) {
  EditorState ed;
  place(doc, ed, kVoltageSource, 0, 100, 100);  // terminals (110,100) +, (110,160)
  place(doc, ed, kConductance, 0, 110, 90);     // (110,100) - (170,100)
  place(doc, ed, kCapacitor, 1, 160, 100);      // (170,100) - (170,160)
  place(doc, ed, kGround, 0, 100, 160);         // (110,160)
  place(doc, ed, kOutputMarker, 0, 170, 90);    // (170,100)
  // Joins the lower ends of V1 and C1, which puts C1 on the ground node too.
  add_wire(doc, 110, 160, 170, 160);
}

}  // namespace schematic::testing
