// The viewer as a program on the emulated PC: the command line, the three files, the
// start-up messages and exit codes, then the display until Esc.
#pragma once

#include <string>
#include <vector>

#include "platform/pc/machine.h"

namespace logicview {

int waveform(pc::Machine& m, const std::vector<std::string>& args);

}  // namespace logicview
