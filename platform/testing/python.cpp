/*
 * Puts the interpreter, python3 when PYTHON3 is unset or empty, before the caller's arguments;
 * run() starts the resulting command and collects its output.
 */
#include "platform/testing/python.h"

#include <cstdlib>

namespace suite::testing {

std::string python3() {
  const char* p = std::getenv("PYTHON3");
  return p && *p ? p : "python3";
}

Command python_command(std::vector<std::string> args) {
  Command c;
  c.argv.push_back(python3());
  c.argv.insert(c.argv.end(), args.begin(), args.end());
  return c;
}

RunResult run_python(std::vector<std::string> args) { return run(python_command(std::move(args))); }

}  // namespace suite::testing
