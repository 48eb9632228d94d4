// Node numbering of drawings into nets.
#include "schematic/node_numbering.h"

#include "rc_drawing.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace schematic {
namespace {

using testing::add_wire;
using testing::place;

using Nodes = std::vector<int>;
// Copies just the terminals the element has, so that unused entries of nodes cannot upset a
// comparison with the expected list.
Nodes nodes_of(const ElementRecord& e) {
  Nodes n;
  for (int k = 0; k < e.terminal_count(); ++k) n.push_back(e.nodes[k]);
  return n;
}

TEST(NodeNumbering, RcDrawing) {
  SchematicDocument doc;
  testing::build_rc_drawing(doc);
  // The numbers go into the elements themselves; the result carries the places where they are to
  // be shown.
  const auto result = number_nodes(doc, NodeVariant::analysis);
  EXPECT_EQ(nodes_of(*doc.elements[0]), (Nodes{1, 0}));  // V1
  EXPECT_EQ(nodes_of(*doc.elements[1]), (Nodes{1, 2}));  // G1
  EXPECT_EQ(nodes_of(*doc.elements[2]), (Nodes{2, 0}));  // C1
  EXPECT_EQ(nodes_of(*doc.elements[3]), (Nodes{0}));     // ground
  EXPECT_EQ(nodes_of(*doc.elements[4]), (Nodes{2}));     // output marker
  // Each number is shown once, at the left-most column's top-most cell.
  ASSERT_EQ(result.marks.size(), 3u);
  // Marks follow the scan, column by column and downwards, not the numbers: ground's 0 comes
  // between 1 and 2. A cell is 10 drawing units wide, so column 11 and row 10 stand for (110,
  // 100).
  EXPECT_EQ(result.marks[0].value, 1);
  EXPECT_EQ(result.marks[0].column, 11);
  EXPECT_EQ(result.marks[0].row, 10);
  EXPECT_EQ(result.marks[1].value, 0);
  EXPECT_EQ(result.marks[1].row, 16);
  EXPECT_EQ(result.marks[2].value, 2);
}

TEST(NodeNumbering, Fixtures) {
  struct Case {
    const char* name;
    std::function<void(SchematicDocument&, EditorState&)> build;
    // In order of placement, with the grounds included; wires have no entry.
    std::vector<Nodes> want;  // per element
    NodeVariant variant = NodeVariant::analysis;
  };
  const std::vector<Case> cases = {
      {"shorted resistor",
       [](auto& d, auto& e) {
         place(d, e, kConductance, 0, 100, 100);  // (100,110)-(160,110)
         add_wire(d, 100, 110, 100, 150);
         add_wire(d, 100, 150, 160, 150);
         add_wire(d, 160, 150, 160, 110);
       },
       {{1, 1}}},
      {"wire passing over a terminal",
       [](auto& d, auto& e) {
         place(d, e, kConductance, 0, 100, 100);  // (100,110)-(160,110)
         place(d, e, kCapacitor, 0, 160, 200);    // (160,210)-(220,210)
         add_wire(d, 100, 50, 100, 300);          // through G1's left terminal
         add_wire(d, 160, 110, 160, 210);
       },
       {{3, 1}, {1, 2}}},  // labels are ranked by their first value: G1's left net came last
      {"plus-shaped crossing",
       [](auto& d, auto& e) {
         // The wires cross at (200,100), where neither ends, and are joined all the same: G1's
         // right and C1's lower terminal both become 3.
         place(d, e, kConductance, 0, 0, 90);      // (0,100)-(60,100)
         place(d, e, kCapacitor, 1, 190, 0);       // (200,0)-(200,60)
         add_wire(d, 60, 100, 300, 100);           // horizontal through x = 200
         add_wire(d, 200, 60, 200, 200);           // vertical through y = 100
       },
       {{1, 3}, {2, 3}}},
      {"battery, analysis variant",
       [](auto& d, auto& e) {
         // The battery counts as a short here, so both its terminals are 2 and the capacitor goes
         // on from there.
         place(d, e, kConductance, 0, 0, 90);   // (0,100)-(60,100)
         place(d, e, kBattery, 0, 50, 100);     // (60,100)-(60,160)
         place(d, e, kCapacitor, 1, 50, 160);   // (60,160)-(60,220)
       },
       {{1, 2}, {2, 2}, {2, 3}}},
      {"battery, simulation variant",
       [](auto& d, auto& e) {
         // The same drawing, but the battery keeps two nodes, which moves the capacitor from 2, 3
         // to 3, 4.
         place(d, e, kConductance, 0, 0, 90);
         place(d, e, kBattery, 0, 50, 100);
         place(d, e, kCapacitor, 1, 50, 160);
       },
       {{1, 2}, {2, 3}, {3, 4}},
       NodeVariant::simulation},
      {"ground numbering without gaps",
       [](auto& d, auto& e) {
         place(d, e, kConductance, 0, 0, 90);     // (0,100)-(60,100)
         place(d, e, kConductance, 0, 100, 90);   // (100,100)-(160,100)
         place(d, e, kConductance, 0, 200, 90);   // (200,100)-(260,100)
         // The net that would have been 3 becomes 0 and the later ones close up: 4, 5, 6 turn into
         // 3, 4, 5. The second ground touches nothing, so it gets kNoNode and not 0.
         place(d, e, kGround, 0, 90, 100);        // on (100,100)
         place(d, e, kGround, 0, 400, 400);       // touches nothing
       },
       {{1, 2}, {0, 3}, {4, 5}, {0}, {kNoNode}}},
      {"slanted wire joins only its ends",
       [](auto& d, auto& e) {
         // The wire's ends meet both conductances' right terminals, which share node 2.
         place(d, e, kConductance, 0, 0, 90);   // (0,100)-(60,100)
         place(d, e, kConductance, 0, 100, 190);  // (100,200)-(160,200)
         place(d, e, kCapacitor, 1, 70, 140);   // (80,140)-(80,200): on the line, not an end
         add_wire(d, 60, 100, 160, 200);
       },
       {{1, 2}, {3, 2}, {4, 5}}},
      {"off the canvas",
       [](auto& d, auto& e) {
         // Terminals left of zero or past the right edge must not be looked up in the canvas's
         // cells, yet each still gets a number of its own.
         place(d, e, kConductance, 0, 1570, 100);  // (1570,110)-(1630,110)
         place(d, e, kCapacitor, 0, -30, 100);     // (-30,110)-(30,110)
         add_wire(d, 1590, 110, 2000, 110);        // leaves the canvas
         add_wire(d, -100, 300, 100, 300);
       },
       {{1, 2}, {3, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SchematicDocument doc;
    EditorState ed;
    c.build(doc, ed);
    number_nodes(doc, c.variant);
    // Stops before the loop below could index past the shorter list.
    ASSERT_EQ(doc.elements.size(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(nodes_of(*doc.elements[i]), c.want[i]) << i;
  }
}

TEST(NodeNumbering, ManyLabelsNeverWrapOntoOtherNets) {
  // 300 unconnected conductances hand out 600 provisional labels: more than a byte holds.
  SchematicDocument doc;
  EditorState ed;
  // A conductance is 60 long and the step is 70, so neighbours stay one cell apart and no two
  // terminals touch.
  for (int i = 0; i < 300; ++i) place(doc, ed, kConductance, 0, (i % 20) * 70, (i / 20) * 40);
  place(doc, ed, kGround, 0, 1390, 1000);  // grounds nothing the conductances touch
  number_nodes(doc, NodeVariant::analysis);
  std::set<int> seen;
  for (int i = 0; i < 300; ++i)
    for (int k = 0; k < 2; ++k) {
      const int n = doc.elements[i]->nodes[k];
      EXPECT_GT(n, 0);
      EXPECT_TRUE(seen.insert(n).second) << "node " << n << " shared";
    }
  // 600 different positive numbers with 600 as the largest leave no gap, and show that the idle
  // ground used up none.
  EXPECT_EQ(*seen.rbegin(), 600);
}

}  // namespace
}  // namespace schematic
