/*
 * Finds files by walking a path one component at a time, reads them whole or up to a bound, and
 * replaces them through a temporary file. find_in_folder matches one name, find_existing chains
 * those matches along the path, and resolve_case falls back to the name as given. Writing first
 * follows symbolic links to the final target, then hands that target to write_regular_file_atomic,
 * which touches the old file only by the last rename.
 */
#include "platform/base/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace suite {

namespace {

bool same_ignoring_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The entry of folder `dir` named `name` in any letter case.
std::optional<fs::path> find_in_folder(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  fs::path exact = dir.empty() ? fs::path(name) : dir / name;
  // symlink_status does not follow a link, so a link whose target is missing still counts as an
  // exact match here.
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  std::vector<std::string> hits;
  // A folder that cannot be opened sets ec and yields no hits, so it ends as not found and throws
  // nothing.
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (same_ignoring_case(entry, name)) hits.push_back(entry);
  }
  if (hits.empty()) return std::nullopt;
  // Folder order is arbitrary, hence the sort. Upper case sorts first: asked for "Amp.crc" with
  // "AMP.CRC" and "amp.crc" present, this takes "AMP.CRC".
  std::sort(hits.begin(), hits.end());
  return dir.empty() ? fs::path(hits.front()) : dir / hits.front();
}

}  // namespace

std::optional<fs::path> find_existing(const fs::path& wanted) {
  std::error_code ec;
  if (wanted.empty()) return std::nullopt;
  if (fs::exists(wanted, ec)) return wanted;
  // Walk the components, matching each one that is not there exactly.
  fs::path sofar;
  for (const fs::path& part : wanted) {
    std::string name = part.string();
    // A path that ends in a slash has an empty last component.
    if (name.empty()) continue;
    if (sofar.empty() && part == wanted.root_path()) { sofar = part; continue; }
    if (part == wanted.root_name() || part == wanted.root_directory()) { sofar /= part; continue; }
    if (name == "." || name == "..") { sofar = sofar.empty() ? part : sofar / part; continue; }
    // The walk does not turn back: once a folder is picked among names that differ in case, a file
    // missing from it is not looked for in the others.
    auto hit = find_in_folder(sofar, name);
    if (!hit) return std::nullopt;
    sofar = *hit;
  }
  // This test follows links, so a match that ends in a dangling link is reported as nothing.
  if (!fs::exists(sofar, ec)) return std::nullopt;
  return sofar;
}

fs::path resolve_case(const fs::path& wanted) {
  auto hit = find_existing(wanted);
  return hit ? *hit : wanted;
}

std::string extension_of(const fs::path& p) {
  std::string name = p.filename().string();
  auto dot = name.rfind('.');
  // The name ".." needs its own test because its last dot is at position 1, not 0.
  if (dot == std::string::npos || dot == 0 || name == "..") return {};
  return name.substr(dot);
}

fs::path replace_extension(const fs::path& p, std::string_view ext) {
  std::string name = p.filename().string();
  std::string stem = name;
  auto dot = name.rfind('.');
  // Just the last dot counts: "amp.v1.crc" keeps the stem "amp.v1".
  if (dot != std::string::npos && dot != 0 && name != "..") stem = name.substr(0, dot);
  stem += ext;
  return p.has_parent_path() ? p.parent_path() / stem : fs::path(stem);
}

std::optional<std::string> read_file(const fs::path& p, std::string* error, std::size_t max_bytes,
                                     bool* too_large) {
  if (too_large) *too_large = false;
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  // The unbounded case is apart because max_bytes + 1 below would wrap to 0. An empty file sets
  // the fail bit of ss, not of in, and so gives an empty string instead of an error.
  if (max_bytes == SIZE_MAX) {
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
      if (error) *error = "read error";
      return std::nullopt;
    }
    return std::move(ss).str();
  }
  // Read in pieces and stop one byte past the bound.
  std::string text;
  char piece[65536];
  while (in) {
    // The text never exceeds max_bytes at this point, so at least one byte is asked for. With a
    // bound of 99 the first read asks for 100 bytes; getting all 100 proves the file too large.
    std::size_t want = std::min(sizeof piece, max_bytes + 1 - text.size());
    in.read(piece, static_cast<std::streamsize>(want));
    text.append(piece, static_cast<std::size_t>(in.gcount()));
    if (text.size() > max_bytes) {
      if (error) *error = "file too large";
      if (too_large) *too_large = true;
      return std::nullopt;
    }
  }
  if (in.bad()) {
    if (error) *error = "read error";
    return std::nullopt;
  }
  return text;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A line end at the very end of the text moves start to the size and stops the loop, so "x\n"
  // gives one line and not a second, empty one.
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t stop = nl == std::string_view::npos ? text.size() : nl;
    size_t end = stop;
    // The test end > start keeps an empty first line from looking at the character before the
    // text.
    if (end > start && text[end - 1] == '\r') --end;
    lines.emplace_back(text.substr(start, end - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

namespace {

bool write_regular_file_atomic(const fs::path& p, std::string_view data, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  std::random_device rd;
  std::string tmpname = "." + p.filename().string() + ".tmp" + std::to_string(rd() % 1000000);
  fs::path tmp = dir / tmpname;
  mode_t mode = 0666;
  struct stat st {};
  bool existed = ::stat(p.c_str(), &st) == 0;
  if (existed) {
    if (S_ISDIR(st.st_mode)) return fail("is a folder");
    // The mask takes the set-id and sticky bits along with the permissions.
    mode = st.st_mode & 07777;
    // A file the user may not write stays as it is, as it would have with a plain open.
    if (::access(p.c_str(), W_OK) != 0) return fail(std::strerror(errno));
  }
  // O_EXCL makes the open fail if the temporary name is already taken, so another file is never
  // overwritten.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? mode : 0666);
  if (fd < 0) return fail(std::strerror(errno));
  const char* q = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, q, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(why);
    }
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    q += n;
    left -= static_cast<size_t>(n);
  }
  // The umask was applied to the mode given to open; this sets the old file's bits in full.
  if (existed) ::fchmod(fd, mode);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  // The rename waits until fsync and close have succeeded, since an error in storing the data may
  // show up only there. Until this call the old file is still in place under its name.
  if (::rename(tmp.c_str(), p.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  return true;
}

}  // namespace

bool write_file_atomic(const fs::path& p, std::string_view data, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // A symbolic link stays a link: its (final) target is what gets replaced, with the
  // temporary file beside the target so that the rename stays in one file system.
  fs::path target = p;
  for (int hops = 0;; ++hops) {
    struct stat ls {};
    // The loop also stops at a name that does not exist, so writing through a dangling link
    // creates its target.
    if (::lstat(target.c_str(), &ls) != 0 || !S_ISLNK(ls.st_mode)) break;
    // Up to 40 links are followed; a loop of links would otherwise never end.
    if (hops == 40) return fail(std::strerror(ELOOP));
    std::error_code ec;
    fs::path next = fs::read_symlink(target, ec);
    if (ec) return fail(ec.message());
    // A relative link counts from the folder that holds the link, not from the working directory.
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return write_regular_file_atomic(target, data, error);
}

}  // namespace suite
