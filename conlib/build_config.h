// The console library serves two programs whose builds differed: the machine
// demonstrator's build follows its colour/monochrome choice, writes numbers in its own
// form, keeps its own file-name pattern and opens its own instruction file; the
// harmonics demonstrator's build has none of these.  Here one library holds both, and
// each program chooses its build once at start.
#pragma once

namespace conlib {

enum class Build { spectro, rotavis };

void set_build(Build b);
Build build();

}  // namespace conlib
