// The simulator's settings file CHIPRUN.CFG of any bytes: a record that decodes encodes
// to bytes that decode to the same record.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "mcusim/ui/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto s = chiprun::decode_settings(fuzz::text_of(data, size));
  if (!s) return 0;
  auto back = chiprun::decode_settings(chiprun::encode_settings(*s));
  if (!back || back->model != s->model || back->watchdog != s->watchdog || back->mhz != s->mhz ||
      back->tscale != s->tscale || !(back->freq == s->freq))
    std::abort();
  return 0;
}
