// Runs the cross-check script under a Python that has numpy and scipy, with an argument
// vector (no shell), and hands back what it printed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tfplot/tests/test_support.h"

extern char** environ;

namespace tfplot::test {

// Runs argv with standard output to `out`; returns the exit status.
inline int run_program(const std::vector<std::string>& argv, const fs::path& out) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first of $PYTHON3, /usr/bin/python3 and python3 that imports numpy and scipy
// (Debian's python3-numpy and python3-scipy live with the system's Python).
inline std::optional<std::string> python_with_scipy(const fs::path& scratch) {
  static std::optional<std::string> found;
  if (found) return found;
  std::vector<std::string> candidates;
  if (const char* p = std::getenv("PYTHON3"); p && *p) candidates.emplace_back(p);
  candidates.emplace_back("/usr/bin/python3");
  candidates.emplace_back("python3");
  for (const auto& c : candidates)
    if (run_program({c, "-c", "import numpy, scipy.signal"}, scratch / "probe.txt") == 0) return found = c;
  return std::nullopt;
}

inline fs::path oracle_script() { return fs::path(SUITE_SOURCE) / "tfplot" / "tests" / "cross_check.py"; }

// Runs the script with `args`; the printed lines, or nothing when it failed.
inline std::optional<std::string> run_oracle(const TempDir& dir, const std::vector<std::string>& args) {
  auto python = python_with_scipy(dir.path());
  if (!python) return std::nullopt;
  std::vector<std::string> argv{*python, oracle_script().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  fs::path out = dir / "oracle.txt";
  if (run_program(argv, out) != 0) return std::nullopt;
  return read_text(out);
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
