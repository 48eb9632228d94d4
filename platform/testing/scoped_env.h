// An environment variable or the current folder changed for one scope, as a test changes
// PATH to put its stub programs first or works in its temporary folder: the old value
// (or its absence) comes back when the object ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace suite::testing {

class ScopedEnv {
 public:
  // Sets `name` to `value`, or removes it when there is no value.
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// PATH with `folder` in front of it until the object ends.
ScopedEnv path_with_first(const std::filesystem::path& folder);

class ScopedCurrentFolder {
 public:
  // Throws std::filesystem::filesystem_error when `folder` cannot be entered.
  explicit ScopedCurrentFolder(const std::filesystem::path& folder);
  ~ScopedCurrentFolder();
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::filesystem::path old_;
};

}  // namespace suite::testing
