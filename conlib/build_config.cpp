#include "conlib/build_config.h"

namespace conlib {

namespace {
Build g_build = Build::spectro;
}

void set_build(Build b) { g_build = b; }
Build build() { return g_build; }

}  // namespace conlib
