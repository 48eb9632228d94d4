// waveform: the logic-simulation results of one run (trace, names, text) as waveforms
// against time, with two markers, zoom, scrolling, split screen and an ESC/P dump.
//
//   waveform BASE [-P8SDG|-P8DDG|-SDG|-DDG] [-MOUSE] [-VGA_C|-VGA_B]
#include <string>
#include <vector>

#include "host/dos_main.h"
#include "logicview/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return host::dos_main(argc, argv, "waveform", [&](pc::Machine& m) { return logicview::waveform(m, args); });
}
