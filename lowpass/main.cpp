// lowsyn2: designs multiple-feedback and Sallen-Key low-pass filters section by
// section, with sensitivities, a response graph, a printout and a response data file.
// It takes no command line.
#include "host/dos_main.h"
#include "lowpass/program.h"

int main(int argc, char** argv) {
  return host::dos_main(argc, argv, "lowsyn2", [](pc::Machine& m) { return lowpass::lowsyn2(m); });
}
