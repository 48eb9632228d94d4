// laserdump: prints the EGA/VGA graphics screen on a PCL laser printer when Print Screen
// is pressed in a DOS program of the suite (installed by running it once).
#include "prtdump/driver.h"

int main(int argc, char** argv) { return prtdump::driver_main(prtdump::Kind::laser, argc, argv); }
