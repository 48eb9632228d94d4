// Small helpers of the plotter's tests: a temporary folder, writing a fixture file, and
// the text of a transfer-function file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tfplot::test {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("tfplot_test_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline void write_text(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

inline std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
