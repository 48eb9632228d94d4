// zeko: the linear circuit analyser.
//
//   zeko [CIRCUIT]     CIRCUIT: a circuit file of the current folder, with or without .CKT
#include <string>
#include <vector>

#include "circuit/program/program.h"
#include "host/dos_main.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return host::dos_main(argc, argv, "zeko", [&](pc::Machine& m) { return zeko::zeko(m, args); });
}
