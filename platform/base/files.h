// File helpers shared by every program of the suite: finding a file the way DOS and
// Windows did (without regard to letter case), changing an extension, reading text
// with either line end, and writing a user's file so that it is never half-written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite {

namespace fs = std::filesystem;

// The path of an existing file or folder named `wanted`: `wanted` itself when it
// exists, else the entry whose components match it without regard to letter case
// (the programs were written for a file system that ignored case, and many upper-case
// the names they are given).  Nothing when no such entry exists; an ambiguous match
// takes the first name in sorted order so the choice is stable.
std::optional<fs::path> find_existing(const fs::path& wanted);

// `wanted` resolved through find_existing when it exists in some letter case,
// else `wanted` unchanged (for files about to be created).
fs::path resolve_case(const fs::path& wanted);

// Replaces the extension of the last path component only, so folders with dots in
// their names are left alone: ("../x.y/amp.crc", ".out") gives "../x.y/amp.out",
// ("amp", ".out") gives "amp.out".  `ext` carries its dot; an empty `ext` removes
// the extension.  A leading dot (".profile") is part of the name, not an extension.
fs::path replace_extension(const fs::path& p, std::string_view ext);

// The extension of the last component with its dot ("" when there is none).
std::string extension_of(const fs::path& p);

// Reads a whole file.  On failure returns nothing and, when `error` is given, sets it
// to the system's reason.  A file of more than `max_bytes` is not read (nothing is
// returned, and `too_large` is set when given), so a device that never ends cannot
// exhaust memory.
std::optional<std::string> read_file(const fs::path& p, std::string* error = nullptr,
                                     std::size_t max_bytes = SIZE_MAX, bool* too_large = nullptr);

// Splits text into lines; LF and CR LF both end a line, and a last line without an
// end is kept.  No line carries its end.
std::vector<std::string> split_lines(std::string_view text);

// Writes `data` to `p` through a temporary file in the same folder and a rename, so
// that a failed write never leaves a half file and never loses the old one.  An
// existing file keeps its permission bits.  A symbolic link is followed: its final
// target is replaced (the temporary file beside it) and the link stays.  Returns
// false (with the reason in `error`) when anything failed; the old file is then
// untouched.
bool write_file_atomic(const fs::path& p, std::string_view data, std::string* error = nullptr);

}  // namespace suite
