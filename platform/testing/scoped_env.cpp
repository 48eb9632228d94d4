/*
 * Each object saves the old state in its constructor and puts it back in its destructor, so nested
 * objects undo their changes in reverse order.
 */
#include "platform/testing/scoped_env.h"

#include <stdlib.h>

namespace suite::testing {

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  if (const char* old = ::getenv(name_.c_str())) old_ = old;
  if (value) ::setenv(name_.c_str(), value->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::filesystem::path& folder)
    : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

ScopedEnv path_with_first(const std::filesystem::path& folder) {
  const char* old = ::getenv("PATH");
  // With PATH unset or empty no colon is added, since an empty entry after it would stand for the
  // current folder.
  return ScopedEnv("PATH", folder.string() + (old && *old ? std::string(":") + old : std::string()));
}

}  // namespace suite::testing
