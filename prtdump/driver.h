// The drivers' program: run as a command it installs itself resident (silently, as the
// drivers always did); started by the PC with --serve it answers one Print Screen.
#pragma once

#include "prtdump/dump.h"

namespace prtdump {

int driver_main(Kind kind, int argc, char** argv);

}  // namespace prtdump
