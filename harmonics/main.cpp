// spectro: synthesises waveforms from harmonic series (RMS, THD, a synthesis plot) and
// extracts the harmonics of sampled waveforms by FFT.
//
//   spectro [-h pattern] [-w pattern]
#include <string>
#include <vector>

#include "harmonics/program.h"
#include "host/dos_main.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return host::dos_main(argc, argv, "spectro", [&](pc::Machine& m) { return harmonics::spectro(m, args); });
}
