#include "conlib/build_config.h"

namespace conlib {

namespace {
Build g_build = Build::spectro;
bool g_monochrome = false;
}  // namespace

void set_build(Build b) { g_build = b; }
Build build() { return g_build; }

void set_monochrome(bool on) { g_monochrome = on; }
bool monochrome() { return g_monochrome; }
bool monochrome_display() { return g_build == Build::rotavis && g_monochrome; }

std::string& oldname() {
  static std::string name = kInitialOldname;
  return name;
}

}  // namespace conlib
