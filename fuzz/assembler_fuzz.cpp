// Assembler sources of any bytes, with include files: the input is the source, then
// each line "%%%" starts the next include file (INC1.INC, INC2.INC ...).  The model is
// picked by the source's first byte.
#include "fuzz/fuzz_support.h"
#include "mcusim/assembler.h"
#include "platform/base/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mcusim;
  if (size == 0) return 0;
  std::vector<std::string> files = fuzz::pieces(fuzz::text_of(data, size));
  for (size_t i = 1; i < files.size() && i < 8; ++i)
    fuzz::put(fuzz::scratch() / ("INC" + std::to_string(i) + ".INC"), files[i]);
  static const int models[] = {54, 57, 71, 84};
  PicCore core;
  core.select_model(models[data[0] % 4]);
  SourceText src;
  src.lines = suite::split_lines(files[0]);
  src.file_name = fuzz::scratch() / "PROG.ASM";
  SymTab tab;
  int nSym = 0;
  bool modified = false;
  AsmResult r = Assemble(src, core, tab, nSym, modified);
  // An assembled program runs a little, from its reset.
  if (r.nErrors == 0 && core.ProgLoad) {
    core.State = 1;
    core.run(2000);
  }
  return 0;
}
