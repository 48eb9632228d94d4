// rotavis: demonstrates three-phase machines and loads: the symmetrical components of a
// case, its powers and unbalance, and the revolving fields.
#include <string>
#include <vector>

#include "host/dos_main.h"
#include "machines/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return host::dos_main(argc, argv, "rotavis", [&](pc::Machine& m) { return machines::rotavis(m, args); });
}
