// The simulator on arbitrary program words: the first byte picks the model, the rest
// fills program memory two bytes a word (cut to the model's word width), each word is
// decoded to its text, and the program runs from its reset for a bounded number of
// steps.
#include <cstring>

#include "mcusim/pic_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mcusim;
  if (size == 0) return 0;
  static const int models[] = {54, 57, 71, 84};
  PicCore core;
  core.select_model(models[data[0] % 4]);
  const uint16_t mask = core.is12() ? 0x0FFF : 0x3FFF;
  size_t words = std::min<size_t>((size - 1) / 2, static_cast<size_t>(core.LastAddr) + 1);
  for (size_t i = 0; i < words; ++i) {
    uint16_t w = static_cast<uint16_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
    core.Prog[i] = static_cast<uint16_t>(w & mask);
    Tcode t = core.TransInst(core.Prog[i]);
    (void)t;
  }
  core.ProgLoad = 1;
  core.Mclr_reg();
  core.State = 1;
  core.run(4000);
  return 0;
}
