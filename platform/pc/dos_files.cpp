/*
 * Gives programs a DOS view of host folders: drives, a current folder for each drive, wildcards
 * and DOS error codes. drives_ pairs each letter with a host root and the components of its
 * current folder, and current_ is the drive used when a path names none. A DOS path is first made
 * absolute against that state, then host_path walks it down the host's folders one component at a
 * time. The lookups and file operations build on host_path, so its rules for slashes, drives and
 * missing names hold for them too.
 */
#include "platform/pc/dos_files.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/files.h"

namespace pc {

namespace {

std::string upper(std::string_view s) {
  std::string u(s);
  // The cast matters: toupper is undefined for a negative char, which bytes above 7Fh can be.
  for (char& c : u) c = char(std::toupper(uint8_t(c)));
  return u;
}

bool is_sep(char c) { return c == '\\' || c == '/'; }

// "?" and "*" matching of one part (name or extension), letter case ignored.
bool match_part(std::string_view pat, std::string_view s) {
  // j is the place reached in the name while i walks the pattern.
  std::size_t j = 0;
  for (std::size_t i = 0; i < pat.size(); ++i) {
    char p = pat[i];
    if (p == '*') return true;  // DOS ignores what follows a star in the part
    if (p == '?') {
      if (j < s.size()) ++j;
      continue;
    }
    if (j >= s.size() || std::toupper(uint8_t(p)) != std::toupper(uint8_t(s[j]))) return false;
    ++j;
  }
  // Characters left over in the name mean no match.
  return j == s.size();
}

// The last dot separates the parts and belongs to neither, unlike in split_path, where the
// extension keeps it.
void split_name(std::string_view n, std::string_view& base, std::string_view& ext, bool& has_dot) {
  auto dot = n.rfind('.');
  has_dot = dot != std::string_view::npos;
  base = has_dot ? n.substr(0, dot) : n;
  ext = has_dot ? n.substr(dot + 1) : std::string_view{};
}

// Whether the user may write the file, judged by its permission bits for our user (so
// that a privileged account still sees a read-only file as read-only).
bool writable(const fs::path& p) {
  struct stat st{};
  // A file that cannot be examined counts as not writable.
  if (::stat(p.c_str(), &st) != 0) return false;
  // One class alone decides: an owner without the write bit is refused even when the group has it.
  if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
  if (st.st_gid == ::getegid()) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

}  // namespace

// Only the last component counts; a wildcard in the folder part is not noticed.
bool PathParts::has_wildcards() const {
  return (name + ext).find_first_of("*?") != std::string::npos;
}

// "C:\WORK\A.TXT" gives drive "C:", dir "\WORK\", name "A" and ext ".TXT". Each part keeps its
// punctuation, so merge_path can join them again.
PathParts split_path(std::string_view path) {
  PathParts p;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(uint8_t(path[0]))) {
    p.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (is_sep(path[i])) last = i;
  if (last != std::string_view::npos) {
    p.dir = std::string(path.substr(0, last + 1));
    path.remove_prefix(last + 1);
  }
  // Without this case the split at the last dot would turn ".." into name "." and extension ".".
  if (path == "." || path == "..") {
    p.name = std::string(path);
    return p;
  }
  auto dot = path.rfind('.');
  if (dot != std::string_view::npos) {
    p.ext = std::string(path.substr(dot));
    path = path.substr(0, dot);
  }
  p.name = std::string(path);
  return p;
}

// Adds a colon, backslash or dot only where a part lacks it: "C", "\WORK", "A" and "TXT" also give
// "C:\WORK\A.TXT".
std::string merge_path(const PathParts& p) {
  std::string s = p.drive;
  if (!s.empty() && s.back() != ':') s.push_back(':');
  s += p.dir;
  if (!p.dir.empty() && !is_sep(p.dir.back())) s.push_back('\\');
  s += p.name;
  if (!p.ext.empty()) {
    if (p.ext.front() != '.') s.push_back('.');
    s += p.ext;
  }
  return s;
}

// Base and extension are matched separately, so "*.*" also fits "README", while "*" alone does not
// fit "A.TXT".
bool dos_match(std::string_view pattern, std::string_view name) {
  std::string_view pb, pe, nb, ne;
  bool pdot, ndot;
  split_name(pattern, pb, pe, pdot);
  split_name(name, nb, ne, ndot);
  if (!pdot) pe = {};  // "NAME" and "NAME." want a name without extension
  return match_part(pb, nb) && match_part(pe, ne);
}

DosFiles::DosFiles(const std::vector<Drive>& drives) {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  // With no drives given, C stands for the host root and starts in the host's current folder:
  // /home/me gives the components "home" and "me".
  if (drives.empty()) {
    DriveState c{"/", {}};
    if (!ec)
      for (const auto& part : cwd.relative_path()) c.dir.push_back(part.string());
    drives_.emplace_back('C', std::move(c));
    current_ = 'C';
    return;
  }
  for (const Drive& d : drives) {
    char letter = char(std::toupper(uint8_t(d.letter)));
    // The first entry for a letter wins; later duplicates and entries that are not letters are
    // dropped.
    if (letter < 'A' || letter > 'Z' || drive(letter)) continue;
    drives_.emplace_back(letter, DriveState{fs::absolute(d.root, ec), {}});
  }
  if (drives_.empty()) drives_.emplace_back('C', DriveState{"/", {}});
  // Only a provisional choice: the loop below replaces it when a drive holds the host's current
  // folder.
  current_ = drive('C') ? 'C' : drives_.front().first;
  // Start in the folder the program was started in when a drive holds it.
  for (auto& [letter, st] : drives_) {
    auto rel = cwd.lexically_relative(st.root);
    // A leading ".." means the folder lies outside this drive's root, so the next drive is tried.
    if (ec || rel.empty() || *rel.begin() == "..") continue;
    st.dir.clear();
    for (const auto& part : rel)
      if (part != ".") st.dir.push_back(part.string());
    current_ = letter;
    break;
  }
}

// Accepts either letter case; null means there is no such drive.
const DosFiles::DriveState* DosFiles::drive(char letter) const {
  letter = char(std::toupper(uint8_t(letter)));
  for (const auto& [l, st] : drives_)
    if (l == letter) return &st;
  return nullptr;
}

bool DosFiles::drive_exists(char letter) const { return drive(letter) != nullptr; }

// Only the drive changes; the current folder of each drive stays as it was.
bool DosFiles::set_current_drive(char letter) {
  if (!drive(letter)) return false;
  current_ = char(std::toupper(uint8_t(letter)));
  return true;
}

std::string DosFiles::current_dir(char letter) const {
  // Letter 0 stands for the current drive.
  const DriveState* d = drive(letter ? letter : current_);
  if (!d) return {};
  std::string s;
  // Upper case is for show only: the stored components keep their host spelling.
  for (const auto& c : d->dir) s += "\\" + upper(c);
  return s.empty() ? "\\" : s;
}

std::string DosFiles::getcwd() const { return std::string(1, current_) + ":" + current_dir(); }

std::optional<std::pair<char, std::vector<std::string>>> DosFiles::absolute(std::string_view path) const {
  char letter = current_;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(uint8_t(path[0]))) {
    letter = char(std::toupper(uint8_t(path[0])));
    path.remove_prefix(2);
  }
  const DriveState* d = drive(letter);
  if (!d) return std::nullopt;
  std::vector<std::string> parts;
  // Without a leading separator the path starts in that drive's own current folder, so "D:X"
  // depends on D's folder even while C is current.
  if (path.empty() || !is_sep(path.front())) parts = d->dir;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = i;
    while (j < path.size() && !is_sep(path[j])) ++j;
    std::string_view comp = path.substr(i, j - i);
    if (comp == "..") {
      // At the root ".." has no effect. From \A\B, "..\C" gives \A\C.
      if (!parts.empty()) parts.pop_back();
    } else if (!comp.empty() && comp != ".") {
      parts.emplace_back(comp);
    }
    i = j + 1;
  }
  return std::make_pair(letter, parts);
}

std::optional<fs::path> DosFiles::host_path(std::string_view dos_path) const {
  bool has_drive = dos_path.size() >= 2 && dos_path[1] == ':';
  // A slash without a drive prefix marks a host path. "/tmp/x" is then used from the host root,
  // while "sub/x" is placed below the current DOS folder.
  if (dos_path.find('/') != std::string_view::npos && !has_drive) {
    fs::path p{std::string(dos_path)};
    if (p.is_relative()) {
      // "." holds no slash, so this call takes the DOS branch below and the recursion ends there.
      auto here = host_path(".");
      if (!here) return std::nullopt;
      p = *here / p;
    }
    return suite::resolve_case(p.lexically_normal());
  }
  auto abs = absolute(dos_path);
  if (!abs) return std::nullopt;
  const DriveState* d = drive(abs->first);
  fs::path p = d->root;
  const auto& parts = abs->second;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // The path found replaces p, so the next component is looked up in the folder that really
    // exists.
    auto hit = suite::find_existing(p / parts[k]);
    if (hit) {
      p = *hit;
      continue;
    }
    if (k + 1 < parts.size()) return std::nullopt;  // a folder on the way is missing
    // Only the last component may be missing, and it keeps the caller's spelling; this is how
    // write_file and rename can name a new file.
    p /= parts[k];
  }
  return p;
}

// A folder is refused like a missing file, so read_file and remove work on regular files alone.
std::optional<fs::path> DosFiles::find_file(std::string_view dos_path) const {
  auto p = host_path(dos_path);
  std::error_code ec;
  if (!p || !fs::is_regular_file(*p, ec)) return std::nullopt;
  return p;
}

// Changes the folder of the drive the path names, or of the current one, but never switches
// drives: "D:\X" given on C leaves C current.
DosError DosFiles::chdir(std::string_view path) {
  std::string_view rest = path;
  char letter = current_;
  if (rest.size() >= 2 && rest[1] == ':') letter = char(std::toupper(uint8_t(rest[0])));
  if (!drive(letter)) return DosError::InvalidDrive;
  auto p = host_path(path);
  std::error_code ec;
  if (!p || !fs::is_directory(*p, ec)) return DosError::PathNotFound;
  auto abs = absolute(path);
  if (!abs) return DosError::PathNotFound;
  // Keep the host spelling of every component.
  for (auto& [l, st] : drives_) {
    if (l != letter) continue;
    fs::path rel = p->lexically_relative(st.root);
    st.dir.clear();
    // The drive's root itself comes out as ".", which is skipped and leaves the list empty.
    for (const auto& part : rel)
      if (part != "." && !part.empty()) st.dir.push_back(part.string());
  }
  return DosError::None;
}

std::vector<FoundFile> DosFiles::find(std::string_view pattern, uint8_t attributes) const {
  std::vector<FoundFile> out;
  std::size_t cut = std::string_view::npos;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (is_sep(pattern[i]) || (i == 1 && pattern[i] == ':')) cut = i;
  // The separator stays with the folder, so "\*.TXT" searches the root and not the current folder.
  std::string folder = cut == std::string_view::npos ? std::string(".") : std::string(pattern.substr(0, cut + 1));
  if (folder.size() == 2 && folder[1] == ':') folder += ".";
  std::string_view name_pat = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  if (name_pat.empty()) return out;
  auto dir = host_path(folder);
  std::error_code ec;
  if (!dir || !fs::is_directory(*dir, ec)) return out;
  // An iteration error ends the listing, and the entries gathered so far are still returned.
  for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Host names that start with a dot are never listed, whatever the pattern.
    if (name.empty() || name.front() == '.') continue;
    std::error_code e2;
    bool is_dir = it->is_directory(e2);
    // Folders appear only on request and then beside the files, not instead of them.
    if (is_dir && !(attributes & attr::Directory)) continue;
    if (!is_dir && !it->is_regular_file(e2)) continue;
    if (!dos_match(name_pat, name)) continue;
    FoundFile f;
    f.name = name;
    f.attributes = is_dir ? attr::Directory : attr::Archive;
    if (!writable(it->path())) f.attributes |= attr::ReadOnly;
    uintmax_t size = is_dir ? 0 : it->file_size(e2);
    // A size that cannot be read becomes 0, and one beyond 32 bits is held at FFFFFFFFh instead of
    // wrapping.
    f.size = e2 ? 0 : size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
    out.push_back(std::move(f));
  }
  std::sort(out.begin(), out.end(), [](const FoundFile& a, const FoundFile& b) {
    std::string ua = upper(a.name), ub = upper(b.name);
    // Names that differ only in letter case fall back to their exact bytes, so the order does not
    // depend on how the host lists the folder.
    return ua != ub ? ua < ub : a.name < b.name;
  });
  return out;
}

std::optional<uint8_t> DosFiles::attributes(std::string_view dos_path) const {
  auto p = host_path(dos_path);
  std::error_code ec;
  if (!p || !fs::exists(*p, ec)) return std::nullopt;
  uint8_t a = fs::is_directory(*p, ec) ? attr::Directory : attr::Archive;
  if (!writable(*p)) a |= attr::ReadOnly;
  return a;
}

DosError DosFiles::set_read_only(std::string_view dos_path, bool read_only) {
  auto p = host_path(dos_path);
  std::error_code ec;
  if (!p || !fs::exists(*p, ec)) return DosError::FileNotFound;
  auto w = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // Setting clears all three write bits, but clearing gives back only the owner's: mode 664
  // becomes 444 and then 644.
  if (read_only) fs::permissions(*p, w, fs::perm_options::remove, ec);
  else fs::permissions(*p, fs::perms::owner_write, fs::perm_options::add, ec);
  return ec ? DosError::AccessDenied : DosError::None;
}

DosError DosFiles::rename(std::string_view from, std::string_view to) {
  auto src = host_path(from);
  std::error_code ec;
  if (!src || !fs::exists(*src, ec)) return DosError::FileNotFound;
  auto from_abs = absolute(from), to_abs = absolute(to);
  // Drives are compared only when neither path holds a slash, because absolute would read a host
  // path as one on the current drive.
  if (from_abs && to_abs && from.find('/') == std::string_view::npos &&
      to.find('/') == std::string_view::npos && from_abs->first != to_abs->first)
    return DosError::NotSameDevice;
  auto dst = host_path(to);
  if (!dst) return DosError::PathNotFound;
  // Checked beforehand because the host's rename would silently replace an existing file.
  if (fs::exists(*dst, ec)) return DosError::AccessDenied;  // DOS never replaced a file
  fs::rename(*src, *dst, ec);
  return ec ? DosError::AccessDenied : DosError::None;
}

DosError DosFiles::remove(std::string_view dos_path) {
  auto p = find_file(dos_path);
  if (!p) return DosError::FileNotFound;
  // The host lets a read-only file be deleted when its folder is writable, so the DOS rule has to
  // be applied here.
  if (!writable(*p)) return DosError::AccessDenied;
  std::error_code ec;
  fs::remove(*p, ec);
  return ec ? DosError::AccessDenied : DosError::None;
}

// --- whole files ------------------------------------------------------------------------

namespace {

// Why a path does not lead to a host file: its drive, or a folder on the way.
DosError missing_path_error(const DosFiles& dos, std::string_view dos_path) {
  // Meant for use after host_path has failed: it names the cause but does not test the folders
  // itself.
  PathParts parts = split_path(dos_path);
  if (!parts.drive.empty() && !dos.drive_exists(parts.drive[0])) return DosError::InvalidDrive;
  return DosError::PathNotFound;
}

}  // namespace

std::optional<std::string> DosFiles::read_file(std::string_view dos_path, DosError* error, std::string* reason) const {
  auto fail = [&](DosError e) -> std::optional<std::string> {
    if (error) *error = e;
    return std::nullopt;
  };
  // This comes first to tell a missing drive or folder from a missing file, since find_file gives
  // the same empty result for both.
  if (!host_path(dos_path)) return fail(missing_path_error(*this, dos_path));
  auto file = find_file(dos_path);
  if (!file) return fail(DosError::FileNotFound);
  auto text = suite::read_file(*file, reason);
  if (!text) return fail(DosError::AccessDenied);
  // `error` is set on success too, so a code left from an earlier call does not linger.
  if (error) *error = DosError::None;
  return text;
}

DosError DosFiles::write_file(std::string_view dos_path, std::string_view bytes, std::string* reason) {
  auto p = host_path(dos_path);
  if (!p) return missing_path_error(*this, dos_path);
  // A file that does not exist yet has no attributes and passes; existing folders and read-only
  // files are turned away before anything is written.
  if (auto a = attributes(dos_path); a && (*a & (attr::ReadOnly | attr::Directory))) return DosError::AccessDenied;
  if (!suite::write_file_atomic(*p, bytes, reason)) return DosError::AccessDenied;
  return DosError::None;
}

}  // namespace pc
