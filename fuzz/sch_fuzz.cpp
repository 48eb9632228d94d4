// Drawing files (.SCH) of any bytes: decoded, encoded again (the encoding of what was
// read reads back as itself), the nodes numbered both ways, and both netlists written.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "schematic/netlists.h"
#include "schematic/node_numbering.h"
#include "schematic/sch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace schematic;
  SchematicDocument doc;
  decode_drawing(fuzz::text_of(data, size), doc);
  std::string bytes = encode_drawing(doc);
  SchematicDocument again;
  decode_drawing(bytes, again);
  if (encode_drawing(again) != bytes) std::abort();

  number_nodes(doc, NodeVariant::simulation);
  NetlistText cir = cir_netlist(doc, std::string("* commands\n.AC DEC 10 1 100\n"));
  number_nodes(doc, NodeVariant::analysis);
  NetlistText crc = crc_netlist(doc, crc_netlist_path(doc));
  (void)cir;
  (void)crc;
  return 0;
}
