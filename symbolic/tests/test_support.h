// Small helpers of the analyser's tests: a fixture with a temporary folder and netlists
// written into it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/testing/temp_dir.h"
#include "symbolic/fatal_error.h"

namespace symtest {

namespace fs = std::filesystem;

class TempDirTest : public ::testing::Test {
 protected:

  // Writes a netlist: a title line, the given lines and CR LF line ends as the
  // schematic editor writes them.
  fs::path netlist(const std::string& name, const std::vector<std::string>& lines, bool title = true) {
    fs::path p = dir / name;
    std::ofstream f(p, std::ios::binary);
    if (title) f << "File: " << p.string() << "\r\n";
    for (const std::string& l : lines) f << l << "\r\n";
    return p;
  }
  static std::string slurp(const fs::path& p) { return suite::read_file(p).value_or(""); }
  suite::testing::TempDir temp;
  const fs::path dir = temp.path();
};

// Runs `f` and returns the FatalError it raised (fails the test when none was).
template <class F>
symbolic::FatalError fatal_of(F&& f) {
  try {
    f();
  } catch (const symbolic::FatalError& e) {
    return e;
  }
  ADD_FAILURE() << "no fatal error";
  return symbolic::FatalError("", "");
}

}  // namespace symtest
