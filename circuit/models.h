// Built-in op-amp and conveyor parts: a device whose type names one is modelled with
// that part's parameters instead of the editable family record.
#pragma once

#include <string_view>

#include "circuit/store.h"

namespace zeko {

// OAXXX = the OA record, or the named part's set when the type names one exactly.
int SELECT_OP_AMP(Circuit& c, std::string_view type);
// CCXXX = the CC record, or the named part's set.
int SELECT_CC(Circuit& c, std::string_view type);

// The valid levels of each family (the model menus refuse anything else).
constexpr int kOpAmpLevels = 5;
constexpr int kConveyorLevels = 4;
constexpr int kResistorLevels = 2;
constexpr int kCapacitorLevels = 1;
constexpr int kSourceLevels = 2;

}  // namespace zeko
