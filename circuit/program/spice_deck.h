// The SPICE deck of the user's circuit (not its nullor model): one element line per
// device, op amps and conveyors as calls of subcircuits in ZEKO.LIB.
#pragma once

#include <string>
#include <vector>

#include "circuit/store.h"

namespace zeko {

// A value as the deck writes it: right-aligned in ten characters with an engineering
// suffix, in as many digits as the single-precision value needs to be read back.
std::string SPICE_F2A(float v);

struct SpiceDeck {
  std::vector<std::string> lines;  // each with its line end
  bool ok = true;                  // false: a nullator or norator stopped it
  bool dc = false;                 // the circuit has no reactive branch
  bool lib = false;                // an op amp or conveyor was written
};

// fl, fh: the frequency range in hertz (fl 0: not set, 1 to 1000 is used).  Models the
// circuit (the modelled network stays in the branch table afterwards).
SpiceDeck MAKE_SPICE_DECK(Circuit& c, double fl, double fh);

}  // namespace zeko
