// testvec as a program on the emulated PC: graphics started on the adapter found, the
// editor until Quit or Alt-Q.
#pragma once

#include "platform/pc/machine.h"

namespace vectors {

int testvec(pc::Machine& m);

}  // namespace vectors
