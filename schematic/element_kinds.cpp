/*
 * Answers questions about element kinds from two fixed tables. One has a row per kind with names
 * and counts; the other has a geometry per kind and variant, built by make_geometry on the first
 * request and kept from then on. Callers get references into these tables, so nothing is copied
 * and the references stay good while the program runs. Terminal order matters throughout: entry k
 * of a geometry is terminal k of the element.
 */
#include "schematic/element_kinds.h"

#include <vector>

namespace schematic {

namespace {

// Rows stand in ElementKind order, because the kind is used directly as the index. The picture
// count must equal the number of geometries make_geometry returns for the kind, since
// valid_variant checks against this count while picture_geometry indexes that list. The leading
// "_" of "_G" and "_V" is what is_hidden_name looks for.
constexpr std::array<KindInfo, kKindCount> kKinds{{
    {10, "Conductance", "G", "RES", 2, 2, 1, EditDialog::dialog_1},
    {11, "Capacitor", "C", "COND", 2, 2, 1, EditDialog::dialog_1},
    {12, "Inductor", "L", "INDUT", 2, 2, 1, EditDialog::dialog_1},
    {13, "Voltage Source", "V", "GENV", 4, 2, 1, EditDialog::dialog_1},
    {14, "Current Source", "I", "GENC", 4, 2, 1, EditDialog::dialog_1},
    {15, "Op Amp", "O", "OP", 8, 3, 0, EditDialog::dialog_0},
    {16, "VCVS", "E", "VCVS", 2, 4, 1, EditDialog::dialog_1},
    {17, "CCCS", "F", "CCCS", 2, 4, 1, EditDialog::dialog_1},
    {18, "CCVS", "Y", "CCVS", 2, 4, 1, EditDialog::dialog_1},
    {19, "VCCS", "H", "VCCS", 2, 4, 1, EditDialog::dialog_1},
    {20, "Mutual Ind.", "K", "MUT", 2, 4, 3, EditDialog::dialog_3},
    {21, "Transformer", "N", "TRAN", 1, 4, 1, EditDialog::dialog_1},
    {22, "Gnd", "_G", "GND", 1, 1, 0, EditDialog::none},
    {23, "V out ", "_V", "VOUT", 4, 1, 0, EditDialog::none},
    {24, "BJT_NPN", "Q", "BJTN", 8, 3, 2, EditDialog::dialog_2},
    {25, "BJT_PNP", "Q", "BJTP", 8, 3, 2, EditDialog::dialog_2},
    {26, "MOS_N", "M", "MOSN", 8, 3, 2, EditDialog::dialog_2},
    {27, "MOS_P", "M", "MOSP", 8, 3, 2, EditDialog::dialog_2},
    {28, "Battery", "B", "BATT", 4, 2, 1, EditDialog::dialog_1},
}};

// Takes at most four terminals, the size of the arrays; entries not given stay 0.
PictureGeometry geo(std::initializer_list<std::pair<int, int>> terms, int lx, int ly, int w, int h) {
  PictureGeometry g;
  int k = 0;
  for (auto [x, y] : terms) {
    g.term_x[k] = static_cast<int16_t>(x);
    g.term_y[k] = static_cast<int16_t>(y);
    ++k;
  }
  g.label_x = static_cast<int16_t>(lx);
  g.label_y = static_cast<int16_t>(ly);
  g.width = static_cast<int16_t>(w);
  g.height = static_cast<int16_t>(h);
  return g;
}

// A label offset of -16 lies above the picture's top edge; 24 lies just right of a picture 20
// wide.
const PictureGeometry kHorizontal = geo({{0, 10}, {60, 10}}, 30, -16, 60, 20);
const PictureGeometry kVertical = geo({{10, 0}, {10, 60}}, 24, 30, 20, 60);

std::vector<PictureGeometry> make_geometry(int kind) {
  switch (kind) {
    case kConductance:
    case kCapacitor:
    case kInductor:
      return {kHorizontal, kVertical};
    case kVoltageSource:
    case kCurrentSource:
    case kBattery:
      // These kinds start standing, whereas the three above start lying. Variants 2 and 3 repeat
      // the offsets of 0 and 1, terminal order included.
      return {kVertical, kHorizontal, kVertical, kHorizontal};
    // Terminal 0 is the output, 1 the "+" input and 2 the "-" input. Variant 1 is a quarter turn,
    // (x, y) to (60 - y, x), which takes the output from (80, 30) to (30, 80). Variants 4 to 7
    // repeat 0 to 3 with the inputs exchanged.
    case kOpAmp: {
      // Even variants lie (80 x 60), odd ones stand (60 x 80).
      return {
          geo({{80, 30}, {0, 50}, {0, 10}}, 30, -16, 80, 60),
          geo({{30, 80}, {10, 0}, {50, 0}}, -16, 50, 60, 80),
          geo({{0, 30}, {80, 10}, {80, 50}}, 30, -16, 80, 60),
          geo({{30, 0}, {50, 80}, {10, 80}}, -16, 50, 60, 80),
          geo({{80, 30}, {0, 10}, {0, 50}}, 30, -16, 80, 60),
          geo({{30, 80}, {50, 0}, {10, 0}}, -16, 50, 60, 80),
          geo({{0, 30}, {80, 50}, {80, 10}}, 30, -16, 80, 60),
          geo({{30, 0}, {10, 80}, {50, 80}}, -16, 50, 60, 80),
      };
    }
    // Terminals 0 and 1 are the output, 2 and 3 the control side; variant 1 mirrors x to 50 - x.
    case kVCVS:
    case kCCCS:
    case kCCVS:
    case kVCCS:
      return {geo({{40, 0}, {40, 60}, {0, 10}, {0, 50}}, 50, 40, 50, 60),
              geo({{10, 0}, {10, 60}, {50, 10}, {50, 50}}, 50, 40, 50, 60)};
    // Turning only exchanges terminals 2 and 3, which reverses the second coil.
    case kMutualInductance:
      return {geo({{10, 0}, {10, 60}, {40, 0}, {40, 60}}, 50, 30, 40, 60),
              geo({{10, 0}, {10, 60}, {40, 60}, {40, 0}}, 50, 30, 40, 60)};
    case kTransformer:
      return {geo({{10, 0}, {10, 60}, {40, 0}, {40, 60}}, 50, 30, 40, 60)};
    case kGround:
      return {geo({{10, 0}}, 0, 0, 20, 20)};
    case kOutputMarker:
      return {geo({{0, 10}}, 0, 0, 20, 20), geo({{10, 0}}, 0, 0, 20, 20),
              geo({{20, 10}}, 0, 0, 20, 20), geo({{10, 20}}, 0, 0, 20, 20)};
    case kMosN:
    case kMosP: {
      // The bipolar geometry, with the label of the two upright pictures moved clear of
      // the drain and source leads, which run down the right edge there.
      std::vector<PictureGeometry> g = make_geometry(kBjtNpn);
      for (int v : {0, 4}) {
        g[v].label_x = 44;
        g[v].label_y = 14;
      }
      return g;
    }
    // Variants 4 to 7 repeat 0 to 3 with terminals 0 and 2 exchanged and the labels unchanged.
    default:  // the bipolar transistors
      return {
          geo({{40, 0}, {0, 20}, {40, 40}}, 40, 20, 40, 40),
          geo({{40, 40}, {20, 0}, {0, 40}}, 20, 45, 40, 40),
          geo({{0, 40}, {40, 20}, {0, 0}}, 30, 0, 40, 40),
          geo({{0, 0}, {20, 40}, {40, 0}}, 30, 30, 40, 40),
          geo({{40, 40}, {0, 20}, {40, 0}}, 40, 20, 40, 40),
          geo({{0, 40}, {20, 0}, {40, 40}}, 20, 45, 40, 40),
          geo({{0, 0}, {40, 20}, {0, 40}}, 30, 0, 40, 40),
          geo({{40, 0}, {20, 40}, {0, 0}}, 30, 30, 40, 40),
      };
  }
}

const std::array<std::vector<PictureGeometry>, kKindCount>& all_geometry() {
  static const auto table = [] {
    std::array<std::vector<PictureGeometry>, kKindCount> t;
    for (int k = 0; k < kKindCount; ++k) t[k] = make_geometry(k);
    return t;
  }();
  return table;
}

}  // namespace

// A negative kind becomes a huge index in the cast, so at() throws for it as it does for 19.
const KindInfo& kind_info(int kind) { return kKinds.at(static_cast<std::size_t>(kind)); }

bool valid_variant(int kind, int variant) {
  // The kind is tested first because the index into kKinds is unchecked.
  return valid_kind(kind) && variant >= 0 && variant < kKinds[kind].pictures;
}

const PictureGeometry& picture_geometry(int kind, int variant) {
  return all_geometry().at(static_cast<std::size_t>(kind)).at(static_cast<std::size_t>(variant));
}

std::string picture_name(int kind, int variant) {
  // Kind 18 with variant 1 gives "BATT_1"; the variant is not checked here.
  return std::string(kind_info(kind).picture) + "_" + std::to_string(variant);
}

}  // namespace schematic
