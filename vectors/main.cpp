// testvec: draws the input waveforms of up to 15 named nodes, keeps them as a .TST
// drawing and writes the logic simulator's generator file (.GEN) at every save.
#include "host/dos_main.h"
#include "vectors/program.h"

int main(int argc, char** argv) {
  return host::dos_main(argc, argv, "testvec", [](pc::Machine& m) { return vectors::testvec(m); });
}
