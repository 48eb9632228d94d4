// The one temporary folder of the suite's tests and benchmarks: a new empty folder under
// the system's temporary folder ($TMPDIR or /tmp), removed with all it holds when the
// object ends, read-only entries included.
//
//   suite::testing::TempDir dir;
//   fs::path netlist = dir.write("rc.crc", "V1 1 0 1 0\n...");
//   ... dir / "rc.grf" ...
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace suite::testing {

class TempDir {
 public:
  // Throws std::runtime_error when no folder can be made.
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // Writes `data` (bytes as given, no line-end translation) to `name` inside the folder,
  // making the folders on the way, and returns the file's path.  Throws
  // std::runtime_error when the file cannot be written.
  std::filesystem::path write(const std::filesystem::path& name, std::string_view data) const;
  // The whole file `name` inside the folder ("" when it cannot be read).
  std::string read(const std::filesystem::path& name) const;
  // Leaves the folder in place when the object ends, so that a failed test's files can be
  // looked at.
  void keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};

}  // namespace suite::testing
