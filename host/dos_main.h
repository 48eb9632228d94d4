// The start of every DOS program of the suite: the emulated PC set up from the
// environment (platform/pc/config.h), shown in a Qt window, or run headless when a
// key script is given, for tests and scripts:
//
//   int main(int argc, char** argv) {
//     return host::dos_main(argc, argv, "zeko", [&](pc::Machine& m) { return zeko(m, argc, argv); });
//   }
//
//   SUITE_PC_SCRIPT       the keys (headless_host.h gives the script's tokens); when it
//                         is set, even to nothing, the program runs headless on a
//                         virtual clock and ends when the script has run out
//   SUITE_PC_SCRIPT_FILE  the same, read from a file
//   SUITE_PC_KEY_STEP_MS  headless: the virtual clock moves on this many milliseconds
//                         with every key the script delivers (default 0)
//   SUITE_PC_SNAPSHOTS    a folder: each {snap NAME} of the script writes NAME.txt (the
//                         screen's text and attributes, dump_screen) and NAME.png there,
//                         and the end of the program writes final.txt and final.png
//   SUITE_PC_GRAB         in the window: a PNG of the window as the screen shows it is
//                         saved there SUITE_PC_GRAB_AFTER milliseconds (default 1000)
//                         after its first picture, and the window is closed
//
// Numbers are read and written with a decimal point whatever the user's locale
// (suite::start_up).  In the window, a screen the program wrote after its last key wait
// (a usage or start-up message) stays on view after the program returned, until a key
// or a close.
//
// The exit code is the program's; a bad script gives 2 with a message on standard error;
// a script that runs out (or an {await} that waits in vain) before the program ends
// gives host::script_ran_out_status (3) with a line on standard error.
#pragma once

#include <functional>
#include <string>

#include "platform/pc/machine.h"

namespace host {

int dos_main(int argc, char** argv, const std::string& title, const std::function<int(pc::Machine&)>& program);

}  // namespace host
