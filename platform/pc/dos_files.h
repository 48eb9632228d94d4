// The DOS file services the programs used: drives and the current directory in DOS
// form, file search with DOS wildcards, splitting and merging paths, opening an existing
// file whatever the letter case of its name, the read-only attribute, rename with
// DOS's rule that the target must not exist, and whole files read and written.
//
// A DOS path ("C:\\CIRCUITS\\AMP.CKT", "..\\AMP.CKT", "amp.ckt") is turned into a host
// path through the drive table: each drive letter stands for a host folder, and each
// drive has its current directory.  A path without a drive letter that contains '/' is
// taken as a host path as it stands (a name the user gave on the command line),
// relative to the host folder of the current directory; with a drive letter, '/'
// separates folders as '\\' does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/config.h"

namespace pc {

namespace fs = std::filesystem;

// File attributes as DOS reported them.
namespace attr {
inline constexpr uint8_t ReadOnly = 0x01, Hidden = 0x02, System = 0x04, Label = 0x08,
    Directory = 0x10, Archive = 0x20;
}

// One entry found by a search (the DTA's fields).
struct FoundFile {
  std::string name;    // as the host folder has it
  uint8_t attributes;  // ReadOnly, Directory, Archive
  uint32_t size;       // bytes (files over 4 GB report 0FFFFFFFFh)
};

// The parts of a path as fnsplit gave them: "C:", "\\DIR\\SUB\\", "NAME", ".EXT";
// each may be empty.
struct PathParts {
  std::string drive, dir, name, ext;
  bool has_wildcards() const;
};
PathParts split_path(std::string_view path);
std::string merge_path(const PathParts& p);

// Whether `name` matches the DOS pattern `pattern`, letter case ignored.  Name and
// extension (the part after the last dot) are matched apart; "*" matches the rest of
// its part, "?" one character or none at the part's end; a pattern without a dot wants
// a name without an extension, "*.*" matches every name.
bool dos_match(std::string_view pattern, std::string_view name);

// DOS error codes the services return.
enum class DosError : int {
  None = 0, FileNotFound = 2, PathNotFound = 3, AccessDenied = 5, InvalidDrive = 15,
  NoMoreFiles = 18, NotSameDevice = 17,
};

class DosFiles {
 public:
  explicit DosFiles(const std::vector<Drive>& drives = {});

  // Current drive as a letter and as DOS numbers it (0 = A).
  char current_drive() const { return current_; }
  bool set_current_drive(char letter);
  bool drive_exists(char letter) const;
  // "\\DIR\\SUB" of a drive (the current one when 0), without the drive, "\\" at the root.
  std::string current_dir(char drive = 0) const;
  // "C:\\DIR\\SUB", as getcwd gave it.
  std::string getcwd() const;
  DosError chdir(std::string_view path);

  // The host path a DOS path stands for.  Existing folders and files are found without
  // regard to letter case; a last component that does not exist is kept as given (a
  // file about to be created).  Nothing for an unknown drive, or when a folder on the
  // way does not exist.
  std::optional<fs::path> host_path(std::string_view dos_path) const;
  // The host path of an existing file (not a folder), letter case ignored.
  std::optional<fs::path> find_file(std::string_view dos_path) const;

  // File search (functions 4Eh and 4Fh, findfirst/findnext): entries of the pattern's
  // folder matching its name part, in name order (byte order of the upper-cased names).
  // Normal files always; folders only when `attributes` asks for Directory.  Names that
  // begin with a dot are never listed.
  std::vector<FoundFile> find(std::string_view pattern, uint8_t attributes = 0) const;

  // Attributes of an existing file or folder (function 43h), or nothing.  A file the
  // user may not write has ReadOnly.
  std::optional<uint8_t> attributes(std::string_view dos_path) const;
  // Function 43h/01h: sets or clears ReadOnly (the write permission bits).
  DosError set_read_only(std::string_view dos_path, bool read_only);

  // Function 56h: fails with AccessDenied when the target exists, FileNotFound when the
  // source does not; a read-only file may be renamed, as on DOS.
  DosError rename(std::string_view from, std::string_view to);
  // Function 41h: AccessDenied for a read-only file.
  DosError remove(std::string_view dos_path);

  // A whole data file read or written in one go, as the programs load and save theirs,
  // so they never reach past the PC to the host's files.  Reading finds the file
  // whatever the letter case of its name; writing replaces the file whole through a
  // temporary file and a rename (platform/base/files.h), so a failed save leaves the old
  // file as it was.  Errors: InvalidDrive, PathNotFound, FileNotFound (reading),
  // AccessDenied (a folder, a read-only file, or the system refused; `reason` then
  // says why when given).
  std::optional<std::string> read_file(std::string_view dos_path, DosError* error = nullptr,
                                       std::string* reason = nullptr) const;
  DosError write_file(std::string_view dos_path, std::string_view bytes, std::string* reason = nullptr);

 private:
  struct DriveState {
    fs::path root;
    std::vector<std::string> dir;  // components below the root, in host spelling
  };
  const DriveState* drive(char letter) const;
  // Components of a DOS path resolved against the drive's current directory.
  std::optional<std::pair<char, std::vector<std::string>>> absolute(std::string_view dos_path) const;

  std::vector<std::pair<char, DriveState>> drives_;
  char current_ = 'C';
};

}  // namespace pc
