// Small drawings whose netlists the netlist tests check line by line.
#pragma once

#include "rc_drawing.h"

namespace schematic::testing {

// O1 with output node 3, + input 1, - input 2 (analysis numbering); G1 from ground to
// the output.
inline void build_op_amp_drawing(SchematicDocument& doc) {
  EditorState ed;
  place(doc, ed, kOpAmp, 2, 200, 100);     // out (200,130), + (280,110), - (280,150)
  place(doc, ed, kConductance, 0, 100, 120);  // (100,130)-(160,130)
  place(doc, ed, kGround, 0, 90, 130);     // on G1's left terminal
  add_wire(doc, 160, 130, 200, 130);
}

// NPN Q1: collector 3, base 2, emitter 0; Hgm 0.04, Gbe 0.001; G1 from node 1 to the base.
inline void build_transistor_drawing(SchematicDocument& doc) {
  EditorState ed;
  place(doc, ed, kConductance, 0, 140, 110);  // (140,120)-(200,120)
  ElementRecord& q = place(doc, ed, kBjtNpn, 0, 200, 100);  // C (240,100), B (200,120), E (240,140)
  q.values = {0.04, 0.001, 1.0};
  place(doc, ed, kGround, 0, 230, 140);
}

// K1 on nodes 1, 0 and 2, 0 with values 0.5, 1, 2, symbolic 0.
inline void build_mutual_drawing(SchematicDocument& doc) {
  EditorState ed;
  ElementRecord& k = place(doc, ed, kMutualInductance, 0, 200, 100);  // (210,100) (210,160) (240,100) (240,160)
  k.values = {0.5, 1, 2};
  k.symbolic = 0;
  place(doc, ed, kGround, 0, 200, 160);
  place(doc, ed, kGround, 0, 230, 160);
}

// G1, C1 and the battery B1 (9) in series, the battery's lower end grounded.
inline void build_battery_drawing(SchematicDocument& doc) {
  EditorState ed;
  place(doc, ed, kConductance, 0, 0, 90);                 // (0,100)-(60,100)
  place(doc, ed, kCapacitor, 1, 50, 100);                 // (60,100)-(60,160)
  place(doc, ed, kBattery, 0, 50, 160).values[0] = 9;     // (60,160)-(60,220)
  place(doc, ed, kGround, 0, 50, 220);
}

}  // namespace schematic::testing
