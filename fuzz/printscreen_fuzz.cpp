// What the print-screen drivers read: display snapshots of any bytes (the dump of both
// drivers in every density and with inversion, when the snapshot decodes) and chain
// files of any bytes.
#include "fuzz/fuzz_support.h"
#include "platform/pc/resident.h"
#include "prtdump/dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = fuzz::text_of(data, size);
  pc::parse_resident_chain(bytes);
  // Small inputs stand for a whole snapshot: the header, then the bytes repeated over
  // the planes.
  std::string snapshot(bytes.substr(0, 10));
  if (bytes.size() > 10) {
    std::string_view fill = bytes.substr(10);
    while (snapshot.size() < 10 + 4 * std::size_t(pc::kSnapshotPlaneSize)) snapshot += fill;
    snapshot.resize(10 + 4 * std::size_t(pc::kSnapshotPlaneSize));
  }
  for (const std::string& s : {std::string(bytes), snapshot}) {
    auto screen = pc::decode_snapshot(s);
    if (!screen || screen->mode < pc::kFirstPlanarMode) continue;
    for (auto kind : {prtdump::Kind::dot, prtdump::Kind::laser})
      for (uint8_t density : {0, 1, 2})
        for (uint8_t invert : {0, 1}) prtdump::dump_graphics_screen(kind, {density, invert, 1, 0}, *screen);
  }
  return 0;
}
