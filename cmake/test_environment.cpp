// Linked into every test and benchmark binary: the environment the suite's tests run in,
// set before main so that it holds for QApplication too.  A value already in the
// environment wins, so a developer can still point a test at a real display or another
// interpreter.
#include <cstdlib>
#include <string>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    std::string entries = SUITE_TEST_ENV;  // "NAME=value|NAME=value..."
    size_t start = 0;
    while (start < entries.size()) {
      size_t bar = entries.find('|', start);
      if (bar == std::string::npos) bar = entries.size();
      std::string entry = entries.substr(start, bar - start);
      size_t eq = entry.find('=');
      if (eq != std::string::npos && eq > 0)
        ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 0);
      start = bar + 1;
    }
  }
} const test_environment;

}  // namespace
