// The one Python of the suite's cross-checks: $PYTHON3, which every test binary has in
// its environment (cmake/Suite.cmake: Debian's interpreter, with sympy, numpy and scipy).
//
//   auto r = suite::testing::run_python({script.string(), "roots", "1", "2"});
//   ASSERT_EQ(r.status, 0) << r.err;
#pragma once

#include <string>
#include <vector>

#include "platform/testing/run_program.h"

namespace suite::testing {

// $PYTHON3, else python3 on PATH.
std::string python3();

// The command that runs python3() with `args` (a script and its arguments, or "-c" and
// a program), for callers that set a folder or merge the output.
Command python_command(std::vector<std::string> args);

// Runs python3() with `args`.
RunResult run_python(std::vector<std::string> args);

}  // namespace suite::testing
