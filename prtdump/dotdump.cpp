// dotdump: prints the EGA/VGA graphics screen on an 8-pin ESC/P dot-matrix printer when
// Print Screen is pressed in a DOS program of the suite (installed by running it once).
#include "prtdump/driver.h"

int main(int argc, char** argv) { return prtdump::driver_main(prtdump::Kind::dot, argc, argv); }
