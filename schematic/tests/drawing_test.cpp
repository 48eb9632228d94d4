// The element kinds' table and the drawing model: names, values, rotation, list operations.
#include "schematic/drawing.h"

#include "rc_drawing.h"

#include <gtest/gtest.h>

namespace schematic {
namespace {

using testing::place;

// The expected geometry of one picture. Terminals are in pixels from the picture's corner and in
// the order of the kind's terminals; an empty name means that the name is not checked.
struct PictureCase {
  int kind, variant;
  const char* name;
  int w, h;
  std::vector<std::pair<int, int>> terminals;
  int label_x, label_y;
};

TEST(ElementKinds, EveryPictureHasItsGeometry) {
  const std::vector<std::pair<int, int>> hz{{0, 10}, {60, 10}}, vt{{10, 0}, {10, 60}};
  const std::vector<std::pair<int, int>> ctl0{{40, 0}, {40, 60}, {0, 10}, {0, 50}}, ctl1{{10, 0}, {10, 60}, {50, 10}, {50, 50}};
  const std::vector<std::pair<int, int>> coils{{10, 0}, {10, 60}, {40, 0}, {40, 60}};
  // The op amp's variants 4 to 7 repeat 0 to 3 with the second and third terminals exchanged: OP_0
  // has (0, 50) then (0, 10), OP_4 the reverse. MUT_1 likewise exchanges the last two terminals of
  // MUT_0.
  std::vector<PictureCase> cases = {
      {kConductance, 0, "RES_0", 60, 20, hz, 30, -16},   {kConductance, 1, "RES_1", 20, 60, vt, 24, 30},
      {kCapacitor, 0, "COND_0", 60, 20, hz, 30, -16},    {kCapacitor, 1, "COND_1", 20, 60, vt, 24, 30},
      {kInductor, 0, "INDUT_0", 60, 20, hz, 30, -16},    {kInductor, 1, "INDUT_1", 20, 60, vt, 24, 30},
      {kOpAmp, 0, "OP_0", 80, 60, {{80, 30}, {0, 50}, {0, 10}}, 30, -16},
      {kOpAmp, 1, "OP_1", 60, 80, {{30, 80}, {10, 0}, {50, 0}}, -16, 50},
      {kOpAmp, 2, "OP_2", 80, 60, {{0, 30}, {80, 10}, {80, 50}}, 30, -16},
      {kOpAmp, 3, "OP_3", 60, 80, {{30, 0}, {50, 80}, {10, 80}}, -16, 50},
      {kOpAmp, 4, "OP_4", 80, 60, {{80, 30}, {0, 10}, {0, 50}}, 30, -16},
      {kOpAmp, 5, "OP_5", 60, 80, {{30, 80}, {50, 0}, {10, 0}}, -16, 50},
      {kOpAmp, 6, "OP_6", 80, 60, {{0, 30}, {80, 50}, {80, 10}}, 30, -16},
      {kOpAmp, 7, "OP_7", 60, 80, {{30, 0}, {10, 80}, {50, 80}}, -16, 50},
      {kMutualInductance, 0, "MUT_0", 40, 60, coils, 50, 30},
      {kMutualInductance, 1, "MUT_1", 40, 60, {{10, 0}, {10, 60}, {40, 60}, {40, 0}}, 50, 30},
      {kTransformer, 0, "TRAN_0", 40, 60, coils, 50, 30},
      {kGround, 0, "GND_0", 20, 20, {{10, 0}}, 0, 0},
      {kOutputMarker, 0, "VOUT_0", 20, 20, {{0, 10}}, 0, 0},
      {kOutputMarker, 1, "VOUT_1", 20, 20, {{10, 0}}, 0, 0},
      {kOutputMarker, 2, "VOUT_2", 20, 20, {{20, 10}}, 0, 0},
      {kOutputMarker, 3, "VOUT_3", 20, 20, {{10, 20}}, 0, 0},
  };
  // Sources and batteries stand upright in even variants and lie flat in odd ones, the opposite of
  // the conductance, capacitor and inductor rows above.
  for (int k : {kVoltageSource, kCurrentSource, kBattery})
    for (int v = 0; v < 4; ++v) cases.push_back({k, v, "", v % 2 ? 60 : 20, v % 2 ? 20 : 60, v % 2 ? hz : vt, v % 2 ? 30 : 24, v % 2 ? -16 : 30});
  for (int k : {kVCVS, kCCCS, kCCVS, kVCCS}) {
    cases.push_back({k, 0, "", 50, 60, ctl0, 50, 40});
    cases.push_back({k, 1, "", 50, 60, ctl1, 50, 40});
  }
  // From variant 0 to 3 the middle terminal goes round the picture by quarter turns: left, top,
  // right, bottom. Variants 4 to 7 repeat these with the first and third terminals exchanged, so
  // variant 4 is variant 0 mirrored top to bottom.
  const std::vector<std::vector<std::pair<int, int>>> tr = {
      {{40, 0}, {0, 20}, {40, 40}}, {{40, 40}, {20, 0}, {0, 40}}, {{0, 40}, {40, 20}, {0, 0}}, {{0, 0}, {20, 40}, {40, 0}},
      {{40, 40}, {0, 20}, {40, 0}}, {{0, 40}, {20, 0}, {40, 40}}, {{0, 0}, {40, 20}, {0, 40}}, {{40, 0}, {20, 40}, {0, 0}}};
  const std::pair<int, int> tr_label[] = {{40, 20}, {20, 45}, {30, 0}, {30, 30}, {40, 20}, {20, 45}, {30, 0}, {30, 30}};
  // The MOS pictures' upright variants keep their label clear of the drain and source leads.
  const std::pair<int, int> mos_label[] = {{44, 14}, {20, 45}, {30, 0}, {30, 30}, {44, 14}, {20, 45}, {30, 0}, {30, 30}};
  for (int k : {kBjtNpn, kBjtPnp, kMosN, kMosP})
    for (int v = 0; v < 8; ++v) {
      const auto label = k == kMosN || k == kMosP ? mos_label[v] : tr_label[v];
      cases.push_back({k, v, "", 40, 40, tr[v], label.first, label.second});
    }

  int pictures = 0;
  for (int k = 0; k < kKindCount; ++k) pictures += kind_info(k).pictures;
  // The 22 rows written out, 3 x 4 for sources and batteries, 4 x 2 for controlled sources and 4 x
  // 8 for transistors make 74. A picture added to the table without a row here breaks the match.
  EXPECT_EQ(pictures, 74);
  EXPECT_EQ(cases.size(), 74u);

  for (const auto& c : cases) {
    SCOPED_TRACE(picture_name(c.kind, c.variant));
    if (*c.name) {
      EXPECT_EQ(picture_name(c.kind, c.variant), c.name);
    }
    // Stops the test before the geometry is fetched for a variant the table does not have.
    ASSERT_TRUE(valid_variant(c.kind, c.variant));
    const PictureGeometry& g = picture_geometry(c.kind, c.variant);
    EXPECT_EQ(g.width, c.w);
    EXPECT_EQ(g.height, c.h);
    EXPECT_EQ(g.label_x, c.label_x);
    EXPECT_EQ(g.label_y, c.label_y);
    ASSERT_EQ(static_cast<int>(c.terminals.size()), kind_info(c.kind).terminals);
    // All four slots are compared, since kinds with fewer terminals must leave the rest at (0, 0).
    for (int t = 0; t < 4; ++t) {
      const auto want = t < static_cast<int>(c.terminals.size()) ? c.terminals[t] : std::pair<int, int>{0, 0};
      EXPECT_EQ(g.term_x[t], want.first) << t;
      EXPECT_EQ(g.term_y[t], want.second) << t;
    }
  }
  // Variants count from 0, so the transformer's single picture leaves 1 out of range; kinds run
  // from 0 to 18, which puts 19 just past the end.
  EXPECT_FALSE(valid_variant(kTransformer, 1));
  EXPECT_FALSE(valid_variant(19, 0));
  EXPECT_FALSE(valid_variant(kOpAmp, -1));
}

TEST(ElementKinds, TableRows) {
  // The three arrays are indexed by kind, so a new or moved kind needs its entry at the same place
  // in each.
  const std::string letters[] = {"G", "C", "L", "V", "I", "O", "E", "F", "Y", "H", "K", "N", "_G", "_V", "Q", "Q", "M", "M", "B"};
  const int terminals[] = {2, 2, 2, 2, 2, 3, 4, 4, 4, 4, 4, 4, 1, 1, 3, 3, 3, 3, 2};
  const int values[] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 3, 1, 0, 0, 2, 2, 2, 2, 1};
  for (int k = 0; k < kKindCount; ++k) {
    EXPECT_EQ(kind_info(k).menu_command, k + 10);
    EXPECT_EQ(kind_info(k).letter, letters[k]);
    EXPECT_EQ(kind_info(k).terminals, terminals[k]);
    EXPECT_EQ(kind_info(k).values, values[k]);
  }
  EXPECT_EQ(kind_info(kOutputMarker).menu_text, "V out ");
}

TEST(Drawing, NamingPerKindCounter) {
  SchematicDocument doc;
  EditorState ed;
  EXPECT_EQ(place(doc, ed, kConductance, 0, 0, 0).name, "G1");
  EXPECT_EQ(place(doc, ed, kConductance, 0, 0, 0).name, "G2");
  EXPECT_EQ(place(doc, ed, kBjtNpn, 0, 0, 0).name, "Q1");
  // Counters belong to the kind, not to the letter: NPN and PNP both use Q, and each starts at Q1,
  // so names may repeat within a drawing.
  EXPECT_EQ(place(doc, ed, kBjtPnp, 0, 0, 0).name, "Q1");
  EXPECT_EQ(place(doc, ed, kGround, 0, 0, 0).name, "_G1");
  EXPECT_EQ(place(doc, ed, kGround, 0, 0, 0).name, "_G2");
  EXPECT_EQ(doc.clean, 0);
}

TEST(Drawing, InitialValuesAndSymbolicFlag) {
  SchematicDocument doc;
  for (int k = 0; k < kKindCount; ++k) {
    ElementRecord e;
    init_element(e, k, doc);
    // Only the independent voltage and current sources start as numbers; the other kinds start as
    // symbols.
    EXPECT_EQ(e.symbolic, (k == kVoltageSource || k == kCurrentSource) ? 0 : 1) << k;
    EXPECT_EQ(e.values, (std::array<double, 3>{1, 1, 1}));
    EXPECT_EQ(e.ghost_x, kNoGhost);
    EXPECT_EQ(e.variant, 0);
    EXPECT_EQ(e.width, picture_geometry(k, 0).width);
  }
  ElementRecord v;
  init_element(v, kVoltageSource, doc);
  // A numeric element shows its first value and a symbolic one its name.
  EXPECT_EQ(element_label(v), "1");
  v.values[0] = 1.5e-9;
  EXPECT_EQ(element_label(v), "1.5e-09");
  v.symbolic = 1;
  // Still V1 although the loop above already set up a voltage source with this document:
  // init_element takes a name without using up the number. Committing the element does that.
  EXPECT_EQ(element_label(v), "V1");
}

TEST(Drawing, RotationWrapsAndCarriesGeometry) {
  SchematicDocument doc;
  EditorState ed;
  init_element(ed.placing, kOpAmp, doc);
  // Three turns lead from OP_0 to OP_3, and size and label position must follow the variant: 80 x
  // 60 becomes 60 x 80.
  for (int i = 0; i < 3; ++i) rotate_element(ed.placing);
  EXPECT_EQ(ed.placing.variant, 3);
  EXPECT_EQ(ed.placing.width, 60);
  EXPECT_EQ(ed.placing.height, 80);
  EXPECT_EQ(ed.placing.label_x, -16);
  commit_placed_element(doc, ed);
  EXPECT_EQ(ed.placing.variant, 3);  // placing goes on in the same orientation
  // The commit used up O1, so the element now being placed has the next name.
  EXPECT_EQ(ed.placing.name, "O2");
  // Variant 3 plus five turns is 8, which wraps to 0 with the op amp's eight pictures. The
  // transformer has one picture, so a single turn already brings it back to 0.
  for (int i = 0; i < 5; ++i) rotate_element(ed.placing);
  EXPECT_EQ(ed.placing.variant, 0);
  init_element(ed.placing, kTransformer, doc);
  rotate_element(ed.placing);
  EXPECT_EQ(ed.placing.variant, 0);
}

TEST(Drawing, SecondOutputMarkerReplacesTheFirst) {
  SchematicDocument doc;
  EditorState ed;
  place(doc, ed, kOutputMarker, 0, 10, 10);
  place(doc, ed, kConductance, 0, 50, 50);
  place(doc, ed, kOutputMarker, 2, 100, 100);
  // Three were placed and two remain, because a drawing holds one placed output marker. The new
  // one is appended and not put in the old one's slot, and its name _V2 shows that the replaced
  // marker's number is not reused.
  ASSERT_EQ(doc.elements.size(), 2u);
  EXPECT_EQ(doc.elements[0]->kind, kConductance);
  EXPECT_EQ(doc.elements[1]->name, "_V2");
  EXPECT_EQ(doc.output_marker, doc.elements[1].get());
}

TEST(Drawing, ListOperationsKeepOrderAndIdentity) {
  SchematicDocument doc;
  EditorState ed;
  // These references stay valid while the list changes, because the list holds pointers to the
  // elements and moving a pointer does not move its element.
  auto& a = place(doc, ed, kConductance, 0, 0, 0);
  auto& b = place(doc, ed, kCapacitor, 0, 0, 0);
  ElementRecord stranger;
  // An element that is not in the list gives null and leaves the list as it was.
  EXPECT_EQ(unlink_element(doc, &stranger), nullptr);
  // Unlinking hands ownership to the caller, so the element lives on and can be appended again,
  // this time at the end.
  auto taken = unlink_element(doc, &a);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->name, "G1");
  ASSERT_EQ(doc.elements.size(), 1u);
  EXPECT_EQ(doc.elements[0].get(), &b);
  append_element(doc, std::move(taken));
  EXPECT_EQ(doc.elements[1]->name, "G1");
  EXPECT_FALSE(has_selection(doc));
  // A selected wire alone counts as a selection; no element is selected here.
  testing::add_wire(doc, 0, 0, 10, 0).selected = 1;
  EXPECT_TRUE(has_selection(doc));
  clear_selection(doc);
  EXPECT_FALSE(has_selection(doc));
}

}  // namespace
}  // namespace schematic
