// svfdesign: the VX318 state-variable filter designer as the full-screen DOS program
// it was, on the emulated PC: title pages, the one design form with its help area and
// messages, key trapping, the special entry page and the response data file.
#pragma once

#include "platform/pc/machine.h"

namespace svfdesign {

// Runs the designer; the exit code (0 at a normal end).
int svfdesign(pc::Machine& m);

}  // namespace svfdesign
