// Instruction files of any bytes through the console library's viewer, paged every
// way on the emulated PC, then left with Esc.
#include "conlib/instructions.h"
#include "fuzz/fuzz_support.h"
#include "host/headless_host.h"
#include "platform/base/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::put(fuzz::scratch() / "SPECTRO.INS", fuzz::text_of(data, size));
  pc::Config config;
  config.drives = {pc::Drive{'C', fuzz::scratch()}};
  pc::Machine machine(std::move(config));
  host::HeadlessHost host("{PgDn}{PgDn}{Down}{Down}{End}{Up}{PgUp}{Home}{Up}{PgDn}{End}{PgDn}{Down}{Esc}");
  machine.set_host(&host);
  pc::run(machine, [] { return conlib::instructions("SPECTRO.INS"); });
  return 0;
}
