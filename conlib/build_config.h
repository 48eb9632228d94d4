// The console library serves two programs whose builds differed: the machine
// demonstrator's build follows its colour/monochrome choice, writes numbers in its own
// form, keeps its own file-name pattern and opens its own instruction file; the
// harmonics demonstrator's build has none of these.  Here one library holds both, and
// each program chooses its build once at start, in the one object that holds the
// library's settings for the run:
//
//   conlib::Setup setup(conlib::Build::rotavis);
//   setup.monochrome = !colour;   // and again whenever the user switches
//
// While no Setup is alive the library is the spectro build in colour, and nothing it
// remembers outlives the Setup, so one program's (or test's) choices never reach the next.
#pragma once

#include <string>

namespace conlib {

enum class Build { spectro, rotavis };

// The file-name pattern the rotavis build keeps for itself (its file-name prompt takes
// no pattern from the caller); it remembers the last text typed.
inline constexpr const char* kInitialOldname = "*.DAT";

// The instruction file the rotavis build opens (its viewer takes no name).
inline constexpr const char* kRotavisInstructionFile = "ROTAVIS.INS";

class Setup {
 public:
  // Only one at a time: a second one while another is alive throws std::logic_error.
  explicit Setup(Build build);
  ~Setup();
  Setup(const Setup&) = delete;
  Setup& operator=(const Setup&) = delete;

  const Build build;
  // The library's one display setting, colour at start.  The machine demonstrator keeps
  // it equal to its own display kind; the harmonics demonstrator never changes it.
  bool monochrome = false;
  // The rotavis build's own file-name pattern.
  std::string oldname = kInitialOldname;
};

// The live Setup's choices, or the defaults while there is none.
Build build();
bool monochrome();
// Changes the live Setup's display setting (the program's colour or monochrome choice
// changed); nothing while there is none.
void set_monochrome(bool on);
// Whether the pop-ups and the viewer use their monochrome attributes: only the rotavis
// build follows the display setting.
bool monochrome_display();
// The live Setup's own pattern; without one, a fresh "*.DAT" that nothing keeps.
std::string& oldname();

}  // namespace conlib
