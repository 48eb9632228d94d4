// Small helpers of the plotter's tests: the test kit's temporary folder, writing a
// fixture file, and the text of a transfer-function file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/testing/temp_dir.h"

namespace tfplot::test {

namespace fs = std::filesystem;

using suite::testing::TempDir;

inline void write_text(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

inline std::string read_text(const fs::path& p) { return suite::read_file(p).value_or(""); }

inline const std::string separator(30, '@');

// A file as the analyser writes it: the name line, the denominator, each numerator with
// its separator, then `tail` (the values and limits, or nothing).
inline std::string grf_text(const std::string& names, const std::vector<std::string>& denominator,
                            const std::vector<std::vector<std::string>>& numerators, const std::string& tail) {
  std::string t = names + "\n";
  for (const auto& line : denominator) t += line + "\n";
  t += separator + "\n";
  for (const auto& num : numerators) {
    for (const auto& line : num) t += line + "\n";
    t += separator + "\n";
  }
  return t + tail;
}

}  // namespace tfplot::test
