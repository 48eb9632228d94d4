// svfdesign: the state-variable filter designer for VX318 chips.
#include "host/dos_main.h"
#include "svfdesign/program.h"

int main(int argc, char** argv) {
  return host::dos_main(argc, argv, "svfdesign", [](pc::Machine& m) { return svfdesign::svfdesign(m); });
}
