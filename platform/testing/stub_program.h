// Stand-ins for the programs that the suite's programs start: a shell script that writes
// down how it was started, and a wait for what it wrote.  The record appears whole (it
// is written aside and renamed), so a test never reads half of it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace suite::testing {

// Writes an executable script at `program` (making its folder) that writes its
// arguments to `record`, one a line; with `folder_first`, the folder it was started in
// comes first.  Returns `program`.
std::filesystem::path write_recording_stub(const std::filesystem::path& program, const std::filesystem::path& record,
                                           bool folder_first = false);

// The text of `file` once it exists, or nothing after `limit`.  `between` runs while it
// waits (a Qt test passes a wait that lets events through); by default the wait sleeps.
// With `take`, the file is removed once read, so the next start writes it anew.
std::optional<std::string> wait_for_file(const std::filesystem::path& file,
                                         std::chrono::milliseconds limit = std::chrono::seconds(5),
                                         const std::function<void()>& between = {}, bool take = false);

}  // namespace suite::testing
