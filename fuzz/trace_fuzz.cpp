// The logic waveform viewer's three result files of any bytes (trace, names and text,
// split at "%%%" lines): the readers, then the display walked through scrolling, zoom,
// markers, split screen and help on the emulated PC, then left with Esc.
#include "fuzz/fuzz_support.h"
#include "host/headless_host.h"
#include "logicview/program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> files = fuzz::pieces(fuzz::text_of(data, size));
  files.resize(3);
  fuzz::put(fuzz::scratch() / "RUN.GRA", files[0]);
  fuzz::put(fuzz::scratch() / "RUN.NAM", files[1]);
  fuzz::put(fuzz::scratch() / "RUN.RLT", files[2]);
  pc::Config config;
  config.drives = {pc::Drive{'C', fuzz::scratch()}};
  config.lpt1 = (fuzz::scratch() / "LPT1.PRN").string();
  pc::Machine machine(std::move(config));
  host::HeadlessHost host(
      "{Down}{PgUp}{PgUp}++{Right}{Ctrl+Right}{Alt+W}--------{Left}{Ctrl+Left}{Alt+Q}{Space}{End}{Home}"
      "{F2}{F7}{Enter}{F7}{Enter}{Shift+F7}{F8}{Shift+F6}{F6}{F1}{Enter}{F9}{Up}{Esc}");
  machine.set_host(&host);
  pc::run(machine, [&] { return logicview::waveform(machine, {"run", "-ddg"}); });
  return 0;
}
