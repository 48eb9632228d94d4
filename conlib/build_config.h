// The console library serves two programs whose builds differed: the machine
// demonstrator's build follows its colour/monochrome choice, writes numbers in its own
// form, keeps its own file-name pattern and opens its own instruction file; the
// harmonics demonstrator's build has none of these.  Here one library holds both, and
// each program chooses its build once at start.
#pragma once

#include <string>

namespace conlib {

enum class Build { spectro, rotavis };

void set_build(Build b);
Build build();

// The library's one display setting, colour by default.  The machine demonstrator keeps
// it equal to its own display kind; the harmonics demonstrator never changes it.
void set_monochrome(bool on);
bool monochrome();
// Whether the pop-ups and the viewer use their monochrome attributes: only the rotavis
// build follows the display setting.
bool monochrome_display();

// The file-name pattern the rotavis build keeps for itself (its file-name prompt takes
// no pattern from the caller); it remembers the last text typed.
inline constexpr const char* kInitialOldname = "*.DAT";
std::string& oldname();

// The instruction file the rotavis build opens (its viewer takes no name).
inline constexpr const char* kRotavisInstructionFile = "ROTAVIS.INS";

}  // namespace conlib
