/*
 * Makes a shell script that records its arguments, and polls for the file it leaves. The script's
 * closing mv puts the record in place, so wait_for_file() can take the file's existence as the
 * sign that its text is complete.
 */
#include "platform/testing/stub_program.h"

#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/base/files.h"

namespace suite::testing {

namespace fs = std::filesystem;

namespace {

// The path as one shell word.
std::string quoted(const std::string& s) {
  // A single quote closes the word, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

fs::path write_recording_stub(const fs::path& program, const fs::path& record, bool folder_first) {
  std::error_code ec;
  fs::create_directories(program.parent_path(), ec);
  const std::string aside = quoted(record.string() + ".tmp");
  std::ofstream out(program, std::ios::binary | std::ios::trunc);
  out << "#!/bin/sh\n{ " << (folder_first ? "pwd; " : "") << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > "
      << aside << "\nmv " << aside << " " << quoted(record.string()) << "\n";
  out.close();
  if (!out) throw std::runtime_error("cannot write " + program.string());
  fs::permissions(program, fs::perms::owner_all);
  return program;
}

std::optional<std::string> wait_for_file(const fs::path& file, std::chrono::milliseconds limit,
                                         const std::function<void()>& between, bool take) {
  const auto until = std::chrono::steady_clock::now() + limit;
  std::error_code ec;
  // The file is looked for before the clock, so even a limit of zero finds one that is already
  // there. `between` replaces the sleep and sets the pace itself.
  while (!fs::exists(file, ec)) {
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    if (between) between();
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::optional<std::string> text = suite::read_file(file);
  if (take) fs::remove(file, ec);
  return text;
}

}  // namespace suite::testing
