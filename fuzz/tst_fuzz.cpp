// Test-vector drawing files of any bytes: the reader, the writer (what was read writes a
// file that reads back to the same drawing) and the generator file of the drawing.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "vectors/generator.h"
#include "vectors/tst_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text_of(data, size);
  if (!vectors::tst_header_ok(text)) return 0;
  vectors::Drawing d;
  vectors::load_tst(text, d);
  std::string saved = vectors::save_tst(d);
  vectors::Drawing again;
  vectors::load_tst(saved, again);
  // Deleted segments are not written; everything else must come back.
  std::vector<vectors::lin_tab_elt> kept;
  for (const auto& s : d.table)
    if (s.x1 > 0 && s.y1 > 0) kept.push_back(s);
  if (again.table != kept || again.labels.size() != d.labels.size()) std::abort();
  vectors::save1(d);
  return 0;
}
