/*
 * Makes a uniquely named folder and removes it with its contents unless keep() was called. The
 * destructor first restores the owner's permissions throughout the tree, then deletes it, and
 * ignores errors on the way.
 */
#include "platform/testing/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/base/files.h"

namespace suite::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string name = (base / "suite-test-XXXXXX").string();
  // mkdtemp() writes the final name over the XXXXXX, so it needs a writable buffer that ends in a
  // null byte.
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder in " + base.string());
  path_ = buf.data();
}

namespace {

// Tests take permissions away to provoke failures; give them back so that everything
// can be removed.
void make_removable(const fs::path& dir) {
  std::error_code ec;
  // The folder's own permissions come first: without them it could not be listed. Links to folders
  // are not followed below, so what they point to keeps its permissions.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entry;
    if (it->is_directory(entry) && !it->is_symlink(entry)) make_removable(it->path());
  }
}

}  // namespace

TempDir::~TempDir() {
  if (kept_) return;
  make_removable(path_);
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path TempDir::write(const fs::path& name, std::string_view data) const {
  fs::path p = path_ / name;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(data.data(), std::streamsize(data.size()));
  // Closing flushes the buffer, so the check after it also catches a write that fails only then.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + p.string());
  return p;
}

std::string TempDir::read(const fs::path& name) const { return suite::read_file(path_ / name).value_or(""); }

}  // namespace suite::testing
