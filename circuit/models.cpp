#include "circuit/models.h"

#include <array>

namespace zeko {

namespace {

struct OpAmpPart {
  std::string_view name;
  OP_AMP_PARAMETERS p;
};

struct ConveyorPart {
  std::string_view name;
  CC_PARAMETERS p;
};

// GBP values are 2 pi times 1, 8, 1.1 and 3 Mrad/s, as single-precision numbers.
const std::array<OpAmpPart, 4> kOpAmps = {{
    {"OA741", {2, 75, 5, 1.5f, 0.5f, 200000, 6.28318f}},
    {"OA027", {6, 70, 0.01f, 0.001f, 0.007f, 1800000, 50.2654f}},
    {"OA032", {1000000, 75, 0.69f, 2e-6f, 1e-6f, 12000, 6.91150f}},
    {"OA351", {1000000, 75, 5, 0.05f, 0.025f, 200000, 18.8485f}},
}};

// Members in record order: RX, RY, RZ, CZ, IBX, IBY, EOS.
const std::array<ConveyorPart, 2> kConveyors = {{
    {"CC844", {50, 10000, 3, 4.5f, 200, 100, 50}},
    {"CC846", {67, 10, 200, 3.3f, 150, 3000, 25}},
}};

}  // namespace

int SELECT_OP_AMP(Circuit& c, std::string_view type) {
  c.OAXXX = c.OA;
  for (const auto& part : kOpAmps)
    if (type == part.name) c.OAXXX = part.p;
  return 1;
}

int SELECT_CC(Circuit& c, std::string_view type) {
  c.CCXXX = c.CC;
  for (const auto& part : kConveyors)
    if (type == part.name) c.CCXXX = part.p;
  return 1;
}

}  // namespace zeko
