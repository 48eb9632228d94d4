// Runs the cross-check script (cross_check.py, numpy and scipy) and hands back what it
// printed.
#pragma once

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/python.h"
#include "tfplot/tests/test_support.h"

namespace tfplot::test {

inline fs::path oracle_script() { return fs::path(SUITE_SOURCE) / "tfplot" / "tests" / "cross_check.py"; }

// Runs the script with `args` under the cross-checks' Python; the printed lines, or
// nothing when it failed.
inline std::optional<std::string> run_oracle(const std::vector<std::string>& args) {
  std::vector<std::string> argv{oracle_script().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  auto r = suite::testing::run_python(argv);
  if (r.status != 0) return std::nullopt;
  return r.out;
}

// "NAME quantity error" lines as a map from "NAME quantity" to the error.
inline std::vector<std::pair<std::string, double>> oracle_errors(const std::string& text) {
  std::vector<std::pair<std::string, double>> out;
  std::istringstream in(text);
  std::string name, quantity, value;
  while (in >> name >> quantity >> value) out.emplace_back(name + " " + quantity, std::stod(value));
  return out;
}

}  // namespace tfplot::test
