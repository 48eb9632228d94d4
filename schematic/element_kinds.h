// The nineteen kinds of circuit element the editor places, with their pictures'
// geometry: size, terminal positions and label offset of every orientation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace schematic {

// The kind is the Get menu command number minus 10.
enum ElementKind : int16_t {
  kConductance = 0,
  kCapacitor = 1,
  kInductor = 2,
  kVoltageSource = 3,
  kCurrentSource = 4,
  kOpAmp = 5,
  kVCVS = 6,
  kCCCS = 7,
  kCCVS = 8,
  kVCCS = 9,
  kMutualInductance = 10,
  kTransformer = 11,
  kGround = 12,
  kOutputMarker = 13,
  kBjtNpn = 14,
  kBjtPnp = 15,
  kMosN = 16,
  kMosP = 17,
  kBattery = 18,
};

inline constexpr int kKindCount = 19;

// Which edit dialog an element kind opens (none for ground and the output marker).
enum class EditDialog { none, dialog_0, dialog_1, dialog_2, dialog_3 };

struct KindInfo {
  int menu_command;           // 10-28
  std::string_view menu_text;  // as on the Get menu
  std::string_view letter;     // first character(s) of every name of the kind
  std::string_view picture;    // picture name stem: RES, COND, ...
  int pictures;                // orientations
  int terminals;
  int values;                  // edit fields used
  EditDialog dialog;
};

// Geometry of one picture (DRES_0, DOP_3, ...): offsets from the picture's top-left
// corner; entries for terminals beyond the kind's count are 0.
struct PictureGeometry {
  std::array<int16_t, 4> term_x{};
  std::array<int16_t, 4> term_y{};
  int16_t label_x = 0, label_y = 0;
  int16_t width = 0, height = 0;
};

constexpr bool valid_kind(int kind) { return kind >= 0 && kind < kKindCount; }

// Table row of a kind; `kind` must be valid.
const KindInfo& kind_info(int kind);
// True when `variant` is one of the kind's pictures.
bool valid_variant(int kind, int variant);
// Geometry of a kind's picture; `kind` and `variant` must be valid.
const PictureGeometry& picture_geometry(int kind, int variant);
// "RES_0", "OP_3", ...: the picture's name (its geometry's name has a "D" in front).
std::string picture_name(int kind, int variant);

}  // namespace schematic
