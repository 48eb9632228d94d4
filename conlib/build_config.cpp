/*
 * Holds a pointer to the one live Setup, which its constructor registers and its destructor
 * clears; the accessors fall back to defaults when it is null.
 */
#include "conlib/build_config.h"

#include <stdexcept>

namespace conlib {

namespace {
Setup* g_setup = nullptr;
}  // namespace

Setup::Setup(Build b) : build(b) {
  // Throwing before the assignment leaves the live Setup registered.
  if (g_setup) throw std::logic_error("conlib::Setup: the library already has one");
  g_setup = this;
}

Setup::~Setup() { g_setup = nullptr; }

Build build() { return g_setup ? g_setup->build : Build::spectro; }
bool monochrome() { return g_setup && g_setup->monochrome; }
void set_monochrome(bool on) {
  if (g_setup) g_setup->monochrome = on;
}
bool monochrome_display() { return build() == Build::rotavis && monochrome(); }

std::string& oldname() {
  if (g_setup) return g_setup->oldname;
  static std::string unkept;
  unkept = kInitialOldname;
  return unkept;
}

}  // namespace conlib
